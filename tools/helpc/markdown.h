// The Markdown the help pages are written in, turned into HTML: headings, paragraphs, lists,
// tables, code blocks, and inline code, emphasis and links. Links to another page's .md file
// become links to that page's HTML name; a link to a page not in the set is an error, so a
// broken link stops the build.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace helpc {

// Markdown file name -> HTML file name of every page in the help file.
using PageNames = std::map<std::string, std::string>;

struct Converted {
  std::string title;  // the text of the first level-1 heading
  std::string body;   // HTML of the page's content
  std::string error;  // empty, or "LINE: what is wrong"
};

Converted ConvertMarkdown(std::string_view markdown, const PageNames& pages);

// Text for HTML: &, <, > and " escaped.
std::string Escape(std::string_view text);

// A heading's anchor: lower-case letters and digits, other runs as one '-'.
std::string Slug(std::string_view heading);

}  // namespace helpc
