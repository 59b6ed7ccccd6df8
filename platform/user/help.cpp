// Help files. A help file here is a folder of HTML pages named like the Windows help file
// ("APP.HLP"): index.html is the contents and context-N.html the page of context N. WinHelp
// shows the asked page with the viewer SYSTEM.INI names ([Layer] HelpViewer=), else with the
// host's browser (xdg-open) on a live screen; otherwise it tells the page's path on stdout.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"

namespace {

namespace fs = std::filesystem;

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Where a help file is installed: the Windows directory, beside the program, or the share
// folder of an installed program (PREFIX/bin/program, PREFIX/share/kestrune/help).
std::optional<std::string> FindHelpFile(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find_first_of("\\:/") != std::string::npos) {
    std::optional<std::string> p = kernel::DosPathToHost(name);
    if (p && IsFolder(*p)) return p;
    return std::nullopt;
  }
  std::vector<std::string> dirs;
  dirs.push_back(kernel::CurrentLayerConfig().windowsDirectory);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    dirs.push_back(exe.parent_path().string());
    dirs.push_back((exe.parent_path().parent_path() / "share" / "kestrune" / "help").string());
  }
  for (const std::string& d : dirs) {
    if (d.empty()) continue;
    std::optional<std::string> found = kernel::FindNoCase(d, name);
    if (found && IsFolder(d + "/" + *found)) return d + "/" + *found;
  }
  return std::nullopt;
}

// The page of the asked context; an unknown context shows the contents, as a help viewer would.
std::optional<std::string> HelpPage(const std::string& folder, UINT command, DWORD data) {
  if (command == HELP_CONTEXT) {
    const std::string page = folder + "/context-" + std::to_string(data) + ".html";
    if (IsFile(page)) return page;
  }
  const std::string contents = folder + "/index.html";
  if (IsFile(contents)) return contents;
  return std::nullopt;
}

std::optional<std::string> FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0 && IsFile(candidate)) return candidate;
  }
  return std::nullopt;
}

// The viewer's command words: the one SYSTEM.INI names (split at blanks, never through a
// shell), else the host's browser when the screen is a live one; none when headless.
std::vector<std::string> ViewerCommand() {
  char named[260];
  GetPrivateProfileString("Layer", "HelpViewer", "", named, sizeof named, "SYSTEM.INI");
  std::vector<std::string> words;
  std::stringstream in(named);
  std::string word;
  while (in >> word) words.push_back(word);
  if (!words.empty()) return words;
  if (std::string_view(user::Screen().BackendName()) != "headless") {
    if (std::optional<std::string> browser = FindOnPath("xdg-open")) return {*browser};
  }
  return {};
}

// Starts the viewer twice removed, so that the program never has to reap it. True once the
// viewer program itself runs; false when it could not be started.
bool StartViewer(const std::vector<std::string>& command, const std::string& page) {
  std::vector<char*> argv;
  for (const std::string& w : command) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(const_cast<char*>(page.c_str()));
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful one closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    setsid();
    if (fork() == 0) {
      const int devnull = open("/dev/null", O_RDONLY);
      if (devnull >= 0) dup2(devnull, 0);
      execvp(argv[0], argv.data());
      const int error = errno;
      ssize_t ignored = write(report[1], &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
    _exit(0);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  return got == 0;
}

}  // namespace

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD data) {
  // Nothing of ours stays open to be closed.
  if (command == HELP_QUIT) return TRUE;
  const std::optional<std::string> folder = FindHelpFile(helpFile ? helpFile : "");
  if (!folder) return FALSE;
  const std::optional<std::string> page = HelpPage(*folder, command, data);
  if (!page) return FALSE;
  const std::vector<std::string> viewer = ViewerCommand();
  if (!viewer.empty() && StartViewer(viewer, *page)) return TRUE;
  // No screen to show it on, or no viewer: the user can open the page by its path.
  std::printf("Help: %s\n", page->c_str());
  std::fflush(stdout);
  return TRUE;
}
