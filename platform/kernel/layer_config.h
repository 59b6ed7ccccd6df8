// The layer's own settings, read from the session's SYSTEM.INI (laid out on first use).
#pragma once

#include <cstdint>
#include <string>

namespace kernel {

// Which processor GetWinFlags reports: the host's, or a class set for testing a code path.
enum class CpuSetting : uint8_t { Host, Cpu8086, Cpu186, Cpu286, Cpu386, Cpu486, Unclassified };
enum class FpuSetting : uint8_t { Host, Present, Absent };

struct LayerConfig {
  uint32_t arenaBytes = 16u * 1024 * 1024;  // the global heap
  uint32_t swapFileKB = 0;
  uint16_t windowsVersion = 0x0A03;  // GetVersion's low word: major in the low byte (3.10)
  bool enhancedMode = true;          // 386 enhanced, else standard
  bool protectedMode = true;         // false: real mode (then enhancedMode is false too)
  uint16_t dosVersion = 0x0616;      // major in the high byte: 6.22
  int16_t screenWidth = 640;
  int16_t screenHeight = 480;
  bool screenSizeSet = false;  // either given: else x11 takes the X screen's size
  int16_t colors = 16;         // 2, 16 or 256
  bool debugWindows = false;   // GetSystemMetrics(SM_DEBUG)
  CpuSetting cpu = CpuSetting::Host;
  FpuSetting fpu = FpuSetting::Host;
  std::string windowsDirectory;  // host path of C:\WINDOWS
  std::string driveC;            // host path of C:\ (the Windows directory's parent)
};

// Reads SYSTEM.INI of the Windows directory, laying the directory out first if needed.
// Values that cannot be used are replaced by their defaults (and named once on stderr).
LayerConfig ReadLayerConfig();

// The settings as read once by this process; what GetVersion, GetWinFlags and the virtual
// PC's devices report. ReloadLayerConfig() reads SYSTEM.INI again (tests, after changing it).
const LayerConfig& CurrentLayerConfig();
void ReloadLayerConfig();

// For GetSystemMetrics(SM_DEBUG) and the swap-file figures of MemManInfo.
bool DebugWindows();
uint32_t SwapFileKB();

}  // namespace kernel
