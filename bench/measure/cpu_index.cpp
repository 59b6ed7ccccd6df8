#include "bench/measure/cpu_index.h"

#include <algorithm>

#include "bench/measure/clock_seams.h"
#include "bench/measure/cpu_steps.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/raw_figures.h"
#include "bench/measure/timing.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/tick_count.h"
#include "platform/user/user.h"

using arith16::Div32;
using arith16::Low16;
using arith16::Saturate16;
using arith16::Saturate32;

namespace {

constexpr int16_t kMaxPasses = 100;
constexpr int32_t kPhasePassLimit = 1000;

void LoopRan(CpuLoop loop, int32_t count) {
  if (measureClockSeams.cpuLoopRan) measureClockSeams.cpuLoopRan(loop, count);
}

// Loop counts are formed in 32 bits: a count raised for a fast processor and then doubled
// twice would wrap negative in 16 bits and run no loop at all. Below 8192 the values are the
// 16-bit ones.
int32_t TwoThirds(int16_t count) { return static_cast<int32_t>(count) * 2 / 3; }
int32_t Scaled(int32_t count, int32_t numerator, int32_t denominator) {
  return Saturate32(static_cast<int64_t>(count) * numerator / denominator);
}

// The count that runs `factor` times the steps of a loop of count `count`.
int32_t RepeatedCount(int32_t count, int32_t factor) {
  if (count <= 1 || factor <= 1) return count;
  return Saturate32(static_cast<int64_t>(count - 1) * factor + 1);
}

struct LoopCounts {
  int32_t integer, floating, longLoop, native;
};

// The loop counts of the settings without the doubling rows: by class for the 286 and the
// 386, the 486's for any other processor.
LoopCounts BaseLoopCounts(const StatRecord& facts, const BenchSettings& s) {
  const bool fpu = facts.hasFpu != 0;
  if (facts.cpuClass == 2) return {s.i2ILoops, fpu ? s.i2FLoops : TwoThirds(s.i2NFLoops), s.i2LLoops, s.krsLoops};
  if (facts.cpuClass == 3) {
    return {s.i3ILoops, fpu ? s.i3FLoops : TwoThirds(s.i3NFLoops), facts.cpuMhz > 20 ? s.i3LLoops : s.i3SXLLoops,
            s.krsLoops};
  }
  return {s.i4ILoops, fpu ? s.i4FLoops : s.i4NFLoops, s.i4LLoops, s.krsLoops};
}

// The three CPU values as they stand before a test, for the rule that ignores small drops.
void SavePreviousCpuValues(MeasurementSet& m) {
  m.previousCpuIndex = m.cpuIndex;
  m.previousIcompIndex = m.icompIndex;
  m.previousNativeCpuIndex = m.nativeCpuIndex;
}

// One timed section of the timer variant: the loop, run `factor` times its configured steps,
// timed on the stopwatch. While `calibrating`, a reading the stopwatch cannot resolve raises
// the factor and times the section again; the factor found stays for the later passes. The
// reading is of the repeated loop: the caller scales back.
template <class Step>
int16_t TimeSection(CpuLoop which, int32_t count, int32_t& factor, bool calibrating, Step&& step) {
  CpuLoopFigures& f = rawFigures.cpu[static_cast<int16_t>(which)];
  f.configuredCount = count;
  int16_t timings = 0;
  const int16_t reading = TimeResolvedSection(
      factor, calibrating, count > 1 ? kMaxRepeatFactor : 1,
      [&](int32_t k) {
        const int32_t n = RepeatedCount(count, k);
        RunStepLoop(n, step);
        LoopRan(which, n);
      },
      [&](int32_t k, uint64_t hostNs) {
        const int32_t n = RepeatedCount(count, k);
        f.countUsed = n;
        ++timings;
        f.sections += 1;
        f.steps += n > 1 ? n - 1 : 0;
        f.hostNs += hostNs;
      });
  f.timingsPerSection = timings;
  return reading;
}

// One phase of the clock variant: passes counted until the window ends or the pass limit is
// reached, then the count per second of window. A limit reached before the tick count can
// resolve the time taken is doubled, and counting goes on, as if the phase had been run again
// with twice the limit; from there the scaling is the period one.
template <class Pass>
int32_t RunPhase(CpuLoop which, int32_t count, DWORD windowMs, Pass&& pass) {
  CpuLoopFigures& f = rawFigures.cpu[static_cast<int16_t>(which)];
  f.configuredCount = count;
  f.countUsed = count;
  const uint64_t start = HostNanoseconds();
  DWORD t0 = GetTickCount();
  int32_t limit = kPhasePassLimit;
  int32_t n = 0;
  DWORD elapsed = 0;
  for (;;) {
    pass();
    LoopRan(which, count);
    f.sections += 1;
    f.steps += count > 1 ? count - 1 : 0;
    elapsed = GetTickCount() - t0;
    if (elapsed > windowMs) break;
    ++n;
    if (n < limit) continue;
    if (elapsed >= kResolvedTickMs || limit >= kPhasePassLimit * 1024) break;
    limit *= 2;
  }
  f.hostNs = HostNanoseconds() - start;
  if (n >= limit) {
    // Only when the limit could double no further: the finest the tick count tells.
    if (elapsed == 0) elapsed = 1;
    n = Saturate32(static_cast<int64_t>(windowMs) * n / elapsed);
  }
  return Saturate32(static_cast<int64_t>(n) * 1000 / windowMs);
}

}  // namespace

