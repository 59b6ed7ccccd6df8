// One HTML help page: the converted Markdown in a document with the help file's name, a bar
// of links to every page, and the style sheet built in, so that each page stands on its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace helpc {

// The pages in their order: HTML file name and title.
using PageList = std::vector<std::pair<std::string, std::string>>;

std::string BuildPage(const std::string& helpTitle, const std::string& pageTitle, const std::string& body,
                      const PageList& pages, const std::string& thisPage);

}  // namespace helpc
