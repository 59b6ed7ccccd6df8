/*
 * Checks that what programs are told about versions, processor, memory and time follows SYSTEM.INI
 * and the machine clock. The settings tests work in a TestHome, write keys to its [Layer] section
 * and reload, since an edit counts only after Reload. Some then compare the answer with what DOS
 * or the CMOS ports report, so the two views cannot drift apart.
 */
#include "platform/kernel/version.h"

#include <gtest/gtest.h>

#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"
#include "platform/machine/dos.h"

namespace kernel {
namespace {

// A failed ASSERT here leaves only this helper; the calling test runs on.
void Set(TestHome& home, const char* key, const char* value) {
  ASSERT_TRUE(WritePrivateProfileString("Layer", key, value, "SYSTEM.INI"));
  home.Reload();
}

TEST(Version, DefaultsAreWindows310OnDos622) {
  TestHome home;
  DWORD v = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
  EXPECT_EQ(HIWORD(v), 0x0616);
  Set(home, "WindowsVersion", "3.00");
  Set(home, "DosVersion", "5.0");
  // DOS 5.0 is 0x0500 in the high word, Windows 3.00 is 0x0003 in the low one.
  EXPECT_EQ(GetVersion(), 0x05000003u);
  REGS r{};
  // DOS function 30h returns the major version in AL and the minor in AH, the reverse of the high
  // word's byte order.
  r.h.ah = 0x30;
  intdos(&r, &r);  // DOS says the same as the high word
  EXPECT_EQ(r.h.al, 5);
  EXPECT_EQ(r.h.ah, 0);
}

// One row: three settings as SYSTEM.INI spells them, and the exact flags expected.
struct FlagCase {
  const char* cpu;
  const char* fpu;
  const char* mode;
  DWORD flags;
};

TEST(Version, WinFlagsFollowTheSettings) {
  const FlagCase cases[] = {
      {"486", "Yes", "Enhanced", WF_CPU486 | WF_80x87 | WF_PMODE | WF_ENHANCED},
      {"386", "No", "Standard", WF_CPU386 | WF_PMODE | WF_STANDARD},
      {"286", "Yes", "Enhanced", WF_CPU286 | WF_80x87 | WF_PMODE | WF_STANDARD},  // no enhanced mode on a 286
      {"386", "No", "Real", WF_CPU386},
      {"8086", "No", "Standard", WF_CPU086},  // an 8086 runs real mode only
      {"None", "Yes", "Enhanced", WF_80x87 | WF_PMODE | WF_ENHANCED},
  };
  TestHome home;
  // Every row writes all three keys, so nothing carries over from the row before.
  for (const FlagCase& c : cases) {
    WritePrivateProfileString("Layer", "CPU", c.cpu, "SYSTEM.INI");
    WritePrivateProfileString("Layer", "Coprocessor", c.fpu, "SYSTEM.INI");
    WritePrivateProfileString("Layer", "Mode", c.mode, "SYSTEM.INI");
    home.Reload();
    EXPECT_EQ(GetWinFlags(), c.flags) << c.cpu << " " << c.fpu << " " << c.mode;
  }
}

// No key is written here, so the defaults apply; the processor checks are limited to x86 builds
// because other hosts have no class flag.
TEST(Version, HostProcessorReportsAsWindows31Would) {
  TestHome home;
  DWORD f = GetWinFlags();
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(f & (WF_CPU086 | WF_CPU186 | WF_CPU286 | WF_CPU386 | WF_CPU486), WF_CPU486);
  EXPECT_TRUE(f & WF_80x87);
#endif
  EXPECT_EQ(f & (WF_PMODE | WF_ENHANCED), WF_PMODE | WF_ENHANCED);
}

TEST(Version, CmosAndDebugFlagAgreeWithTheSettings) {
  TestHome home;
  Set(home, "ArenaKB", "8192");
  Set(home, "Debug", "1");
  EXPECT_TRUE(DebugWindows());
  EXPECT_EQ(CurrentLayerConfig().arenaBytes, 8192u * 1024);
  // Port 0x70 selects a CMOS register and 0x71 reads it. Extended memory in KB is split over 0x17
  // (low) and 0x18 (high): 8192 is 0x2000, so 0 and 32.
  outp(0x70, 0x17);
  int lo = inp(0x71);
  outp(0x70, 0x18);
  int hi = inp(0x71);
  EXPECT_EQ(hi * 256 + lo, 8192);
  Set(home, "Coprocessor", "No");
  outp(0x70, 0x14);
  EXPECT_EQ(inp(0x71) & 0x02, 0);  // the equipment byte agrees with WF_80x87
}

TEST(TickCount, RunsOnTheMachineClock) {
  machine::TestClock clock(7'000'000'000ull);
  machine::SetClockForTesting(&clock);
  EXPECT_EQ(GetTickCount(), 7000u);
  // 1.5 ms more makes 7001.5 ms, and the fraction is dropped.
  clock.Advance(1'500'000);
  EXPECT_EQ(GetTickCount(), 7001u);
  // 0xFFFFFFFF ms plus 5 ms is 2^32 + 4, which leaves 4 in 32 bits.
  clock.Set(0xFFFFFFFFull * 1'000'000 + 5'000'000);  // 49.7 days: wraps as a 32-bit count
  EXPECT_EQ(GetTickCount(), 4u);
  // The clock is a local, so it must be taken out before the test ends.
  machine::SetClockForTesting(nullptr);
  DWORD a = GetTickCount();
  DWORD b = GetTickCount();
  EXPECT_LT(b - a, 1000u);
}

}  // namespace
}  // namespace kernel
