#include "bench/sysinfo/bios_scan.h"

#include <cstring>
#include <memory>

#include "bench/results/observation_block.h"
#include "bench/settings/settings.h"
#include "platform/kernel/module.h"
#include "platform/kernel/selector.h"

void (*biosScanStarted)() = nullptr;

namespace {

// clang-format off
constexpr const char* kComputerMakers[96] = {
    "Amstrad", "Wang", "Apricot", "Bull", "Toshiba", "NEC ", "Texas Inst", "Austin", "Cumulus", "Ergo",
    "Hyundai", "Nokia", "Ogivar", "Siemens", "Tandem", "Tandon", "Mitsubishi", "Matsushita", "Sharp", "DEC ",
    "Hewlett Packard", "Hewlett-Packard", "Epson", "Leading Edge", "NCR ", "ACER", "ALR ", "Norsk", "Altec",
    "Altos", "Televideo", "Dell", "Commodore", "CompuAdd", "Gateway", "Hauppauge", "Northgate", "Goldstar",
    "Laser", "Normerel", "Panasonic", "Swan", "Orange", "Xerox", "Zeos", "Parallan", "Ampro", "AT&T", "Club",
    "Data General", "Sperry", "UniSys", "Arche", "PC Brand", "Elonex", "Emerson", "DFI ", "SDI ", "AIR ",
    "CSS ", "Dolch", "Mitsuba", "Osicom", "Polywell", "SAI ", "Micro Express", "Packard Bell", "PC Craft",
    "Headstart", "ABC Computer", "Telex", "Mitac", "Exerex", "DTK ", "Koyro", "Tandy", "Wyse", "Zenith",
    "Amkly", "AST ", "Grid", "Cheetah", "Psion", "US Micro", "Smith Corona", "Reply", "Dolsh", "Aquiline",
    "Comtrade", "Cardinal", "Compudyne", "Scmit", "Victor", "Chicony", "Brother", "Olivetti",
};

constexpr const char* kBiosMakers[21] = {
    "Phoenix", "AMI ", "American Megatrends", "Award ", "DTK ", "Micronics", "ERSO", "Data Tech", "DataTech",
    "Olivetti", "Intel", "Seiko", "Ultima", "Mylex", "Artek", "Zenith", "Western Digital", "Compaq",
    "Monolitic", "IBM ", "AST ",
};

constexpr const char* kVideoAdapterMakers[80] = {
    "Hercules", "Cirrus", "Zenith", "Quadram", "Radius", "Mitsubishi", "Emerson", "Ogivar", "Tandy", "Olivetti",
    "US Video", "Persyst", "ALR ", "ATI ", "BTC ", "Boca", "Cardinal", "Chicony", "CompuAdd", "DFI ", "DTK ",
    "Focus", "GBM ", "Hewlett Packard", "Hewlett-Packard", "Leading Tech", "Lava", "Logos", "LSI ", "Matrox",
    "NEC ", "Orchid", "Packard Bell", "PC Brand", "PC Craft", "PC Tech", "Prism", "QDI ", "RasterOps", "Sigma",
    "STB ", "Swan", "ViewSonic", "Wyse", "Wang", "Dieco", "Mathews", "Monolithic", "Packard Bell", "Bell",
    "Colorgraphics", "AST ", "Ahead", "Appian", "Oak ", "Sigma", "Video Seven", "Video-7", "Genoa",
    "Chips and Tech", "Tseng", "Tecmar", "Paradise", "NEC ", "ATI ", "Phoenix", "Award", "Compaq", "Quadtel",
    "Headland", "Trident", "Western Digital", "Maxlogic", "Diamond", "AMI", "PCG ", "Tatung", "Amdek", "AST ",
    "Everex",
};

constexpr const char* kVideoAdapterModels[66] = {
    "FastWrite", "V-RAM", "Z449", "Z549", "Workstation", "QuadVGA", "Wizard", "Enhancer", "Integra", "VGAudio",
    "VideoFlex", "SpeedSTAR", "Viewpoint TC", "Viewpoint", "Vision", "2theMax", "Mirage", "Splitword", "Ultra",
    "MaxVGA", "Ultimate", "UltraVGA", "MicroPAQ", "Prodesigner IIs", "Prodesigner II", "Photon", "Plus",
    "Supra", "Basic", "Elite", "Legend", "Powergraph", "Powerview", "Spectrum", "Paradise", "VRAM II", "VRAM",
    "Hi-Rez", "Super VGA+", "SuperVGA", "Super VGA", "1024i", "Vega VGA", "VEGA", "OVGA", "PVGA", "RVGA",
    "SVGA", "TVGA", "EGA2", "VGA2", "VGA+", "SVGA", "8514/A", "8514A", "8514", "DVGA", "MVGA", "VGA III",
    "VGA II", "MEGA", "PEGA", "SEGA", "VEGA Deluxe", "VEGA", "VESA",
};

// clang-format on

constexpr const char* kVersionKeys[3] = {"Ver", "Rel", "Rev"};

// Where a scan reads: in the full scan offsets 0000h to FFFEh; in the sampled one three
// ranges, the read address jumping to the next when the position count first passes 4096
// and 8192.
struct ScanExtent {
  uint16_t secondRange;
  uint16_t thirdRange;
  int32_t lastSampled;  // the last position of the sampled scan
};
constexpr ScanExtent kRomExtent = {0x8000, 0xC000, 16384};
constexpr ScanExtent kVideoExtent = {0x1000, 0x5000, 12288};
constexpr int32_t kFullScanPositions = 65535;

uint8_t Fold(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

// The name's characters, letters compared without regard to case, from `at` on; the address
// wraps inside the segment.
bool Matches(const RomSegment& rom, uint16_t at, const char* name) {
  for (uint16_t k = 0; name[k] != '\0'; ++k)
    if (Fold(rom[static_cast<uint16_t>(at + k)]) != Fold(static_cast<uint8_t>(name[k]))) return false;
  return true;
}

// The first name of the list that matches at `at`, or null.
const char* FirstMatch(const RomSegment& rom, uint16_t at, const char* const* names, int16_t count) {
  for (int16_t i = 0; i < count; ++i)
    if (Matches(rom, at, names[i])) return names[i];
  return nullptr;
}

// Visits the positions of the extent in order until `visit` returns true (everything found).
template <typename Visit>
int32_t Walk(const ScanExtent& extent, BOOL totalScan, Visit visit) {
  int32_t n = 0;
  uint16_t address = 0;
  while (totalScan ? n < kFullScanPositions : n <= extent.lastSampled) {
    if (!totalScan) {
      if (n == 4097) address = extent.secondRange;
      if (n == 8193) address = extent.thirdRange;
    }
    ++n;
    if (visit(address)) break;
    address = static_cast<uint16_t>(address + 1);
  }
  return n;
}

bool IsSeparator(char c, const char* separators) { return c != '\0' && std::strchr(separators, c) != nullptr; }

// The version that follows a key at `at`: of the 15 bytes there, the word after the key
// word. The key word ends at a space, comma, hyphen or full stop; the version only at a
// space or comma, so that 1.02 and 2.10-A stay whole.
void ReadVersion(const RomSegment& rom, uint16_t at, char (&version)[8]) {
  char text[16];
  for (uint16_t k = 0; k < 15; ++k) text[k] = static_cast<char>(rom[static_cast<uint16_t>(at + k)]);
  text[15] = '\0';
  const char* p = text;
  while (IsSeparator(*p, " ,-.")) ++p;
  while (*p != '\0' && !IsSeparator(*p, " ,-.")) ++p;
  if (*p != '\0') ++p;  // the separator that ended the key word
  while (IsSeparator(*p, " ,")) ++p;
  const char* word = p;
  while (*p != '\0' && !IsSeparator(*p, " ,")) ++p;
  SetFieldText(version, std::string_view(word, static_cast<size_t>(p - word)), 7);
}

}  // namespace

NameList ComputerMakers() { return {kComputerMakers, 96}; }
NameList BiosMakers() { return {kBiosMakers, 21}; }
NameList VideoAdapterMakers() { return {kVideoAdapterMakers, 80}; }
NameList VideoAdapterModels() { return {kVideoAdapterModels, 66}; }

int32_t ScanRomBiosSegment(const RomSegment& rom, BOOL totalScan, StatRecord& record) {
  const char* maker = nullptr;
  const char* name = nullptr;
  const int32_t visited = Walk(kRomExtent, totalScan, [&](uint16_t at) {
    if (rom[at] < 'A' || rom[at] > 'Z') return false;
    if (!maker) maker = FirstMatch(rom, at, kComputerMakers, 96);
    if (!name) name = FirstMatch(rom, at, kBiosMakers, 21);
    return maker && name;
  });
  SetFieldText(record.biosName, name ? name : "");
  SetFieldText(record.biosMaker, maker ? maker : (name ? name : ""));
  return visited;
}

int32_t ScanVideoBiosSegment(const RomSegment& rom, BOOL totalScan, StatRecord& record) {
  const char* maker = nullptr;
  const char* model = nullptr;
  BOOL versionFound = FALSE;
  char version[8] = {};
  const int32_t visited = Walk(kVideoExtent, totalScan, [&](uint16_t at) {
    if (rom[at] < '0' || rom[at] > 'Z') return false;
    if (!maker) maker = FirstMatch(rom, at, kVideoAdapterMakers, 80);
    if (!model) model = FirstMatch(rom, at, kVideoAdapterModels, 66);
    if (!versionFound && FirstMatch(rom, at, kVersionKeys, 3)) {
      ReadVersion(rom, at, version);
      versionFound = TRUE;
    }
    return maker && model && versionFound;
  });
  SetFieldText(record.videoBiosMaker, maker ? maker : "");
  SetFieldText(record.videoModel, model ? model : "");
  SetFieldText(record.videoVersion, version);
  return visited;
}

namespace {

// The segment behind one of KERNEL's ROM selector exports. One that cannot be read in full
// reads as zeros, in which no name is found.
std::unique_ptr<RomSegment> ReadRomSegment(const char* exportName) {
  if (biosScanStarted) biosScanStarted();
  auto segment = std::make_unique<RomSegment>();
  const FARPROC entry = GetProcAddress(GetModuleHandle("KERNEL"), exportName);
  if (entry == 0 || !MAKELP(LOWORD(entry), 0).Read(segment->data(), segment->size())) segment->fill(0);
  return segment;
}

BOOL TotalScan() { return benchSettings.totalBiosScan ? TRUE : FALSE; }

}  // namespace

void ScanRomBios() {
  StatRecord& r = currentObservation;
  // Any non-zero flag counts as set: a stored observation's texts are never overwritten.
  if (r.biosScanned != 0) return;
  r.biosScanned = 1;
  ScanRomBiosSegment(*ReadRomSegment("__F000H"), TotalScan(), r);
}

void ScanVideoBios() {
  StatRecord& r = currentObservation;
  if (r.videoBiosScanned != 0) return;
  r.videoBiosScanned = 1;
  ScanVideoBiosSegment(*ReadRomSegment("__C000H"), TotalScan(), r);
}
