#include "platform/machine/interval_timer.h"

namespace machine {
namespace {

uint16_t ToBcd(uint32_t v) {
  return static_cast<uint16_t>((v % 10) | ((v / 10 % 10) << 4) | ((v / 100 % 10) << 8) | ((v / 1000 % 10) << 12));
}

uint32_t FromBcd(uint16_t v) {
  return (v & 0xF) + ((v >> 4) & 0xF) * 10 + ((v >> 8) & 0xF) * 100 + ((v >> 12) & 0xF) * 1000;
}

}  // namespace

IntervalTimer::IntervalTimer(const Clock& clock) : clock_(clock) {
  // As the BIOS leaves the chip: channel 0 the 18.2 Hz system timer, channel 1 memory refresh,
  // channel 2 the speaker tone with its gate closed.
  uint64_t now = NowTicks();
  ch_[0] = Channel{};
  ch_[0].armed = ch_[0].running = true;
  ch_[0].since = now;
  ch_[1] = Channel{};
  ch_[1].mode = 2;
  ch_[1].access = 1;
  ch_[1].reload = 18;
  ch_[1].armed = ch_[1].running = true;
  ch_[1].since = now;
  ch_[2] = Channel{};
  ch_[2].reload = 1331;
  ch_[2].armed = true;
  ch_[2].gate = false;
}

uint64_t IntervalTimer::NowTicks() const {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(clock_.Nanoseconds()) * kPitHz) / 1000000000u);
}

uint64_t IntervalTimer::Elapsed(const Channel& c, uint64_t now) const {
  return c.base + (c.running && now > c.since ? now - c.since : 0);
}

uint16_t IntervalTimer::Count(const Channel& c, uint64_t now) const {
  uint32_t n = c.reload;
  uint64_t e = Elapsed(c, now);
  uint32_t modulus = c.bcd ? 10000 : 65536;
  uint32_t v;
  switch (c.mode) {
    case 2:  // N, N-1, ..., 1, then N again
      v = n - static_cast<uint32_t>(e % n);
      break;
    case 3: {  // steps of two, twice per period
      uint32_t half = n / 2 ? n / 2 : 1;
      v = n - 2 * static_cast<uint32_t>(e % half);
      break;
    }
    default:  // 0, 1, 4, 5: down from N through 0, wrapping
      v = static_cast<uint32_t>((n + modulus - e % modulus) % modulus);
      break;
  }
  v %= modulus;
  return c.bcd ? ToBcd(v) : static_cast<uint16_t>(v);
}

bool IntervalTimer::Output(const Channel& c, uint64_t now) const {
  if (!c.armed) return c.mode != 0;
  uint64_t e = Elapsed(c, now);
  switch (c.mode) {
    case 0:
    case 1: return e >= c.reload;
    case 3: return (e % c.reload) < (c.reload + 1) / 2;
    case 4:
    case 5: return e != c.reload;
    default: return (e % c.reload) != c.reload - 1;
  }
}

void IntervalTimer::Load(Channel& c, uint32_t value) {
  uint32_t n = c.bcd ? FromBcd(static_cast<uint16_t>(value)) : value;
  if (n == 0) n = c.bcd ? 10000 : 65536;
  c.reload = n;
  c.armed = true;
  c.base = 0;
  c.since = NowTicks();
  // Modes 1 and 5 wait for a rising gate; the others count while the gate is high.
  c.running = (c.mode == 1 || c.mode == 5) ? false : c.gate;
}

void IntervalTimer::SetGate(Channel& c, bool high) {
  if (high == c.gate) return;
  uint64_t now = NowTicks();
  c.gate = high;
  if (!c.armed) return;
  switch (c.mode) {
    case 0:
    case 4:  // the gate pauses and resumes the count
      if (high) {
        c.since = now;
        c.running = true;
      } else {
        c.base = Elapsed(c, now);
        c.running = false;
      }
      break;
    default:  // 1, 2, 3, 5: a rising gate starts the count afresh; in 2 and 3 a low gate holds it
      if (high) {
        c.base = 0;
        c.since = now;
        c.running = true;
      } else if (c.mode == 2 || c.mode == 3) {
        c.base = Elapsed(c, now);
        c.running = false;
      }
      break;
  }
}

