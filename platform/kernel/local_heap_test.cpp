/*
 * Exercises the local-heap calls inside a session supplied by the fixture, both on the current
 * data segment, switched by a ScopedDS, and on a segment named in the call. The tests compare free
 * bytes, item counts and returned handles, because these show whether splitting, joining and
 * moving items kept the heap's figures right. The expected numbers follow from the layout: 32
 * bytes before the first item, an 8-byte header per item and totals rounded up to 4.
 */
#include "platform/kernel/local_heap.h"

#include <cstring>
#include <vector>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/selector.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/test_session.h"

namespace {

using LocalHeap = kernel::testing::SessionTest;

TEST_F(LocalHeap, SystemHeapsExistFromCreation) {
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  for (WORD sel : {heaps.user, heaps.gdi, heaps.menu, heaps.string}) {
    ASSERT_NE(sel, 0);
    EXPECT_EQ(GlobalSize(sel), 65536u);
    // An empty 64 KB heap has 65536 - 32 = 65504 bytes free, so this bound tolerates a few small
    // items.
    EXPECT_GT(kernel::LocalCountFree(sel), 65000u);
  }
  // GDI's segment is fixed, USER's moveable.
  EXPECT_EQ(LOWORD(GlobalHandle(heaps.gdi)), heaps.gdi);
  EXPECT_EQ(LOWORD(GlobalHandle(heaps.user)), heaps.user - 1);
}

TEST_F(LocalHeap, WindowsThreeHasNoMenuOrStringHeap) {
  Open(0x0003);
  EXPECT_NE(kernel::SystemHeaps().user, 0);
  EXPECT_EQ(kernel::SystemHeaps().menu, 0);
  EXPECT_EQ(kernel::SystemHeaps().string, 0);
  // Without a menu heap the request must fail with 0 rather than take room in another heap.
  EXPECT_EQ(kernel::NewMenuRecord(16), 0);
}

TEST_F(LocalHeap, FullHeapFailsAndFreedRoomIsReused) {
  WORD gdi = kernel::SystemHeaps().gdi;
  kernel::ScopedDS ds(gdi);
  UINT freeAtStart = kernel::LocalCountFree(gdi);
  std::vector<HLOCAL> items;
  for (;;) {
    HLOCAL h = LocalAlloc(LMEM_FIXED, 24);
    if (h == 0) break;
    std::memset(LocalLock(h), static_cast<int>(items.size() & 0xFF), 24);
    items.push_back(h);
  }
  // Each item takes 24 + 8 = 32 bytes, so 65504 / 32 = 2047 items fill the heap exactly, provided
  // it started empty.
  EXPECT_EQ(items.size(), (65536u - 32) / 32);
  EXPECT_LT(kernel::LocalCountFree(gdi), 32u);
  EXPECT_EQ(kernel::LocalItemCount(gdi), items.size());
  // Each item kept its own bytes.
  for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(static_cast<uint8_t*>(LocalLock(items[i]))[23], i & 0xFF);
  // Freeing three neighbours makes room for one item as large as them together.
  for (int k = 10; k < 13; ++k) EXPECT_EQ(LocalFree(items[k]), 0);
  // 88 bytes plus the header make 96, exactly the three joined items, so the handle of the first
  // one comes back and nothing is left over.
  HLOCAL big = LocalAlloc(LMEM_FIXED, 3 * 32 - 8);
  EXPECT_EQ(big, items[10]);
  EXPECT_EQ(LocalAlloc(LMEM_FIXED, 8), 0);
  // items[10] now names the big item. Handles 11 and 12 point inside it at headers still marked
  // free, so freeing them fails and is not counted twice.
  for (HLOCAL h : items) LocalFree(h);
  EXPECT_EQ(kernel::LocalCountFree(gdi), freeAtStart);
  EXPECT_EQ(kernel::LocalItemCount(gdi), 0u);
}

TEST_F(LocalHeap, BogusHandlesAndSegmentsFail) {
  WORD user = kernel::SystemHeaps().user;
  HLOCAL good = kernel::LocalAllocOn(user, LMEM_ZEROINIT, 40);
  ASSERT_NE(good, 0);
  for (HLOCAL h : {HLOCAL{0}, HLOCAL{4}, HLOCAL{HLOCAL(good + 4)}, HLOCAL{HLOCAL(good - 8)}, HLOCAL{0xFFFF}}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(kernel::LocalLockOn(user, h), nullptr);
    EXPECT_EQ(kernel::LocalFreeOn(user, h), h);
    EXPECT_EQ(kernel::LocalSizeOn(user, h), 0u);
  }
  HGLOBAL plain = GlobalAlloc(GMEM_FIXED, 4096);  // a block without a heap
  for (WORD seg : {WORD{0}, WORD{0x1234}, WORD(plain)}) {
    EXPECT_EQ(kernel::LocalAllocOn(seg, 0, 8), 0);
    EXPECT_EQ(kernel::LocalCountFree(seg), 0u);
  }
  EXPECT_EQ(kernel::LocalSizeOn(user, good), 40u);
  EXPECT_EQ(kernel::LocalFreeOn(user, good), 0);
  EXPECT_EQ(kernel::LocalFreeOn(user, good), good);  // twice is an error, not a double free
}

TEST_F(LocalHeap, ReAllocGrowsInPlaceOrMovesKeepingContents) {
  WORD user = kernel::SystemHeaps().user;
  kernel::ScopedDS ds(user);
  UINT freeAtStart = kernel::LocalCountFree(user);
  HLOCAL a = LocalAlloc(LMEM_FIXED, 16);
  std::memcpy(LocalLock(a), "0123456789abcde", 16);
  EXPECT_EQ(LocalReAlloc(a, 200, LMEM_ZEROINIT), a);  // the rest of the heap is free: in place
  EXPECT_EQ(LocalSize(a), 200u);
  EXPECT_STREQ(static_cast<char*>(LocalLock(a)), "0123456789abcde");
  EXPECT_EQ(static_cast<uint8_t*>(LocalLock(a))[199], 0);
  HLOCAL fence = LocalAlloc(LMEM_FIXED, 8);
  // The fence sits right behind the item, so 400 bytes cannot be had in place and the item must
  // move.
  HLOCAL moved = LocalReAlloc(a, 400, 0);
  ASSERT_NE(moved, 0);
  EXPECT_NE(moved, a);
  EXPECT_STREQ(static_cast<char*>(LocalLock(moved)), "0123456789abcde");
  EXPECT_EQ(LocalSize(a), 0u);                   // the old handle is gone
  EXPECT_EQ(LocalReAlloc(moved, 40, 0), moved);  // shrinking stays put
  EXPECT_EQ(LocalSize(moved), 40u);
  // Even with nothing else in the heap, 65440 bytes are free in total and 65408 are needed, but
  // the fence splits them: the item could grow to only 65280.
  EXPECT_EQ(LocalReAlloc(moved, 65400, 0), 0);  // no room: kept as it was
  EXPECT_EQ(LocalSize(moved), 40u);
  EXPECT_EQ(LocalReAlloc(0x1234, 10, 0), 0);
  LocalFree(moved);
  LocalFree(fence);
  EXPECT_EQ(kernel::LocalCountFree(user), freeAtStart);
}

TEST_F(LocalHeap, LocalInitMakesAHeapInAProgramBlock) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 2048);
  ASSERT_TRUE(LocalInit(block, 0, 0));
  HLOCAL h = kernel::LocalAllocOn(block, LMEM_MOVEABLE, 100);
  ASSERT_NE(h, 0);
  EXPECT_NE(kernel::LocalLockOn(block, h), nullptr);
  EXPECT_TRUE(kernel::LocalUnlockOn(block, h) == FALSE);
  EXPECT_FALSE(LocalInit(kernel::SystemHeaps().gdi, 0, 0));    // the system's heaps are not reset
  // A heap needs 32 bytes before its items and 12 for the smallest item, 44 in all.
  EXPECT_FALSE(LocalInit(GlobalAlloc(GMEM_FIXED, 32), 0, 0));  // too small
}

TEST_F(LocalHeap, MenuRecordsAndTextsAreStoredAsTheMonitorReadsThem) {
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  HLOCAL rec = kernel::NewMenuRecord(20);
  HLOCAL text = kernel::NewMenuText("&About Kestrune SRM");
  ASSERT_NE(rec, 0);
  ASSERT_NE(text, 0);
  EXPECT_EQ(MAKELP(heaps.menu, rec + 4).Word(), 0x554D);
  char buf[32] = {};
  // 20 bytes cover the 19 characters and the terminating zero.
  ASSERT_TRUE(MAKELP(heaps.string, text).Read(buf, 20));
  EXPECT_STREQ(buf, "&About Kestrune SRM");
}

}  // namespace
