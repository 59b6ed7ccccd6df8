#include "bench/measure/timing.h"

#include "platform/kernel/arith16.h"
#include "platform/machine/dos.h"

using arith16::Low16;
using arith16::Saturate16;

int16_t pitStarted = 0;
int16_t pitBase = 0;

void ProgramSystemTimer() {
  _disable();
  outp(0x43, 0x34);
  outp(0x40, 0x00);
  outp(0x40, 0x00);
  _enable();
}

int16_t ReadPitElapsed() {
  _disable();
  outp(0x43, 0x00);
  (void)inp(0x40);
  int16_t high = static_cast<int16_t>(inp(0x40) & 0xFF);
  _enable();

  int16_t v = Low16(255 - high);
  if (pitStarted == 0) {
    pitStarted = 1;
    pitBase = v;
    return 0;
  }
  if (v > pitBase) return Low16(v - pitBase);
  // Sections are shorter than 255 units, so an unchanged high byte means less than one unit
  // passed; reading it as 255 would rate a fast processor as the slowest possible.
  if (v == pitBase) return 0;
  return Low16(v + 255 - pitBase);
}

int32_t NextRepeatFactor(int32_t factor, int16_t units) {
  int64_t next = static_cast<int64_t>(factor) * 2;
  if (units >= kForeseeingPitUnits) {
    for (int32_t foreseen = units * 2; foreseen < kResolvedPitUnits; foreseen *= 2) next *= 2;
  }
  return next < kMaxRepeatFactor ? static_cast<int32_t>(next) : kMaxRepeatFactor;
}

namespace {

// Twenty copies in line, no loop: DX:AX = 0 divided by a register holding 1234.
inline void TwentyIdiv() {
#if defined(__x86_64__) || defined(__i386__)
  uint16_t ax = 0;
  uint16_t dx = 0;
  uint16_t divisor = 1234;
  asm volatile(
      ".rept 20\n\t"
      "idivw %w2\n\t"
      ".endr"
      : "+a"(ax), "+d"(dx)
      : "r"(divisor)
      : "cc");
#else
  volatile int32_t dividend = 0;
  volatile int16_t divisor = 1234;
  volatile int16_t quotient;
#define KESTRUNE_DIV quotient = static_cast<int16_t>(dividend / divisor);
  KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV
      KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV KESTRUNE_DIV
          KESTRUNE_DIV KESTRUNE_DIV
          KESTRUNE_DIV
#undef KESTRUNE_DIV
      (void) quotient;
#endif
}

// Twenty copies in line: a forward scan of 80000000h, which passes 31 clear bits.
inline void TwentyBsf() {
#if defined(__x86_64__) || defined(__i386__)
  uint32_t source = 0x80000000u;
  uint32_t index;
  asm volatile(
      ".rept 20\n\t"
      "bsfl %1, %0\n\t"
      ".endr"
      : "=&r"(index)
      : "r"(source)
      : "cc");
#else
  volatile uint32_t source = 0x80000000u;
  volatile int index;
#define KESTRUNE_BSF index = __builtin_ctz(source);
  KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF
      KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF KESTRUNE_BSF
          KESTRUNE_BSF KESTRUNE_BSF
          KESTRUNE_BSF
#undef KESTRUNE_BSF
      (void) index;
#endif
}

// Cycles of one timed instruction, by processor class.
constexpr int16_t kBurstCycles[5] = {165, 165, 25, 103, 42};

}  // namespace

uint16_t TimeInstructionBurst(BOOL use32BitInstruction) {
  _disable();
  outp(0x43, 0xB8);
  outp(0x61, inp(0x61) | 0x01);
  outp(0x42, 0x00);
  outp(0x42, 0x00);
  if (use32BitInstruction) {
    TwentyBsf();
  } else {
    TwentyIdiv();
  }
  uint16_t low = static_cast<uint16_t>(inp(0x42) & 0xFF);
  uint16_t high = static_cast<uint16_t>(inp(0x42) & 0xFF);
  _enable();
  return static_cast<uint16_t>(0u - (low | (high << 8)));
}

uint32_t MeasureCpuMhz(int16_t cpuClass) {
  _disable();
  uint16_t counts = TimeInstructionBurst(cpuClass >= 3);
  _enable();
  return ClockRateFromBurst(cpuClass, counts);
}

uint32_t ClockRateFromBurst(int16_t cpuClass, uint16_t counts) {
  // A processor the flags do not classify (class 5) is later than a 486 and is timed as one,
  // as the CPU test treats it.
  int16_t row = cpuClass < 0 ? 0 : (cpuClass > 4 ? 4 : cpuClass);
  int16_t cycles = Low16(static_cast<int32_t>(kBurstCycles[row]) * 20);
  // A burst shorter than one count is timed as one: the result is then the fastest rate the
  // timer can tell, a lower bound rather than a division by zero.
  if (counts == 0) counts = 1;
  uint32_t hz = kPitInputHz * static_cast<uint32_t>(cycles) / counts;
  return hz / 1000000u;
}

namespace {

// The windows of measured rates around the nominal speeds, both bounds exclusive, in the order
// they are tried; a clock-multiplied speed sets the flag.
struct NominalWindow {
  int16_t above, below, mhz, multiplied;
};
constexpr NominalWindow kNominalWindows[] = {
    {90, 110, 100, 1}, {58, 71, 66, 1}, {46, 59, 50, 0}, {41, 47, 50, 1}, {36, 42, 40, 1},
    {28, 36, 33, 0},   {22, 29, 25, 0}, {18, 22, 20, 0}, {14, 19, 16, 0}, {9, 14, 12, 0},
};

}  // namespace

NominalClock SnapCpuMhz(uint32_t measuredMhz) {
  const int16_t mhz = Saturate16(measuredMhz);
  for (const NominalWindow& w : kNominalWindows) {
    if (mhz > w.above && mhz < w.below) return {w.mhz, w.multiplied};
  }
  return {mhz, 0};
}
