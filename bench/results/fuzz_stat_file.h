// How the fuzz targets that read stat files start: a data folder of their own, so that drive C:
// is laid out there and never in the user's home, removed when the run ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel/layer_config.h"

// Makes the folder (named from `prefix`) the data folder and returns where C:\FUZZ.KRS, the file
// each input is written to, lies on the host.
inline std::string PrepareFuzzStatFile(const char* prefix) {
  static std::string dataFolder;
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) std::abort();
  dataFolder = pattern;
  std::atexit([] { std::filesystem::remove_all(dataFolder); });
  ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  return kernel::CurrentLayerConfig().driveC + "/FUZZ.KRS";
}
