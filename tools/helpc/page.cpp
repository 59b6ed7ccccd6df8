/*
 * Builds a whole page as one string: head with style sheet, navigation bar, then body. Titles and
 * file names are taken as plain text and escaped here, while `body` is taken as HTML and goes in
 * as it stands, so its text has to be escaped beforehand.
 */
#include "tools/helpc/page.h"

#include "tools/helpc/markdown.h"

namespace helpc {

namespace {

// Goes into the style element unescaped, so it must not contain that element's closing tag.
constexpr const char* kStyle =
    "body{font-family:sans-serif;max-width:46em;margin:0 auto;padding:0 1em 2em;line-height:1.45;"
    "color:#000;background:#fff}"
    "nav{background:#c0c0c0;border:2px solid;border-color:#fff #808080 #808080 #fff;padding:.4em .6em;"
    "margin:.8em 0 1.2em}"
    "nav a{margin-right:1em;color:#000080}nav strong{margin-right:1em}"
    "h1{color:#000080;border-bottom:2px solid #808080;padding-bottom:.2em}"
    "h2{color:#000080;margin-top:1.6em}h3{margin-top:1.3em}"
    "table{border-collapse:collapse;margin:.6em 0}"
    "th,td{border:1px solid #808080;padding:.25em .5em;text-align:left;vertical-align:top}"
    "th{background:#c0c0c0}code,pre{font-family:monospace;background:#f0f0f0}"
    "pre{padding:.5em;overflow-x:auto}";

}  // namespace

std::string BuildPage(const std::string& helpTitle, const std::string& pageTitle, const std::string& body,
                      const PageList& pages, const std::string& thisPage) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                     Escape(pageTitle) + " - " + Escape(helpTitle) + "</title>\n<style>" + kStyle +
                     "</style>\n</head>\n<body>\n<nav>";
  for (const auto& [file, title] : pages) {
    // The current page is found by its file name, so thisPage has to be spelled as in the list;
    // without a match each entry becomes a link.
    if (file == thisPage) {
      html += "<strong>" + Escape(title) + "</strong>";
    } else {
      html += "<a href=\"" + Escape(file) + "\">" + Escape(title) + "</a>";
    }
  }
  html += "</nav>\n" + body + "</body>\n</html>\n";
  return html;
}

}  // namespace helpc
