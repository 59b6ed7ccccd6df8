// Text crossing between the host, which speaks UTF-8, and Windows programs, which keep the 8-bit
// Windows character set. Only its Latin-1 part has a meaning both sides agree on: 20h-7Eh and
// A0h-FFh. Control characters and 7Fh-9Fh are not text to either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wintext {

// What stopped a conversion: the text is not UTF-8, or it holds a character Windows text cannot.
struct Unconvertible {
  bool malformed = false;
  uint32_t codePoint = 0;  // the character, when the text is well formed
  // "U+00E9", for messages.
  std::string Name() const;
};

// UTF-8 to Windows text. False, with `out` incomplete and `why` saying what, for malformed or
// overlong UTF-8 and for characters outside 20h-7Eh and A0h-FFh.
bool WindowsFromUtf8(std::string_view utf8, std::string& out, Unconvertible& why);

// Windows text to UTF-8; bytes 80h-FFh are taken as Latin-1.
std::string Utf8FromWindows(std::string_view windows);

}  // namespace wintext
