// Tests, benchmarks and fuzz targets: a session of their own, in a runtime folder of their own
// that also holds the data home (so a Windows directory laid out on the way lands there, never in
// $HOME), made current for the life of the object. They run in parallel and never meet a user's
// programs.
//
//   kernel::testing::PrivateSession session;          // the layer's defaults, a unique name
//   kernel::SessionOptions o;  o.arenaBytes = 2 << 20;
//   kernel::testing::PrivateSession small(o);
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/session.h"

namespace kernel::testing {

// A fresh $XDG_RUNTIME_DIR (mode 0700) with $XDG_DATA_HOME inside it, removed at the end.
class RuntimeDir {
 public:
  RuntimeDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrune-rt-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    path_ = made ? made : "";
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    setenv("XDG_DATA_HOME", (path_ + "/data").c_str(), 1);
  }
  ~RuntimeDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  RuntimeDir(const RuntimeDir&) = delete;
  RuntimeDir& operator=(const RuntimeDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A session name that no other session of this or another process has.
inline std::string UniqueName(const char* what) {
  static int n = 0;
  return std::string(what) + "-" + std::to_string(getpid()) + "-" + std::to_string(++n);
}

class PrivateSession {
 public:
  // Opens a session with `options` (a unique name when none is given) and makes it current;
  // on failure get() is null and error() says why.
  explicit PrivateSession(SessionOptions options = {}) { Open(std::move(options)); }
  ~PrivateSession() { reset(); }
  PrivateSession(const PrivateSession&) = delete;
  PrivateSession& operator=(const PrivateSession&) = delete;

  // Leaves the current session and opens another, as the constructor does.
  bool Open(SessionOptions options) {
    reset();
    if (options.name.empty()) options.name = UniqueName("private");
    options_ = std::move(options);
    session_ = Session::Open(options_, &error_);
    Session::MakeCurrent(session_.get());
    return session_ != nullptr;
  }
  void reset() {
    if (session_ && Session::Current() == session_.get()) Session::MakeCurrent(nullptr);
    session_.reset();
  }

  Session* get() const { return session_.get(); }
  Session* operator->() const { return session_.get(); }
  explicit operator bool() const { return session_ != nullptr; }
  const SessionOptions& options() const { return options_; }
  const std::string& error() const { return error_; }
  const RuntimeDir& dir() const { return dir_; }

 private:
  RuntimeDir dir_;
  SessionOptions options_;
  std::string error_;
  std::unique_ptr<Session> session_;
};

}  // namespace kernel::testing