void RunCpuTestTimer() {
  if (reviewActive) return;
  const BenchSettings& s = benchSettings;
  MeasurementSet& m = measurementSet;
  const StatRecord& facts = currentObservation;
  const int16_t cpuClass = facts.cpuClass;
  const int16_t cpuMhz = facts.cpuMhz;
  const FloatForm form = facts.hasFpu ? FloatForm::Coprocessor : FloatForm::Emulator;

  // 1. Loop counts by processor class: for a 486 or later doubled, and above 40 MHz doubled
  // again.
  const LoopCounts base = BaseLoopCounts(facts, s);
  const int32_t doubling = cpuClass == 2 || cpuClass == 3 ? 1 : cpuMhz > 40 ? 4 : 2;
  const int32_t loopsI = base.integer * doubling;
  const int32_t loopsF = base.floating * doubling;
  const int32_t loopsL = base.longLoop * doubling;
  const int32_t loopsK = base.native * doubling;

  rawFigures.cpuVariant = 1;
  for (CpuLoopFigures& f : rawFigures.cpu) f = CpuLoopFigures{};

  // 2. Up to 100 passes, bounded by the test length. The first pass finds for each loop how
  // many times its steps must run for the stopwatch to resolve it.
  int16_t nativeTimes[kMaxPasses];
  int16_t integerTimes[kMaxPasses];
  int16_t floatTimes[kMaxPasses];
  int16_t longTimes[kMaxPasses];
  CpuWork work;
  const DWORD t0 = GetTickCount();
  const DWORD limit = t0 + static_cast<DWORD>(static_cast<int32_t>(s.cpuTestLengthMs));
  int16_t lastPass = kMaxPasses - 1;
  int32_t factorI = 1, factorF = 1, factorL = 1, factorK = 1;
  for (int16_t p = 0; p < kMaxPasses; ++p) {
    const bool first = p == 0;
    integerTimes[p] = TimeSection(CpuLoop::Integer, loopsI, factorI, first, [&] { IntegerStep(work); });
    floatTimes[p] = TimeSection(CpuLoop::Floating, loopsF, factorF, first, [&] { FloatStep(work, form); });
    longTimes[p] = TimeSection(CpuLoop::Long, loopsL, factorL, first, [&] { LongStep(work); });
    nativeTimes[p] = TimeSection(CpuLoop::Native, loopsK, factorK, first, [&] { IntegerStep(work); });
    if (GetTickCount() > limit) {
      lastPass = p;
      break;
    }
  }
  const int16_t n = Low16(lastPass + 1);

  // 3. The values before this test, for the rule that ignores small drops.
  SavePreviousCpuValues(m);

  // 4. Each timing array to a raw index, in the order native, integer, floating, long.
  // The readings of a repeated loop are in units of 1 / factor of a section of the configured
  // count; the period arithmetic runs on them unchanged, and the factor comes back in only
  // with the final division, so a fast machine keeps the fraction a slow one has in whole units.
  struct Array {
    int16_t* times;
    int16_t* average;
    bool emulatedFloat;
    int32_t factor;
  };
  const Array arrays[4] = {{nativeTimes, &m.nativeTicks, false, factorK},
                           {integerTimes, &m.int16Ticks, false, factorI},
                           {floatTimes, &m.floatTicks, form == FloatForm::Emulator, factorF},
                           {longTimes, &m.int32Ticks, false, factorL}};
  int32_t raw[4];
  for (int16_t a = 0; a < 4; ++a) {
    int16_t* t = arrays[a].times;
    int32_t sum = 0;
    for (int16_t i = 0; i < n; ++i) sum += t[i];
    const int16_t avg = Low16(sum / n);
    // With an average of 0 every section took under one unit and the band around the average
    // is empty: replacing would erase the readings, whose tenths t10 keeps.
    if (avg != 0) {
      const int16_t tenth = Low16(avg / 10);
      for (int16_t i = 0; i < n; ++i) {
        if (t[i] > avg + tenth || t[i] < avg - tenth) t[i] = avg;
      }
    }
    sum = 0;
    for (int16_t i = 0; i < n; ++i) sum += t[i];
    *arrays[a].average = Low16(sum / n / arrays[a].factor);
    const int32_t t10 = sum * 10 / n;
    int32_t d;
    if (cpuClass == 2 || cpuClass == 3) {
      d = arrays[a].emulatedFloat ? t10 * 3 / 2 : t10;
    } else {
      d = cpuMhz > 40 ? t10 / 4 : t10 / 2;
    }
    // A section under a tenth of a unit counts as a tenth: the largest index the stopwatch
    // can express, instead of a division by zero.
    raw[a] = Saturate32(static_cast<int64_t>(45600) * arrays[a].factor / (d > 0 ? d : 1));
  }
  m.int16Index = raw[1];
  m.floatIndex = Saturate32(static_cast<int64_t>(raw[2]) * 3);
  m.int32Index = raw[3];

  // 5. Combine.
  CombineCpuIndices(raw[0], s.icompCpuIndex);
}

