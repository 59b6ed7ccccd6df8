/*
 * Finds the host folder behind drive C:, fills it with a Windows directory and a swap file, and
 * tells programs the DOS names. Host paths are worked out from the environment on every call,
 * while the layout functions take the drive's folder as an argument. LayOutWindowsDirectory makes
 * folders before files and skips what is there, so it can run again on a drive in use. The two
 * Windows API calls at the end share CopyDirectory, which loads the configuration before it gives
 * out a name.
 */
#include "platform/kernel/windows_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/atomic_file.h"
#include "platform/kernel/layer_config.h"

namespace kernel {
namespace {

// A relative or empty XDG_DATA_HOME is ignored, and HOME must be absolute too; then the password
// entry decides, and /tmp is the last resort. Nothing is cached, so a test that changes the
// variable moves the drive at once.
std::string DataHome() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.local/share";
}

struct StandInFile {
  const char* path;  // relative to the Windows directory
  size_t size;
};

// What a disk benchmark reads, plus the kernel modules the session names, at sizes of the
// originals' order.
constexpr StandInFile kStandIns[] = {
    {"SETUP.EXE", 421888},         {"WINHELP.EXE", 256000},       {"WINFILE.EXE", 146432},
    {"SYSTEM/WIN386.EXE", 544768}, {"SYSTEM/USER.EXE", 264192},   {"SYSTEM/GDI.EXE", 220672},
    {"SYSTEM/KRNL386.EXE", 75776}, {"SYSTEM/KRNL286.EXE", 71168},
};

// Low byte first, as MZ headers store words. `at + 1` must lie inside the string.
void PutWord(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

std::string DriveCHostPath() { return DataHome() + "/kestrune/drive_c"; }

std::string WindowsDirectoryHostPath() { return DriveCHostPath() + "/WINDOWS"; }

// Written only where no SYSTEM.INI exists, so a changed default does not reach drives already laid
// out. The screen size lines start with a semicolon and so count as unset.
std::string DefaultSystemIni() {
  return "[boot]\r\n"
         "shell=progman.exe\r\n"
         "system.drv=system.drv\r\n"
         "keyboard.drv=keyboard.drv\r\n"
         "mouse.drv=mouse.drv\r\n"
         "display.drv=vga.drv\r\n"
         "fonts.fon=vgasys.fon\r\n"
         "\r\n"
         "[boot.description]\r\n"
         "display.drv=VGA\r\n"
         "\r\n"
         "[Layer]\r\n"
         "; The virtual PC under the programs. Takes effect when a program starts.\r\n"
         "; ArenaKB: global heap (and CMOS extended memory) in KB, 1024 to 65535.\r\n"
         "ArenaKB=16384\r\n"
         "; SwapFileKB: permanent swap file C:\\386SPART.PAR in KB (0: none).\r\n"
         "SwapFileKB=0\r\n"
         "; WindowsVersion: 3.10 or 3.00. Mode: Enhanced, Standard or Real.\r\n"
         "WindowsVersion=3.10\r\n"
         "Mode=Enhanced\r\n"
         "DosVersion=6.22\r\n"
         "; Display: 2, 16 or 256 colours.\r\n"
         "; ScreenWidth, ScreenHeight: the virtual screen, 200 to 4096. Unset: 640x480, or with\r\n"
         "; windows on the X desktop the X screen's size divided by the scale.\r\n"
         ";ScreenWidth=640\r\n"
         ";ScreenHeight=480\r\n"
         "Colors=16\r\n"
         "; CPU: Host, 8086, 186, 286, 386, 486 or None. Coprocessor: Host, Yes or No.\r\n"
         "CPU=Host\r\n"
         "Coprocessor=Host\r\n"
         "; Debug: 1 reports a debugging version of Windows (SM_DEBUG).\r\n"
         "Debug=0\r\n";
}

std::string StandInProgram(const std::string& name, size_t size) {
  // An MZ header whose length fields agree with the file, a stub message, then filler that is
  // deterministic per name (seeded from it) and does not compress, like real code.
  std::string s(size, '\0');
  // An FNV-1a hash of the name seeds a xorshift generator, and each filler byte is the top byte of
  // its state. The same name and size therefore give the same content on every host.
  uint32_t seed = 2166136261u;
  for (char c : name) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
  for (size_t i = 0; i < size; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    s[i] = static_cast<char>(seed >> 24);
  }
  if (size < 128) return s;
  // Clears the filler from the header, or fields not set below would hold random values.
  std::memset(s.data(), 0, 64);
  s[0] = 'M';
  s[1] = 'Z';
  // Bytes used in the last 512-byte page, then the page count rounded up. 1000 bytes give 488 and
  // 2; 421888 bytes give 0 and 824, where 0 means the last page is full.
  PutWord(s, 2, static_cast<uint16_t>(size % 512));
  PutWord(s, 4, static_cast<uint16_t>((size + 511) / 512));
  // Paragraphs are 16 bytes, so 4 of them span the 64 bytes cleared above.
  PutWord(s, 8, 4);        // header paragraphs
  PutWord(s, 0x18, 0x40);  // relocation table offset
  const char stub[] = "This is a stand-in of a Windows program file; it does not run.\r\n$";
  std::memcpy(s.data() + 64, stub, sizeof stub - 1);
  return s;
}

bool LayOutWindowsDirectory(const std::string& driveC) {
  std::string win = driveC + "/WINDOWS";
  // The result reports on the folders alone; the files that follow do not change it.
  if (!MakeDirectories(win + "/SYSTEM") || !MakeDirectories(win + "/TEMP")) return false;
  CreateFileOnce(win + "/SYSTEM.INI", DefaultSystemIni());
  for (const StandInFile& f : kStandIns) {
    std::string path = win + "/" + f.path;
    // Checked first to save generating up to half a megabyte for a file that would be kept anyway.
    if (access(path.c_str(), F_OK) == 0) continue;
    std::string name = f.path;
    // The seed name is the part after the last slash: "SYSTEM/GDI.EXE" gives "GDI.EXE". Without a
    // slash, npos + 1 is 0 and the whole name is used.
    CreateFileOnce(path, StandInProgram(name.substr(name.rfind('/') + 1), f.size));
  }
  return true;
}

void SizeSwapFile(const std::string& driveC, uint32_t swapFileKB) {
  std::string path = driveC + "/386SPART.PAR";
  // Size 0 means no swap file, so one left from an earlier setting is removed.
  if (swapFileKB == 0) {
    unlink(path.c_str());
    return;
  }
  // No O_TRUNC: a file already of the right size keeps its content.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  struct stat st {};
  // Widened before multiplying, since 4194304 KB and up would overflow 32 bits. Growing adds a
  // hole that reads as zeros; shrinking cuts the tail.
  off_t want = static_cast<off_t>(swapFileKB) * 1024;
  if (fstat(fd, &st) == 0 && st.st_size != want) (void)ftruncate(fd, want);
  close(fd);
}

}  // namespace kernel

namespace {
UINT CopyDirectory(const char* text, LPSTR buffer, UINT size) {
  kernel::CurrentLayerConfig();  // the folder exists once its name is handed out
  UINT n = static_cast<UINT>(std::strlen(text));
  // "C:\WINDOWS" has 10 characters: a size of 10 returns 11 and copies nothing, a size of 11
  // copies and returns 10. A result below `size` thus means success.
  if (!buffer || size <= n) return static_cast<UINT>(n + 1);
  std::memcpy(buffer, text, n + 1);
  return n;
}
}  // namespace

UINT GetWindowsDirectory(LPSTR buffer, UINT size) { return CopyDirectory(kernel::kWindowsDirectoryDos, buffer, size); }
UINT GetSystemDirectory(LPSTR buffer, UINT size) { return CopyDirectory("C:\\WINDOWS\\SYSTEM", buffer, size); }
