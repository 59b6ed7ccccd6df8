// Facts of the virtual PC that come from the session's settings above this layer (the DOS
// version, the memory sizes, the folder shown as drive C:). The kernel installs a provider;
// devices pull the facts the first time they need them.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

struct MachineConfig {
  uint16_t dosVersion = 0x0616;  // major in the high byte
  uint16_t baseMemoryKB = 640;
  uint16_t extendedMemoryKB = 16384;  // as the CMOS word holds it: at most 65535
  bool coprocessor = true;            // the CMOS equipment byte's coprocessor bit
  std::string driveCRoot;             // host folder that is C:\ (empty: no C: drive)
};

using ConfigProvider = MachineConfig (*)();

// Installs the provider and forgets any facts already pulled.
void SetConfigProvider(ConfigProvider provider);

// The facts, pulled once from the provider (defaults while there is none).
const MachineConfig& CurrentConfig();

// Replaces the facts outright (tests); ReloadConfig() goes back to the provider.
void SetConfigForTesting(const MachineConfig& config);
void ReloadConfig();

}  // namespace machine
