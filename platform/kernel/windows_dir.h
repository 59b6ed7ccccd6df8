// The session's drive C: and its Windows directory: a real folder under the user's data
// directory, laid out on first use.
#pragma once

#include <string>

#include "platform/kernel/win16.h"

namespace kernel {

// $XDG_DATA_HOME/kestrune/drive_c (default ~/.local/share/kestrune/drive_c).
std::string DriveCHostPath();
std::string WindowsDirectoryHostPath();  // DriveCHostPath() + "/WINDOWS"

inline constexpr const char* kWindowsDirectoryDos = "C:\\WINDOWS";
inline constexpr const char* kTempDirectoryDos = "C:\\WINDOWS\\TEMP";

// Creates what is missing: WINDOWS, WINDOWS/SYSTEM, WINDOWS/TEMP, SYSTEM.INI with the default
// settings, and the stand-in system program files. Existing files are never touched.
// False when the folders cannot be made.
bool LayOutWindowsDirectory(const std::string& driveC);

// The default SYSTEM.INI text, and the stand-in content of a system program file.
std::string DefaultSystemIni();
std::string StandInProgram(const std::string& name, size_t size);

// The permanent swap file C:\386SPART.PAR, kept at the configured size (sparse on the host).
void SizeSwapFile(const std::string& driveC, uint32_t swapFileKB);

}  // namespace kernel

// "C:\WINDOWS" and "C:\WINDOWS\SYSTEM". Returns the length copied; when the buffer is too small,
// nothing is copied and the size needed (with the terminator) is returned.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);
