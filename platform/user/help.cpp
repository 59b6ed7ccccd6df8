// Help files, shown by a host viewer named in SYSTEM.INI.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

namespace {

// Where a help file is installed: the Windows directory, or beside the program.
std::optional<std::string> FindHelpFile(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find_first_of("\\:/") != std::string::npos) {
    std::optional<std::string> p = kernel::DosPathToHost(name);
    if (p && std::filesystem::is_regular_file(*p)) return p;
    return std::nullopt;
  }
  std::vector<std::string> dirs;
  dirs.push_back(kernel::CurrentLayerConfig().windowsDirectory);
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) dirs.push_back(exe.parent_path().string());
  for (const std::string& d : dirs) {
    if (d.empty()) continue;
    if (std::optional<std::string> found = kernel::FindNoCase(d, name)) return d + "/" + *found;
  }
  return std::nullopt;
}

}  // namespace

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD data) {
  if (command == HELP_QUIT) return TRUE;
  std::optional<std::string> file = FindHelpFile(helpFile ? helpFile : "");
  if (!file) return FALSE;
  // The help viewer is a host program named in SYSTEM.INI ([Layer] HelpViewer=), started with
  // the file and the context; without one the help cannot be shown and the caller says so.
  char viewer[260];
  GetPrivateProfileString("Layer", "HelpViewer", "", viewer, sizeof viewer, "SYSTEM.INI");
  if (!viewer[0]) return FALSE;
  std::string context = std::to_string(command == HELP_CONTEXT ? data : 0);
  // Started twice removed, so that the program never has to reap it.
  pid_t pid = fork();
  if (pid == 0) {
    if (fork() == 0) {
      execlp(viewer, viewer, file->c_str(), context.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  if (pid < 0) return FALSE;
  int status = 0;
  waitpid(pid, &status, 0);
  return TRUE;
}
