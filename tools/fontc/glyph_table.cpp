/*
 * Reads text glyph tables into rows of bits and derives the font's measures from them. Loading
 * takes in the whole file and passes it to a parser that goes line by line: header lines first,
 * then glyph blocks, with the current glyph held open until something ends it. Faults that one
 * line or glyph shows are reported on the way, while those that depend on the whole table wait for
 * a last pass. Messages are added to the caller's list and parsing goes on up to a limit; success
 * means the list did not grow.
 */
#include "tools/fontc/glyph_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace fontc {

namespace {

// Once the list holds this many messages, Run stops and skips the closing checks.
constexpr size_t kMaxErrors = 25;

// A carriage return is dropped at the end only, which lets files with CRLF line ends parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Cuts the first word off s and leaves the trimmed remainder there: "char 0x41 'A'" yields "char"
// and leaves "0x41 'A'". Without a further word s becomes empty.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view() : Trim(s.substr(end));
  return word;
}

// Decimal, 0x-hex or a quoted character.
std::optional<int> ParseNumber(std::string_view s) {
  if (s.size() == 3 && s.front() == '\'' && s.back() == '\'') return static_cast<unsigned char>(s[1]);
  int base = 10;
  // A bare "0x" is too short for this branch; it is read as decimal, stops at the x and fails
  // below.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  int value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  // The whole text must be used up, so "16px" is no number, and neither is a value too large for
  // int. A minus sign is accepted, which leaves negative values to the range checks.
  if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

std::string Hex(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", code);
  return buf;
}

// One character in UTF-8 (the tables' text), as its code point; Latin-1 above 7Fh is the
// Windows character set's A0h..FFh, so 'ö' names F6h.
std::optional<int> DecodeOne(std::string_view s) {
  if (s.size() == 1) return static_cast<unsigned char>(s[0]) < 0x80 ? std::optional<int>(s[0]) : std::nullopt;
  if (s.size() != 2) return std::nullopt;
  const auto lead = static_cast<unsigned char>(s[0]), trail = static_cast<unsigned char>(s[1]);
  // Leads below C2h would be overlong forms of ASCII. For 'ö', bytes C3h B6h, the result is 3 << 6
  // | 36h = F6h. Longer sequences were turned away above, so the caller reports them as more than
  // one character.
  if ((lead & 0xE0) != 0xC0 || (trail & 0xC0) != 0x80 || lead < 0xC2) return std::nullopt;
  return ((lead & 0x1F) << 6) | (trail & 0x3F);
}

bool IsRow(std::string_view s) { return !s.empty() && s.find_first_not_of("#.") == std::string_view::npos; }

// Serves a single Run: the seen flags and remembered positions are never reset, and the caller's
// objects are held by reference.
class Parser {
 public:
  Parser(const std::string& file, GlyphTable& out, std::vector<std::string>& errors)
      : file_(file), out_(out), errors_(errors) {}

  void Run(std::string_view text) {
    out_ = GlyphTable();
    // All 224 slots exist from the start, so At can index each valid code, and glyph_ can point
    // into the vector because it is not resized afterwards.
    out_.glyphs.assign(kGlyphCount, Glyph());
    int lineNo = 0;
    while (!text.empty()) {
      size_t nl = text.find('\n');
      std::string_view line = text.substr(0, nl);
      text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
      ++lineNo;
      Line(lineNo, line);
      if (errors_.size() >= kMaxErrors) return;
    }
    // The last glyph may lack a blank line after it. It must be closed before Finish, and a
    // shortage of rows is then reported one line past the end.
    CloseGlyph(lineNo + 1);
    Finish(lineNo);
  }

 private:
  void Error(int line, const std::string& message) {
    if (errors_.size() < kMaxErrors) errors_.push_back(file_ + ":" + std::to_string(line) + ": " + message);
  }

  void Line(int lineNo, std::string_view raw) {
    std::string_view line = Trim(raw);
    // Tested on the untrimmed line, so the semicolon counts in the first column only. A comment
    // does not end an open glyph.
    if (!raw.empty() && raw.front() == ';') return;
    if (line.empty()) {
      CloseGlyph(lineNo);
      return;
    }
    // Inside a glyph everything except a new char line is taken as a row, so a mistyped row such
    // as "#x" gets a message with its column rather than "unknown line".
    if (glyph_ && (IsRow(line) || line.substr(0, 5) != "char ")) {
      Row(lineNo, line);
      return;
    }
    if (glyph_) CloseGlyph(lineNo);
    std::string_view rest = line;
    std::string_view key = NextWord(rest);
    // With no glyph open, a line of pixels is a surplus one: it follows a blank line or a char
    // line that was refused.
    if (key == "char") {
      CharHeader(lineNo, rest);
    } else if (IsRow(line)) {
      Error(lineNo,
            "glyph row outside a glyph (more rows than the font's height " + std::to_string(out_.height) + "?)");
    } else {
      Header(lineNo, key, rest);
    }
  }

  void Header(int lineNo, std::string_view key, std::string_view value) {
    if (sawGlyph_) {
      Error(lineNo, "header line '" + std::string(key) + "' after the first glyph");
      return;
    }
    if (key == "font") {
      if (value.empty()) return Error(lineNo, "font needs a name");
      // The emitter puts the name between quotes in C++ source, and this set leaves out quotes and
      // backslashes. The cast is needed because isalnum is undefined for negative char values.
      for (char c : value)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-'))
          return Error(lineNo, "font name may hold letters, digits, spaces, '-' and '_' only");
      out_.name = std::string(value);
      haveName_ = true;
      return;
    }
    // Unlike the numeric lines, pitch may be absent, which means variable, or repeated, in which
    // case the last one counts.
    if (key == "pitch") {
      if (value == "fixed") out_.fixedPitch = true;
      else if (value == "variable") out_.fixedPitch = false;
      else Error(lineNo, "pitch must be 'fixed' or 'variable'");
      return;
    }
    std::optional<int> number = ParseNumber(value);
    // The numeric keys share the checks below through these two pointers. An unknown key is
    // reported before its value is judged.
    int* field = nullptr;
    bool* seen = nullptr;
    if (key == "height") field = &out_.height, seen = &haveHeight_;
    else if (key == "ascent") field = &out_.ascent, seen = &haveAscent_;
    else if (key == "internal-leading") field = &out_.internalLeading, seen = &haveLeading_;
    else if (key == "default-char") field = &out_.defaultChar, seen = &haveDefault_;
    else return Error(lineNo, "unknown line '" + std::string(key) + "'");
    if (!number) return Error(lineNo, std::string(key) + " needs a number, not '" + std::string(value) + "'");
    if (*seen) return Error(lineNo, "second '" + std::string(key) + "' line");
    if (key == "height" && (*number < 1 || *number > kMaxHeight))
      return Error(lineNo, "height must be 1.." + std::to_string(kMaxHeight));
    *field = *number;
    *seen = true;
    // Ascent, leading and default character are stored unchecked, as the height may still follow.
    // Their positions are kept so that Finish can point at the right line.
    if (key == "ascent") ascentLine_ = lineNo;
    if (key == "internal-leading") leadingLine_ = lineNo;
    if (key == "default-char") defaultLine_ = lineNo;
  }

  void CharHeader(int lineNo, std::string_view rest) {
    // Set before anything can fail, so even a refused char line ends the header section.
    sawGlyph_ = true;
    if (!haveHeight_) {
      Error(lineNo, "glyph before the 'height' line");
      haveHeight_ = true;  // report it once; the rows are then checked against no height
      out_.height = 0;
    }
    std::string_view codeText = NextWord(rest);
    std::optional<int> code = ParseNumber(codeText);
    if (!code) return Error(lineNo, "char needs a code such as 0x41, not '" + std::string(codeText) + "'");
    if (*code < kFirstChar || *code > kLastChar) return Error(lineNo, "char " + Hex(*code) + " is outside 0x20..0xFF");
    // The quoted character is optional, but it must agree with the code, which catches a block
    // copied without changing one of the two. Three bytes is the least: two quotes and one
    // character.
    if (!rest.empty()) {
      if (!(rest.size() >= 3 && rest.front() == '\'' && rest.back() == '\''))
        return Error(lineNo, "after the code only the quoted character may follow");
      std::string_view quoted = rest.substr(1, rest.size() - 2);
      std::optional<int> point = DecodeOne(quoted);
      if (!point) return Error(lineNo, "char " + Hex(*code) + " is quoted with more than one character");
      if (*point != *code)
        return Error(lineNo, "char " + Hex(*code) + " is quoted as '" + std::string(quoted) + "'");
    }
    Glyph& g = out_.glyphs[static_cast<size_t>(*code - kFirstChar)];
    // The first block wins; the repeated one is not opened.
    if (g.line != 0)
      return Error(lineNo, "duplicate glyph " + Hex(*code) + " (first at line " + std::to_string(g.line) + ")");
    // From here the glyph counts as present, so faulty rows do not also get it listed as missing.
    g.line = lineNo;
    glyph_ = &g;
    glyphCode_ = *code;
    rowError_ = false;
  }

  void Row(int lineNo, std::string_view row) {
    Glyph& g = *glyph_;
    // One message per glyph is enough: after the first row error its other rows are skipped, and
    // CloseGlyph does not complain about their number.
    if (rowError_) return;
    size_t bad = row.find_first_not_of("#.");
    if (bad != std::string_view::npos) {
      rowError_ = true;
      return Error(lineNo, "column " + std::to_string(bad + 1) + ": '" + std::string(1, row[bad]) + "' in glyph " +
                               Hex(glyphCode_) + " (rows hold '#' and '.' only)");
    }
    int width = static_cast<int>(row.size());
    if (width > kMaxWidth) {
      rowError_ = true;
      return Error(lineNo, "glyph " + Hex(glyphCode_) + " is " + std::to_string(width) + " wide, at most " +
                               std::to_string(kMaxWidth) + " allowed");
    }
    // The first row sets the width that the others must match.
    if (g.rows.empty()) {
      g.width = width;
    } else if (width != g.width) {
      rowError_ = true;
      return Error(lineNo, "row of " + std::to_string(width) + " pixels in glyph " + Hex(glyphCode_) +
                               " whose first row has " + std::to_string(g.width));
    }
    if (static_cast<int>(g.rows.size()) >= out_.height) {
      rowError_ = true;
      return Error(lineNo, "glyph " + Hex(glyphCode_) + " has more than " + std::to_string(out_.height) + " rows");
    }
    uint16_t bits = 0;
    // Column 0 goes to bit 15, so "#." becomes 0x8000 and ".#" 0x4000. The width check above keeps
    // the shift within 16 bits.
    for (int x = 0; x < width; ++x)
      if (row[static_cast<size_t>(x)] == '#') bits |= static_cast<uint16_t>(0x8000u >> x);
    g.rows.push_back(bits);
  }

  // A glyph ends at a blank line, the next header or the end of the file.
  void CloseGlyph(int lineNo) {
    // Blank lines between blocks or in the header arrive here with nothing open.
    if (!glyph_) return;
    if (!rowError_ && static_cast<int>(glyph_->rows.size()) != out_.height)
      Error(lineNo, "glyph " + Hex(glyphCode_) + " (line " + std::to_string(glyph_->line) + ") has " +
                        std::to_string(glyph_->rows.size()) + " row(s), the font's height is " +
                        std::to_string(out_.height));
    glyph_ = nullptr;
  }

  void Finish(int lastLine) {
    // An empty text has no lines, yet its messages need a position of at least 1.
    int end = lastLine < 1 ? 1 : lastLine;
    if (!haveName_) Error(1, "missing 'font' line");
    if (!haveHeight_) Error(1, "missing 'height' line");
    if (!haveAscent_) Error(1, "missing 'ascent' line");
    if (!haveLeading_) Error(1, "missing 'internal-leading' line");
    if (!haveDefault_) Error(1, "missing 'default-char' line");
    if (haveAscent_ && (out_.ascent < 1 || out_.ascent > out_.height))
      Error(ascentLine_, "ascent " + std::to_string(out_.ascent) + " is outside 1..height");
    if (haveLeading_ && (out_.internalLeading < 0 || out_.internalLeading >= out_.ascent))
      Error(leadingLine_, "internal-leading must be at least 0 and below the ascent");
    if (haveDefault_ && (out_.defaultChar < kFirstChar || out_.defaultChar > kLastChar))
      Error(defaultLine_, "default-char " + Hex(out_.defaultChar) + " is outside 0x20..0x7E");
    std::string missing;
    int missingCount = 0;
    for (int c = kFirstChar; c <= kLastRequired; ++c) {
      if (out_.At(c).line != 0) continue;
      // The message names the first twelve codes and counts them all; with 14 missing it ends in "
      // ...".
      if (++missingCount <= 12) missing.append(" ").append(Hex(c));
    }
    if (missingCount > 0)
      Error(end, std::to_string(missingCount) + " glyph(s) missing:" + missing + (missingCount > 12 ? " ..." : ""));
    // The space sets the width for a fixed pitch, so the comparison waits until the required
    // glyphs are all there. Optional ones are compared if present, and a width of 0 means no row
    // was accepted, so there is nothing to compare.
    if (out_.fixedPitch && missingCount == 0) {
      int width = out_.At(kFirstChar).width;
      for (int c = kFirstChar; c <= kLastChar; ++c)
        if (out_.Has(c) && out_.At(c).width != width && out_.At(c).width != 0)
          Error(out_.At(c).line, "glyph " + Hex(c) + " is " + std::to_string(out_.At(c).width) +
                                     " wide in a fixed-pitch font of width " + std::to_string(width));
    }
  }

  const std::string& file_;
  GlyphTable& out_;
  std::vector<std::string>& errors_;
  // Points into out_.glyphs while a block is open, null otherwise.
  Glyph* glyph_ = nullptr;
  int glyphCode_ = 0;
  bool rowError_ = false;
  bool sawGlyph_ = false;
  int ascentLine_ = 1, leadingLine_ = 1, defaultLine_ = 1;
  // Separate flags are needed because a value cannot show whether its line was there: 0 is a valid
  // internal leading.
  bool haveName_ = false, haveHeight_ = false, haveAscent_ = false, haveLeading_ = false, haveDefault_ = false;
};

}  // namespace

