/*
 * Checks the CMOS registers, first on a device object driven through ports 70h and 71h, then
 * through the port calls a DOS program makes. The direct tests supply their own clock, so time
 * registers can be compared with a known date. The last test changes the session settings and must
 * put them back for the tests that follow.
 */
#include "platform/machine/cmos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/machine/dos.h"
#include "platform/machine/dos_services.h"
#include "platform/machine/machine_config.h"

namespace machine {
namespace {

// Selects and reads in one step, so a check never depends on the index an earlier access left
// behind.
uint8_t Reg(Cmos& c, uint8_t i) {
  c.Write(0x70, i);
  return c.Read(0x71);
}

TEST(Cmos, MemorySizesAndChecksum) {
  TestClock clock;
  Cmos cmos(clock, CmosFacts{640, 15360, true});
  EXPECT_EQ(Reg(cmos, 0x16) * 256 + Reg(cmos, 0x15), 640);
  EXPECT_EQ(Reg(cmos, 0x18) * 256 + Reg(cmos, 0x17), 15360);
  EXPECT_EQ(Reg(cmos, 0x31) * 256 + Reg(cmos, 0x30), 15360);
  EXPECT_EQ(Reg(cmos, 0x14) & 0x02, 0x02);  // coprocessor installed
  EXPECT_EQ(Reg(cmos, 0x10), 0);            // no floppies
  unsigned sum = 0;
  // The sum here is 240 + 2 + 128 + 2 + 60 + 47 = 479, or 0x1DF, so the high byte at 2Eh is tested
  // with a nonzero value.
  for (uint8_t i = 0x10; i <= 0x2D; ++i) sum += Reg(cmos, i);
  EXPECT_EQ(Reg(cmos, 0x2E) * 256 + Reg(cmos, 0x2F), sum);
  Cmos big(clock, CmosFacts{640, 0xFFFF, false});
  EXPECT_EQ(Reg(big, 0x18) * 256 + Reg(big, 0x17), 0xFFFF);
  EXPECT_EQ(Reg(big, 0x14) & 0x02, 0);
}

TEST(Cmos, ClockRegistersFollowTheCalendarInBcdOrBinary) {
  // Register converts with localtime_r while the date below is built with timegm; the two agree
  // only under UTC.
  setenv("TZ", "UTC0", 1);
  tzset();
  tm t{};
  ASSERT_NE(strptime("2026-12-22 13:44:18", "%Y-%m-%d %H:%M:%S", &t), nullptr);
  TestClock clock(0, timegm(&t));  // a Tuesday
  Cmos cmos(clock, CmosFacts{});
  const uint8_t expected[][2] = {{0x00, 0x18}, {0x02, 0x44}, {0x04, 0x13}, {0x06, 0x03},
                                 {0x07, 0x22}, {0x08, 0x12}, {0x09, 0x26}, {0x32, 0x20}};
  for (auto [reg, value] : expected) EXPECT_EQ(Reg(cmos, reg), value) << "register " << int(reg);
  cmos.Write(0x70, 0x0B);
  cmos.Write(0x71, 0x06);  // binary, 24-hour
  EXPECT_EQ(Reg(cmos, 0x00), 18);
  EXPECT_EQ(Reg(cmos, 0x04), 13);
  cmos.Write(0x70, 0x0B);
  cmos.Write(0x71, 0x04);  // binary, 12-hour: PM in bit 7
  EXPECT_EQ(Reg(cmos, 0x04), 0x81);
  // Going from 13:44:18 to 13:45:19 shows the carry into the minutes.
  clock.SetCalendar(clock.CalendarSeconds() + 61);
  EXPECT_EQ(Reg(cmos, 0x00), 19);
  EXPECT_EQ(Reg(cmos, 0x02), 45);
}

TEST(Cmos, RamIsWritableButTheClockAndStatusAreNot) {
  TestClock clock(0, 1000);
  Cmos cmos(clock, CmosFacts{});
  cmos.Write(0x70, 0x80 | 0x40);  // bit 7 (NMI mask) is not part of the index
  cmos.Write(0x71, 0x5A);
  EXPECT_EQ(Reg(cmos, 0x40), 0x5A);
  uint8_t seconds = Reg(cmos, 0x00);
  cmos.Write(0x70, 0x00);
  // Second 1000 reads as 40 seconds, so an accepted 59 would show.
  cmos.Write(0x71, 0x59);
  EXPECT_EQ(Reg(cmos, 0x00), seconds);
  EXPECT_EQ(Reg(cmos, 0x0D), 0x80);
  EXPECT_EQ(cmos.Read(0x70), 0xFF);
}

TEST(CmosPorts, ExtendedMemoryComesFromTheSessionSettings) {
  MachineConfig config;
  config.extendedMemoryKB = 8192;
  SetConfigForTesting(config);
  // The reset must follow the new settings, since the next access builds the devices from them.
  ResetMachineForTesting();
  uint8_t table[64];
  _disable();
  for (int i = 0; i < 64; ++i) {
    outp(0x70, i);
    table[i] = static_cast<uint8_t>(inp(0x71));
  }
  _enable();
  EXPECT_EQ(static_cast<int16_t>(table[0x16] * 256 + table[0x15]), 640);
  EXPECT_EQ(static_cast<int16_t>(table[0x18] * 256 + table[0x17]), 8192);
  REGS r{};
  int86(0x12, &r, &r);
  EXPECT_EQ(r.x.ax, 640);
  ReloadConfig();
  ResetMachineForTesting();
}

}  // namespace
}  // namespace machine
