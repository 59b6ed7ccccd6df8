/*
 * Turns string table text into a list of entries sorted by id. The text is cut into lines, and
 * each goes to a line parser that gives back an entry, a reason for failure, or neither for a
 * blank or comment line. The first failure ends the parse, with the file name and line number put
 * before its reason. Entries gather in a map, which both exposes duplicate ids and does the
 * sorting; the caller's vector is replaced only once the last line has passed.
 */
#include "tools/rc/string_table.h"

#include <algorithm>
#include <map>

namespace rc {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line without its end; empty `reason` when it holds no entry.
struct LineResult {
  bool entry = false;
  StringEntry value;
  std::string reason;
};

LineResult ParseLine(std::string_view line) {
  LineResult r;
  size_t i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  if (i == line.size() || line[i] == '#' || line[i] == ';') return r;

  uint32_t id = 0;
  size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    id = id * 10 + static_cast<uint32_t>(line[i] - '0');
    // Tested after every digit, so `id` is at most 65535 before the next multiplication and 65535
    // * 10 + 9 still fits in 32 bits, however long the number is.
    if (id > 0xFFFF) {
      r.reason = "string id beyond 65535";
      return r;
    }
  }
  if (digits == 0) {
    r.reason = "expected a decimal string id";
    return r;
  }
  const size_t afterId = i;
  while (i < line.size() && IsSpace(line[i])) ++i;
  // `i == afterId` catches `12"text"`, where nothing parts the id from the quote.
  if (i == afterId || i == line.size() || line[i] != '"') {
    r.reason = "expected whitespace and a quoted text after the id";
    return r;
  }
  ++i;
  std::string text;
  bool closed = false;
  while (i < line.size()) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '"') {
      closed = true;
      ++i;
      break;
    }
    // A raw tab is refused here too, although it may stand between the id and the text.
    if (c < 0x20 || c >= 0x7F) {
      r.reason = "control or non-ASCII character in text; write it as \\xHH";
      return r;
    }
    if (c != '\\') {
      text.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) {
      r.reason = "backslash at end of line";
      return r;
    }
    const char e = line[i + 1];
    // Skips the backslash and its letter together, so an escaped quote never reaches the closing
    // test above. For `\x41`, `i` now stands on the `4`.
    i += 2;
    switch (e) {
      case 'n': text.push_back('\n'); break;
      case 't': text.push_back('\t'); break;
      case '"': text.push_back('"'); break;
      case '\\': text.push_back('\\'); break;
      case 'x': {
        const int hi = i < line.size() ? HexValue(line[i]) : -1;
        const int lo = i + 1 < line.size() ? HexValue(line[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
          r.reason = "\\x needs two hex digits";
          return r;
        }
        if (hi == 0 && lo == 0) {
          r.reason = "\\x00 would end the string early";
          return r;
        }
        // `\x41` gives 4 * 16 + 1 = 65, an 'A'. Exactly two digits are taken, so `\x414` is 'A'
        // followed by '4'.
        text.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default: r.reason = std::string("unknown escape \\") + e; return r;
    }
  }
  if (!closed) {
    r.reason = "text has no closing quote";
    return r;
  }
  while (i < line.size() && IsSpace(line[i])) ++i;
  if (i != line.size()) {
    r.reason = "unexpected characters after the closing quote";
    return r;
  }
  // Measured after decoding: `\x41` counts as one character, not four.
  if (text.size() > kMaxStringLength) {
    r.reason = "text longer than " + std::to_string(kMaxStringLength) + " characters";
    return r;
  }
  r.entry = true;
  r.value = {static_cast<uint16_t>(id), std::move(text)};
  return r;
}

}  // namespace

bool ParseStringTable(std::string_view content, const std::string& fileName, std::vector<StringEntry>& out,
                      std::string& error) {
  std::map<uint16_t, std::pair<std::string, size_t>> entries;  // id -> text, line
  size_t lineNo = 0;
  while (!content.empty()) {
    ++lineNo;
    const size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LineResult r = ParseLine(line);
    const std::string where = fileName + ":" + std::to_string(lineNo) + ": ";
    if (!r.reason.empty()) {
      error = where + r.reason;
      return false;
    }
    if (!r.entry) continue;
    // When the id is taken, try_emplace keeps the earlier entry, so `it` still holds the line of
    // the first definition for the message.
    auto [it, fresh] = entries.try_emplace(r.value.id, std::move(r.value.text), lineNo);
    if (!fresh) {
      error = where + "string id " + std::to_string(r.value.id) + " already defined on line " +
              std::to_string(it->second.second);
      return false;
    }
  }
  out.clear();
  for (auto& [id, entry] : entries) out.push_back({id, std::move(entry.first)});
  return true;
}

}  // namespace rc
