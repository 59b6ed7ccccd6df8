// The 8254 programmable interval timer (ports 40h-43h) and the timer bits of port 61h (channel 2
// gate, speaker data, channel 2 output). Counts at 1,193,180 Hz on the clock it is given.
#pragma once

#include <cstdint>

#include "platform/machine/clock.h"

namespace machine {

class IntervalTimer {
 public:
  explicit IntervalTimer(const Clock& clock);

  uint8_t Read(uint16_t port);               // 40h, 41h, 42h, 61h
  void Write(uint16_t port, uint8_t value);  // 40h, 41h, 42h, 43h, 61h

 private:
  struct Channel {
    uint8_t mode = 3;
    uint8_t access = 3;  // 1 low byte, 2 high byte, 3 low then high
    bool bcd = false;
    bool armed = false;    // a count has been loaded
    bool running = false;  // counting now (gate and trigger permitting)
    uint32_t reload = 65536;
    uint64_t base = 0;       // ticks counted before `since`
    uint64_t since = 0;      // tick at which the current run began
    bool writeHigh = false;  // next count byte written is the high byte
    uint8_t pendingLow = 0;
    bool readHigh = false;  // next byte read is the high byte
    uint16_t snapshot = 0;  // the value whose high byte is still to be read
    int latchedBytes = 0;   // bytes of `latch` still to be read
    uint16_t latch = 0;
    bool statusLatched = false;
    uint8_t status = 0;
    bool gate = true;
  };

  uint64_t NowTicks() const;
  uint64_t Elapsed(const Channel& c, uint64_t now) const;
  uint16_t Count(const Channel& c, uint64_t now) const;
  bool Output(const Channel& c, uint64_t now) const;
  void Load(Channel& c, uint32_t value);
  void SetGate(Channel& c, bool high);
  void Control(uint8_t value);
  void LatchCount(Channel& c);
  void LatchStatus(Channel& c);
  uint8_t ReadCounter(Channel& c);

  const Clock& clock_;
  Channel ch_[3];
  uint8_t port61_ = 0;  // bits 0-3 as last written
};

}  // namespace machine
