// The time source the display measures script waits and event times by: the host's monotonic
// clock, or a test clock that moves only when told (or when the program idles on it).
#pragma once

#include <cstdint>

namespace display {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowMs() = 0;
  // A test clock does not move by itself: a wait with nothing to deliver advances it instead of
  // sleeping, so scripted runs are fast and repeatable.
  virtual bool IsTestClock() const { return false; }
  virtual void Advance(uint64_t ms) { (void)ms; }
};

class HostClock final : public Clock {
 public:
  uint64_t NowMs() override;
};

class TestClock final : public Clock {
 public:
  explicit TestClock(uint64_t start = 0) : now_(start) {}
  uint64_t NowMs() override { return now_; }
  bool IsTestClock() const override { return true; }
  void Advance(uint64_t ms) override { now_ += ms; }
  void Set(uint64_t ms) { now_ = ms; }

 private:
  uint64_t now_;
};

}  // namespace display
