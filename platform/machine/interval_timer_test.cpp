#include "platform/machine/interval_timer.h"

#include <gtest/gtest.h>

#include "platform/machine/dos.h"
#include "platform/machine/dos_services.h"

namespace machine {
namespace {

struct Timer : ::testing::Test {
  TestClock clock{123456789};
  IntervalTimer pit{clock};

  uint16_t LatchedChannel0() {
    pit.Write(0x43, 0x00);
    uint8_t lo = pit.Read(0x40);
    uint8_t hi = pit.Read(0x40);
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  uint16_t UnlatchedChannel2() {
    uint8_t lo = pit.Read(0x42);
    uint8_t hi = pit.Read(0x42);
    return static_cast<uint16_t>(lo | (hi << 8));
  }
};

TEST_F(Timer, Channel0RateGeneratorCountsDownFrom65536LowByteFirst) {
  pit.Write(0x43, 0x34);  // channel 0, low then high, mode 2, binary
  pit.Write(0x40, 0x00);
  pit.Write(0x40, 0x00);
  struct Case {
    uint64_t ticks;  // since the count was loaded
    uint16_t count;
  };
  const Case cases[] = {{0, 0x0000},    {1, 0xFFFF},     {255, 0xFF01},   {256, 0xFF00},
                        {4660, 0xEDCC}, {65535, 0x0001}, {65536, 0x0000}, {65536 + 300, 0xFED4}};
  uint64_t at = 0;
  for (const Case& c : cases) {
    clock.AdvancePitTicks(c.ticks - at);
    at = c.ticks;
    EXPECT_EQ(LatchedChannel0(), c.count) << "after " << c.ticks << " ticks";
  }
}

TEST_F(Timer, RateGeneratorReloadsItsCount) {
  pit.Write(0x43, 0x34);
  pit.Write(0x40, 0xE8);  // 1000
  pit.Write(0x40, 0x03);
  clock.AdvancePitTicks(999);
  EXPECT_EQ(LatchedChannel0(), 1);
  clock.AdvancePitTicks(1);
  EXPECT_EQ(LatchedChannel0(), 1000);
  clock.AdvancePitTicks(2500);
  EXPECT_EQ(LatchedChannel0(), 500);
}

TEST_F(Timer, LatchHoldsTheCountUntilBothBytesAreRead) {
  pit.Write(0x43, 0x34);
  pit.Write(0x40, 0x00);
  pit.Write(0x40, 0x00);
  clock.AdvancePitTicks(0x0102);
  pit.Write(0x43, 0x00);
  clock.AdvancePitTicks(0x3000);
  pit.Write(0x43, 0x00);  // a second latch before the first is read changes nothing
  EXPECT_EQ(pit.Read(0x40), 0xFE);
  clock.AdvancePitTicks(0x10);
  EXPECT_EQ(pit.Read(0x40), 0xFE);  // 0x10000 - 0x0102 = 0xFEFE
  EXPECT_EQ(LatchedChannel0(), static_cast<uint16_t>(0x10000 - 0x0102 - 0x3000 - 0x10));
}

TEST_F(Timer, ReadBackCommandLatchesCountAndStatus) {
  pit.Write(0x43, 0x34);
  pit.Write(0x40, 0x00);
  pit.Write(0x40, 0x00);
  clock.AdvancePitTicks(16);
  pit.Write(0x43, 0xC2);            // read-back: count and status of channel 0
  EXPECT_EQ(pit.Read(0x40), 0xB4);  // status: output high, count loaded, access 3, mode 2
  EXPECT_EQ(pit.Read(0x40), 0xF0);
  EXPECT_EQ(pit.Read(0x40), 0xFF);
}

TEST_F(Timer, Channel2Mode4CountsOnlyWhileItsGateIsOpen) {
  uint8_t port61 = pit.Read(0x61);
  pit.Write(0x61, static_cast<uint8_t>(port61 | 0x02));  // speaker data bit set beforehand
  pit.Write(0x43, 0xB8);                                 // channel 2, low then high, mode 4, binary
  pit.Write(0x42, 0x00);
  pit.Write(0x42, 0x00);
  clock.AdvancePitTicks(500);
  EXPECT_EQ(UnlatchedChannel2(), 0);  // gate closed: not counting
  port61 = pit.Read(0x61);
  pit.Write(0x61, static_cast<uint8_t>(port61 | 0x01));
  EXPECT_EQ(pit.Read(0x61) & 0x03, 0x03);  // gate open, speaker data bit kept
  clock.AdvancePitTicks(1234);
  EXPECT_EQ(static_cast<uint16_t>(0 - UnlatchedChannel2()), 1234);
  pit.Write(0x61, static_cast<uint8_t>(pit.Read(0x61) & ~0x01));
  clock.AdvancePitTicks(1000);
  EXPECT_EQ(static_cast<uint16_t>(0 - UnlatchedChannel2()), 1234);  // held while closed
  pit.Write(0x61, static_cast<uint8_t>(pit.Read(0x61) | 0x01));
  clock.AdvancePitTicks(6);
  EXPECT_EQ(static_cast<uint16_t>(0 - UnlatchedChannel2()), 1240);  // and resumes
}

TEST_F(Timer, UnlatchedLowHighReadIsNotTornByACarry) {
  pit.Write(0x61, 0x01);
  pit.Write(0x43, 0xB8);
  pit.Write(0x42, 0x01);  // count 0x0201
  pit.Write(0x42, 0x02);
  clock.AdvancePitTicks(1);  // 0x0200
  uint8_t lo = pit.Read(0x42);
  clock.AdvancePitTicks(1);  // 0x01FF now: the high byte would read 01
  uint8_t hi = pit.Read(0x42);
  EXPECT_EQ(lo, 0x00);
  EXPECT_EQ(hi, 0x02);
}

TEST_F(Timer, OneByteAccessModesAndBcd) {
  pit.Write(0x43, 0x14);  // channel 0, low byte only, mode 2
  pit.Write(0x40, 100);
  clock.AdvancePitTicks(30);
  EXPECT_EQ(pit.Read(0x40), 70);
  EXPECT_EQ(pit.Read(0x40), 70);
  pit.Write(0x43, 0x35);  // low then high, mode 2, BCD
  pit.Write(0x40, 0x00);
  pit.Write(0x40, 0x10);  // 1000 in BCD
  clock.AdvancePitTicks(1);
  EXPECT_EQ(LatchedChannel0(), 0x0999);
}

TEST_F(Timer, Channel2OutputShowsInPort61Bit5) {
  pit.Write(0x61, 0x01);
  // Channel 2 counting 100, low then high byte; bit 5 read after two waits.
  const struct {
    uint8_t control;
    const char* mode;
    uint64_t wait1;
    int out1;
    uint64_t wait2;
    int out2;
  } cases[] = {
      {0xB0, "mode 0: output rises at the terminal count", 99, 0, 1, 0x20},
      {0xB6, "mode 3: square wave of period 100", 49, 0x20, 2, 0},
  };
  for (const auto& c : cases) {
    pit.Write(0x43, c.control);
    pit.Write(0x42, 100);
    pit.Write(0x42, 0);
    clock.AdvancePitTicks(c.wait1);
    EXPECT_EQ(pit.Read(0x61) & 0x20, c.out1) << c.mode;
    clock.AdvancePitTicks(c.wait2);
    EXPECT_EQ(pit.Read(0x61) & 0x20, c.out2) << c.mode;
  }
}

// The program's own routines, through inp/outp, on a test clock that drives the whole PC.
TEST(TimerPorts, ProgramSeesTheStopwatchThroughPorts) {
  TestClock clock(5'000'000'000ull);
  SetClockForTesting(&clock);
  ResetMachineForTesting();
  _disable();
  EXPECT_FALSE(InterruptsEnabled());
  outp(0x43, 0x34);
  outp(0x40, 0);
  outp(0x40, 0);
  _enable();
  EXPECT_TRUE(InterruptsEnabled());
  auto highByte = [] {
    outp(0x43, 0);
    (void)inp(0x40);
    return inp(0x40);
  };
  EXPECT_EQ(255 - highByte(), 255);  // a full count: the high byte reads 00h
  clock.AdvancePitTicks(256 * 40 + 17);
  EXPECT_EQ(255 - highByte(), 40);  // count 65536 - 10257 = D7EFh
  EXPECT_EQ(TickCountMs(), 5000u + (256u * 40 + 17) * 1000u / kPitHz);
  SetClockForTesting(nullptr);
  ResetMachineForTesting();
}

}  // namespace
}  // namespace machine
