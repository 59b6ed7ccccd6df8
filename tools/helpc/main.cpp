// helpc OUTPUT_FOLDER TITLE SOURCE_FOLDER PAGE.html=SOURCE.md ...: builds one help file, a
// folder of HTML pages, from Markdown sources. The first page is the contents. Any fault is
// reported on stderr and fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pixels/file_write.h"
#include "tools/helpc/markdown.h"
#include "tools/helpc/page.h"

// Works in three passes: read each source and record its HTML name, convert them all, then write
// them all. A page may link to one named later, so the name map has to be complete before the
// first conversion, and each page's bar needs the titles that conversion yields. A fault in a
// source therefore ends the run before a page is written. The exit status is 2 for wrong arguments
// and 1 for other faults.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER TITLE SOURCE_FOLDER PAGE.html=SOURCE.md ...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path output = argv[1];
  const std::string helpTitle = argv[2];
  const std::filesystem::path sources = argv[3];

  struct Page {
    std::string html, source, text;
    helpc::Converted converted;
  };
  std::vector<Page> pages;
  helpc::PageNames names;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    // Refuses "=a.md" and "a.html=" as well as an argument with no '='.
    if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) {
      std::fprintf(stderr, "%s: error: \"%s\" is not PAGE.html=SOURCE.md\n", argv[0], arg.c_str());
      return 2;
    }
    Page p;
    p.html = arg.substr(0, eq);
    p.source = arg.substr(eq + 1);
    std::ifstream in(sources / p.source, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: error: %s: cannot read\n", argv[0], (sources / p.source).c_str());
      return 1;
    }
    p.text.assign(std::istreambuf_iterator<char>(in), {});
    // The key is the source name as given on the command line, so links have to spell it the same
    // way.
    names[p.source] = p.html;
    pages.push_back(std::move(p));
  }

  helpc::PageList list;
  for (Page& p : pages) {
    p.converted = helpc::ConvertMarkdown(p.text, names);
    if (!p.converted.error.empty()) {
      // "3: link to ..." is split at its first ": ", so the message reads "path:3: error: link to
      // ...".
      const std::string& e = p.converted.error;
      const size_t colon = e.find(": ");
      std::fprintf(stderr, "%s:%s: error: %s\n", (sources / p.source).c_str(), e.substr(0, colon).c_str(),
                   e.substr(colon + 2).c_str());
      return 1;
    }
    list.emplace_back(p.html, p.converted.title);
  }

  std::error_code ec;
  // A folder that could not be made shows up below as a failed write.
  std::filesystem::create_directories(output, ec);
  for (const Page& p : pages) {
    const std::string html = helpc::BuildPage(helpTitle, p.converted.title, p.converted.body, list, p.html);
    std::string error;
    if (!pixels::WriteFileAtomically(output / p.html, html, &error)) {
      std::fprintf(stderr, "%s: error: %s: %s\n", argv[0], (output / p.html).c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