// Never below 7Eh, even when the table draws nothing higher.
int GlyphTable::LastChar() const {
  int last = kLastRequired;
  for (int c = kLastRequired + 1; c <= kLastChar; ++c)
    if (Has(c)) last = c;
  return last;
}

int GlyphTable::MaxWidth() const {
  int w = 0;
  for (const Glyph& g : glyphs) w = std::max(w, g.width);
  return w;
}

// Expects a filled table, since At does not check its index. Adding n / 2 rounds to nearest: over
// 27 glyphs a sum of 67 gives 2 and 68 gives 3.
int GlyphTable::AverageWidth() const {
  int sum = At(' ').width, n = 1;
  for (int c = 'a'; c <= 'z'; ++c, ++n) sum += At(c).width;
  return (sum + n / 2) / n;
}

bool ParseGlyphTable(std::string_view text, const std::string& file, GlyphTable& out,
                     std::vector<std::string>& errors) {
  // Comparing counts lets one list gather the messages of several tables without an earlier fault
  // failing this one.
  size_t before = errors.size();
  Parser(file, out, errors).Run(text);
  return errors.size() == before;
}

bool LoadGlyphTable(const std::string& path, GlyphTable& out, std::vector<std::string>& errors) {
  // Position 0 in the messages below marks a fault of the file as a whole; `out` is then left
  // untouched.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ":0: cannot read the file");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    errors.push_back(path + ":0: read error");
    return false;
  }
  return ParseGlyphTable(text.str(), path, out, errors);
}

}  // namespace fontc
