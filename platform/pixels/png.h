// PNG files of surfaces: screenshots, specimens, contact sheets.
#pragma once

#include <string>

#include "platform/pixels/surface.h"

namespace pixels {

// Writes an 8-bit RGB PNG, atomically (temporary file, then rename). False on any failure.
bool WritePng(const std::string& path, const Surface& surface);

// Reads an 8-bit RGB or RGBA PNG without interlace, as WritePng and most tools write them.
// False on a malformed or unsupported file, leaving `out` untouched.
bool ReadPng(const std::string& path, Surface& out);

}  // namespace pixels
