// Drawing every picture of a program in memory: what the generator writes and what the
// up-to-date test compares with the committed files.
#pragma once

#include <string>
#include <vector>

#include "platform/pixels/bmp.h"
#include "tools/artgen/inventory.h"

namespace artgen {

struct GeneratedBitmap {
  const ArtEntry* entry;
  pixels::BmpImage image;
};

struct ProgramInfo {
  Program program;
  const char* folder;  // under resources/
  const char* name;    // the resource set's program name
};
inline constexpr ProgramInfo kPrograms[] = {{kBench, "bench", "kestrune"}, {kMonitor, "monitor", "kstrsrm"}};

// Every inventory picture of `program`, in inventory order. Faults (a picture without a
// drawing, a colour its depth cannot hold, a drawing no picture asks for) are appended to
// `errors`; the pictures without fault are still returned.
std::vector<GeneratedBitmap> GenerateProgram(Program program, std::vector<std::string>& errors);

}  // namespace artgen
