/*
 * Turns a page's Markdown into HTML in one forward pass over its lines. Run calls Block, which
 * picks a handler from the start of the current line; the handler consumes its lines through the
 * shared index at_ and appends to out_. Text inside a block goes through Inline, which comes back
 * to itself for nested markup and asks Link for page names. The first fault stays in error_ and
 * ends the pass, so callers have to look at the error before they use the body, which may be
 * partial.
 */
#include "tools/helpc/markdown.h"

#include <cctype>
#include <vector>

namespace helpc {

namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "1. " and the like: the length of the marker, or 0.
size_t OrderedMarker(std::string_view s) {
  // Both the dot and the space must be there: "12. x" gives 4, while "12.x" and a bare "12." give
  // 0.
  size_t i = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i == 0 || i + 1 >= s.size() || s[i] != '.' || s[i + 1] != ' ') return 0;
  return i + 2;
}

// Holds views into the caller's text and a reference to the page names, so both have to outlive
// it.
class Converter {
 public:
  Converter(std::string_view text, const PageNames& pages) : pages_(pages) {
    size_t start = 0;
    // "a\n" gives "a" and a second, empty line. After the last line `start` is size + 1, which
    // ends the loop.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.emplace_back(line);
      start = end + 1;
    }
  }

  // Each call of Block has to advance at_ or set an error, or this loop would not end.
  Converted Run() {
    while (at_ < lines_.size() && error_.empty()) Block();
    return {title_, out_, error_};
  }

 private:
  void Fail(size_t line, const std::string& what) {
    // Keeps the first error when more follow. Lines count from 0 inside and from 1 in the message.
    if (error_.empty()) error_ = std::to_string(line + 1) + ": " + what;
  }

  void Block() {
    // Markers are looked for on the untrimmed line, so an indented "- " or "#" starts a paragraph,
    // not a list or a heading.
    const std::string_view line = lines_[at_];
    const std::string_view t = Trim(line);
    if (t.empty()) {
      ++at_;
    } else if (StartsWith(line, "```")) {
      CodeBlock();
    } else if (StartsWith(line, "#")) {
      Heading();
    } else if (StartsWith(line, "|")) {
      Table();
    } else if (StartsWith(line, "- ")) {
      List(false);
    } else if (OrderedMarker(line)) {
      List(true);
    } else {
      Paragraph();
    }
  }

  void Heading() {
    std::string_view line = lines_[at_];
    size_t level = 0;
    while (level < line.size() && line[level] == '#') ++level;
    // Refuses "##### x", "#x" and a bare "#".
    if (level > 4 || level >= line.size() || line[level] != ' ') {
      Fail(at_, "a heading is one to four '#' and a space");
      return;
    }
    const std::string_view text = Trim(line.substr(level + 1));
    if (level == 1) {
      if (!title_.empty()) Fail(at_, "a page has one level-1 heading");
      title_ = std::string(text);
    }
    const char digit = static_cast<char>('0' + level);
    out_.append("<h").append(1, digit).append(" id=\"").append(Slug(text)).append("\">");
    out_.append(Inline(text, at_)).append("</h").append(1, digit).append(">\n");
    ++at_;
  }

  // The stops are the same tests that Block makes, so a line sent here is always consumed; a stop
  // that Block did not know would leave at_ in place and loop for ever. The lines are joined
  // before Inline sees them, so emphasis may cross a line break, and a fault in it names the
  // paragraph's first line.
  void Paragraph() {
    const size_t first = at_;
    std::string text;
    while (at_ < lines_.size()) {
      const std::string_view line = lines_[at_];
      const std::string_view t = Trim(line);
      if (t.empty() || StartsWith(line, "#") || StartsWith(line, "|") || StartsWith(line, "- ") ||
          StartsWith(line, "```") || OrderedMarker(line))
        break;
      if (!text.empty()) text += ' ';
      text += t;
      ++at_;
    }
    out_ += "<p>" + Inline(text, first) + "</p>\n";
  }

  // Items start with "- " or "N. "; lines indented by two or more spaces continue the item.
  void List(bool ordered) {
    out_ += ordered ? "<ol>\n" : "<ul>\n";
    while (at_ < lines_.size()) {
      const std::string_view line = lines_[at_];
      // For "12. x" the marker is 4, for "- x" it is 2. A blank line ends the list, so items
      // parted by one become separate lists. The source's own numbers are dropped.
      const size_t marker = ordered ? OrderedMarker(line) : (StartsWith(line, "- ") ? 2 : 0);
      if (!marker) break;
      const size_t first = at_;
      std::string item(Trim(line.substr(marker)));
      ++at_;
      while (at_ < lines_.size() && StartsWith(lines_[at_], "  ") && !Trim(lines_[at_]).empty()) {
        item += ' ';
        item += Trim(lines_[at_]);
        ++at_;
      }
      out_ += "<li>" + Inline(item, first) + "</li>\n";
    }
    out_ += ordered ? "</ol>\n" : "</ul>\n";
  }

  // "| a | b |" loses its outer bars and gives "a" and "b". A bar after a backslash does not
  // split; the backslash stays in the cell, where Inline takes it as an escape. The loop runs one
  // step past the end to close the last cell.
  static std::vector<std::string_view> Cells(std::string_view line) {
    line = Trim(line);
    if (StartsWith(line, "|")) line.remove_prefix(1);
    if (!line.empty() && line.back() == '|') line.remove_suffix(1);
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
      if (i == line.size() || (line[i] == '|' && (i == 0 || line[i - 1] != '\\'))) {
        cells.push_back(Trim(line.substr(start, i - start)));
        start = i + 1;
      }
    }
    return cells;
  }

  void Table() {
    const size_t head = at_;
    // Only the start of the second line is tested; the column count comes from the heading row.
    if (at_ + 1 >= lines_.size() || !StartsWith(Trim(lines_[at_ + 1]), "|-")) {
      Fail(at_, "a table's first row is followed by a |---| line");
      return;
    }
    const std::vector<std::string_view> titles = Cells(lines_[head]);
    out_ += "<table>\n<tr>";
    for (std::string_view c : titles) out_ += "<th>" + Inline(c, head) + "</th>";
    out_ += "</tr>\n";
    at_ += 2;
    while (at_ < lines_.size() && StartsWith(lines_[at_], "|")) {
      const std::vector<std::string_view> cells = Cells(lines_[at_]);
      if (cells.size() != titles.size()) {
        Fail(at_, "a table row has " + std::to_string(cells.size()) + " cells, its heading " +
                      std::to_string(titles.size()));
        return;
      }
      out_ += "<tr>";
      for (std::string_view c : cells) out_ += "<td>" + Inline(c, at_) + "</td>";
      out_ += "</tr>\n";
      ++at_;
    }
    out_ += "</table>\n";
  }

  void CodeBlock() {
    const size_t open = at_++;
    out_ += "<pre>";
    while (at_ < lines_.size() && !StartsWith(lines_[at_], "```")) {
      out_ += Escape(lines_[at_]) + "\n";
      ++at_;
    }
    if (at_ >= lines_.size()) {
      Fail(open, "a code block is not closed");
      return;
    }
    ++at_;
    out_ += "</pre>\n";
  }

  // A target starting with '#' stays as it is; otherwise the part before '#' has to be in the map.
  // With options.md mapped to context-2.html, "options.md#x" gives "context-2.html#x". A web
  // address is refused too, as it is no page name.
  std::string Link(std::string_view target, size_t line) {
    if (StartsWith(target, "#")) return std::string(target);
    const size_t hash = target.find('#');
    const std::string file(target.substr(0, hash));
    const auto found = pages_.find(file);
    if (found == pages_.end()) {
      Fail(line, "link to \"" + file + "\", which is not a page of this help file");
      return "";
    }
    return found->second + (hash == std::string_view::npos ? "" : std::string(target.substr(hash)));
  }

  // The span that opens with `mark` at s[i], up to the next `mark`, as the element `tag`: code
  // as it stands, emphasis with the markup inside it. False when it is not closed.
  bool Span(std::string_view s, size_t& i, std::string_view mark, const char* tag, bool nested, size_t line,
            std::string& out) {
    const size_t from = i + mark.size();
    const size_t end = s.find(mark, from);
    // On failure `i` stays where it was, so the caller has to return; going on would meet the same
    // mark again.
    if (end == std::string_view::npos) {
      Fail(line, "a " + std::string(mark) + " is not closed");
      return false;
    }
    const std::string_view inner = s.substr(from, end - from);
    const std::string body = nested ? Inline(inner, line) : Escape(inner);
    out.append("<").append(tag).append(">").append(body).append("</").append(tag).append(">");
    i = end + mark.size();
    return true;
  }

  std::string Inline(std::string_view s, size_t line) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
      const char c = s[i];
      // A backslash before punctuation makes that character literal, though still escaped for
      // HTML. Before a letter, as in "C:\Dir", the backslash is kept.
      if (c == '\\' && i + 1 < s.size() && std::ispunct(static_cast<unsigned char>(s[i + 1]))) {
        out += Escape(s.substr(i + 1, 1));
        i += 2;
      } else if (c == '`') {
        if (!Span(s, i, "`", "code", false, line, out)) return out;
      } else if (c == '*' && i + 1 < s.size() && s[i + 1] == '*') {
        // Two stars are tried before one; otherwise the pair would read as an empty emphasis.
        if (!Span(s, i, "**", "strong", true, line, out)) return out;
      } else if (c == '*') {
        if (!Span(s, i, "*", "em", true, line, out)) return out;
      } else if (c == '[') {
        const size_t close = s.find("](", i);
        const size_t end = close == std::string_view::npos ? close : s.find(')', close);
        if (end == std::string_view::npos) {
          out += "[";
          ++i;
          continue;
        }
        const std::string href = Link(s.substr(close + 2, end - close - 2), line);
        out += "<a href=\"" + Escape(href) + "\">" + Inline(s.substr(i + 1, close - i - 1), line) + "</a>";
        i = end + 1;
      } else {
        out += Escape(s.substr(i, 1));
        ++i;
      }
    }
    return out;
  }

  const PageNames& pages_;
  std::vector<std::string_view> lines_;
  size_t at_ = 0;
  std::string title_;
  std::string out_;
  std::string error_;
};

}  // namespace

Converted ConvertMarkdown(std::string_view markdown, const PageNames& pages) {
  Converted result = Converter(markdown, pages).Run();
  if (result.error.empty() && result.title.empty()) result.error = "1: a page starts with a level-1 heading";
  return result;
}

// The quote is escaped because results also go inside double-quoted attributes. Bytes of UTF-8
// characters pass through unchanged.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A run of other characters only sets `dash`; the '-' is written before the next letter or digit,
// so none leads or ends the result: "The *third*" gives "the-third". The casts are needed because
// isalnum takes no negative char values.
std::string Slug(std::string_view heading) {
  std::string out;
  bool dash = false;
  for (char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (dash && !out.empty()) out += '-';
      dash = false;
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      dash = true;
    }
  }
  return out;
}

}  // namespace helpc
