/*
 * Finds and edits entries of an INI text held in one string. Lines() cuts text_ into byte ranges,
 * SectionName and KeyOf classify them, and lookups and edits walk them in file order with a flag
 * that tells whether the current line lies in the wanted section. Ranges and views refer to text_
 * and go stale when it changes, so Set returns right after its change, and the deletions collect
 * the kept lines in a new string and move it in at the end.
 */
#include "platform/kernel/profile_text.h"

namespace kernel {
namespace {

// Only ASCII letters change, so bytes from 0x80 up compare exactly, whatever the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Gives a view into the same characters, not a copy; a string of blanks becomes empty.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "[name]" -> name; a line that is no section header gives nullopt.
std::optional<std::string_view> SectionName(std::string_view line) {
  // Without a closing bracket the rest of the line is the name, so "[S" gives "S". "[]" gives an
  // empty name, which still counts as a header and ends the section before it.
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  size_t close = line.find(']');
  if (close != std::string_view::npos) line = line.substr(0, close);
  return Trim(line);
}

struct KeyLine {
  std::string_view key, value;
};

std::optional<KeyLine> KeyOf(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  // The first '=' divides the line: "a=b=c" has the key "a" and the value "b=c". "=x" gives an
  // empty key, which Keys leaves out.
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

bool Breaks(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// "A=1\r\nB=2" gives {0, 3, 5} and {5, 8, 8}. A last line that stops without CR or LF has end
// equal to next, which Set relies on when it appends.
std::vector<ProfileText::Line> ProfileText::Lines() const {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text_.size()) {
    size_t nl = text_.find('\n', pos);
    size_t next = nl == std::string::npos ? text_.size() : nl + 1;
    size_t end = nl == std::string::npos ? text_.size() : nl;
    if (end > pos && text_[end - 1] == '\r') --end;
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

// The first line alone decides for the whole text; a text without any LF gets CR LF.
std::string_view ProfileText::LineEnd() const {
  size_t nl = text_.find('\n');
  if (nl != std::string::npos && (nl == 0 || text_[nl - 1] != '\r')) return "\n";
  return "\r\n";
}

template <typename Visit>
void ProfileText::ForEachKey(std::string_view section, Visit visit) const {
  section = Trim(section);
  // Keys before the first header belong to no section. Each header sets the flag anew, which is
  // how a repeated section is read as one.
  bool in = false;
  for (const Line& l : Lines()) {
    std::string_view t = TextOf(l);
    if (auto s = SectionName(t)) {
      in = EqualsNoCase(*s, section);
      continue;
    }
    if (!in) continue;
    if (auto k = KeyOf(t); k && visit(k->key, k->value)) return;
  }
}

// nullopt means that the key is missing, while "Empty=" gives an empty string.
std::optional<std::string> ProfileText::Value(std::string_view section, std::string_view key) const {
  key = Trim(key);
  std::optional<std::string> found;
  ForEachKey(section, [&](std::string_view k, std::string_view v) {
    if (!EqualsNoCase(k, key)) return false;
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    found = std::string(v);
    return true;
  });
  return found;
}

std::vector<std::string> ProfileText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  ForEachKey(section, [&](std::string_view k, std::string_view) {
    // Returning false lets the walk go on to the end. Of names that differ only in case, the first
    // spelling is kept.
    if (k.empty()) return false;
    bool seen = false;
    for (const auto& have : keys) seen = seen || EqualsNoCase(have, k);
    if (!seen) keys.emplace_back(k);
    return false;
  });
  return keys;
}

std::vector<std::string> ProfileText::Sections() const {
  std::vector<std::string> names;
  for (const Line& l : Lines()) {
    auto s = SectionName(TextOf(l));
    if (!s) continue;
    bool seen = false;
    for (const auto& have : names) seen = seen || EqualsNoCase(have, *s);
    if (!seen) names.emplace_back(*s);
  }
  return names;
}

bool ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  value = Trim(value);
  // All checks come before the first change, so a refused call leaves the text as it was.
  if (section.empty() || key.empty() || Breaks(section) || section.find(']') != std::string_view::npos || Breaks(key) ||
      key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[' || Breaks(value))
    return false;
  std::string_view eol = LineEnd();
  std::string entry(key);
  entry += '=';
  entry += value;

  bool in = false, inFirst = false, seenFirst = false;
  std::optional<Line> last;  // last non-blank line of the section's first occurrence
  for (const Line& l : Lines()) {
    std::string_view t = TextOf(l);
    if (auto s = SectionName(t)) {
      in = EqualsNoCase(*s, section);
      inFirst = in && !seenFirst;
      if (inFirst) {
        seenFirst = true;
        last = l;
      }
      continue;
    }
    if (!in) continue;
    if (auto k = KeyOf(t); k && EqualsNoCase(k->key, key)) {
      // The key keeps the spelling of the file. It is a view into text_, so it has to be copied
      // before the replacement below.
      std::string line(k->key);
      line += '=';
      line += value;
      // The range stops before CR and LF, so the line keeps its own line end.
      text_.replace(l.begin, l.end - l.begin, line);
      return true;
    }
    // Blank lines do not count, so a new key goes above the gap that separates this section from
    // the next.
    if (inFirst && !Trim(t).empty()) last = l;
  }
  if (last) {
    // After the section's last line; that line may be the file's last, without a line end.
    size_t at = last->next;
    std::string insert;
    if (at == last->end) insert += eol;
    insert += entry;
    insert += eol;
    text_.insert(at, insert);
    return true;
  }
  // A new section follows the file's last line directly, as Windows' writer puts it: no blank
  // line is added (blank lines already in the file stay as they are).
  if (!text_.empty() && text_.back() != '\n') text_ += eol;
  text_ += '[';
  text_ += section;
  text_ += ']';
  text_ += eol;
  text_ += entry;
  text_ += eol;
  return true;
}

// Drops each matching line in all occurrences of the section, whereas Set changes just the first
// match.
void ProfileText::DeleteKey(std::string_view section, std::string_view key) {
  std::vector<Line> lines = Lines();
  bool in = false;
  std::string out;
  out.reserve(text_.size());
  for (const Line& l : lines) {
    std::string_view t = TextOf(l);
    if (auto s = SectionName(t)) in = EqualsNoCase(*s, Trim(section));
    else if (in) {
      auto k = KeyOf(t);
      if (k && EqualsNoCase(k->key, Trim(key))) continue;
    }
    out.append(text_, l.begin, l.next - l.begin);
  }
  text_ = std::move(out);
}

void ProfileText::DeleteSection(std::string_view section) {
  bool in = false;
  std::string out;
  out.reserve(text_.size());
  for (const Line& l : Lines()) {
    // The flag is set before the line is copied, so the header goes together with its section,
    // comments and blank lines included. Text above the first header stays.
    if (auto s = SectionName(TextOf(l))) in = EqualsNoCase(*s, Trim(section));
    if (!in) out.append(text_, l.begin, l.next - l.begin);
  }
  text_ = std::move(out);
}

}  // namespace kernel
