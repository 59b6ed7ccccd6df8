/*
 * Parses input scripts into ScriptLine records and reports the first error with script name and
 * line number. Text is cut at newlines, and each line is trimmed, its command matched without
 * regard to case and its arguments checked before a record is appended. Errors travel upwards as
 * strings, empty meaning success, and the position prefix is added in one place above the line
 * parser. Screen bounds are a separate check, to be made after parsing, because the parser is not
 * told the screen's size.
 */
#include "platform/display/script.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/display/event.h"
#include "platform/text/windows_text.h"

namespace display {

namespace {

// Folds A to Z alone, independent of the locale; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// The words are views into `s`, so its text must outlive them. Runs of blanks count as one
// separator.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !IsBlank(s[j])) ++j;
    // Trailing blanks bring i to the end with j equal to it; without this test they would add an
    // empty word.
    if (j > i) w.push_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

// `out` is written on success alone. The limit is inclusive.
bool ParseNumber(std::string_view s, uint32_t limit, uint32_t& out) {
  // Ten digits always fit the 64-bit value below, so the limit is compared with the true number:
  // 4294967297 is refused instead of wrapping to 1.
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  uint64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || v > limit) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// `ch` is the character that goes with the key press, or 0 for keys such as the arrows that
// produce none.
struct NamedKey {
  const char* name;
  uint16_t key;
  uint16_t ch;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", VK_RETURN, 0x0D}, {"Escape", VK_ESCAPE, 0x1B}, {"Tab", VK_TAB, 0x09},    {"Backspace", VK_BACK, 0x08},
    {"Delete", VK_DELETE, 0},   {"Insert", VK_INSERT, 0},    {"Left", VK_LEFT, 0},     {"Right", VK_RIGHT, 0},
    {"Up", VK_UP, 0},           {"Down", VK_DOWN, 0},        {"Home", VK_HOME, 0},     {"End", VK_END, 0},
    {"PageUp", VK_PRIOR, 0},    {"PageDown", VK_NEXT, 0},    {"Space", VK_SPACE, ' '},
};

// "line N: message" for one line; empty when the line is good.
std::string ParseLine(std::string_view raw, int32_t number, std::vector<ScriptLine>& out) {
  std::string_view s = TrimLeft(raw);
  // Only trailing CR/blanks are dropped for commands; `type` keeps its own trailing blanks.
  std::string_view trimmed = TrimRight(s);
  // Such lines add no record, but the caller has already counted them, so later line numbers still
  // match the file.
  if (trimmed.empty() || trimmed.front() == '#') return {};
  // Stopping at a CR as well lets "quit\r" from a CRLF file match "quit".
  size_t cmdEnd = 0;
  while (cmdEnd < s.size() && !IsBlank(s[cmdEnd]) && s[cmdEnd] != '\r') ++cmdEnd;
  std::string_view cmd = s.substr(0, cmdEnd);
  // The command holds no blank or CR, so right trimming cannot cut into it and cmdEnd never
  // exceeds the trimmed length, which substr requires.
  auto args = Words(trimmed.substr(cmdEnd));

  ScriptLine l;
  l.line = number;
  // Must pass before args is indexed: the branches return on its message, so args[0] and args[1]
  // exist where they are read.
  auto want = [&](size_t n, const char* usage) -> std::string {
    if (args.size() != n) return std::string("usage: ") + usage;
    return {};
  };
  std::string err;
  if (EqualsNoCase(cmd, "wait")) {
    l.command = ScriptCommand::Wait;
    if (!(err = want(1, "wait MS")).empty()) return err;
    if (!ParseNumber(args[0], kMaxScriptWaitMs, l.ms))
      return "wait needs milliseconds from 0 to " + std::to_string(kMaxScriptWaitMs) + ", not \"" +
             std::string(args[0]) + "\"";
  } else if (EqualsNoCase(cmd, "move") || EqualsNoCase(cmd, "click") || EqualsNoCase(cmd, "rclick") ||
             EqualsNoCase(cmd, "dblclick")) {
    l.command = EqualsNoCase(cmd, "move")     ? ScriptCommand::Move
                : EqualsNoCase(cmd, "click")  ? ScriptCommand::Click
                : EqualsNoCase(cmd, "rclick") ? ScriptCommand::RightClick
                                              : ScriptCommand::DoubleClick;
    std::string usage = std::string(cmd) + " X Y";
    if (!(err = want(2, usage.c_str())).empty()) return err;
    uint32_t x = 0, y = 0;
    // Negative numbers fail the digit check. 32767 is just the upper limit of the syntax;
    // CheckScriptFits compares the point with the actual screen.
    if (!ParseNumber(args[0], 32767, x) || !ParseNumber(args[1], 32767, y))
      return std::string(cmd) + " needs two whole numbers from 0, not \"" + std::string(args[0]) + " " +
             std::string(args[1]) + "\"";
    l.x = static_cast<int32_t>(x);
    l.y = static_cast<int32_t>(y);
  } else if (EqualsNoCase(cmd, "key")) {
    l.command = ScriptCommand::Key;
    if (!(err = want(1, "key NAME")).empty()) return err;
    if (!KeyFromName(args[0], l.key, l.ch)) return "unknown key \"" + std::string(args[0]) + "\"";
  } else if (EqualsNoCase(cmd, "type")) {
    l.command = ScriptCommand::Type;
    // The rest of the line after one separating blank, as it stands (a CR of CRLF files dropped).
    std::string_view text = s.substr(cmdEnd);
    // One blank goes and further ones are typed: "type" followed by two blanks and "hi" types a
    // blank, then "hi".
    if (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    if (text.empty()) return "usage: type TEXT";
    // Converted while parsing, so a character that cannot be typed is reported with its line
    // before anything is played.
    if (wintext::Unconvertible why; !wintext::WindowsFromUtf8(text, l.text, why))
      return why.malformed ? "text is not valid UTF-8" : "character " + why.Name() + " cannot be typed";
  } else if (EqualsNoCase(cmd, "shot")) {
    l.command = ScriptCommand::Shot;
    // Taken from the line and not from args, so a file name may contain blanks, as in "shot my
    // screen.png".
    std::string_view file = TrimLeft(trimmed.substr(cmdEnd));
    if (file.empty()) return "usage: shot FILE.png";
    if (file.size() < 5 || !EqualsNoCase(file.substr(file.size() - 4), ".png"))
      return "shot writes a PNG file: the name must end in .png";
    l.text = std::string(file);
  } else if (EqualsNoCase(cmd, "waitfile")) {
    l.command = ScriptCommand::WaitFile;
    std::string_view file = TrimLeft(trimmed.substr(cmdEnd));
    if (file.empty()) return "usage: waitfile FILE";
    l.text = std::string(file);
  } else if (EqualsNoCase(cmd, "quit")) {
    l.command = ScriptCommand::Quit;
    if (!(err = want(0, "quit")).empty()) return err;
  } else {
    return "unknown command \"" + std::string(cmd) +
           "\" (wait, move, click, rclick, dblclick, key, type, shot, waitfile, quit)";
  }
  // Tested last, after blank lines and comments have returned, so these may still follow quit. A
  // faulty line after quit reports its own error first.
  if (!out.empty() && out.back().command == ScriptCommand::Quit)
    return "nothing can follow quit (line " + std::to_string(out.back().line) + ")";
  out.push_back(std::move(l));
  return {};
}

}  // namespace

// Tries the named keys, then single letters and digits, then F1 to F12. A lone "F" is the letter,
// since the one-character case returns before function keys are considered. `key` and `ch` stay
// unchanged when the name is unknown.
bool KeyFromName(std::string_view name, uint16_t& key, uint16_t& ch) {
  for (const auto& k : kNamedKeys)
    if (EqualsNoCase(name, k.name)) {
      key = k.key;
      ch = k.ch;
      return true;
    }
  if (name.size() == 1) {
    char c = name[0];
    // "A" and "a" therefore give the same key and the character 'a'; capitals need the type
    // command.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      key = VirtualKeyForChar(static_cast<uint16_t>(c));
      ch = static_cast<uint16_t>(c);
      return true;
    }
    return false;
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    uint32_t n = 0;
    // "F5" gives VK_F1 + 5 - 1, which is VK_F5. The test for '0' refuses "F05", which would
    // otherwise parse as 5.
    if (ParseNumber(name.substr(1), 12, n) && n >= 1 && name[1] != '0') {
      key = static_cast<uint16_t>(VK_F1 + n - 1);
      ch = 0;
      return true;
    }
  }
  return false;
}

std::string ParseScript(std::string_view text, std::string_view name, Script& out) {
  Script s;
  s.name = std::string(name);
  int32_t number = 0;
  size_t pos = 0;
  // pos may equal the size: after a final newline, or for empty text, one more empty line is
  // parsed and ignored. The missing newline then ends the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    ++number;
    if (line.find('\0') != std::string_view::npos)
      return std::string(name) + ":" + std::to_string(number) + ": the line holds a NUL byte";
    std::string err = ParseLine(line, number, s.lines);
    if (!err.empty()) return std::string(name) + ":" + std::to_string(number) + ": " + err;
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  // Reached when all lines are good; after an error the caller's script is as it was.
  out = std::move(s);
  return {};
}

std::string LoadScript(const std::string& path, Script& out) {
  // Binary mode passes the bytes on as stored; the line parser deals with the CR of CRLF files.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the script " + path + ": " + std::strerror(errno);
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return "cannot read the script " + path;
  return ParseScript(buf.str(), path, out);
}

std::string CheckScriptFits(const Script& script, int32_t width, int32_t height) {
  for (const auto& l : script.lines) {
    bool point = l.command == ScriptCommand::Move || l.command == ScriptCommand::Click ||
                 l.command == ScriptCommand::RightClick || l.command == ScriptCommand::DoubleClick;
    // Width and height are exclusive, so 639,479 is the last point on a 640x480 screen. Parsed
    // coordinates are never negative, which is why there is no lower check.
    if (point && (l.x >= width || l.y >= height))
      return script.name + ":" + std::to_string(l.line) + ": the point " + std::to_string(l.x) + "," +
             std::to_string(l.y) + " lies outside the " + std::to_string(width) + "x" + std::to_string(height) +
             " screen";
  }
  return {};
}

}  // namespace display
