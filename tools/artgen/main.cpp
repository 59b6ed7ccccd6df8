// artgen: draws every bitmap of both programs with the layer's GDI and fonts.
//
//   artgen --out resources [--contact-sheet sheet.png]
//
// writes resources/bench/NAME.bmp and resources/monitor/NAME.bmp for every picture of the
// inventory, and with --contact-sheet also sheet-kestrune.png and sheet-kstrsrm.png, every
// picture of each program enlarged and labelled, for review.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pixels/bmp.h"
#include "platform/pixels/png.h"
#include "tools/artgen/generate.h"
#include "tools/artgen/sheet.h"

namespace {

using namespace artgen;

int Usage(const char* argv0) {
  std::fprintf(stderr, "usage: %s --out RESOURCES_DIR [--contact-sheet SHEET.png]\n", argv0);
  return 2;
}

// A trailing ".png" gives way to the program's suffix: "sheet.png" and "kestrune" make
// "sheet-kestrune.png". A base without it just has the suffix added.
std::string SheetPath(const std::string& base, const char* program) {
  std::string stem = base;
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
  return stem + "-" + program + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, sheet;
  for (int i = 1; i < argc; ++i) {
    // An option given last, without its value, fails the i + 1 test and ends in Usage like an
    // unknown argument. If an option is repeated, the last value wins.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    else if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) sheet = argv[++i];
    else return Usage(argv[0]);
  }
  if (out.empty()) return Usage(argv[0]);

  // Faults add up over both programs and do not stop the run, so one run reports them all and then
  // exits with 1.
  int faults = 0;
  size_t written = 0;
  for (const ProgramInfo& program : kPrograms) {
    std::vector<std::string> errors;
    const std::vector<GeneratedBitmap> bitmaps = GenerateProgram(program.program, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "artgen: %s: %s\n", program.name, e.c_str());
    faults += static_cast<int>(errors.size());

    const std::filesystem::path folder = std::filesystem::path(out) / program.folder;
    std::error_code ec;
    // With an error_code this does not throw on a file system error; a folder that could not be
    // made shows up below as a failed write for each bitmap.
    std::filesystem::create_directories(folder, ec);
    std::vector<SheetItem> items;
    for (const GeneratedBitmap& b : bitmaps) {
      const std::string path = (folder / (std::string(b.entry->name) + ".bmp")).string();
      std::string error;
      if (!pixels::WriteBmpFile(path, b.image.View(), &error)) {
        std::fprintf(stderr, "artgen: %s: %s\n", path.c_str(), error.c_str());
        ++faults;
        // A picture that could not be written is also left off the contact sheet and out of the
        // count in its title.
        continue;
      }
      ++written;
      char label[96];
      // The size and depth come from the inventory entry, not from the image. snprintf cuts a
      // longer label to 95 characters.
      std::snprintf(label, sizeof label, "%s  %dx%d  %d-bit", b.entry->name, b.entry->width, b.entry->height,
                    b.entry->bpp);
      items.push_back({label, pixels::ToSurface(b.image.View())});
    }
    if (!sheet.empty()) {
      const std::string path = SheetPath(sheet, program.name);
      const std::string title = std::string(program.name) + ": " + std::to_string(items.size()) + " bitmaps";
      if (!pixels::WritePng(path, ContactSheet(title, items))) {
        std::fprintf(stderr, "artgen: %s: cannot write\n", path.c_str());
        ++faults;
      }
    }
  }
  std::printf("artgen: %zu bitmaps written under %s\n", written, out.c_str());
  return faults ? 1 : 0;
}
