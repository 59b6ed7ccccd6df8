/*
 * Exercises the module calls in a session where one program, probe.exe, is running beside the
 * three system libraries. The list is read twice over, through the API and through raw header
 * fields as a heap walker would, so the record layout is pinned as well as the results. Other
 * tests follow the current data segment into local heap calls, and check what is given back when
 * the program ends. The handles in start_ are the program's own: instance, task and module.
 */
#include "platform/kernel/module.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/task.h"
#include "platform/kernel/test_session.h"

namespace {

// The path given here is what FileNamesAndUsage expects back, and its base name gives the module
// name PROBE.
class Modules : public kernel::testing::TaskSessionTest {
 protected:
  Modules() : TaskSessionTest("/usr/bin/probe.exe", "/usr/bin/probe.exe") {}
};

// Values copied out of a record, so they stay valid after the walk has unlocked it.
struct ModuleFields {
  std::string name;
  WORD usage;
  bool library;
};

// Reads the module list as a heap walker does: through selectors, from the first module.
std::vector<ModuleFields> WalkModules(HINSTANCE instance) {
  std::vector<ModuleFields> out;
  HMODULE m = HIWORD(GetModuleHandle(MAKELP(0, instance)));
  // The guard ends the walk if the links ever form a loop.
  for (int guard = 0; m != 0 && guard < 100; ++guard) {
    WORD s = m | 1;
    // 454Eh is "NE" read as a word, low byte first; a record without it ends the walk.
    if (MAKELP(m, 0).Word() != 0x454E) break;
    ModuleFields f;
    f.usage = MAKELP(s, 2).Word();
    f.library = (MAKELP(s, 0x0C).Word() & 0x8000) != 0;
    auto* p = static_cast<const uint8_t*>(GlobalLock(m));
    WORD names = MAKELP(s, 0x26).Word();
    // The name has a length byte in front and no terminator to rely on, so the length is passed to
    // assign, and the copy is made before the block is unlocked.
    if (p) f.name.assign(reinterpret_cast<const char*>(p + names + 1), p[names]);
    GlobalUnlock(m);
    out.push_back(f);
    m = MAKELP(m, 6).Word();
  }
  return out;
}

// The order matters: new modules go to the end of the list, so the program comes after the
// libraries.
TEST_F(Modules, TheListReadsThroughHeaderFields) {
  std::vector<ModuleFields> list = WalkModules(start_.hInstance);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].name, "KERNEL");
  EXPECT_EQ(list[1].name, "USER");
  EXPECT_EQ(list[2].name, "GDI");
  EXPECT_EQ(list[3].name, "PROBE");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list[i].library) << list[i].name;
  EXPECT_FALSE(list[3].library);
  EXPECT_EQ(list[3].usage, 1);
}

TEST_F(Modules, FarPointerFormGivesTheInstancesModuleAndTheFirstModule) {
  DWORD r = GetModuleHandle(MAKELP(0, start_.hInstance));
  EXPECT_EQ(LOWORD(r), start_.hModule);
  EXPECT_EQ(HIWORD(r), GetModuleHandle("KERNEL"));
  // Only the low word is compared, because the high word holds the first module even for a bogus
  // instance.
  EXPECT_EQ(GetModuleHandle(MAKELP(0, 0x1234)) & 0xFFFF, 0u);
}

TEST_F(Modules, LookupByNameIgnoresCasePathAndExtension) {
  struct Case {
    const char* name;
    HMODULE expected;
  };
  HMODULE user = GetModuleHandle("USER");
  ASSERT_NE(user, 0);
  for (const Case& c : {Case{"user", user}, Case{"C:\\WINDOWS\\SYSTEM\\USER.EXE", user}, Case{"probe", start_.hModule},
                        Case{"NOSUCH", 0}, Case{"", 0}}) {
    EXPECT_EQ(GetModuleHandle(c.name), c.expected) << c.name;
  }
  // The cast picks the by-name overload.
  EXPECT_EQ(GetModuleHandle(static_cast<LPCSTR>(nullptr)), 0);
}

