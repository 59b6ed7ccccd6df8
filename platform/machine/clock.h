// The virtual PC's one time source. The interval timer, the CMOS clock and the tick count all
// read it, so a test clock set here drives every device at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace machine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time in nanoseconds; only differences carry meaning.
  virtual uint64_t Nanoseconds() const = 0;
  // Calendar time (seconds since 1970, UTC) for the real-time clock's registers.
  virtual time_t CalendarSeconds() const = 0;
};

// A clock that only moves when a test moves it.
class TestClock final : public Clock {
 public:
  explicit TestClock(uint64_t startNs = 0, time_t calendar = 0) : ns_(startNs), calendar_(calendar) {}
  uint64_t Nanoseconds() const override { return ns_; }
  time_t CalendarSeconds() const override { return calendar_; }
  void Advance(uint64_t ns) { ns_ += ns; }
  void AdvancePitTicks(uint64_t ticks);  // whole periods of the timer's 1,193,180 Hz input
  void Set(uint64_t ns) { ns_ = ns; }
  void SetCalendar(time_t t) { calendar_ = t; }

 private:
  uint64_t ns_;
  time_t calendar_;
};

// The host's CLOCK_MONOTONIC and CLOCK_REALTIME (both read through the vDSO: no system call).
const Clock& HostClock();

// The clock of this process's virtual PC: the host clock unless a test has put its own in place.
// Passing nullptr restores the host clock. The clock must outlive its use. A TestClock put in
// place is also moved by AdvanceTestClock.
const Clock& MachineClock();
void SetClockForTesting(const Clock* clock);
void SetClockForTesting(TestClock* clock);
void SetClockForTesting(std::nullptr_t);

// Under a TestClock nothing happens until the clock moves, so a wait with nothing to deliver
// (the display's) moves it by `ns` instead of sleeping. False, with nothing moved, when the
// clock in place is the host's or another test's own.
bool AdvanceTestClock(uint64_t ns);

// Milliseconds of the machine clock, as GetTickCount reports them (wraps after 49.7 days).
uint32_t TickCountMs();

// Where tick count zero lies on the host clock: the moment the session's Windows started, so a
// long-running host does not bring the 32-bit count near its wrap. Until it is set, the host's
// boot. A test clock counts from its own zero.
void SetTickOrigin(uint64_t hostNanoseconds);

inline constexpr uint32_t kPitHz = 1193180;

}  // namespace machine
