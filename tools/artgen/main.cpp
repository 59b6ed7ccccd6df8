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

#include "platform/display/bmp.h"
#include "platform/display/png.h"
#include "tools/artgen/art.h"
#include "tools/artgen/sheet.h"

namespace {

using namespace artgen;

struct ProgramInfo {
  Program program;
  const char* folder;
  const char* name;
};
constexpr ProgramInfo kPrograms[] = {{kBench, "bench", "kestrune"}, {kMonitor, "monitor", "kstrsrm"}};

int Usage(const char* argv0) {
  std::fprintf(stderr, "usage: %s --out RESOURCES_DIR [--contact-sheet SHEET.png]\n", argv0);
  return 2;
}

std::string SheetPath(const std::string& base, const char* program) {
  std::string stem = base;
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
  return stem + "-" + program + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, sheet;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      out = argv[++i];
    else if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc)
      sheet = argv[++i];
    else
      return Usage(argv[0]);
  }
  if (out.empty()) return Usage(argv[0]);

  Registry registry;
  AddButtonFaces(registry);
  AddLedDigits(registry);
  AddTextPictures(registry);
  AddPictures(registry);

  int faults = 0;
  size_t drawn = 0;
  for (const ProgramInfo& program : kPrograms) {
    const std::filesystem::path folder = std::filesystem::path(out) / program.folder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<SheetItem> items;
    for (const ArtEntry& entry : Inventory()) {
      if (!(entry.programs & program.program)) continue;
      const Draw* draw = registry.Find(program.program, entry.name);
      if (!draw) {
        std::fprintf(stderr, "artgen: %s: no drawing for %s\n", program.name, entry.name);
        ++faults;
        continue;
      }
      Canvas canvas(entry.width, entry.height, color::kLightGrey);
      (*draw)(canvas);
      display::BmpImage image;
      std::string error;
      if (!ToBmpImage(canvas.pixels(), entry.bpp, image, error)) {
        std::fprintf(stderr, "artgen: %s: %s: %s\n", program.name, entry.name, error.c_str());
        ++faults;
        continue;
      }
      const std::string path = (folder / (std::string(entry.name) + ".bmp")).string();
      if (!display::WriteBmpFile(path, image.View(), &error)) {
        std::fprintf(stderr, "artgen: %s: %s\n", path.c_str(), error.c_str());
        ++faults;
        continue;
      }
      ++drawn;
      char label[96];
      std::snprintf(label, sizeof label, "%s  %dx%d  %d-bit", entry.name, entry.width, entry.height, entry.bpp);
      items.push_back({label, display::ToSurface(image.View())});
    }
    if (!sheet.empty()) {
      const std::string path = SheetPath(sheet, program.name);
      const std::string title = std::string(program.name) + ": " + std::to_string(items.size()) + " bitmaps";
      if (!display::WritePng(path, ContactSheet(title, items))) {
        std::fprintf(stderr, "artgen: %s: cannot write\n", path.c_str());
        ++faults;
      }
    }
  }
  // A drawing that no inventory entry asks for is a name typed wrong on one side.
  size_t wanted = 0;
  for (const ArtEntry& entry : Inventory())
    for (const ProgramInfo& program : kPrograms)
      if (entry.programs & program.program) ++wanted;
  if (registry.size() != wanted) {
    std::fprintf(stderr, "artgen: %zu drawings for %zu inventory pictures\n", registry.size(), wanted);
    ++faults;
  }
  std::printf("artgen: %zu bitmaps written under %s\n", drawn, out.c_str());
  return faults ? 1 : 0;
}
