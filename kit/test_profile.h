// For tests of the programs' settings: one section of a private profile as it stands, key by
// key in file order, with the values.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/profile.h"

namespace kit::testing {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

inline KeyValues SectionKeys(const char* section, const char* file) {
  std::vector<char> names(4096);
  const int16_t n =
      GetPrivateProfileString(section, nullptr, "", names.data(), static_cast<int16_t>(names.size()), file);
  KeyValues keys;
  for (int16_t i = 0; i < n;) {
    std::string key(names.data() + i);
    if (key.empty()) break;
    char value[64];
    GetPrivateProfileString(section, key.c_str(), "", value, sizeof value, file);
    keys.emplace_back(key, value);
    i = static_cast<int16_t>(i + key.size() + 1);
  }
  return keys;
}

}  // namespace kit::testing
