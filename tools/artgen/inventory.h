// Every bitmap resource of the two programs: its name, size and colour depth as the programs
// load it, what the picture shows and where it is drawn. The generator draws exactly this list;
// the resource test checks the compiled sets against a table of its own.
#pragma once

#include <cstdint>
#include <span>

namespace artgen {

enum Program : uint8_t {
  kBench = 1,    // kestrune
  kMonitor = 2,  // kstrsrm
  kBoth = kBench | kMonitor,
};

struct ArtEntry {
  uint8_t programs;  // Program bits; a picture named in both programs is drawn once for both
  const char* name;  // resource name, upper case
  int16_t width;
  int16_t height;
  uint8_t bpp;  // 4: the 16 VGA colours; 1: black and white
  const char* shows;
  const char* usedBy;
};

// Kestrune and the monitor each have pictures with the same name but another size or look
// (STRKSTR); such names appear once per program.
std::span<const ArtEntry> Inventory();

}  // namespace artgen
