/*
 * Drives the global heap through its public calls on the fixture's session, and checks results
 * against the handle rules, the free byte count and, in the churn test, the descriptors
 * themselves. Block addresses are compared through GetSelectorBase, which shows where a block lies
 * without locking it.
 */
#include "platform/kernel/global_heap.h"

#include <cstring>
#include <random>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/kernel/selector.h"
#include "platform/kernel/session.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/test_session.h"

namespace {

using GlobalHeap = kernel::testing::SessionTest;

TEST_F(GlobalHeap, FixedHandleIsSelectorMoveableIsSelectorMinusOne) {
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 100);
  HGLOBAL moveable = GlobalAlloc(GHND, 100);
  ASSERT_NE(fixed, 0);
  ASSERT_NE(moveable, 0);
  EXPECT_EQ(HIWORD(GlobalHandle(fixed)), fixed);
  EXPECT_EQ(LOWORD(GlobalHandle(fixed)), fixed);
  EXPECT_EQ(HIWORD(GlobalHandle(moveable)), moveable + 1);
  EXPECT_EQ(LOWORD(GlobalHandle(moveable + 1)), moveable);
  EXPECT_EQ(GlobalSize(fixed), 128u);  // rounded to the arena's granule
  auto* p = static_cast<uint8_t*>(GlobalLock(moveable));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);  // GMEM_ZEROINIT
  // One lock was taken, so one unlock brings the count to 0, and FALSE is the sign of success.
  EXPECT_TRUE(GlobalUnlock(moveable) == FALSE);
  EXPECT_EQ(GlobalFree(fixed), 0);
  EXPECT_EQ(GlobalFree(moveable), 0);
  EXPECT_EQ(GlobalFree(fixed), fixed);  // already gone
}

// Each call has its own failure value: null, 0, FALSE or the handle itself. The free count at the
// end shows that none of them changed the arena's room.
TEST_F(GlobalHeap, BogusHandlesFailWithoutHarm) {
  DWORD before = GetFreeSpace(0);
  for (HGLOBAL h :
       {HGLOBAL{0}, HGLOBAL{1}, HGLOBAL{3}, HGLOBAL{0x0008}, HGLOBAL{0x7FF8}, HGLOBAL{0xFFFF}, HGLOBAL{0x4321}}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), 0);
    EXPECT_EQ(MAKELP(h, 0).Byte(), 0);
  }
  EXPECT_EQ(GetFreeSpace(0), before);
}

TEST_F(GlobalHeap, FullArenaFailsTheAllocationAndFreeingRestoresIt) {
  DWORD before = GetFreeSpace(0);
  std::vector<HGLOBAL> blocks;
  for (;;) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 32768);
    if (h == 0) break;
    blocks.push_back(h);
  }
  // Exact only because the fixture's free room is not split into pieces that each waste part of a
  // block.
  EXPECT_EQ(blocks.size(), before / 32768);
  EXPECT_LT(GetFreeSpace(0), 32768u);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 32768), 0);
  // A size beyond the arena and a size of 0 are refused before any search for room.
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0x7FFFFFFF), 0);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), 0);
  for (HGLOBAL h : blocks) EXPECT_EQ(GlobalFree(h), 0);
  EXPECT_EQ(GetFreeSpace(0), before);
}

