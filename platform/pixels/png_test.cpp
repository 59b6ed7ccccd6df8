/*
 * Checks the PNG writer and reader against each other through real files in the temporary
 * directory: a full round trip, damaged or foreign input, and surfaces or paths that cannot be
 * written.
 */
#include "platform/pixels/png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string(name) + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png"))
      .string();
}

TEST(Png, RoundTripKeepsEveryPixel) {
  pixels::Surface s(37, 5);
  // Every channel stays within a byte: x * 7 reaches 252 and y * 40 reaches 160, so no bits spill
  // into a neighbour.
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) s.Row(y)[x] = static_cast<uint32_t>((x * 7) << 16 | (y * 40) << 8 | (x ^ y));
  std::string path = TempPath("png_roundtrip");
  ASSERT_TRUE(pixels::WritePng(path, s));
  pixels::Surface back;
  ASSERT_TRUE(pixels::ReadPng(path, back));
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, s.pixels);
  std::remove(path.c_str());
}

TEST(Png, RejectsTruncatedAndForeignFiles) {
  pixels::Surface s(8, 8, 0x123456);
  std::string path = TempPath("png_truncated");
  ASSERT_TRUE(pixels::WritePng(path, s));
  auto size = std::filesystem::file_size(path);
  pixels::Surface out(1, 1, 0xABCDEF);
  // Losing one byte already breaks the final IEND chunk; 20 bytes keep the signature but cut IHDR
  // short.
  for (auto cut : {size - 1, size / 2, uintmax_t{20}, uintmax_t{0}}) {
    std::filesystem::resize_file(path, cut);
    EXPECT_FALSE(pixels::ReadPng(path, out)) << cut;
    // Restores the full file, so that the next cut shortens a valid PNG.
    ASSERT_TRUE(pixels::WritePng(path, s));
  }
  { std::ofstream(path, std::ios::binary) << "GIF89a not a png at all"; }
  EXPECT_FALSE(pixels::ReadPng(path, out));
  EXPECT_EQ(out.width, 1);  // untouched on failure
  std::remove(path.c_str());
}

TEST(Png, RefusesEmptySurfaceAndUnwritablePath) {
  EXPECT_FALSE(pixels::WritePng(TempPath("png_empty"), pixels::Surface()));
  EXPECT_FALSE(pixels::WritePng("/nonexistent-dir/x.png", pixels::Surface(2, 2)));
}

}  // namespace
