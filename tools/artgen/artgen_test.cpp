// The committed artwork is what the generator draws, and the generator keeps to its table.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pixels/bmp.h"
#include "tools/artgen/canvas.h"
#include "tools/artgen/generate.h"

namespace {

using namespace artgen;

// A failure here means a drawing (or the GDI under it) changed without the BMP files being
// regenerated: run `build/artgen --out resources`, look at the contact sheets, and commit.
TEST(Artwork, CommittedFilesAreWhatTheGeneratorDraws) {
  for (const ProgramInfo& program : kPrograms) {
    std::vector<std::string> errors;
    // Drawing problems come back through the error list; only the first is printed, which is
    // enough to find the drawing at fault.
    const std::vector<GeneratedBitmap> bitmaps = GenerateProgram(program.program, errors);
    EXPECT_TRUE(errors.empty()) << program.name << ": " << (errors.empty() ? "" : errors.front());
    for (const GeneratedBitmap& b : bitmaps) {
      const std::string path =
          std::string(KESTRUNE_SOURCE_DIR) + "/resources/" + program.folder + "/" + b.entry->name + ".bmp";
      pixels::BmpImage committed;
      std::string error;
      // Ends the test at the first file that can't be read, because the comparisons below need its
      // contents.
      ASSERT_TRUE(pixels::ReadBmpFile(path, committed, &error)) << path << ": " << error;
      EXPECT_EQ(committed.bitsPerPixel, b.image.bitsPerPixel) << path;
      // Checked apart from the pixels: equal indices under another palette would still be a
      // different picture.
      EXPECT_EQ(committed.palette, b.image.palette) << path;
      // Wrapped in one boolean so that a mismatch prints the path and not two long lists of
      // indices.
      EXPECT_TRUE(committed.width == b.image.width && committed.height == b.image.height &&
                  committed.indices == b.image.indices)
          << path << " differs from what the generator draws; regenerate with artgen --out resources";
    }
  }
}

// The programs field is a bit mask, so an entry for both programs is counted in each pass, and two
// entries may share a name if their masks don't overlap. Sorting puts equal names side by side,
// where adjacent_find sees them.
TEST(Artwork, EveryPictureNameIsUsedOncePerProgram) {
  for (const ProgramInfo& program : kPrograms) {
    std::vector<std::string> names;
    for (const ArtEntry& e : Inventory())
      if (e.programs & program.program) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << program.name;
  }
}

TEST(BmpConversion, KeepsPaletteColoursAndRefusesOthers) {
  pixels::Surface s(2, 1);
  // Light grey and red are entries 7 and 9 of the sixteen-colour palette.
  s.pixels = {0xC0C0C0, 0xFF0000};
  pixels::BmpImage image;
  std::string error;
  ASSERT_TRUE(ToBmpImage(s, 4, image, error)) << error;
  EXPECT_EQ(image.indices, (std::vector<uint8_t>{7, 9}));
  // A one-bit file has only black and white, so the grey first pixel is refused and the message
  // must name its position.
  EXPECT_FALSE(ToBmpImage(s, 1, image, error));
  EXPECT_NE(error.find("(0, 0)"), std::string::npos) << error;
  s.pixels = {0x123456, 0xFFFFFF};
  EXPECT_FALSE(ToBmpImage(s, 4, image, error));
  s.pixels = {0x000000, 0xFFFFFF};
  ASSERT_TRUE(ToBmpImage(s, 1, image, error)) << error;
  EXPECT_EQ(image.indices, (std::vector<uint8_t>{0, 1}));
}

}  // namespace