TEST_F(Modules, FarPointerToANameLooksItUp) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 32);
  // The 8 bytes are the seven letters and the terminator at which the lookup stops reading.
  std::memcpy(GlobalLock(h), "gdi.exe", 8);
  EXPECT_EQ(GetModuleHandle(MAKELP(h, 0)), GetModuleHandle("GDI"));
  EXPECT_EQ(GetModuleHandle(MAKELP(0x4444, 0)), 0u);
}

TEST_F(Modules, LocalCallsUseTheProgramsOwnHeapByDefault) {
  EXPECT_EQ(kernel::CurrentDS(), start_.hInstance);
  UINT before = kernel::LocalCountFree(start_.hInstance);
  HLOCAL h = LocalAlloc(LPTR, 100);
  ASSERT_NE(h, 0);
  // A request for 100 bytes costs the heap 108, so 8 bytes go on top of this item.
  EXPECT_EQ(kernel::LocalCountFree(start_.hInstance), before - 108);
  {
    // While the scope lasts, local calls go to USER's heap, where the handle means nothing; after
    // it they find the item again.
    kernel::ScopedDS ds(kernel::SystemHeaps().user);
    EXPECT_EQ(LocalSize(h), 0u);  // not an item of USER's heap
  }
  EXPECT_EQ(LocalSize(h), 100u);
  EXPECT_EQ(LocalFree(h), 0);
}

