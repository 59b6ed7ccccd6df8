/*
 * Builds two 64 KB firmware images, falling from one source to the next: physical memory, then
 * facts read from the host's files, then fixed text. BuildFirmware runs that chain separately for
 * the ROM BIOS and the video BIOS, so the two can end up with different origins. Helpers report a
 * missing or unusable fact as nullopt or false, which is what moves the chain on. A synthesised
 * image is filled first, then given its text and header bytes, and sealed with a checksum last.
 */
#include "platform/machine/firmware.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>

namespace machine {
namespace {

std::optional<std::string> ReadLine(const std::string& path) {
  std::ifstream f(path);
  std::string s;
  if (!f || !std::getline(f, s)) return std::nullopt;
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  size_t start = s.find_first_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  return s.substr(start);
}

// DMI fields that boards ship unfilled.
bool Placeholder(const std::string& s) {
  std::string u;
  for (char c : s) u += static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
  // The whole field has to match, so "OEM" is dropped while a longer name that contains it is
  // kept.
  for (const char* p : {"TO BE FILLED BY O.E.M.", "SYSTEM MANUFACTURER", "SYSTEM PRODUCT NAME", "DEFAULT STRING",
                        "NOT APPLICABLE", "NOT SPECIFIED", "N/A", "NONE", "OEM", "O.E.M.", "0123456789", "UNKNOWN"})
    if (u == p) return true;
  return false;
}

std::optional<std::string> Dmi(const FirmwareSources& src, const char* field) {
  auto v = ReadLine(src.dmiDirectory + "/" + field);
  if (!v || Placeholder(*v)) return std::nullopt;
  return v;
}

// Succeeds only with the full 64 KB, starting at offset at of the device. A failed read can leave
// part of the image overwritten; the fallbacks cope with that because they refill the whole image
// before writing their own bytes.
bool ReadPhysical(const std::string& device, off_t at, FirmwareImage& out) {
  int fd = open(device.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < out.size()) {
    // pread may return fewer bytes than asked, so the next pass continues at at + got; zero (end
    // of file) or an error ends the loop.
    ssize_t n = pread(fd, out.data() + got, out.size() - got, at + static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got == out.size();
}

bool Digit(uint8_t c) { return c >= '0' && c <= '9'; }

// A legacy BIOS keeps its date at FFF5h; a segment without one is no BIOS (UEFI, or nothing).
bool LooksLikeRomBios(const FirmwareImage& img) {
  const uint8_t* d = img.data() + 0xFFF5;
  return Digit(d[0]) && Digit(d[1]) && d[2] == '/' && Digit(d[3]) && Digit(d[4]) && d[5] == '/' && Digit(d[6]) &&
         Digit(d[7]);
}

bool LooksLikeOptionRom(const FirmwareImage& img) { return img[0] == 0x55 && img[1] == 0xAA && img[2] != 0; }

// Cuts the text to the room left and adds a zero byte if one fits. at must not exceed the image
// size, or the unsigned subtraction wraps.
void Put(FirmwareImage& img, size_t at, const std::string& text) {
  size_t n = std::min(text.size(), img.size() - at);
  std::memcpy(img.data() + at, text.data(), n);
  if (at + n < img.size()) img[at + n] = 0;
}

// An image of FFh bytes (unprogrammed ROM) with its identity text at 100h.
void Blank(FirmwareImage& img, const std::string& text) {
  img.fill(0xFF);
  Put(img, 0x0100, text);
}

// The last byte makes the whole image sum to zero, as POST and option-ROM scans check.
void SealChecksum(FirmwareImage& img) {
  // Has to run after the last change to the image. If the first FFFFh bytes add up to 34h modulo
  // 256, the last becomes CCh, and 34h + CCh = 100h, which is zero in a byte.
  uint8_t sum = 0;
  for (size_t i = 0; i < 0xFFFF; ++i) sum = static_cast<uint8_t>(sum + img[i]);
  img[0xFFFF] = static_cast<uint8_t>(-sum);
}

// DMI's MM/DD/YYYY (or MM/DD/YY) as the 8 characters MM/DD/YY.
std::optional<std::string> BiosDate(const std::string& dmi) {
  if (dmi.size() != 10 && dmi.size() != 8) return std::nullopt;
  // Joins the first six characters and the last two: 03/15/2019 gives 03/15/ + 19 = 03/15/19. An
  // 8-character date comes through unchanged. The checks below test the shape, not whether the
  // month or day exists.
  std::string d = dmi.substr(0, 6) + dmi.substr(dmi.size() - 2);
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (!Digit(static_cast<uint8_t>(d[i]))) return std::nullopt;
  if (d[2] != '/' || d[5] != '/') return std::nullopt;
  return d;
}

// Fills the top 16 bytes: the jump at FFF0h-FFF4h, the date at FFF5h-FFFCh, its ending zero, the
// model byte and the checksum. date must hold at least 8 characters, since that many are copied
// unconditionally.
void FinishRom(FirmwareImage& img, const std::string& date) {
  const uint8_t reset[] = {0xEA, 0x5B, 0xE0, 0x00, 0xF0};  // JMP F000:E05B, the power-on entry
  std::memcpy(img.data() + 0xFFF0, reset, sizeof reset);
  std::memcpy(img.data() + 0xFFF5, date.data(), 8);
  img[0xFFFD] = 0;
  img[0xFFFE] = 0xFC;  // model byte: AT class
  SealChecksum(img);
}

// The system identity text sits in the first 4 KB, which even a sampled name scan reads, the
// computer maker before the BIOS maker.
bool RomFromFacts(const FirmwareSources& src, FirmwareImage& img) {
  auto sysVendor = Dmi(src, "sys_vendor");
  if (!sysVendor) sysVendor = Dmi(src, "board_vendor");
  auto product = Dmi(src, "product_name");
  if (!product) product = Dmi(src, "board_name");
  auto biosVendor = Dmi(src, "bios_vendor");
  auto biosVersion = Dmi(src, "bios_version");
  auto dateText = Dmi(src, "bios_date");
  if (!sysVendor && !product && !biosVendor) return false;
  img.fill(0xFF);
  std::string system = sysVendor.value_or("");
  if (product) system += (system.empty() ? "" : " ") + *product;
  if (!system.empty()) Put(img, 0x0100, system);
  std::string bios;
  if (biosVendor) bios = *biosVendor + " BIOS";
  if (biosVersion) bios += (bios.empty() ? "BIOS " : " ") + *biosVersion;
  if (!bios.empty()) Put(img, 0x0180, bios);
  // A missing or misshapen date gives way to the layer's own, so FFF5h holds a date in either
  // case.
  std::optional<std::string> date = dateText ? BiosDate(*dateText) : std::nullopt;
  FinishRom(img, date.value_or(kLayerFirmwareDate));
  return true;
}

void LayerRom(FirmwareImage& img) {
  Blank(img, "Virtual ROM BIOS of the platform layer; the host's firmware could not be read.");
  FinishRom(img, kLayerFirmwareDate);
}

struct PciIdentity {
  uint16_t vendor = 0, device = 0;
  uint8_t revision = 0;
  uint32_t classCode = 0;
};

std::optional<uint32_t> Hex(const std::string& path) {
  auto line = ReadLine(path);
  if (!line) return std::nullopt;
  try {
    return static_cast<uint32_t>(std::stoul(*line, nullptr, 16));
  } catch (...) {
    return std::nullopt;
  }
}

// The display adapter: the one the firmware booted with, else the first of display class.
std::optional<PciIdentity> DisplayAdapter(const FirmwareSources& src) {
  DIR* dir = opendir(src.pciDirectory.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  closedir(dir);
  // readdir promises no order. Sorting makes the choice of the first adapter repeatable, and names
  // such as 0000:00:02.0 then follow the bus address.
  std::sort(names.begin(), names.end());
  std::optional<PciIdentity> first;
  for (const std::string& n : names) {
    std::string base = src.pciDirectory + "/" + n + "/";
    auto cls = Hex(base + "class");
    // The class value holds base class, subclass and interface, one byte apiece, so 0x030200 >> 16
    // = 03h, display. Other devices are skipped before their remaining files are read.
    if (!cls || (*cls >> 16) != 0x03) continue;
    PciIdentity id;
    id.classCode = *cls;
    id.vendor = static_cast<uint16_t>(Hex(base + "vendor").value_or(0));
    id.device = static_cast<uint16_t>(Hex(base + "device").value_or(0));
    id.revision = static_cast<uint8_t>(Hex(base + "revision").value_or(0));
    if (Hex(base + "boot_vga").value_or(0) == 1) return id;
    if (!first) first = id;
  }
  return first;
}

// Names from the PCI ID database: "vvvv  Vendor" lines, then "\tdddd  Device" lines.
void PciNames(const FirmwareSources& src, const PciIdentity& id, std::string& vendor, std::string& device) {
  char v[5], d[5];
  std::snprintf(v, sizeof v, "%04x", id.vendor);
  std::snprintf(d, sizeof d, "%04x", id.device);
  for (const std::string& path : src.pciIdFiles) {
    std::ifstream f(path);
    if (!f) continue;
    std::string line;
    bool inVendor = false;
    while (std::getline(f, line)) {
      if (line.empty() || line[0] == '#') continue;
      if (line[0] != '\t') {
        // Device IDs have meaning only within their vendor. The next unindented line ends the
        // vendor's block, so a matching device line further down would belong to another maker.
        if (inVendor) return;
        if (line.size() > 6 && line.compare(0, 4, v) == 0 && line[4] == ' ') {
          vendor = line.substr(6);
          inVendor = true;
        }
      } else if (inVendor && line.size() > 7 && line[1] != '\t' && line.compare(1, 4, d) == 0) {
        device = line.substr(7);
        return;
      }
    }
    // The first file that knows the vendor settles the matter, even if the device stays unnamed; a
    // later file is tried when the vendor wasn't found.
    if (inVendor) return;
  }
}

// id may be null, and then no PCI structure is written. The structure ends at 40h + 18h = 58h,
// below the text that Blank put at 100h, so neither overwrites the other.
void FinishVideo(FirmwareImage& img, const PciIdentity* id) {
  img[0] = 0x55;
  img[1] = 0xAA;
  img[2] = 0x80;  // 128 blocks of 512 bytes
  img[3] = 0xCB;  // RETF: initialising this ROM does nothing
  if (id) {
    // The PCI data structure an option ROM carries, pointed at from offset 18h.
    img[0x18] = 0x40;
    img[0x19] = 0x00;
    uint8_t* p = img.data() + 0x40;
    std::memcpy(p, "PCIR", 4);
    p[4] = static_cast<uint8_t>(id->vendor);
    p[5] = static_cast<uint8_t>(id->vendor >> 8);
    p[6] = static_cast<uint8_t>(id->device);
    p[7] = static_cast<uint8_t>(id->device >> 8);
    p[0x0A] = 0x18;  // structure length
    p[0x0C] = 0;
    p[0x0D] = static_cast<uint8_t>(id->classCode);
    p[0x0E] = static_cast<uint8_t>(id->classCode >> 8);
    p[0x0F] = static_cast<uint8_t>(id->classCode >> 16);
    p[0x10] = 0x80;  // image length in blocks
    p[0x12] = id->revision;
    p[0x14] = 0;     // x86 code
    p[0x15] = 0x80;  // last image
  }
  SealChecksum(img);
}

bool VideoFromFacts(const FirmwareSources& src, FirmwareImage& img) {
  auto id = DisplayAdapter(src);
  if (!id) return false;
  std::string vendor, device;
  PciNames(src, *id, vendor, device);
  char hex[48];
  std::string text;
  if (!vendor.empty()) text = vendor;
  else {
    std::snprintf(hex, sizeof hex, "PCI display adapter, vendor %04X", id->vendor);
    text = hex;
  }
  if (!device.empty()) text += " " + device;
  else {
    std::snprintf(hex, sizeof hex, " device %04X", id->device);
    text += hex;
  }
  std::snprintf(hex, sizeof hex, ", Rev %02X", id->revision);  // the adapter's hardware revision
  text += hex;
  Blank(img, text);
  FinishVideo(img, &*id);
  return true;
}

void LayerVideo(FirmwareImage& img) {
  Blank(img, "Virtual display adapter of the platform layer, Version 1.0");
  FinishVideo(img, nullptr);
}

struct Machine {
  std::once_flag once;
  FirmwareBuild build;
};

// The first caller builds the images while other threads wait in call_once; later calls return the
// same object.
Machine& TheMachine() {
  static Machine m;
  std::call_once(m.once, [] { m.build = BuildFirmware(FirmwareSources{}); });
  return m;
}

std::atomic<const Firmware*> fixture{nullptr};

}  // namespace

const char* FirmwareOriginName(FirmwareOrigin origin) {
  switch (origin) {
    case FirmwareOrigin::Real: return "the host's firmware";
    case FirmwareOrigin::HostFacts: return "built from the host's firmware facts";
    default: return "the layer's own image";
  }
}

FirmwareBuild BuildFirmware(const FirmwareSources& src) {
  FirmwareBuild b;
  b.images = std::make_unique<Firmware>();
  if (ReadPhysical(src.memoryDevice, 0xF0000, b.images->romBios) && LooksLikeRomBios(b.images->romBios))
    b.romOrigin = FirmwareOrigin::Real;
  else if (RomFromFacts(src, b.images->romBios)) b.romOrigin = FirmwareOrigin::HostFacts;
  else LayerRom(b.images->romBios), b.romOrigin = FirmwareOrigin::Layer;
  if (ReadPhysical(src.memoryDevice, 0xC0000, b.images->videoBios) && LooksLikeOptionRom(b.images->videoBios))
    b.videoOrigin = FirmwareOrigin::Real;
  else if (VideoFromFacts(src, b.images->videoBios)) b.videoOrigin = FirmwareOrigin::HostFacts;
  else LayerVideo(b.images->videoBios), b.videoOrigin = FirmwareOrigin::Layer;
  return b;
}

const Firmware& MachineFirmware() {
  // With a fixture set this returns before TheMachine is called, so it doesn't start a build. The
  // acquire load pairs with the release store in SetFirmwareForTesting, making the fixture's
  // contents visible to this thread.
  if (const Firmware* f = fixture.load(std::memory_order_acquire)) return *f;
  return *TheMachine().build.images;
}

// The origins ignore the fixture: they describe the machine's own build and start it if it hasn't
// run.
FirmwareOrigin MachineRomOrigin() { return TheMachine().build.romOrigin; }
FirmwareOrigin MachineVideoOrigin() { return TheMachine().build.videoOrigin; }

void SetFirmwareForTesting(const Firmware* firmware) { fixture.store(firmware, std::memory_order_release); }

}  // namespace machine