void IntervalTimer::LatchCount(Channel& c) {
  if (c.latchedBytes) return;  // a second latch before the first is read is ignored
  c.latch = Count(c, NowTicks());
  c.latchedBytes = c.access == 3 ? 2 : 1;
  c.readHigh = c.access == 2;
}

void IntervalTimer::LatchStatus(Channel& c) {
  if (c.statusLatched) return;
  c.status = static_cast<uint8_t>((Output(c, NowTicks()) ? 0x80 : 0) | (c.armed ? 0 : 0x40) | (c.access << 4) |
                                  (c.mode << 1) | (c.bcd ? 1 : 0));
  c.statusLatched = true;
}

void IntervalTimer::Control(uint8_t value) {
  int sc = value >> 6;
  if (sc == 3) {  // read-back: bits 1-3 pick channels; bit 5 clear latches counts, bit 4 clear status
    for (int i = 0; i < 3; ++i) {
      if (!(value & (2 << i))) continue;
      if (!(value & 0x10)) LatchStatus(ch_[i]);
      if (!(value & 0x20)) LatchCount(ch_[i]);
    }
    return;
  }
  Channel& c = ch_[sc];
  uint8_t rw = (value >> 4) & 3;
  if (rw == 0) {
    LatchCount(c);
    return;
  }
  uint8_t mode = (value >> 1) & 7;
  if (mode > 5) mode -= 4;  // 6 and 7 are aliases of 2 and 3
  bool gate = c.gate;
  c = Channel{};
  c.gate = gate;
  c.mode = mode;
  c.access = rw;
  c.bcd = value & 1;
}

uint8_t IntervalTimer::ReadCounter(Channel& c) {
  if (c.statusLatched) {
    c.statusLatched = false;
    return c.status;
  }
  if (c.latchedBytes) {
    bool high = c.readHigh;
    --c.latchedBytes;
    if (c.access == 3) c.readHigh = !c.readHigh;
    return high ? static_cast<uint8_t>(c.latch >> 8) : static_cast<uint8_t>(c.latch);
  }
  if (c.access == 1) return static_cast<uint8_t>(Count(c, NowTicks()));
  if (c.access == 2) return static_cast<uint8_t>(Count(c, NowTicks()) >> 8);
  // Low then high without a latch: both bytes come from the value seen at the low read, so a
  // carry between the two reads cannot tear the number.
  if (c.readHigh) {
    c.readHigh = false;
    return static_cast<uint8_t>(c.snapshot >> 8);
  }
  c.snapshot = Count(c, NowTicks());
  c.readHigh = true;
  return static_cast<uint8_t>(c.snapshot);
}

uint8_t IntervalTimer::Read(uint16_t port) {
  switch (port) {
    case 0x40:
    case 0x41:
    case 0x42: return ReadCounter(ch_[port - 0x40]);
    case 0x61: {
      uint64_t ns = clock_.Nanoseconds();
      bool refresh = (ns / 15085) & 1;  // memory refresh toggles every 15 microseconds
      return static_cast<uint8_t>((port61_ & 0x0F) | (refresh ? 0x10 : 0) | (Output(ch_[2], NowTicks()) ? 0x20 : 0));
    }
    default: return 0xFF;
  }
}

void IntervalTimer::Write(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x40:
    case 0x41:
    case 0x42: {
      Channel& c = ch_[port - 0x40];
      if (c.access == 1) Load(c, value);
      else if (c.access == 2) Load(c, static_cast<uint32_t>(value) << 8);
      else if (!c.writeHigh) {
        c.pendingLow = value;
        c.writeHigh = true;
        if (c.mode == 0) c.running = false;  // mode 0 stops at the first byte of a new count
      } else {
        c.writeHigh = false;
        Load(c, c.pendingLow | (static_cast<uint32_t>(value) << 8));
      }
      break;
    }
    case 0x43: Control(value); break;
    case 0x61:
      port61_ = value & 0x0F;
      SetGate(ch_[2], value & 1);
      break;
    default: break;
  }
}

}  // namespace machine
