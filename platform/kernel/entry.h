// Program entry. A program defines WinMain; the layer's main (linked from platform_kernel_main)
// attaches to the session, registers the task and module (the executable's base name,
// upper-cased, at most 8 characters), takes the layer's options off the command line and calls
// WinMain, whose return value is the exit code. At exit (return, exit() or SIGTERM/SIGINT/
// SIGHUP) the task and attachment are released.
//
// Layer options, each "--name=value", removed before the program sees the command line:
//   --session=NAME   the session to join (default: the user's session on this display)
//   --display= --screen= --colors= --scale= --screenshot= --script=   for the display layer
#pragma once

#include <cstdio>
#include <string>

#include "platform/kernel/win16.h"

inline constexpr int16_t SW_HIDE = 0;
inline constexpr int16_t SW_SHOWNORMAL = 1;
inline constexpr int16_t SW_NORMAL = 1;
inline constexpr int16_t SW_SHOWMINIMIZED = 2;
inline constexpr int16_t SW_SHOWMAXIMIZED = 3;
inline constexpr int16_t SW_SHOW = 5;
inline constexpr int16_t SW_MINIMIZE = 6;
inline constexpr int16_t SW_SHOWMINNOACTIVE = 7;
inline constexpr int16_t SW_SHOWNA = 8;
inline constexpr int16_t SW_RESTORE = 9;

// Defined by each program.
int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow);

namespace kernel {

using WinMainProc = int16_t (*)(HINSTANCE, HINSTANCE, LPSTR, int16_t);

// What main does; programs' tests call it with their own entry. argv[0] names the module
// unless `moduleName` is given.
int RunProgram(int argc, char** argv, WinMainProc winMain, const char* moduleName = nullptr);

// What a program tells about its command line: `--help` prints the usage (the program's own
// options, then the layer's) on stdout, `--version` the version, both before any session is
// touched; an option that is neither the program's nor the layer's is refused with the usage
// on stderr. Words not starting with "-" are the program's arguments and pass.
struct ProgramUsage {
  const char* name;            // "kestrune"
  const char* version;         // printed after the name by --version
  const char* synopsis;        // the line after "usage: "
  const char* description;     // a paragraph, lines ending in "\n"
  const char* optionsHelp;     // the program's options, one "  --x  what it does\n" a line
  const char* const* options;  // their names, without "--", null-terminated: "x" takes --x and --x=...
};

// -1 when the program is to run; otherwise the exit code (0 after --help or --version, 2 for
// an unknown option).
int CheckCommandLine(int argc, char** argv, const ProgramUsage& usage);
void PrintUsage(std::FILE* to, const ProgramUsage& usage);

// A layer option given on the command line ("display" for --display=x11), "" when absent.
std::string LayerOption(const std::string& name);
bool HasLayerOption(const std::string& name);

// Splits the layer's options off `argv` (stored for LayerOption); returns the program's
// command line: the remaining arguments joined by single spaces.
std::string TakeLayerOptions(int argc, char** argv);

}  // namespace kernel
