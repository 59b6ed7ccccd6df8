// GDI draws in the pixel geometry every layer shares.
#pragma once

#include "platform/pixels/geometry.h"

namespace gdi {

using pixels::Point;
using pixels::Rect;

}  // namespace gdi
