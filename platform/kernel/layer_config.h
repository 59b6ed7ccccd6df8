// The layer's own settings, read from the session's SYSTEM.INI (laid out on first use).
#pragma once

#include <cstdint>
#include <string>

namespace kernel {

struct LayerConfig {
  uint32_t arenaBytes = 16u * 1024 * 1024;  // the global heap
  uint32_t swapFileKB = 0;
  uint16_t windowsVersion = 0x0A03;         // GetVersion's low word: major in the low byte (3.10)
  bool enhancedMode = true;                 // 386 enhanced, else standard
  uint16_t dosVersion = 0x0616;             // major in the high byte: 6.22
  int16_t screenWidth = 640;
  int16_t screenHeight = 480;
  int16_t colors = 16;                      // 2, 16 or 256
  bool debugWindows = false;                // GetSystemMetrics(SM_DEBUG)
  std::string windowsDirectory;             // host path of C:\WINDOWS
};

// Reads SYSTEM.INI of the Windows directory, laying the directory out first if needed.
LayerConfig ReadLayerConfig();

}  // namespace kernel
