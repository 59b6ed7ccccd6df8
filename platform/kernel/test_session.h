// Test support: a private session in a private runtime directory, made current.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/session.h"

namespace kernel::testing {

// A fresh $XDG_RUNTIME_DIR for this process, removed at the end. $XDG_DATA_HOME points inside
// it too, so a program entry run by a test lays its Windows directory out there, not in $HOME.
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
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string UniqueName(const char* what) {
  static int n = 0;
  return std::string(what) + "-" + std::to_string(getpid()) + "-" + std::to_string(++n);
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(0x0A03); }
  void Open(uint16_t version, uint32_t arena = 2u * 1024 * 1024) {
    session_.reset();
    options_.name = UniqueName("t");  // the other options stay as the test set them
    options_.arenaBytes = arena;
    options_.windowsVersion = version;
    std::string error;
    session_ = Session::Open(options_, &error);
    ASSERT_TRUE(session_) << error;
    Session::MakeCurrent(session_.get());
  }
  void TearDown() override { session_.reset(); }

  RuntimeDir dir_;
  SessionOptions options_;
  std::unique_ptr<Session> session_;
};

}  // namespace kernel::testing
