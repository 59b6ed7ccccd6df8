// Whole-number keys of a private profile as both programs keep their settings: read back as
// 16 bits (a larger value wraps, as the value always has), written in plain decimal.
#pragma once

#include <cstdint>

namespace kit {

int16_t ReadProfileInt16(const char* section, const char* key, int16_t defaultValue, const char* file);
void WriteProfileNumber(const char* section, const char* key, int32_t value, const char* file);

// The file both programs keep their settings in, and one program's section of it.
inline constexpr const char* kSettingsFile = "KESTRUNE.INI";
struct SettingsSection {
  const char* section;
  int16_t ReadInt16(const char* key, int16_t defaultValue) const {
    return ReadProfileInt16(section, key, defaultValue, kSettingsFile);
  }
  void WriteNumber(const char* key, int32_t value) const { WriteProfileNumber(section, key, value, kSettingsFile); }
};

}  // namespace kit
