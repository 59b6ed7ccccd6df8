// The 64 bytes of the real-time clock's CMOS RAM, as both programs read them at start-up.
#pragma once

#include <cstdint>

namespace kit {

// Each byte's index out to port 70h and the byte in from 71h, with interrupts off for the whole
// read, so that no handler moves the index between the two.
void ReadCmosRam(uint8_t (&cmos)[64]);

}  // namespace kit
