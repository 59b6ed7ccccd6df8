/*
 * Supplies the time that the virtual PC's devices read, from the host or from a clock a test puts
 * in place. One pointer names the clock in use; a second is set only when that clock may also be
 * moved by AdvanceTestClock. TickCountMs reads the clock in use and subtracts the session's origin
 * when it is the host's.
 */
#include "platform/machine/clock.h"

#include <atomic>

namespace machine {
namespace {

class Host final : public Clock {
 public:
  uint64_t Nanoseconds() const override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
  }
  time_t CalendarSeconds() const override { return time(nullptr); }
};

const Host kHost;
std::atomic<const Clock*> current{&kHost};
std::atomic<TestClock*> advanceable{nullptr};

}  // namespace

void TestClock::AdvancePitTicks(uint64_t ticks) {
  // Rounded up so that the timer model, which rounds down, sees exactly `ticks` more periods.
  uint64_t before = static_cast<uint64_t>((static_cast<unsigned __int128>(ns_) * kPitHz) / 1000000000u);
  uint64_t target = before + ticks;
  ns_ = static_cast<uint64_t>((static_cast<unsigned __int128>(target) * 1000000000u + kPitHz - 1) / kPitHz);
}

const Clock& HostClock() { return kHost; }

const Clock& MachineClock() { return *current.load(std::memory_order_acquire); }

void SetClockForTesting(const Clock* clock) {
  advanceable.store(nullptr, std::memory_order_relaxed);
  current.store(clock ? clock : &kHost, std::memory_order_release);
}

void SetClockForTesting(TestClock* clock) {
  // This call clears `advanceable`, so the store must come after it.
  SetClockForTesting(static_cast<const Clock*>(clock));
  advanceable.store(clock, std::memory_order_relaxed);
}

// A bare nullptr would otherwise be ambiguous between the two pointer overloads.
void SetClockForTesting(std::nullptr_t) { SetClockForTesting(static_cast<const Clock*>(nullptr)); }

bool AdvanceTestClock(uint64_t ns) {
  TestClock* t = advanceable.load(std::memory_order_relaxed);
  if (!t || &MachineClock() != t) return false;
  t->Advance(ns);
  return true;
}

std::atomic<uint64_t> tickOrigin{0};

uint32_t TickCountMs() {
  const Clock& c = MachineClock();
  uint64_t ns = c.Nanoseconds();
  if (&c == &kHost) {
    uint64_t origin = tickOrigin.load(std::memory_order_relaxed);
    // An origin ahead of the clock gives 0 instead of a huge unsigned difference.
    ns = ns > origin ? ns - origin : 0;
  }
  return static_cast<uint32_t>(ns / 1000000u);
}

void SetTickOrigin(uint64_t hostNanoseconds) { tickOrigin.store(hostNanoseconds, std::memory_order_relaxed); }

}  // namespace machine
