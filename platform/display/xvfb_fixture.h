// A private X server for tests and benchmarks: Xvfb on a display number it picks itself, and
// the child processes run beside it. Header-only, so that the library does not carry it.
// -noreset: a server that resets when its last client leaves refuses the next one for a moment.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace display::testing {

using Clock = std::chrono::steady_clock;

// How long a test waits for another process (the server, a window manager, a program): long,
// as a first start on a machine busy with other tests can take many seconds. Only a failing
// test waits that long.
inline constexpr Clock::duration kPatience = std::chrono::seconds(30);

// Polls `done` until it holds or `limit` has passed, running `between` between two polls (a
// short sleep unless told). Whether it came to hold.
inline bool PollUntil(const std::function<bool()>& done, Clock::duration limit = kPatience,
                      const std::function<void()>& between = {}) {
  const auto until = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (Clock::now() > until) return false;
    if (between) between();
    else std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

inline std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// How a child process is started.
struct ChildOptions {
  std::string folder;                // its working folder ("" keeps ours)
  std::vector<std::string> env;      // its whole environment; empty keeps ours
  std::string output = "/dev/null";  // where its standard output and error go ("" keeps ours)
};

// A child process, ended (SIGTERM, then SIGKILL when it does not go) and reaped with the object.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& args, const ChildOptions& options = {}) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : options.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ != 0) return;
    if (!options.output.empty()) {
      const int out = open(options.output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
    }
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(126);
    if (options.env.empty()) execv(argv[0], argv.data());
    else execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Whether it was started and has not been seen to end.
  bool Running() {
    if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }
  // Whether it ended by itself within `limit`; `status` is how, as waitpid tells it.
  bool WaitForExit(Clock::duration limit, int* status = nullptr) {
    const bool ended = PollUntil([&] { return !Running(); }, limit);
    if (ended && status) *status = status_;
    return ended;
  }
  // Ends it as the system does at a logout, and reaps it; killed when it has not gone in `grace`.
  void Stop(Clock::duration grace = kPatience) {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (WaitForExit(grace)) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

class XvfbServer {
 public:
  // Starts the server; Name() is empty when Xvfb is missing or did not come up.
  explicit XvfbServer(const char* geometry = "1280x1024x24") {
    std::string exe = FindXvfb();
    if (exe.empty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the server keeps only the end it writes to
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        exe, "-displayfd", std::to_string(fds[1]), "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"});
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) < 0) break;
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~XvfbServer() { Stop(); }
  void Stop() { process_.reset(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& Name() const { return name_; }
  bool Running() const { return !name_.empty(); }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::string name_;
};

}  // namespace display::testing
