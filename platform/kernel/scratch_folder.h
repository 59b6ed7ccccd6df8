// For tests that run a program in its own process: a fresh folder under the system's temporary
// one for its data, runtime files and output, removed with all it holds when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/pixels/png.h"

namespace kernel::testing {

class ScratchFolder {
 public:
  // `prefix` names the folder, so that one a crashed test leaves behind says whose it was.
  explicit ScratchFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A fixture whose program runs keep their files in a scratch folder named from `prefix`.
class ScratchFolderTest : public ::testing::Test {
 protected:
  explicit ScratchFolderTest(const char* prefix) : scratch_(prefix) {}

  // A screenshot the program left in the folder (an empty picture, and a failure, when none).
  pixels::Surface Shot(const std::string& name) const {
    pixels::Surface s;
    EXPECT_TRUE(pixels::ReadPng(dir_ + "/" + name, s)) << name;
    return s;
  }

  ScratchFolder scratch_;
  const std::string dir_ = scratch_.path();
};

}  // namespace kernel::testing
