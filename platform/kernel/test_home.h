// For tests: a fresh data directory (and current directory) per test, so the session's drive
// C: and its Windows directory are laid out there and never in the user's home.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/layer_config.h"
#include "platform/kernel/scratch_folder.h"
#include "platform/machine/dos_services.h"
#include "platform/machine/machine_config.h"

namespace kernel {

class TestHome {
 public:
  TestHome() {
    setenv("XDG_DATA_HOME", dir().c_str(), 1);
    std::filesystem::create_directories(cwd());
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(cwd());
    Reload();
  }
  ~TestHome() {
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
  }
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  // After editing SYSTEM.INI: read it again, everywhere.
  void Reload() {
    ReloadLayerConfig();
    machine::ReloadConfig();
    machine::ResetMachineForTesting();
  }

  const std::string& dir() const { return folder_.path(); }
  std::string windows() const { return dir() + "/kestrune/drive_c/WINDOWS"; }
  std::string cwd() const { return dir() + "/cwd"; }

 private:
  testing::ScratchFolder folder_{"kestrune-test"};
  std::filesystem::path oldCwd_;
};

// A host file's whole content ("" when it cannot be read), and a host file written whole.
inline std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace kernel
