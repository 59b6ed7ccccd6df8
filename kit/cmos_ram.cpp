/*
 * Selects and reads the 64 bytes in index order, and returns with interrupts enabled.
 */
#include "kit/cmos_ram.h"

#include "platform/machine/dos.h"

namespace kit {

void ReadCmosRam(uint8_t (&cmos)[64]) {
  _disable();
  for (int16_t i = 0; i < 64; ++i) {
    outp(0x70, i);
    cmos[i] = static_cast<uint8_t>(inp(0x71));
  }
  _enable();
}

}  // namespace kit
