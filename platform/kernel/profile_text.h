// The text of a profile (INI) file: lookups and edits that keep every other byte as it was.
// Sections and keys compare without regard to ASCII case; a section named twice is read as one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kernel {

class ProfileText {
 public:
  explicit ProfileText(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }

  // The value of the first matching key, trimmed, with one pair of enclosing quotes removed.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::vector<std::string> Keys(std::string_view section) const;
  std::vector<std::string> Sections() const;

  // Edits; false when a name or value would break the file's lines (CR, LF, '=' in a key, ...).
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  void DeleteKey(std::string_view section, std::string_view key);
  void DeleteSection(std::string_view section);

 private:
  struct Line {
    size_t begin, end, next;  // text, end of text (before CR/LF), start of the next line
  };
  std::vector<Line> Lines() const;
  std::string_view TextOf(const Line& l) const { return std::string_view(text_).substr(l.begin, l.end - l.begin); }
  std::string_view LineEnd() const;
  // Calls visit(key, value) for each key line of `section`, in order, until it returns true.
  template <typename Visit>
  void ForEachKey(std::string_view section, Visit visit) const;

  std::string text_;
};

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace kernel
