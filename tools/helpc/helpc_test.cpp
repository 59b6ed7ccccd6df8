/*
 * Pins the exact output of the help compiler's two stages: Markdown turned into an HTML body or an
 * error, and a body set into a whole page. The block and error cases are rows of input and wanted
 * text run through ConvertMarkdown in a loop, so a new case is one more row. Errors are compared
 * as complete messages with their line numbers, so new wording in the converter has to be matched
 * here.
 */
#include <gtest/gtest.h>

#include "tools/helpc/markdown.h"
#include "tools/helpc/page.h"

namespace {

using helpc::ConvertMarkdown;

// The HTML names share nothing with the Markdown names, so a right link can only come from this
// map.
const helpc::PageNames kPages = {{"contents.md", "index.html"}, {"options.md", "context-2.html"}};

// A page's Markdown and what it must give: its HTML body, or the error.
struct PageCase {
  const char* markdown;
  const char* want;
};

TEST(HelpMarkdown, BlocksBecomeTheirHtml) {
  // Each row starts with a level-1 heading, since a page without one is an error.
  const PageCase kCases[] = {
      {"# Title\n", "<h1 id=\"title\">Title</h1>\n"},
      {"# T\n## Two words\n### The *third*\n",
       "<h1 id=\"t\">T</h1>\n<h2 id=\"two-words\">Two words</h2>\n<h3 id=\"the-third\">The <em>third</em></h3>\n"},
      {"# T\nOne\nparagraph.\n\nAnother.\n", "<h1 id=\"t\">T</h1>\n<p>One paragraph.</p>\n<p>Another.</p>\n"},
      {"# T\nAn *emphasis\nover two lines*.\n", "<h1 id=\"t\">T</h1>\n<p>An <em>emphasis over two lines</em>.</p>\n"},
      {"# T\n- a\n  more of a\n- b\n", "<h1 id=\"t\">T</h1>\n<ul>\n<li>a more of a</li>\n<li>b</li>\n</ul>\n"},
      {"# T\n1. first\n2. second\n", "<h1 id=\"t\">T</h1>\n<ol>\n<li>first</li>\n<li>second</li>\n</ol>\n"},
      {"# T\n| Key | Default |\n|---|---|\n| `Test Seconds` | 2 |\n",
       "<h1 id=\"t\">T</h1>\n<table>\n<tr><th>Key</th><th>Default</th></tr>\n"
       "<tr><td><code>Test Seconds</code></td><td>2</td></tr>\n</table>\n"},
      {"# T\n```\na < b\n```\n", "<h1 id=\"t\">T</h1>\n<pre>a &lt; b\n</pre>\n"},
      {"# T\n**B** & <i> \\*x\\*\n", "<h1 id=\"t\">T</h1>\n<p><strong>B</strong> &amp; &lt;i&gt; *x*</p>\n"},
  };
  for (const auto& c : kCases) {
    const helpc::Converted r = ConvertMarkdown(c.markdown, kPages);
    EXPECT_EQ(r.error, "") << c.markdown;
    EXPECT_EQ(r.body, c.want) << c.markdown;
  }
}

TEST(HelpMarkdown, LinksToPagesTakeTheirHtmlNamesAndBrokenLinksAreErrors) {
  helpc::Converted r = ConvertMarkdown("# T\nSee [the options](options.md#tick-boxes) and [top](#t).\n", kPages);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.title, "T");
  EXPECT_EQ(r.body,
            "<h1 id=\"t\">T</h1>\n<p>See <a href=\"context-2.html#tick-boxes\">the options</a> and "
            "<a href=\"#t\">top</a>.</p>\n");
  r = ConvertMarkdown("# T\n\nSee [save](save.md).\n", kPages);
  EXPECT_EQ(r.error, "3: link to \"save.md\", which is not a page of this help file");
}

TEST(HelpMarkdown, MalformedPagesAreRefusedWithTheirLine) {
  // An unclosed code block is reported at its opening line, 3, not at the end of the text where
  // the fault is found.
  const PageCase kCases[] = {
      {"Text without a title\n", "1: a page starts with a level-1 heading"},
      {"# A\n# B\n", "2: a page has one level-1 heading"},
      {"# A\n| a | b |\n| c | d |\n", "2: a table's first row is followed by a |---| line"},
      {"# A\n| a | b |\n|---|---|\n| c |\n", "4: a table row has 1 cells, its heading 2"},
      {"# A\n\n```\ncode\n", "3: a code block is not closed"},
      {"# A\nan `open code\n", "2: a ` is not closed"},
      {"# A\nan **open strong\n", "2: a ** is not closed"},
      {"# A\nan *open emphasis\n", "2: a * is not closed"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ConvertMarkdown(c.markdown, kPages).error, c.want) << c.markdown;
}

TEST(HelpPage, NamesTheHelpFileAndLinksEveryOtherPage) {
  // The title has characters that need escaping, and the last argument matches the second list
  // entry, so that entry becomes bold text and the other a link.
  const std::string html =
      helpc::BuildPage("Kestrune Help", "Options <&>", "<p>x</p>\n",
                       {{"index.html", "Contents"}, {"context-2.html", "Options <&>"}}, "context-2.html");
  EXPECT_NE(html.find("<title>Options &lt;&amp;&gt; - Kestrune Help</title>"), std::string::npos);
  EXPECT_NE(html.find("<nav><a href=\"index.html\">Contents</a><strong>Options &lt;&amp;&gt;</strong></nav>"),
            std::string::npos);
  // The body goes in unescaped, as it is HTML already.
  EXPECT_NE(html.find("<p>x</p>\n</body>"), std::string::npos);
}

}  // namespace
