// strings.txt: a program's string table as text, one `id "text"` a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct StringEntry {
  uint16_t id;
  std::string text;
};

// Longest text a string table entry holds (its length is stored in one byte).
inline constexpr size_t kMaxStringLength = 255;

// Parses the whole file. Blank lines and lines starting with '#' or ';' are skipped; texts
// take the escapes \n \t \" \\ and \xHH. On a fault returns false with "file:line: reason"
// in `error`. Entries come back sorted by id.
bool ParseStringTable(std::string_view content, const std::string& fileName, std::vector<StringEntry>& out,
                      std::string& error);

}  // namespace rc
