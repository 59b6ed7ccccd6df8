// The resource compiler's work: read a program's resource folder, emit the C++ source that
// holds its bitmaps and strings and registers them with the layer at start-up.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixels/bmp.h"
#include "tools/rc/string_table.h"

namespace rc {

struct NamedBitmap {
  std::string name;  // upper case
  pixels::BmpImage image;
};

struct ResourceFolder {
  std::vector<NamedBitmap> bitmaps;  // sorted by name
  std::vector<StringEntry> strings;  // sorted by id
};

// Reads every NAME.bmp (any case of the extension) and strings.txt in `folder`; other files
// are not resources and are left alone. A missing folder holds no resources (an empty folder
// cannot be kept in version control). False with "path: reason" or "path:line: reason" in
// `error` on any fault.
bool ReadResourceFolder(const std::filesystem::path& folder, ResourceFolder& out, std::string& error);

// The C++ source for `program`'s resources.
std::string GenerateSource(std::string_view program, const ResourceFolder& resources);

}  // namespace rc
