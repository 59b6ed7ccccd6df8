// Contact sheets: every picture of a program on one PNG, enlarged, with its name and size.
#pragma once

#include <string>
#include <vector>

#include "platform/pixels/surface.h"

namespace artgen {

struct SheetItem {
  std::string label;  // "NAME  w x h  b-bit"
  pixels::Surface pixels;
};

pixels::Surface ContactSheet(const std::string& title, const std::vector<SheetItem>& items);

}  // namespace artgen
