// The CMOS RAM of the real-time clock (ports 70h index, 71h data): the clock registers from
// the host's calendar time, and the configuration bytes the BIOS keeps (memory sizes, disk and
// display types, coprocessor) with their checksum.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/clock.h"

namespace machine {

struct CmosFacts {
  uint16_t baseMemoryKB = 640;
  uint16_t extendedMemoryKB = 16384;
  bool coprocessor = true;
};

class Cmos {
 public:
  Cmos(const Clock& clock, const CmosFacts& facts);

  uint8_t Read(uint16_t port);               // 71h (70h reads as open bus)
  void Write(uint16_t port, uint8_t value);  // 70h, 71h

 private:
  uint8_t Register(uint8_t index) const;
  uint8_t Format(int value) const;  // BCD or binary, as status register B asks

  const Clock& clock_;
  std::array<uint8_t, 128> ram_{};
  uint8_t index_ = 0x0D;
};

}  // namespace machine