void RunCpuTestClock() {
  if (reviewActive) return;
  const BenchSettings& s = benchSettings;
  MeasurementSet& m = measurementSet;
  const StatRecord& facts = currentObservation;
  const int16_t cpuClass = facts.cpuClass;
  const BOOL fpu = facts.hasFpu ? TRUE : FALSE;
  const FloatForm form = fpu ? FloatForm::Coprocessor : FloatForm::Emulator;

  const HCURSOR previousCursor = SetCursor(LoadCursor(0, IDC_WAIT));

  // 1. Loop counts without the doubling rows, then scaled.
  const LoopCounts base = BaseLoopCounts(facts, s);
  int32_t loopsI = base.integer;
  int32_t loopsF = base.floating;
  int32_t loopsL = base.longLoop;
  int32_t loopsK = base.native;
  if (fpu) {
    loopsF = Scaled(loopsF, 130, 100);
  } else if (cpuClass == 2 || cpuClass == 3) {
    loopsF = Scaled(loopsF, 160, 100);
  } else {
    loopsF = Scaled(loopsF, 110, 100);
  }
  loopsK = Scaled(loopsK, 240, 246);
  loopsI = Scaled(loopsI, 106, 100);
  loopsL = Scaled(loopsL, 106, 100);
  if (fpu) loopsF = Scaled(loopsF, 70, 100);

  // 2. Four phases.
  rawFigures.cpuVariant = 2;
  for (CpuLoopFigures& f : rawFigures.cpu) f = CpuLoopFigures{};
  CpuWork work;
  const int32_t halfI = loopsI / 2;
  const int32_t halfK = loopsK / 2;
  const int32_t integerPhase =
      RunPhase(CpuLoop::Integer, halfI, 1000, [&] { RunStepLoop(halfI, [&] { IntegerStep(work); }); });
  const int32_t floatPhase =
      RunPhase(CpuLoop::Floating, loopsF, 1000, [&] { RunStepLoop(loopsF, [&] { FloatStep(work, form); }); });
  const int32_t longPhase =
      RunPhase(CpuLoop::Long, loopsL, 1000, [&] { RunStepLoop(loopsL, [&] { LongStep(work); }); });
  const int32_t nativePhase =
      RunPhase(CpuLoop::Native, halfK, 2000, [&] { RunStepLoop(halfK, [&] { IntegerStep(work); }); });

  // 3. The components.
  m.int16Index = integerPhase / 2;
  m.floatIndex = Saturate32(static_cast<int64_t>(floatPhase) * 3);
  m.int32Index = longPhase;

  // 4. The values before this test, then the native index.
  SavePreviousCpuValues(m);

  // 5. Combine.
  CombineCpuIndices(nativePhase / 2, s.icompCpuIndex);

  SetCursor(previousCursor);
}

void CombineCpuIndices(int32_t nativeValue, BOOL icompCpuIndex) {
  MeasurementSet& m = measurementSet;
  // The intermediate values stay in 32 bits and only the stored indices are cut to 16: on a
  // fast processor the weighted sum passes 32767, and keeping its low 16 bits would make the
  // index negative. Wherever the 16-bit program did not wrap, the results are the same.
  int64_t icomp = (static_cast<int64_t>(m.int16Index) * 67 + static_cast<int64_t>(m.floatIndex) * 8 +
                   static_cast<int64_t>(m.int32Index) * 25) /
                  100;
  icomp = icomp * 166 / 350;
  const int16_t newIcomp = Saturate16(icomp);
  const int16_t newNative = Saturate16(static_cast<int64_t>(nativeValue) * 250 / 350);
  const int16_t newCpu = icompCpuIndex ? Saturate16(static_cast<int32_t>(newIcomp) * 250 / 166) : newNative;

  if (newCpu > m.previousCpuIndex - 20) {
    m.cpuIndex = Saturate16(std::max<int32_t>(newCpu, m.previousCpuIndex));
    m.icompIndex = Saturate16(std::max<int32_t>(newIcomp, m.previousIcompIndex));
    m.nativeCpuIndex = Saturate16(std::max<int32_t>(newNative, m.previousNativeCpuIndex));
  } else {
    m.cpuIndex = newCpu;
    m.icompIndex = newIcomp;
    m.nativeCpuIndex = newNative;
  }
}
