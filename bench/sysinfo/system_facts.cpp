#include "bench/sysinfo/system_facts.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "bench/measure/drive_table.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/timing.h"
#include "bench/results/observation_block.h"
#include "kit/cmos_ram.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/dos_stdio.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/selector.h"
#include "platform/kernel/version.h"
#include "platform/kernel/windows_dir.h"
#include "platform/machine/dos.h"
#include "platform/toolhelp/toolhelp.h"
#include "platform/user/user.h"

using arith16::Saturate32;

namespace {

// Removes the four-character extension. A value of fewer than four characters has none and
// is kept whole.
void CutExtension(char* text) {
  size_t n = std::strlen(text);
  if (n >= 4) text[n - 4] = '\0';
}

}  // namespace

void GatherConfigurationFacts() {
  StatRecord& f = currentObservation;

  // 1. Debugging version of Windows.
  f.debugWindows = GetSystemMetrics(SM_DEBUG);

  // 2. The DOS version: major in AL, minor in AH.
  REGS regs{};
  regs.h.ah = 0x30;
  intdos(&regs, &regs);
  f.dosMajor = regs.h.al;
  f.dosMinor = regs.h.ah;

  // 3. The Windows directory, into a buffer of 32.
  char directory[33] = {};
  UINT length = GetWindowsDirectory(directory, 32);
  SetFieldText(f.windowsDirectory, length < 32 ? directory : "", 32);

  // 4. The kernel's file name: the 8 characters before its extension.
  char path[128] = {};
  HMODULE kernelModule = GetModuleHandle("KERNEL");
  int16_t pathLength = kernelModule ? GetModuleFileName(kernelModule, path, sizeof path) : 0;
  if (pathLength < 0) pathLength = 0;
  if (pathLength >= 4) path[pathLength - 4] = '\0';
  // A path shorter than 12 characters gives what stands before its extension.
  int16_t start = pathLength >= 12 ? static_cast<int16_t>(pathLength - 12) : 0;
  SetFieldText(f.kernelName, path + start, 8);

  // 5. The shell, without its extension.
  char shell[13] = {};
  GetPrivateProfileString("Boot", "shell", "PROGMAN.EXE", shell, 13, "SYSTEM.INI");
  CutExtension(shell);
  SetFieldText(f.shellName, shell);

  // 6. The screen DC.
  HDC dc = GetDC(0);

  // 7. The display driver file, without its extension, in upper case.
  char driver[13] = {};
  GetPrivateProfileString("Boot", "display.drv", "Unknown", driver, 13, "SYSTEM.INI");
  CutExtension(driver);
  for (char* c = driver; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  SetFieldText(f.displayDriver, driver);

  // 8. The driver's version.
  f.driverVersion = GetDeviceCaps(dc, DRIVERVERSION);

  // 9. The display's description, at most 31 characters.
  char description[32] = {};
  GetPrivateProfileString("boot.description", "display.drv", "Unknown", description, 32, "SYSTEM.INI");
  SetFieldText(f.displayName, description);

  // 10. Resolution and colours.
  f.screenWidth = GetDeviceCaps(dc, HORZRES);
  f.screenHeight = GetDeviceCaps(dc, VERTRES);
  f.screenColors = GetDeviceCaps(dc, SIZEPALETTE);
  if (f.screenColors == 0) f.screenColors = GetDeviceCaps(dc, NUMCOLORS);

  // 11. Release the DC.
  ReleaseDC(0, dc);

  // 12. The drive table.
  RefreshDriveTable();
}

void ReadBiosDate() {
  StatRecord& f = currentObservation;
  FARPROC romSegment = GetProcAddress(GetModuleHandle("KERNEL"), "__F000H");
  char date[9] = {};
  if (romSegment != 0 && MAKELP(LOWORD(romSegment), 0xFFF5).Read(date, 8)) {
    date[8] = '\0';
    std::memcpy(f.biosDate, date, sizeof date);
  }
}

void GatherMachineFacts() {
  StatRecord& f = currentObservation;

  // 2. The 64 bytes of the real-time clock's CMOS RAM.
  uint8_t cmos[64];
  kit::ReadCmosRam(cmos);

  // 3. Base memory; a negative word gives way to the BIOS's count.
  f.baseMemoryKb = static_cast<int16_t>((cmos[0x16] << 8) | cmos[0x15]);
  if (f.baseMemoryKb < 0) {
    REGS regs{};
    int86(0x12, &regs, &regs);
    f.baseMemoryKb = regs.x.ax;
  }

  // 4. Extended memory; a negative word gives way to 4096.
  f.extendedMemoryKb = static_cast<int16_t>((cmos[0x18] << 8) | cmos[0x17]);
  if (f.extendedMemoryKb < 0) f.extendedMemoryKb = 4096;

  // 5. The memory size index.
  f.memorySizeIndex = ComputeMemorySizeIndex(f.baseMemoryKb + f.extendedMemoryKb);

  // 6. Windows flags and version.
  f.winFlags = GetWinFlags();
  f.windowsVersion = LOWORD(GetVersion());

  // 7. Memory in use starts from the installed memory.
  f.memoryInUseKb = f.baseMemoryKb + f.extendedMemoryKb;

  // 8. Windows mode and swap file.
  if (f.winFlags & WF_ENHANCED) {
    SetFieldText(f.windowsModeName, "Enhanced");
    MEMMANINFO info{};
    info.dwSize = 42;
    MemManInfo(&info);
    f.swapFileKb = Saturate32(static_cast<int64_t>(info.dwSwapFilePages) * (info.wPageSize / 1024));
    f.memoryInUseKb = Saturate32(static_cast<int64_t>(f.memoryInUseKb) + f.swapFileKb);
  } else if (f.winFlags & WF_STANDARD) {
    SetFieldText(f.windowsModeName, "Standard");
    char swapPath[] = "c:\\386SPART.PAR";
    f.swapFileKb = 0;
    for (char drive : {'c', 'd', 'e', 'f', 'g', 'h'}) {
      swapPath[0] = drive;
      DosFile* file = dos_fopen(swapPath, "rb");
      if (!file) continue;
      long bytes = dos_fseek(file, 0, SEEK_END) == 0 ? dos_ftell(file) : 0;
      dos_fclose(file);
      f.swapFileKb = Saturate32(bytes > 0 ? bytes / 1024 : 0);
      break;
    }
  } else {
    SetFieldText(f.windowsModeName, (f.winFlags & WF_PMODE) ? "UnKnown" : "Real");
  }

  // 9. Processor class: the first flag that is set.
  if (f.winFlags & WF_CPU086) {
    f.cpuClass = 0;
  } else if (f.winFlags & WF_CPU186) {
    f.cpuClass = 1;
  } else if (f.winFlags & WF_CPU286) {
    f.cpuClass = 2;
  } else if (f.winFlags & WF_CPU386) {
    f.cpuClass = 3;
  } else if (f.winFlags & WF_CPU486) {
    f.cpuClass = 4;
  } else {
    f.cpuClass = 5;
  }

  // 10. Clock rate, moved to its nominal speed.
  NominalClock clock = SnapCpuMhz(MeasureCpuMhz(f.cpuClass));
  f.cpuMhz = clock.mhz;
  f.clockMultiplied = clock.clockMultiplied;

  // 11. Less what is free and what Windows itself takes.
  int64_t inUse = static_cast<int64_t>(f.memoryInUseKb) - GetFreeSpace(0) / 1024 - 738;
  f.memoryInUseKb = inUse < 0 ? 0 : Saturate32(inUse);

  // 12. Coprocessor.
  f.hasFpu = (f.winFlags & WF_80x87) ? 1 : 0;
}
