// The two 64 KB firmware images of the virtual PC: the ROM BIOS (segment F000h) and the
// video BIOS (segment C000h).
#pragma once

#include <array>
#include <cstdint>

namespace machine {

using FirmwareImage = std::array<uint8_t, 65536>;

struct Firmware {
  FirmwareImage romBios;    // F000h:0000 .. F000h:FFFF; the BIOS date is at FFF5h, 8 characters MM/DD/YY
  FirmwareImage videoBios;  // C000h:0000 .. C000h:FFFF
};

// The images for this machine, built once per process: the real firmware where it can be
// read, else images built from the host's firmware facts, else the layer's own honest image.
const Firmware& MachineFirmware();

}  // namespace machine
