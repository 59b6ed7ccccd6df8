/*
 * Tests PNG writing and reading against real files in the temporary directory: a surface must
 * survive the round trip, damaged or foreign files must be refused without touching the target,
 * and impossible writes must report failure.
 */
#include "platform/display/png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png")).string();
}

TEST(Png, RoundTripKeepsEveryPixel) {
  // At this size the largest terms are 36 * 7 = 252 and 4 * 40 = 160, so each stays within its own
  // byte and neighbouring pixels differ.
  display::Surface s(37, 5);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) s.Row(y)[x] = static_cast<uint32_t>((x * 7) << 16 | (y * 40) << 8 | (x ^ y));
  std::string path = TempPath("png_roundtrip");
  ASSERT_TRUE(display::WritePng(path, s));
  display::Surface back;
  ASSERT_TRUE(display::ReadPng(path, back));
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, s.pixels);
  std::remove(path.c_str());
}

TEST(Png, RejectsTruncatedAndForeignFiles) {
  display::Surface s(8, 8, 0x123456);
  std::string path = TempPath("png_truncated");
  ASSERT_TRUE(display::WritePng(path, s));
  auto size = std::filesystem::file_size(path);
  // A recognisable 1x1 target: had a failed read stored its 8x8 result, the width check at the end
  // would notice.
  display::Surface out(1, 1, 0xABCDEF);
  for (auto cut : {size - 1, size / 2, uintmax_t{20}, uintmax_t{0}}) {
    std::filesystem::resize_file(path, cut);
    EXPECT_FALSE(display::ReadPng(path, out)) << cut;
    // Restores the complete file, so the next length is again cut from a valid PNG.
    ASSERT_TRUE(display::WritePng(path, s));
  }
  { std::ofstream(path, std::ios::binary) << "GIF89a not a png at all"; }
  EXPECT_FALSE(display::ReadPng(path, out));
  EXPECT_EQ(out.width, 1);  // untouched on failure
  std::remove(path.c_str());
}

TEST(Png, RefusesEmptySurfaceAndUnwritablePath) {
  EXPECT_FALSE(display::WritePng(TempPath("png_empty"), display::Surface()));
  EXPECT_FALSE(display::WritePng("/nonexistent-dir/x.png", display::Surface(2, 2)));
}

}  // namespace
