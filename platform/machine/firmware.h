// The two 64 KB firmware images of the virtual PC: the ROM BIOS (segment F000h) and the
// video BIOS (segment C000h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace machine {

using FirmwareImage = std::array<uint8_t, 65536>;

struct Firmware {
  FirmwareImage romBios;    // F000h:0000 .. F000h:FFFF; the BIOS date is at FFF5h, 8 characters MM/DD/YY
  FirmwareImage videoBios;  // C000h:0000 .. C000h:FFFF
};

// The images for this machine, built once per process: the real firmware where it can be
// read, else images built from the host's firmware facts, else the layer's own honest image.
const Firmware& MachineFirmware();

// Where each image came from.
enum class FirmwareOrigin : uint8_t { Real, HostFacts, Layer };
const char* FirmwareOriginName(FirmwareOrigin origin);

// Where the host's firmware and its facts are read from; tests point these at fixtures.
struct FirmwareSources {
  std::string memoryDevice = "/dev/mem";           // physical memory: F0000h and C0000h
  std::string dmiDirectory = "/sys/class/dmi/id";  // bios_vendor, bios_date, sys_vendor, ...
  std::string pciDirectory = "/sys/bus/pci/devices";
  std::vector<std::string> pciIdFiles = {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};
};

struct FirmwareBuild {
  std::unique_ptr<Firmware> images;
  FirmwareOrigin romOrigin = FirmwareOrigin::Layer;
  FirmwareOrigin videoOrigin = FirmwareOrigin::Layer;
};

FirmwareBuild BuildFirmware(const FirmwareSources& sources);

// How MachineFirmware() was built (for reports).
FirmwareOrigin MachineRomOrigin();
FirmwareOrigin MachineVideoOrigin();

// Puts a fixture in place of MachineFirmware() (nullptr: back to this machine's). The images
// must outlive their use.
void SetFirmwareForTesting(const Firmware* firmware);

// The date the layer's own image carries.
inline constexpr const char* kLayerFirmwareDate = "12/22/26";

}  // namespace machine
