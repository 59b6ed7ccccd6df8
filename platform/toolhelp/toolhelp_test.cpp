/*
 * Checks the ToolHelp calls against a private session with one running program, comparing what
 * they report with the kernel's own figures. The walk tests share one pattern: set dwSize, call
 * First, then call Next with the same entry until it fails, since the entry itself carries the
 * position. Other tests replay a monitor's use of the calls: its memory percentages, its search
 * for USER's menu and string heaps and its count of GDI items. Tests that change SYSTEM.INI must
 * reload the layer's configuration before the change counts, and again afterwards to drop it.
 */
#include "platform/toolhelp/toolhelp.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/machine/dos.h"
#include "platform/machine/dos_services.h"
#include "platform/machine/machine_config.h"

namespace {

class ToolHelp : public kernel::testing::TaskSessionTest {
 protected:
  // The one task of each test belongs to module KSTRSRM; the walks below expect to find it by that
  // name.
  ToolHelp() : TaskSessionTest("KSTRSRM", "KSTRSRM.EXE") {}
};

TEST_F(ToolHelp, EveryCallChecksItsSizeField) {
  MEMMANINFO mm{};
  SYSHEAPINFO sh{};
  GLOBALINFO gi{};
  GLOBALENTRY ge{};
  LOCALENTRY le{};
  MODULEENTRY me{};
  TASKENTRY te{};
  HGLOBAL gdi = kernel::SystemHeaps().gdi;
  // None of these is the size of any of the structures. 41 is one byte short of MEMMANINFO, and 44
  // is what it would take if the compiler padded it to a multiple of 4.
  for (DWORD wrong : {DWORD{0}, DWORD{41}, DWORD{44}}) {
    mm.dwSize = sh.dwSize = gi.dwSize = ge.dwSize = le.dwSize = me.dwSize = te.dwSize = wrong;
    EXPECT_FALSE(MemManInfo(&mm));
    EXPECT_FALSE(SystemHeapInfo(&sh));
    EXPECT_FALSE(GlobalInfo(&gi));
    EXPECT_FALSE(GlobalFirst(&ge, GLOBAL_ALL));
    EXPECT_FALSE(GlobalEntryHandle(&ge, gdi));
    EXPECT_FALSE(LocalFirst(&le, gdi));
    EXPECT_FALSE(ModuleFirst(&me));
    EXPECT_FALSE(TaskFirst(&te));
  }
  // Plain numbers instead of sizeof, so the sizes a 16-bit program passes are what is tested,
  // whatever the compiler makes of the structures.
  mm.dwSize = 42;
  sh.dwSize = 12;
  gi.dwSize = 10;
  ge.dwSize = 36;
  le.dwSize = 22;
  EXPECT_TRUE(MemManInfo(&mm));
  EXPECT_TRUE(SystemHeapInfo(&sh));
  EXPECT_TRUE(GlobalInfo(&gi));
  EXPECT_TRUE(GlobalFirst(&ge, GLOBAL_ALL));
  EXPECT_TRUE(LocalFirst(&le, gdi));
  EXPECT_FALSE(MemManInfo(nullptr));
}

TEST_F(ToolHelp, MemoryFiguresAgreeWithTheArena) {
  // Must be set before Open, which reads the options. 8192 KB in pages of 4 KB gives the 2048 swap
  // file pages expected below.
  options_.swapFileKB = 8192;
  Open(0x0A03);
  MEMMANINFO mm{};
  mm.dwSize = sizeof mm;
  ASSERT_TRUE(MemManInfo(&mm));
  EXPECT_EQ(mm.wPageSize, 4096);
  EXPECT_EQ(mm.dwSwapFilePages, 2048u);
  EXPECT_EQ(mm.dwTotalPages, session_->arenaBytes() / 4096);
  EXPECT_EQ(mm.dwFreeLinearSpace, GetFreeSpace(0) / 4096);  // the swap file is free virtual memory
  EXPECT_LE(mm.dwLargestFreeBlock, GetFreeSpace(0));
  EXPECT_EQ(mm.dwLargestFreeBlock, GlobalCompact(0));
}

// The System figures as the monitor forms them: the CMOS sizes and the swap file against the
// free memory. They agree for every arena and swap file the layer accepts, in every mode.
TEST_F(ToolHelp, TheSystemFiguresOfTheCmosTheMemoryManagerAndTheFreeSpaceAgree) {
  struct Case {
    uint32_t arenaKB, swapKB;
    const char* mode;
  };
  // The arenas run up to 65535 KB, the most that two CMOS bytes can hold. The Standard and Real
  // cases with a swap file check that it is ignored outside Enhanced mode.
  const Case cases[] = {{16384, 0, "Enhanced"},    {16384, 16384, "Enhanced"}, {2048, 1048576, "Enhanced"},
                        {32768, 4096, "Enhanced"}, {65535, 65536, "Enhanced"}, {16384, 16384, "Standard"},
                        {65535, 0, "Standard"},    {4096, 8192, "Real"}};
  for (const Case& c : cases) {
    // The mode has to be written and reloaded before Open, and the machine reset after it, so that
    // the session and the CMOS bytes both describe this case.
    WritePrivateProfileString("Layer", "Mode", c.mode, "SYSTEM.INI");
    kernel::ReloadLayerConfig();
    options_.swapFileKB = c.swapKB;
    Open(0x0A03, c.arenaKB * 1024);
    machine::ReloadConfig();
    machine::ResetMachineForTesting();
    uint8_t cmos[64];
    for (int i = 0; i < 64; ++i) {
      // Port 0x70 selects the CMOS byte and port 0x71 then reads it, so the two calls must stay
      // paired and in this order.
      outp(0x70, i);
      cmos[i] = static_cast<uint8_t>(inp(0x71));
    }
    // Both sizes are in KB with the low byte first. An arena of 16384 KB reads as 0x40 in byte
    // 0x18 and 0 in byte 0x17: 64 * 256 + 0 = 16384.
    int32_t baseK = cmos[0x16] * 256 + cmos[0x15], extendedK = cmos[0x18] * 256 + cmos[0x17];
    MEMMANINFO mm{};
    mm.dwSize = sizeof mm;
    ASSERT_TRUE(MemManInfo(&mm));
    // A page of 4096 bytes shifted right by 10 is 4 KB, so 4096 swap file pages make 16384 KB.
    int32_t swapK = static_cast<int32_t>(mm.dwSwapFilePages * (mm.wPageSize >> 10));
    int32_t totalK = baseK + extendedK + swapK;
    int32_t freeK = static_cast<int32_t>(GetFreeSpace(0) >> 10);
    std::string what = std::to_string(c.arenaKB) + " KB, swap " + std::to_string(c.swapKB) + " KB, " + c.mode;
    EXPECT_EQ(extendedK, static_cast<int32_t>(c.arenaKB)) << what;
    EXPECT_EQ(swapK, std::string(c.mode) == "Enhanced" ? static_cast<int32_t>(c.swapKB) : 0) << what;
    // Idle, only the first megabyte's 640 KB and the system's own blocks are in use.
    int32_t arenaUsedK =
        static_cast<int32_t>(c.arenaKB) - static_cast<int32_t>(kernel::detail::HeaderOf(*session_).freeBytes >> 10);
    // The swap file is in the total and in the free space alike and cancels out. What remains is
    // the base memory plus the part of the arena that is in use.
    EXPECT_EQ(totalK - freeK, baseK + arenaUsedK) << what;
    // The product is formed in 32 bits: with the 1048576 KB swap file it passes 100 million, which
    // still fits. Only the finished percentage is narrowed to 16 bits.
    int16_t percentUsed = static_cast<int16_t>(100 - freeK * 100 / totalK);
    EXPECT_GE(percentUsed, 0) << what;
    EXPECT_LE(percentUsed, 100) << what;
  }
  // Puts Enhanced back and reloads everything that was derived from the setting, so that the Real
  // mode of the last case does not outlive this test.
  WritePrivateProfileString("Layer", "Mode", "Enhanced", "SYSTEM.INI");
  kernel::ReloadLayerConfig();
  machine::ReloadConfig();
  machine::ResetMachineForTesting();
}

// 65536 KB is one more than two CMOS bytes can hold. The configuration reader falls back to 16 MB
// and says so on stderr, while Session::Open, given the size directly, returns null with a message
// that names the limit.
TEST(LayerMemory, AnArenaTheCmosCannotDescribeIsRefusedWithAMessage) {
  kernel::testing::RuntimeDir runtime;
  kernel::TestHome home;
  WritePrivateProfileString("Layer", "ArenaKB", "65536", "SYSTEM.INI");
  ::testing::internal::CaptureStderr();
  kernel::LayerConfig c = kernel::ReadLayerConfig();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(c.arenaBytes, 16u << 20);
  EXPECT_NE(said.find("ArenaKB=65536 cannot be used"), std::string::npos) << said;
  kernel::SessionOptions o;
  o.name = kernel::testing::UniqueName("huge");
  o.arenaBytes = 65536u * 1024;
  std::string error;
  EXPECT_EQ(kernel::Session::Open(o, &error), nullptr);
  EXPECT_NE(error.find("65535 KB"), std::string::npos) << error;
}

TEST_F(ToolHelp, GlobalWalkSeesEveryBlockOnceInAddressOrder) {
  HGLOBAL mine = GlobalAlloc(GMEM_MOVEABLE, 1000);
  GLOBALINFO gi{};
  gi.dwSize = sizeof gi;
  ASSERT_TRUE(GlobalInfo(&gi));
  GLOBALENTRY ge{};
  ge.dwSize = sizeof ge;
  int n = 0;
  DWORD lastAddress = 0, total = 0;
  bool sawMine = false;
  for (BOOL ok = GlobalFirst(&ge, GLOBAL_ALL); ok; ok = GlobalNext(&ge, GLOBAL_ALL)) {
    ++n;
    // Strictly greater, so a block reported twice fails here as well as one out of order.
    EXPECT_GT(ge.dwAddress, lastAddress);
    lastAddress = ge.dwAddress;
    total += ge.dwBlockSize;
    if (ge.hBlock == mine) {
      sawMine = true;
      EXPECT_EQ(ge.hOwner, start_.hTask);
      // The 1000 bytes asked for are reported as the 1024 the block really takes.
      EXPECT_EQ(ge.dwBlockSize, 1024u);
      EXPECT_EQ(ge.wType, GT_DATA);
      EXPECT_FALSE(ge.wHeapPresent);
    }
  }
  EXPECT_EQ(n, gi.wcItems);
  EXPECT_TRUE(sawMine);
  // Blocks and free space must add up to the whole arena, so a block that is missed or given a
  // wrong size shows up even if the count is right.
  EXPECT_EQ(total + GetFreeSpace(0), session_->arenaBytes());
  EXPECT_FALSE(GlobalFirst(&ge, GLOBAL_FREE));
  // The position is plain data in the caller's structure. One that leads to no block must end the
  // walk, not be followed.
  ge.dwNext = 0x7777;
  EXPECT_FALSE(GlobalNext(&ge, GLOBAL_ALL));
  EXPECT_FALSE(GlobalEntryHandle(&ge, 0x4444));
}

TEST_F(ToolHelp, LocalWalkReportsItemsAndFreeSpace) {
  WORD user = kernel::SystemHeaps().user;
  HLOCAL a = kernel::LocalAllocOn(user, LMEM_MOVEABLE, 30, 5);
  HLOCAL b = kernel::LocalAllocOn(user, LMEM_FIXED, 10);
  ASSERT_TRUE(a && b);
  LOCALENTRY le{};
  le.dwSize = sizeof le;
  std::vector<LOCALENTRY> items;
  // The heap is named by its handle here, one less than the selector that SystemHeaps() gives.
  // Each entry is copied, as the next call overwrites it.
  for (BOOL ok = LocalFirst(&le, user - 1); ok; ok = LocalNext(&le)) items.push_back(le);
  ASSERT_EQ(items.size(), 3u);  // two items and the free rest
  EXPECT_EQ(items[0].hHandle, a);
  EXPECT_EQ(items[0].wAddress, a);
  // The 30 bytes asked for are reported as 32.
  EXPECT_EQ(items[0].wSize, 32);
  EXPECT_EQ(items[0].wFlags, LF_MOVEABLE);
  EXPECT_EQ(items[0].wType, 5);
  EXPECT_EQ(items[0].wHeapType, USER_HEAP);
  EXPECT_EQ(items[0].hHeap, user - 1);
  EXPECT_EQ(items[1].wFlags, LF_FIXED);
  EXPECT_EQ(items[2].wFlags, LF_FREE);
  EXPECT_EQ(items[2].wType, LT_FREE);
  // The kernel's count of free bytes is 8 more than the size the walk gives for the free item.
  EXPECT_EQ(items[2].wSize + 8u, kernel::LocalCountFree(user));
  le.wNext = 0x0101;  // not an item boundary
  EXPECT_FALSE(LocalNext(&le));
  EXPECT_FALSE(LocalFirst(&le, GlobalAlloc(GMEM_FIXED, 64)));  // no heap there
}

TEST_F(ToolHelp, FreedNeighboursShowAsOneFreeItem) {
  WORD gdi = kernel::SystemHeaps().gdi;
  // Takes a fresh snapshot of the GDI heap at each call, so the item counts before and after a
  // change can be compared.
  auto walk = [&] {
    std::vector<LOCALENTRY> items;
    LOCALENTRY le{};
    le.dwSize = sizeof le;
    for (BOOL ok = LocalFirst(&le, gdi); ok; ok = LocalNext(&le)) items.push_back(le);
    return items;
  };
  const size_t atStart = walk().size();
  std::vector<HLOCAL> made;
  for (int i = 0; i < 6; ++i) made.push_back(kernel::LocalAllocOn(gdi, LMEM_FIXED, 20, 1));
  // An allocation adds one item and only shrinks the free rest, which still counts as an item
  // itself.
  ASSERT_EQ(walk().size(), atStart + 6);
  // Freed in an order that leaves a free item on either side of later ones.
  for (int i : {1, 3, 2, 0, 5, 4}) {
    // Item 2 goes when 1 and 3 are already free, so three pieces must become one. Item 4 goes
    // last, between the room of 0 to 3 and that of 5.
    ASSERT_EQ(kernel::LocalFreeOn(gdi, made[static_cast<size_t>(i)]), 0);
  }
  std::vector<LOCALENTRY> after = walk();
  // Back to the first count: all six rooms have merged into the free rest, and none is left as an
  // item of its own.
  EXPECT_EQ(after.size(), atStart);
  EXPECT_EQ(after.back().wFlags, LF_FREE);
  EXPECT_EQ(after.back().wSize + 8u, kernel::LocalCountFree(gdi));

  // Two apart stay two until the one between goes.
  HLOCAL a = kernel::LocalAllocOn(gdi, LMEM_FIXED, 20, 1);
  HLOCAL b = kernel::LocalAllocOn(gdi, LMEM_FIXED, 20, 1);
  HLOCAL c = kernel::LocalAllocOn(gdi, LMEM_FIXED, 20, 1);
  ASSERT_TRUE(a && b && c);
  kernel::LocalFreeOn(gdi, a);
  kernel::LocalFreeOn(gdi, c);
  EXPECT_EQ(walk().size(), atStart + 2);  // a's room, b, and c's room joined with the rest
  kernel::LocalFreeOn(gdi, b);
  EXPECT_EQ(walk().size(), atStart);
}

// The monitor's search for USER's menu and string heaps, step by step as it is written.
struct HeapLocation {
  // 0 in either field means that heap was not found.
  HGLOBAL menuHeap = 0;
  HGLOBAL stringHeap = 0;
};

// Collects up to five blocks that USER owns and that hold a local heap, then looks through their
// items for a menu record or the About text. With debugWindows set, contents are read 4 bytes
// beyond the address the walk gives.
HeapLocation LocateHeaps(bool debugWindows) {
  HeapLocation loc;
  SYSHEAPINFO sh{};
  sh.dwSize = 12;
  SystemHeapInfo(&sh);
  // hUserSegment is a selector, while the walk reports handles, so 1 comes off before the two are
  // compared.
  HGLOBAL userDS = sh.hUserSegment - 1;
  HMODULE user = GetModuleHandle("USER");
  GLOBALINFO gi{};
  gi.dwSize = 10;
  GlobalInfo(&gi);
  GLOBALENTRY ge{};
  ge.dwSize = 36;
  GlobalFirst(&ge, GLOBAL_ALL);
  std::vector<GLOBALENTRY> candidates;
  // GlobalFirst has already delivered one block, which is not looked at as a candidate, so wcItems
  // - 1 steps reach the end.
  for (int i = 0; i < gi.wcItems - 1 && candidates.size() < 5; ++i) {
    if (GlobalNext(&ge, GLOBAL_ALL) && ge.hOwner == user && ge.wHeapPresent) candidates.push_back(ge);
  }
  for (const GLOBALENTRY& c : candidates) {
    if (GlobalLock(c.hBlock) == nullptr) continue;
    // USER's default heap is passed over, since only the separate menu and string heaps are
    // wanted.
    if (c.hBlock != userDS && c.wType == GT_UNKNOWN) {
      LOCALENTRY le{};
      le.dwSize = 22;
      for (BOOL ok = LocalFirst(&le, c.hBlock); ok; ok = LocalNext(&le)) {
        WORD address = le.wAddress + (debugWindows ? 4 : 0);
        // A menu record is known by this word 4 bytes into the item, after any debugging offset.
        if (MAKELP(c.hBlock, address + 4).Word() == 0x554D) {
          loc.menuHeap = c.hBlock;
          break;
        }
        char text[32] = {};
        // Stops at 31 characters, so the last byte of the array stays zero and the text is
        // terminated even when the item holds no zero byte.
        for (int k = 0; k < 31; ++k) {
          text[k] = static_cast<char>(MAKELP(c.hBlock, address + k).Byte());
          if (!text[k]) break;
        }
        if (strcasecmp(text, "&About Kestrune SRM") == 0) {
          loc.stringHeap = c.hBlock;
          break;
        }
      }
    }
    // Both breaks above leave only the item loop and arrive here, so a block that was locked is
    // unlocked whether or not it matched.
    GlobalUnlock(c.hBlock);
    if (loc.menuHeap && loc.stringHeap) break;
  }
  return loc;
}

TEST_F(ToolHelp, TheMonitorsHeapSearchFindsTheMenuAndStringHeaps) {
  // What USER puts there once a program has a system menu.
  ASSERT_NE(kernel::NewMenuText("&Restore"), 0);
  ASSERT_NE(kernel::NewMenuRecord(24), 0);
  ASSERT_NE(kernel::NewMenuText("&About Kestrune SRM"), 0);
  HeapLocation loc = LocateHeaps(false);
  EXPECT_EQ(loc.menuHeap, kernel::SystemHeaps().menu - 1);
  EXPECT_EQ(loc.stringHeap, kernel::SystemHeaps().string - 1);
  {
    // On the debugging Windows the walk reports each item 4 bytes early; the search allows for it.
    kernel::TestHome home;
    ASSERT_TRUE(WritePrivateProfileString("Layer", "Debug", "1", "SYSTEM.INI"));
    home.Reload();
    ASSERT_TRUE(kernel::DebugWindows());
    HeapLocation debugLoc = LocateHeaps(true);
    EXPECT_EQ(debugLoc.menuHeap, loc.menuHeap);
    EXPECT_EQ(debugLoc.stringHeap, loc.stringHeap);
    EXPECT_EQ(LocateHeaps(false).stringHeap, 0);  // without the 4 bytes the text is not where it is sought
  }
  // Runs after the inner TestHome has gone out of scope, so the Debug setting written there is not
  // read again.
  kernel::ReloadLayerConfig();

  // Measuring them as the monitor does: free room plus what the block may still grow by.
  FARPROC countFree = GetProcAddress(GetModuleHandle("KERNEL"), "LOCALCOUNTFREE");
  for (HGLOBAL heap : {loc.menuHeap, loc.stringHeap}) {
    GLOBALENTRY ge{};
    ge.dwSize = 36;
    ASSERT_TRUE(GlobalEntryHandle(&ge, heap));
    // A block reached by 16-bit offsets can span at most 65536 bytes, so the difference is its
    // room to grow. LOCALCOUNTFREE counts in the heap of the current data segment, hence the call
    // with DS set to the heap, and its 16-bit result is the low word.
    DWORD freeAmount = 65536 - ge.dwBlockSize + LOWORD(kernel::CallFarProcWithDS(countFree, heap));
    EXPECT_EQ(freeAmount, kernel::LocalCountFree(heap));
    EXPECT_GT(freeAmount, 60000u);
  }
}

// With a menu record but no About text, the search must leave the string heap at 0 and not settle
// for another block.
TEST_F(ToolHelp, WithoutTheMenuTextOnlyTheMenuHeapIsFound) {
  ASSERT_NE(kernel::NewMenuRecord(24), 0);
  HeapLocation loc = LocateHeaps(false);
  EXPECT_NE(loc.menuHeap, 0);
  EXPECT_EQ(loc.stringHeap, 0);
}

// The monitor's count of GDI heap items: the default heap, then further GDI-owned heaps.
TEST_F(ToolHelp, TheGdiCountSeesTheDefaultHeapOnce) {
  WORD gdi = kernel::SystemHeaps().gdi;
  for (int i = 0; i < 7; ++i) ASSERT_NE(kernel::LocalAllocOn(gdi, 0, 20, LT_GDI_PEN), 0);
  SYSHEAPINFO sh{};
  sh.dwSize = 12;
  ASSERT_TRUE(SystemHeapInfo(&sh));
  EXPECT_EQ(sh.hGDISegment, gdi);
  HMODULE gdiModule = GetModuleHandle("GDI");
  int further = 0;
  GLOBALENTRY ge{};
  ge.dwSize = 36;
  for (BOOL ok = GlobalFirst(&ge, GLOBAL_ALL); ok; ok = GlobalNext(&ge, GLOBAL_ALL)) {
    LOCALENTRY le{};
    le.dwSize = 22;
    // The default heap is left out by comparing hBlock with hGDISegment as it stands. Were the two
    // to differ, the heap would count as a further one and then again in the walk below.
    if (ge.hOwner == gdiModule && LocalFirst(&le, ge.hBlock) && ge.hBlock != sh.hGDISegment) ++further;
  }
  EXPECT_EQ(further, 0);
  int count = 0;
  LOCALENTRY le{};
  le.dwSize = 22;
  // Replaces the two lowest bits of the selector, its privilege level, with 1: 0x0117 would become
  // 0x0115. LocalFirst must still find the same heap.
  for (BOOL ok = LocalFirst(&le, static_cast<HGLOBAL>((gdi & ~3) | 1)); ok; ok = LocalNext(&le)) {
    count += (le.wFlags != LF_FREE) ? 1 : 0;
  }
  EXPECT_EQ(count, 7);
}

TEST_F(ToolHelp, ModuleAndTaskWalks) {
  MODULEENTRY me{};
  me.dwSize = sizeof me;
  std::vector<std::string> names;
  for (BOOL ok = ModuleFirst(&me); ok; ok = ModuleNext(&me)) names.push_back(me.szModule);
  // The system modules come first, in this fixed order, and then the program's own.
  EXPECT_EQ(names, (std::vector<std::string>{"KERNEL", "USER", "GDI", "KSTRSRM"}));
  TASKENTRY te{};
  te.dwSize = sizeof te;
  ASSERT_TRUE(TaskFirst(&te));
  EXPECT_EQ(te.hTask, start_.hTask);
  EXPECT_EQ(te.hInst, start_.hInstance);
  EXPECT_STREQ(te.szModule, "KSTRSRM");
  // hNext lies at an odd offset in the packed structure, and the cast gives EXPECT_EQ a copy to
  // refer to. 0 marks the last task.
  EXPECT_EQ(WORD(te.hNext), 0);
  EXPECT_FALSE(TaskNext(&te));
  auto other = kernel::Session::Open(
      [&] {
        kernel::SessionOptions o = options_;
        // Joins the session that the fixture opened instead of making a new one, so its task must
        // appear in the same task list.
        o.create = false;
        return o;
      }(),
      nullptr);
  ASSERT_TRUE(other);
  kernel::Session::TaskStart second;
  ASSERT_TRUE(other->StartTask("KESTRUNE", "KESTRUNE.EXE", &second));
  ASSERT_TRUE(TaskFirst(&te));
  EXPECT_EQ(WORD(te.hNext), second.hTask);
  ASSERT_TRUE(TaskNext(&te));
  EXPECT_EQ(te.hTask, second.hTask);
  EXPECT_STREQ(te.szModule, "KESTRUNE");
  EXPECT_FALSE(TaskNext(&te));
}

}  // namespace
