/*
 * Carries a program from its command line to its exit code. RunProgram moves the layer's options
 * into g_options, joins a session, makes it current, starts a task there and calls WinMain with
 * the remaining words. g_session holds the attachment, and Leave drops it after WinMain, at exit()
 * or on a signal; once it is empty, a further Leave does nothing. CheckCommandLine uses neither of
 * these, so it can run before there is a session.
 */
#include "platform/kernel/entry.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/kernel/layer_config.h"
#include "platform/kernel/session.h"
#include "platform/machine/machine_config.h"

namespace kernel {

namespace {

std::map<std::string, std::string> g_options;
std::unique_ptr<Session> g_session;

// Both CheckCommandLine and TakeLayerOptions go by this list, so what one accepts the other
// removes. A new name also needs its line in the help text below.
const char* const kLayerOptions[] = {"session", "display", "screen", "colors", "scale", "screenshot", "script"};

constexpr const char* kLayerOptionsHelp =
    "  --session=NAME        the session to join (default: the user's session on this display)\n"
    "  --display=headless|x11|x11-desktop\n"
    "                        where the windows show (default: x11 when there is a display)\n"
    "  --screen=WxH          the virtual screen's size (default 640x480)\n"
    "  --colors=2|16|256     the display's colours\n"
    "  --scale=N             each virtual pixel as N x N on an X display\n"
    "  --screenshot=FILE.png the screen written to FILE.png when the program ends\n"
    "  --script=FILE         input events replayed from FILE (move, click, key, wait)\n";

bool NamedOption(const std::string& arg, const char* name) {
  const std::string option = std::string("--") + name;
  // The extra character compared is the "=": "x" takes "--x" and "--x=5" but not "--xy".
  return arg == option || arg.compare(0, option.size() + 1, option + "=") == 0;
}

void Leave() { g_session.reset(); }

void OnSignal(int sig) {
  // Leave the session so that the task and its objects go at once; if the signal came in the
  // middle of a call that holds the lock, the liveness check releases them instead.
  if (!detail::LockHeldByThisProcess()) Leave();
  // With the default action back, raising the signal again ends the process by that signal, which
  // its parent can then see.
  signal(sig, SIG_DFL);
  raise(sig);
}

std::string ExecutablePath(const char* argv0) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink adds no terminator, so the length must come from its result.
  if (n > 0) return std::string(buf, static_cast<size_t>(n));
  return argv0 ? argv0 : "";
}

}  // namespace

void PrintUsage(std::FILE* to, const ProgramUsage& usage) {
  std::fprintf(to, "usage: %s\n\n%s\n", usage.synopsis, usage.description);
  if (usage.optionsHelp && *usage.optionsHelp) std::fprintf(to, "Options:\n%s", usage.optionsHelp);
  std::fprintf(to, "  --help                this text\n  --version             the version\n\n");
  std::fprintf(to, "Options of the layer the program runs on:\n%s", kLayerOptionsHelp);
}

int CheckCommandLine(int argc, char** argv, const ProgramUsage& usage) {
  // Help and version get a pass of their own, so they win even after an unknown option: "--bad
  // --help" prints the usage and returns 0.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i] ? argv[i] : "";
    if (a == "--help" || a == "-h") {
      PrintUsage(stdout, usage);
      return 0;
    }
    if (a == "--version") {
      std::printf("%s %s\n", usage.name, usage.version);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i] ? argv[i] : "";
    if (a.empty() || a[0] != '-') continue;
    bool known = false;
    // The 3 covers "--" and "=", so a layer option must have its "=": "--scale" alone is not
    // accepted as one.
    for (const char* name : kLayerOptions)
      known = known || a.compare(0, std::string(name).size() + 3, std::string("--") + name + "=") == 0;
    for (const char* const* name = usage.options; name && *name && !known; ++name) known = NamedOption(a, *name);
    if (!known) {
      std::fprintf(stderr, "%s: unknown option %s\n\n", usage.name, a.c_str());
      PrintUsage(stderr, usage);
      return 2;
    }
  }
  return -1;
}

std::string TakeLayerOptions(int argc, char** argv) {
  // A second RunProgram in the same process must not see the options of the first.
  g_options.clear();
  std::string cmd;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    bool layer = false;
    for (const char* name : kLayerOptions) {
      std::string prefix = std::string("--") + name + "=";
      if (a.compare(0, prefix.size(), prefix) == 0) {
        // The last of several wins: "--scale=2 --scale=3" stores "3".
        g_options[name] = a.substr(prefix.size());
        layer = true;
      }
    }
    if (layer) continue;
    if (!cmd.empty()) cmd += ' ';
    cmd += a;
  }
  return cmd;
}

std::string LayerOption(const std::string& name) {
  auto it = g_options.find(name);
  return it == g_options.end() ? std::string() : it->second;
}

// Tells "--script=" with nothing after it from no option at all; LayerOption gives "" for both.
bool HasLayerOption(const std::string& name) { return g_options.count(name) != 0; }

int RunProgram(int argc, char** argv, WinMainProc winMain, const char* moduleName) {
  // Must run before the session is opened, since LayerOption("session") reads what is stored here.
  std::string cmdLine = TakeLayerOptions(argc, argv);
  std::string exe = ExecutablePath(argc > 0 ? argv[0] : nullptr);
  std::string module = moduleName ? moduleName : (argc > 0 && argv[0] ? argv[0] : exe.c_str());

  LayerConfig config = ReadLayerConfig();
  SessionOptions options;
  options.name = LayerOption("session");
  options.arenaBytes = config.arenaBytes;
  options.windowsVersion = config.windowsVersion;
  options.swapFileKB = config.swapFileKB;
  std::string error;
  g_session = Session::Open(options, &error);
  if (!g_session) {
    std::fprintf(stderr, "cannot join the session: %s\n", error.c_str());
    return 1;
  }
  Session::MakeCurrent(g_session.get());
  machine::ReloadConfig();  // the PC's memory sizes are the session's arena from now on
  Session::TaskStart start;
  if (!g_session->StartTask(module, exe, &start)) {
    std::fprintf(stderr, "cannot start a task in the session\n");
    g_session.reset();
    return 1;
  }
  // Registered only once the task runs; the failures above release the session themselves.
  std::atexit(Leave);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, OnSignal);

  // WinMain takes a writable, terminated string, so it gets a copy that lives until RunProgram
  // returns.
  std::vector<char> line(cmdLine.begin(), cmdLine.end());
  line.push_back('\0');
  int16_t code = winMain(start.hInstance, start.hPrevInstance, line.data(), SW_SHOWNORMAL);
  // Leaving here rather than at exit means the task is gone when a test that called RunProgram
  // goes on.
  Leave();
  return code;
}

}  // namespace kernel
