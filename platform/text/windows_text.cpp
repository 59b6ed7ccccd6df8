/*
 * Converts between UTF-8 and one-byte text whose values equal the code points. Decoding checks the
 * form of a sequence before asking whether its character is allowed, so malformed input and an
 * unsupported character are reported differently.
 */
#include "platform/text/windows_text.h"

#include <cstdio>

namespace wintext {

std::string Unconvertible::Name() const {
  char name[16];
  // Four digits are a minimum, so 1F600h prints in full as U+1F600.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

bool WindowsFromUtf8(std::string_view utf8, std::string& out, Unconvertible& why) {
  out.clear();
  why = {};
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > utf8.size()) {
      why.malformed = true;
      return false;
    }
    // Keeps the payload bits of the lead byte: for C3 A9 the mask is 1Fh, leaving 3, and the next
    // byte makes it (3 << 6) | 29h = E9h.
    uint32_t cp = n == 1 ? b : b & (0x7Fu >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) {
        why.malformed = true;
        return false;
      }
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // The shortest form only: an overlong one could smuggle a character past a check on bytes.
    static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      why.malformed = true;
      return false;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp > 0xFF) {
      why.codePoint = cp;
      return false;
    }
    out += static_cast<char>(cp);
    i += n;
  }
  return true;
}

std::string Utf8FromWindows(std::string_view windows) {
  std::string out;
  out.reserve(windows.size());
  for (unsigned char c : windows) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Two bytes suffice up to FFh: E9h becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace wintext
