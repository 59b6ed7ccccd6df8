/*
 * Turns the [Layer] section of SYSTEM.INI into a LayerConfig, keeps one copy for the process and
 * answers the virtual PC's questions from it. A read lays out the Windows directory, parses the
 * text over the defaults, fits the mode to the processor and sizes the swap file.
 * CurrentLayerConfig does this once, on first use; ReloadLayerConfig does it again. Bad values
 * never stop a read: the default stays and a line goes to stderr.
 */
#include "platform/kernel/layer_config.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <set>

#include "platform/kernel/atomic_file.h"
#include "platform/kernel/profile_text.h"
#include "platform/kernel/session.h"
#include "platform/kernel/version.h"
#include "platform/kernel/windows_dir.h"
#include "platform/machine/machine_config.h"

namespace kernel {
namespace {

// Remembers each key and value pair for the life of the process, so reading ArenaKB=12 twice
// prints one line. `using_` is only printed; it has to match the default in LayerConfig.
void Complain(const std::string& key, const std::string& value, const char* using_) {
  static std::mutex m;
  static std::set<std::string> said;
  std::lock_guard lock(m);
  if (!said.insert(key + "=" + value).second) return;
  std::fprintf(stderr, "SYSTEM.INI: [Layer] %s=%s cannot be used; using %s\n", key.c_str(), value.c_str(), using_);
}

// Digits only: no sign, no spaces. Nine digits at most, so the value fits even a 32-bit long.
std::optional<long> Number(const std::string& s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// "3.10" -> 3, 10; "3.1" -> 3, 10 (a single minor digit means tenths, as versions are written).
std::optional<std::pair<int, int>> Version(const std::string& s) {
  size_t dot = s.find('.');
  auto major = Number(s.substr(0, dot));
  if (!major) return std::nullopt;
  // No dot: "6" gives 6, 0. A dot with nothing after it is rejected, since Number refuses empty
  // text.
  if (dot == std::string::npos) return std::pair<int, int>(static_cast<int>(*major), 0);
  std::string minorText = s.substr(dot + 1);
  auto minor = Number(minorText);
  if (!minor || minorText.size() > 2) return std::nullopt;
  int m = static_cast<int>(*minor) * (minorText.size() == 1 ? 10 : 1);
  return std::pair<int, int>(static_cast<int>(*major), m);
}

// A missing key and an empty value look the same, and Parse keeps the default for both without a
// complaint.
std::string Setting(const ProfileText& ini, const char* key) { return ini.Value("Layer", key).value_or(""); }

bool Is(const std::string& a, const char* b) { return EqualsNoCase(a, b); }

// Starts from the defaults and overwrites a field only with a usable value. Settings that conflict
// with each other are left to ReadLayerConfig.
LayerConfig Parse(const ProfileText& ini) {
  LayerConfig c;
  std::string v;
  if (!(v = Setting(ini, "ArenaKB")).empty()) {
    auto kb = Number(v);
    // No more than the CMOS extended-memory word can hold, so that the CMOS sizes, the free
    // memory and the memory manager's figures describe the same memory.
    if (kb && *kb >= 1024 && *kb <= kMaxArenaKB) c.arenaBytes = static_cast<uint32_t>(*kb) * 1024;
    else Complain("ArenaKB", v, "16384");
  }
  if (!(v = Setting(ini, "SwapFileKB")).empty()) {
    auto kb = Number(v);
    // 0 is allowed and means no swap file. The upper bound of 1048576 KB is 2^30 bytes, which
    // still fits 32 bits when GetFreeSpace multiplies it out.
    if (kb && *kb <= 1048576) c.swapFileKB = static_cast<uint32_t>(*kb);
    else Complain("SwapFileKB", v, "0");
  }
  if (!(v = Setting(ini, "WindowsVersion")).empty()) {
    auto ver = Version(v);
    // The minor version goes in the high byte: 3.10 gives 3 | 10 << 8 = 0x0A03. The DOS version
    // below is packed the other way round, 6.22 giving 0x0616.
    if (ver && ver->first == 3 && (ver->second == 0 || ver->second == 10))
      c.windowsVersion = static_cast<uint16_t>(ver->first | (ver->second << 8));
    else Complain("WindowsVersion", v, "3.10");
  }
  if (!(v = Setting(ini, "Mode")).empty()) {
    // Standard mode still has protected mode; only Real clears both flags.
    if (Is(v, "Enhanced")) c.enhancedMode = true;
    else if (Is(v, "Standard")) c.enhancedMode = false;
    else if (Is(v, "Real")) c.enhancedMode = c.protectedMode = false;
    else Complain("Mode", v, "Enhanced");
  }
  if (!(v = Setting(ini, "DosVersion")).empty()) {
    auto ver = Version(v);
    if (ver && ver->first >= 2 && ver->first <= 9 && ver->second <= 99)
      c.dosVersion = static_cast<uint16_t>((ver->first << 8) | ver->second);
    else Complain("DosVersion", v, "6.22");
  }
  // One usable dimension is enough to set screenSizeSet; the other then keeps its default.
  auto dimension = [&](const char* key, int16_t& field, const char* fallback) {
    std::string t = Setting(ini, key);
    if (t.empty()) return;
    auto n = Number(t);
    if (n && *n >= 200 && *n <= 4096) {
      field = static_cast<int16_t>(*n);
      c.screenSizeSet = true;
    } else {
      Complain(key, t, fallback);
    }
  };
  dimension("ScreenWidth", c.screenWidth, "640");
  dimension("ScreenHeight", c.screenHeight, "480");
  if (!(v = Setting(ini, "Colors")).empty()) {
    auto n = Number(v);
    if (n && (*n == 2 || *n == 16 || *n == 256)) c.colors = static_cast<int16_t>(*n);
    else Complain("Colors", v, "16");
  }
  if (!(v = Setting(ini, "CPU")).empty()) {
    if (Is(v, "Host")) c.cpu = CpuSetting::Host;
    else if (Is(v, "8086") || Is(v, "86")) c.cpu = CpuSetting::Cpu8086;
    else if (Is(v, "186")) c.cpu = CpuSetting::Cpu186;
    else if (Is(v, "286")) c.cpu = CpuSetting::Cpu286;
    else if (Is(v, "386")) c.cpu = CpuSetting::Cpu386;
    else if (Is(v, "486")) c.cpu = CpuSetting::Cpu486;
    else if (Is(v, "None")) c.cpu = CpuSetting::Unclassified;
    else Complain("CPU", v, "Host");
  }
  if (!(v = Setting(ini, "Coprocessor")).empty()) {
    if (Is(v, "Host")) c.fpu = FpuSetting::Host;
    else if (Is(v, "Yes") || v == "1") c.fpu = FpuSetting::Present;
    else if (Is(v, "No") || v == "0") c.fpu = FpuSetting::Absent;
    else Complain("Coprocessor", v, "Host");
  }
  if (!(v = Setting(ini, "Debug")).empty()) {
    if (v == "0" || v == "1") c.debugWindows = v == "1";
    else Complain("Debug", v, "0");
  }
  return c;
}

machine::MachineConfig MachineFacts() {
  const LayerConfig& c = CurrentLayerConfig();
  machine::MachineConfig m;
  m.dosVersion = c.dosVersion;
  m.baseMemoryKB = 640;
  // The arena plays the memory above the first megabyte: the attached session's, which may
  // have been made before SYSTEM.INI last changed, else the configured one.
  uint32_t kb = (CurrentArenaBytes() ? CurrentArenaBytes() : c.arenaBytes) / 1024;
  // The field has 16 bits, so the size is capped before the cast; a 16 MB arena gives 16384.
  m.extendedMemoryKB = static_cast<uint16_t>(kb > kMaxArenaKB ? kMaxArenaKB : kb);
  // The setting may be Host, which is neither yes nor no; the flags give a definite answer.
  m.coprocessor = (kernel::WinFlagsFor(c) & WF_80x87) != 0;
  m.driveCRoot = c.driveC;
  return m;
}

// Guards `cache`. It is not recursive, and MachineFacts takes it through CurrentLayerConfig, so
// the provider must not run while it is held.
std::mutex cacheMutex;
std::optional<LayerConfig> cache;

// The virtual PC asks for these facts on first use, whichever layer a program touches first.
const bool providerInstalled = (machine::SetConfigProvider(&MachineFacts), true);

}  // namespace

LayerConfig ReadLayerConfig() {
  std::string driveC = DriveCHostPath();
  // Before the read, so that a new directory already has its SYSTEM.INI.
  LayOutWindowsDirectory(driveC);
  std::string win = driveC + "/WINDOWS";
  std::optional<std::string> text = ReadWholeFile(win + "/SYSTEM.INI", 16u << 20);
  // A file that cannot be read counts as empty and gives the defaults.
  LayerConfig c = Parse(ProfileText(text.value_or(std::string())));
  // Done after parsing, so the order of the keys does not matter: CPU=286 with Mode=Enhanced ends
  // in standard mode.
  if (c.cpu == CpuSetting::Cpu8086 || c.cpu == CpuSetting::Cpu186 || c.cpu == CpuSetting::Cpu286) {
    // Enhanced mode needs a 386; Windows starts such a machine in standard mode.
    c.enhancedMode = false;
  }
  if ((c.cpu == CpuSetting::Cpu8086 || c.cpu == CpuSetting::Cpu186) && c.protectedMode) {
    c.protectedMode = false;  // and without protected mode at all on an 8086 or 80186
  }
  c.windowsDirectory = win;
  c.driveC = driveC;
  // A side effect of every read, cached or not: the file on disk follows the setting.
  SizeSwapFile(driveC, c.swapFileKB);
  return c;
}

// The reference stays valid after a reload, which assigns to the same object, so a holder then
// sees the new values.
const LayerConfig& CurrentLayerConfig() {
  (void)providerInstalled;
  std::lock_guard lock(cacheMutex);
  if (!cache) cache = ReadLayerConfig();
  return *cache;
}

void ReloadLayerConfig() {
  {
    // The lock ends with this block, before the provider is installed again.
    std::lock_guard lock(cacheMutex);
    cache = ReadLayerConfig();
  }
  machine::SetConfigProvider(&MachineFacts);
}

bool DebugWindows() { return CurrentLayerConfig().debugWindows; }

uint32_t SwapFileKB() { return CurrentLayerConfig().swapFileKB; }

}  // namespace kernel