TEST_F(Modules, FileNamesAndUsage) {
  char buf[128];
  EXPECT_GT(GetModuleFileName(GetModuleHandle("KERNEL"), buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "C:\\WINDOWS\\SYSTEM\\KRNL386.EXE");
  EXPECT_EQ(GetModuleFileName(start_.hInstance, buf, sizeof buf), 18);
  EXPECT_STREQ(buf, "/usr/bin/probe.exe");
  // A buffer of 5 holds "/usr" and its terminator, and the count leaves the terminator out.
  EXPECT_EQ(GetModuleFileName(start_.hInstance, buf, 5), 4);
  EXPECT_STREQ(buf, "/usr");
  EXPECT_EQ(GetModuleFileName(0x4444, buf, sizeof buf), 0);
  EXPECT_EQ(GetModuleUsage(start_.hInstance), 1);
  EXPECT_EQ(GetNumTasks(), 1u);
  EXPECT_TRUE(IsTask(GetCurrentTask()));
}

TEST_F(Modules, LocalCountFreeRunsOnTheChosenDataSegment) {
  FARPROC proc = GetProcAddress(GetModuleHandle("KERNEL"), "LOCALCOUNTFREE");
  ASSERT_NE(proc, 0u);
  WORD menu = kernel::SystemHeaps().menu;
  UINT before = kernel::LocalCountFree(menu);
  ASSERT_NE(kernel::NewMenuRecord(100), 0);
  EXPECT_EQ(kernel::CallFarProcWithDS(proc, menu), kernel::LocalCountFree(menu));
  // The menu record of 100 bytes also takes 108, which shows that the call measured the menu heap
  // and not the program's own.
  EXPECT_EQ(kernel::CallFarProcWithDS(proc, menu), before - 108);
  EXPECT_EQ(kernel::CallFarProcWithDS(proc, 0x4444), 0u);
  // Only KERNEL exports these, and only these.
  EXPECT_EQ(GetProcAddress(GetModuleHandle("USER"), "LOCALCOUNTFREE"), 0u);
  EXPECT_EQ(GetProcAddress(GetModuleHandle("KERNEL"), "NOSUCHPROC"), 0u);
  // The export is found, but its selector is in the low word and the high word is 0, so there is
  // no code to call.
  EXPECT_EQ(kernel::CallFarProc(GetProcAddress(GetModuleHandle("KERNEL"), "__F000H")), 0u);
}

TEST_F(Modules, HeapSpacesOfGdiAndUser) {
  WORD gdi = kernel::SystemHeaps().gdi;
  HLOCAL pen = kernel::LocalAllocOn(gdi, LMEM_ZEROINIT, 24, 1);
  ASSERT_NE(pen, 0);
  DWORD spaces = GetHeapSpaces(GetModuleHandle("GDI"));
  // 65536 does not fit in a word and reads as 0, whereas the program's 8192 below comes back
  // whole.
  EXPECT_EQ(HIWORD(spaces), 0);  // 64 KB
  EXPECT_EQ(LOWORD(spaces), kernel::LocalCountFree(gdi));
  EXPECT_EQ(LOWORD(GetHeapSpaces(GetModuleHandle("USER"))), kernel::LocalCountFree(kernel::SystemHeaps().user));
  EXPECT_EQ(GetHeapSpaces(GetModuleHandle("KERNEL")), 0u);
  EXPECT_EQ(HIWORD(GetHeapSpaces(start_.hModule)), 8192);  // the program's own data segment
}

TEST_F(Modules, EndingTheLastInstanceRemovesTheModuleAndItsObjects) {
  // Measured before the 4096-byte block is allocated, so the greater figure at the end shows that
  // the program's own memory came back as well as the block.
  DWORD freeWithTask = GetFreeSpace(0);
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 4096);
  WORD gdi = kernel::SystemHeaps().gdi;
  UINT gdiFree = kernel::LocalCountFree(gdi);
  ASSERT_NE(kernel::LocalAllocOn(gdi, 0, 40), 0);
  // Two items of equal size, one allocated for the program and one for the system. EndTask must
  // reclaim the first and leave the second, which is then freed by hand; after that GDI's free
  // count must equal the one taken before both.
  HLOCAL stock = kernel::LocalAllocSystem(gdi, 0, 40);
  ASSERT_NE(stock, 0);
  ASSERT_NE(block, 0);
  session_->EndTask();
  EXPECT_EQ(kernel::LocalSizeOn(gdi, stock), 40u);  // the system's own record stays
  EXPECT_EQ(kernel::LocalFreeOn(gdi, stock), 0);
  EXPECT_EQ(GetModuleHandle("PROBE"), 0);
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(kernel::LocalCountFree(gdi), gdiFree);
  EXPECT_GT(GetFreeSpace(0), freeWithTask);
  EXPECT_EQ(GetNumTasks(), 0u);
}

TEST_F(Modules, TheKernelsRecordsCannotBeFreedOrResized) {
  for (HGLOBAL h : {HGLOBAL(start_.hInstance), HGLOBAL(start_.hTask), HGLOBAL(start_.hModule)}) {
    // GlobalFree returns the handle itself when it refuses, and 0 on success.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), 0);
  }
  HGLOBAL heap = GlobalAlloc(GMEM_MOVEABLE, 1024);
  ASSERT_TRUE(LocalInit(heap, 0, 0));
  // Once LocalInit has put a heap in the block, cutting it from 1024 to 64 bytes must be refused
  // too.
  EXPECT_EQ(GlobalReAlloc(heap, 64, GMEM_MOVEABLE), 0);
  EXPECT_EQ(GetModuleUsage(start_.hInstance), 1);
}

// Joins the fixture's session a second time, without creating one, and tries to start a program
// under the name of a library already in the list; StartTask must refuse.
TEST_F(Modules, AProgramCannotPoseAsALibrary) {
  kernel::SessionOptions o = options_;
  o.create = false;
  auto other = kernel::Session::Open(o, nullptr);
  ASSERT_TRUE(other);
  kernel::Session::TaskStart t;
  EXPECT_FALSE(other->StartTask("USER", "x", &t));
  // Leaves the fixture's session as the current one before the second goes out of scope.
  kernel::Session::MakeCurrent(session_.get());
}

}  // namespace