TEST_F(GlobalHeap, RandomChurnKeepsBlocksDisjointAndFailsOnlyWithoutRoom) {
  // A fixed seed makes a failure repeatable at the same op number.
  std::mt19937 rng(7);
  std::vector<HGLOBAL> held;
  const auto& h = kernel::detail::HeaderOf(*session_);
  for (int op = 0; op < 4000; ++op) {
    // Three of five steps allocate, so the arena tends to fill and requests without room come up
    // as well.
    if (held.empty() || rng() % 5 < 3) {
      DWORD size = 1 + rng() % 70000;
      DWORD rounded = (size + 31) & ~31u;
      // Where first fit puts it: the lowest gap with room.
      DWORD expected = 0, cursor = h.arenaStart;
      // A plain walk from the first block, without the heap's remembered search start, so a wrong
      // shortcut there shows as a different address.
      for (uint16_t i = h.firstBlock;; i = h.descriptors[i].next) {
        DWORD limit = i ? h.descriptors[i].base : h.arenaStart + h.arenaBytes;
        if (limit - cursor >= rounded) {
          expected = cursor;
          break;
        }
        if (i == 0) break;
        cursor = h.descriptors[i].base + h.descriptors[i].size;
      }
      HGLOBAL g = GlobalAlloc(rng() % 2 ? GMEM_MOVEABLE : GMEM_FIXED, size);
      // 0 stands for "no room", which needs an arena that starts above offset 0.
      ASSERT_EQ(g != 0, expected != 0) << "op " << op;
      if (g) {
        EXPECT_EQ(GetSelectorBase(g), expected) << "op " << op;
        held.push_back(g);
      }
    } else {
      size_t k = rng() % held.size();
      EXPECT_EQ(GlobalFree(held[k]), 0);
      held.erase(held.begin() + static_cast<long>(k));
    }
    // Moves the unlocked moveable blocks under handles still held, so later steps meet changed
    // addresses.
    if (op % 500 == 0) GlobalCompact(0);
  }
  // Walk the arena: blocks in address order, disjoint, adding up with the free count.
  DWORD used = 0, end = 0;
  for (uint16_t i = h.firstBlock; i != 0; i = h.descriptors[i].next) {
    EXPECT_GE(h.descriptors[i].base, end);
    end = h.descriptors[i].base + h.descriptors[i].size;
    used += h.descriptors[i].size;
  }
  // GetFreeSpace adds the swap file in enhanced mode, so the sum fits only while none is
  // configured.
  EXPECT_EQ(used + GetFreeSpace(0), session_->arenaBytes());
}

// Both the heap block and the module's handle must be refused, which GlobalFree shows by returning
// the handle.
TEST_F(GlobalHeap, SystemBlocksCannotBeFreed) {
  HGLOBAL userHeap = LOWORD(GlobalHandle(kernel::SystemHeaps().user));
  HGLOBAL kernelModule = GetModuleHandle("KERNEL");
  EXPECT_EQ(GlobalFree(userHeap), userHeap);
  EXPECT_EQ(GlobalFree(kernelModule), kernelModule);
  EXPECT_EQ(GlobalSize(userHeap), 65536u);
}

TEST_F(GlobalHeap, CompactMovesUnlockedBlocksAndKeepsTheirContents) {
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 4096);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 4096);
  HGLOBAL c = GlobalAlloc(GMEM_MOVEABLE, 4096);
  ASSERT_TRUE(a && b && c);
  std::memset(GlobalLock(c), 0x5A, 4096);
  // Without this the block would count as locked and GlobalCompact would leave it in place.
  GlobalUnlock(c);
  DWORD baseBefore = GetSelectorBase(c + 1);
  GlobalFree(b);
  GlobalCompact(0);
  // Exactly the size of the freed block, as 4096 needs no rounding and the first block has no gap
  // to slide into.
  EXPECT_EQ(GetSelectorBase(c + 1), baseBefore - 4096);
  auto* p = static_cast<uint8_t*>(GlobalLock(c));
  // The first and last bytes together show that the whole block was carried along.
  EXPECT_EQ(p[0], 0x5A);
  EXPECT_EQ(p[4095], 0x5A);
  GlobalUnlock(c);
}

TEST_F(GlobalHeap, LockedBlocksStayPutWhenCompacting) {
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 4096);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 4096);
  ASSERT_TRUE(a && b);
  void* p = GlobalLock(b);
  GlobalFree(a);
  GlobalCompact(0);
  // A second lock gives the address anew, so an equal pointer means the base did not change.
  EXPECT_EQ(GlobalLock(b), p);
}

TEST_F(GlobalHeap, ReAllocGrowsAndKeepsContents) {
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 64);
  HGLOBAL fence = GlobalAlloc(GMEM_FIXED, 64);  // forces the grow to move the block
  ASSERT_TRUE(a && fence);
  // Eight bytes: seven letters and spaces plus the terminator that EXPECT_STREQ needs.
  std::memcpy(GlobalLock(a), "keep me", 8);
  GlobalUnlock(a);
  EXPECT_EQ(GlobalReAlloc(a, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), a);
  // 100000 is 3125 times 32, so rounding adds nothing.
  EXPECT_EQ(GlobalSize(a), 100000u);
  auto* p = static_cast<char*>(GlobalLock(a));
  EXPECT_STREQ(p, "keep me");
  EXPECT_EQ(p[99999], 0);
  // A fixed block cannot move.
  EXPECT_EQ(GlobalReAlloc(fence, 1u << 30, 0), 0);
  // A failed call leaves the block at its old size.
  EXPECT_EQ(GlobalSize(fence), 64u);
}

}  // namespace
