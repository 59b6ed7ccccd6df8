#include "kit/profile_numbers.h"

#include <cstdio>

#include "platform/kernel/profile.h"

namespace kit {

int16_t ReadProfileInt16(const char* section, const char* key, int16_t defaultValue, const char* file) {
  return static_cast<int16_t>(GetPrivateProfileInt(section, key, defaultValue, file));
}

void WriteProfileNumber(const char* section, const char* key, int32_t value, const char* file) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  WritePrivateProfileString(section, key, text, file);
}

}  // namespace kit
