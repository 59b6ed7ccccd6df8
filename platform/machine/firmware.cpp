// Placeholder images until the firmware builder lands: blank ROMs naming the layer.
#include "platform/machine/firmware.h"

#include <cstring>

namespace machine {

namespace {

Firmware BuildPlaceholder() {
  Firmware f{};
  const char text[] = "LAYER";
  std::memcpy(f.romBios.data() + 0xE000, text, sizeof text - 1);
  std::memcpy(f.videoBios.data() + 0x0100, text, sizeof text - 1);
  const char date[] = "01/01/26";
  std::memcpy(f.romBios.data() + 0xFFF5, date, 8);
  return f;
}

}  // namespace

const Firmware& MachineFirmware() {
  static const Firmware firmware = BuildPlaceholder();
  return firmware;
}

}  // namespace machine
