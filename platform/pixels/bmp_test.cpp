/*
 * Checks the BMP reader, writer and surface conversion. Reader tests use files put together byte
 * by byte by Assemble, some intact and some damaged in one place, so a mistake shared by reader
 * and writer cannot hide. Writer tests go through real files in a temporary directory made anew
 * for each test, and compare what is read back with the source image. The last test loads sample
 * files from the source tree.
 */
#include "platform/pixels/bmp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using pixels::BmpImage;
using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Overwrites 4 bytes in place, lowest first, without growing the buffer. The damage cases use it
// to change one header field while the rest of the file stays valid.
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file assembled field by field, so that the reader is checked against the format
// itself rather than against our writer.
struct FileSpec {
  // The default of 40 gives the common header; 12 switches Assemble to 16-bit sizes and 3-byte
  // palette entries.
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bpp = 8;
  // Written as given and not derived from the palette, so a case can store 0 and still supply all
  // the entries.
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, written as stored entries
  Bytes pixels;                   // stored rows, padding included
  uint32_t gap = 0;               // bytes between palette and pixels
};

Bytes Assemble(const FileSpec& s) {
  const bool core = s.headerSize == 12;
  const uint32_t paletteBytes = static_cast<uint32_t>(s.palette.size()) * (core ? 3 : 4);
  // For a 40-byte header, 2 palette entries and a gap of 6 this is 14 + 40 + 8 + 6 = 68.
  const uint32_t offBits = 14 + s.headerSize + paletteBytes + s.gap;
  Bytes b{'B', 'M'};
  Put32(b, offBits + static_cast<uint32_t>(s.pixels.size()));
  Put32(b, 0);
  Put32(b, offBits);
  Put32(b, s.headerSize);
  if (core) {
    Put16(b, static_cast<uint32_t>(s.width));
    Put16(b, static_cast<uint32_t>(s.height));
    Put16(b, 1);
    Put16(b, s.bpp);
  } else {
    Put32(b, static_cast<uint32_t>(s.width));
    Put32(b, static_cast<uint32_t>(s.height));
    Put16(b, 1);
    Put16(b, s.bpp);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(s.pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, s.colorsUsed);
    Put32(b, 0);
    // Has no effect for a 40-byte header, since exactly 54 bytes have been written by now. For a
    // 124-byte one it adds 84 zero bytes.
    b.resize(14 + s.headerSize, 0);  // later header versions: masks and colour space, unused
  }
  for (uint32_t c : s.palette) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
    b.push_back(static_cast<uint8_t>(c >> 16));
    if (!core) b.push_back(0xEE);  // the reserved byte must not leak into the colour
  }
  // The filler is not zero on purpose: a reader that took the pixels from right after the palette
  // would meet 0xCC, index 204, and fail on a small palette.
  b.resize(b.size() + s.gap, 0xCC);
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  return b;
}

std::vector<uint32_t> Ramp(size_t n) {
  std::vector<uint32_t> p;
  // Entry 1 is 0x010203 and entry 15 is 0x0F1E2D. The multiplier is odd, so entries do not repeat
  // and a palette read in the wrong order or with swapped channels shows up.
  for (size_t i = 0; i < n; ++i) p.push_back(static_cast<uint32_t>(i * 0x010203 % 0x1000000));
  return p;
}

// A file description paired with the image it must decode to. The expected pixels are listed top
// row first, whatever the order in the file.
struct GoodCase {
  const char* name;
  FileSpec file;
  BmpImage expected;
};

std::vector<GoodCase> GoodCases() {
  const std::vector<uint32_t> bw = {0x000000, 0xFFFFFF};
  std::vector<GoodCase> cases;
  // 3 x 2, rows 1 0 1 / 0 1 1; each row padded to 4 bytes.
  cases.push_back(
      {"mono bottom-up", {40, 3, 2, 1, 2, bw, {0x60, 0, 0, 0, 0xA0, 0, 0, 0}}, {3, 2, 1, bw, {1, 0, 1, 0, 1, 1}, {}}});
  // Same picture as the case before with the stored rows swapped: 0xA0 is 1 0 1 and now comes
  // first because the height is negative.
  cases.push_back(
      {"mono top-down", {40, 3, -2, 1, 2, bw, {0xA0, 0, 0, 0, 0x60, 0, 0, 0}}, {3, 2, 1, bw, {1, 0, 1, 0, 1, 1}, {}}});
  // 9 pixels a row of 1 bit: two bytes of data, two of padding.
  cases.push_back({"mono spanning two bytes",
                   {40, 9, 1, 1, 0, bw, {0x80, 0x80, 0, 0}},
                   {9, 1, 1, bw, {1, 0, 0, 0, 0, 0, 0, 0, 1}, {}}});
  // Three entries where 4 bits could address 16. The bytes 0x01 0x20 unpack to 0, 1, 2 and an
  // unused half byte.
  const std::vector<uint32_t> three = {0x112233, 0x445566, 0x778899};
  cases.push_back({"4-bit with short palette",
                   {40, 3, 2, 4, 3, three, {0x22, 0x00, 0, 0, 0x01, 0x20, 0, 0}},
                   {3, 2, 4, three, {0, 1, 2, 2, 2, 0}, {}}});
  // colorsUsed 0 means the full 256 entries; 5 bytes a row padded to 8.
  cases.push_back({"8-bit full palette",
                   {40, 5, 1, 8, 0, Ramp(256), {255, 0, 7, 128, 9, 0, 0, 0}},
                   {5, 1, 8, Ramp(256), {255, 0, 7, 128, 9}, {}}});
  // Pixels are stored blue first, so 0x03 0x02 0x01 is 0x010203. Two pixels take 6 bytes and the
  // row is padded to 8; the first stored row is the lower one.
  cases.push_back({"24-bit bottom-up",
                   {40, 2, 2, 24, 0, {}, {0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0}},
                   {2, 2, 24, {}, {}, {0x0000FF, 0x00FF00, 0x010203, 0x040506}}});
  cases.push_back({"24-bit top-down",
                   {40, 1, -2, 24, 0, {}, {0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0}},
                   {1, 2, 24, {}, {}, {0x102030, 0x405060}}});
  // The short header has no colour count, so all 16 entries must be present. The byte 0xF3 holds
  // index 15, then index 3.
  cases.push_back({"core header, 3-byte palette entries",
                   {12, 2, 1, 4, 0, Ramp(16), {0xF3, 0, 0, 0}},
                   {2, 1, 4, Ramp(16), {15, 3}, {}}});
  cases.push_back({"V5 header", {124, 2, 1, 8, 2, bw, {1, 0, 0, 0}}, {2, 1, 8, bw, {1, 0}, {}}});
  FileSpec gap{40, 2, 1, 8, 2, bw, {0, 1, 0, 0}};
  gap.gap = 6;
  cases.push_back({"gap before pixel data", gap, {2, 1, 8, bw, {0, 1}, {}}});
  return cases;
}

TEST(BmpReader, DecodesEveryDepthAndRowOrder) {
  for (const GoodCase& c : GoodCases()) {
    SCOPED_TRACE(c.name);
    BmpImage img;
    std::string error;
    // The assertion ends the whole test at the first file that fails to decode, as the comparisons
    // below would mean nothing.
    ASSERT_TRUE(pixels::DecodeBmp(Assemble(c.file), img, &error)) << error;
    EXPECT_EQ(img.width, c.expected.width);
    EXPECT_EQ(img.height, c.expected.height);
    EXPECT_EQ(img.bitsPerPixel, c.expected.bitsPerPixel);
    EXPECT_EQ(img.palette, c.expected.palette);
    EXPECT_EQ(img.indices, c.expected.indices);
    EXPECT_EQ(img.rgb, c.expected.rgb);
    EXPECT_EQ(pixels::CheckBitmap(img.View()), "");
  }
}

// A valid 8-bit 4 x 4 file with a 4-entry palette: 14 + 40 header bytes, palette at 54,
// pixels at 70.
Bytes Base() {
  // Rows of 4 bytes need no padding, so the file is 70 + 16 = 86 bytes long. Every pixel is 3, the
  // highest index the palette allows.
  FileSpec s{40, 4, 4, 8, 4, Ramp(4), Bytes(16, 3)};
  return Assemble(s);
}

// One way to spoil the file from Base. The message fragment matters as much as the refusal: it
// shows that the intended check fired and not an earlier one.
struct HostileCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  const char* message;  // part of the expected error
};

TEST(BmpReader, RejectsMalformedFilesWithAReason) {
  auto cut = [](size_t n) { return [n](Bytes& b) { b.resize(n); }; };
  // Offsets used below: 10 pixel data offset, 14 header size, 18 width, 22 height, 26 planes, 28
  // bit depth, 30 compression, 46 colour count.
  auto set32 = [](size_t at, uint32_t v) { return [at, v](Bytes& b) { Set32(b, at, v); }; };
  auto set16 = [](size_t at, uint16_t v) {
    return [at, v](Bytes& b) {
      b[at] = static_cast<uint8_t>(v);
      b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
  };
  // The values are picked against the 86-byte base file. A header size of 124 is a supported one
  // but would end at 138, and 256 palette entries would end at 54 + 1024 = 1078. Changing the
  // base's size or layout means going through these again.
  const HostileCase cases[] = {
      {"empty", cut(0), "truncated file header"},
      {"inside file header", cut(10), "truncated file header"},
      {"inside info header", cut(30), "truncated bitmap header"},
      {"inside palette", cut(60), "truncated palette"},
      {"inside pixels", cut(80), "truncated pixel data"},
      {"last byte missing", cut(85), "truncated pixel data"},
      {"no signature", [](Bytes& b) { b[0] = 'X'; }, "not a BMP"},
      {"header size zero", set32(14, 0), "unsupported header size"},
      {"header size huge", set32(14, 1000), "unsupported header size"},
      {"header size past end", set32(14, 124), "truncated bitmap header"},
      {"width zero", set32(18, 0), "width 0"},
      {"width negative", set32(18, static_cast<uint32_t>(-5)), "width -5"},
      {"width huge", set32(18, 9000), "larger than 8192"},
      {"width max", set32(18, 0x7FFFFFFF), "larger than 8192"},
      {"height zero", set32(22, 0), "height 0"},
      {"height huge top-down", set32(22, static_cast<uint32_t>(-9000)), "larger than 8192"},
      {"height most negative", set32(22, 0x80000000u), "larger than 8192"},
      // clang-format off
      {"large but within limits", [](Bytes& b) { Set32(b, 18, 8192); Set32(b, 22, 8192); }, "truncated pixel data"},
      // clang-format on
      {"two planes", set16(26, 2), "plane count 2"},
      {"bit depth 0", set16(28, 0), "bit depth 0"},
      {"bit depth 2", set16(28, 2), "bit depth 2"},
      {"bit depth 16", set16(28, 16), "bit depth 16"},
      {"bit depth 32", set16(28, 32), "bit depth 32"},
      {"RLE8", set32(30, 1), "RLE8"},
      {"RLE4", set32(30, 2), "RLE4"},
      {"bitfields", set32(30, 3), "BITFIELDS"},
      {"palette too big for depth", set32(46, 300), "palette of 300"},
      {"palette count huge", set32(46, 0xFFFFFFFFu), "palette of"},
      {"palette past end", [](Bytes& b) { Set32(b, 46, 256); }, "truncated palette"},
      {"offset past end", set32(10, 10000), "past the end"},
      {"offset inside headers", set32(10, 20), "overlaps the headers"},
      {"offset inside palette", set32(10, 60), "overlaps the headers"},
      {"palette index beyond palette", [](Bytes& b) { b[70 + 5] = 4; }, "palette index 4 beyond the 4-entry"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that damage does not add up.
    Bytes file = Base();
    c.damage(file);
    BmpImage out;
    // A marker value: a decoder that filled its output before finding the fault would overwrite
    // it.
    out.width = 77;
    std::string error;
    EXPECT_FALSE(pixels::DecodeBmp(file, out, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(out.width, 77);  // untouched
  }
}

TEST(BmpReader, EveryTruncationOfAValidFileIsRejected) {
  for (const GoodCase& c : GoodCases()) {
    Bytes file = Assemble(c.file);
    // Stops one byte short of the full length. This works because the pixel rows end each file,
    // and the reader demands even the padding of the last row.
    for (size_t n = 0; n < file.size(); ++n) {
      BmpImage out;
      EXPECT_FALSE(pixels::DecodeBmp(std::span(file.data(), n), out)) << c.name << " cut at " << n;
    }
  }
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in the string itself, so dir_ can be set only after
    // the call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "bmp_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// Makes a valid image with reproducible contents. The 4-bit and 8-bit palettes are deliberately
// short, 13 and 200 entries, so a round trip also proves that the colour count is stored.
BmpImage Pattern(int32_t w, int32_t h, uint16_t bpp) {
  BmpImage img{w, h, bpp, {}, {}, {}};
  const size_t n = static_cast<size_t>(w) * h;
  if (bpp == 24) {
    for (size_t i = 0; i < n; ++i) img.rgb.push_back(static_cast<uint32_t>(i * 0x0B0705 % 0x1000000));
  } else {
    img.palette = Ramp(bpp == 8 ? 200 : (1u << bpp) - (bpp == 4 ? 3 : 0));
    // The i / 3 term breaks up the plain step of 7, and the remainder keeps each index inside the
    // palette.
    for (size_t i = 0; i < n; ++i) img.indices.push_back(static_cast<uint8_t>((i * 7 + i / 3) % img.palette.size()));
  }
  return img;
}

using BmpWriter = TempDir;

TEST_F(BmpWriter, RoundTripsEveryDepthThroughAFile) {
  // Widths chosen so that rows need every amount of padding.
  for (uint16_t bpp : {1, 4, 8, 24}) {
    // At 24 bits, widths 1, 3 and 8 take 3, 9 and 24 bytes, so 1, 3 and 0 bytes of padding; at 4
    // bits, width 3 takes 2 bytes and needs 2.
    for (int32_t w : {1, 3, 7, 8, 9, 33}) {
      SCOPED_TRACE(testing::Message() << bpp << " bits, width " << w);
      BmpImage img = Pattern(w, 5, bpp);
      std::string path = (dir_ / "x.bmp").string(), error;
      ASSERT_TRUE(pixels::WriteBmpFile(path, img.View(), &error)) << error;
      BmpImage back;
      ASSERT_TRUE(pixels::ReadBmpFile(path, back, &error)) << error;
      EXPECT_EQ(back.width, w);
      EXPECT_EQ(back.height, 5);
      EXPECT_EQ(back.bitsPerPixel, bpp);
      EXPECT_EQ(back.palette, img.palette);
      EXPECT_EQ(back.indices, img.indices);
      EXPECT_EQ(back.rgb, img.rgb);
      // Catches missing or extra bytes on disk, which a decoder that ignores trailing data would
      // not notice.
      EXPECT_EQ(std::filesystem::file_size(path), pixels::EncodeBmp(img.View()).size());
    }
  }
}

TEST_F(BmpWriter, RefusesInvalidImagesAndKeepsTheOldFile) {
  std::string path = (dir_ / "keep.bmp").string(), error;
  BmpImage good = Pattern(4, 4, 8);
  // Puts a good file in place first; the refused writes below all aim at the same path and must
  // leave it alone.
  ASSERT_TRUE(pixels::WriteBmpFile(path, good.View()));
  const auto before = std::filesystem::file_size(path);

  BmpImage badIndex = Pattern(4, 4, 4);
  badIndex.indices[5] = 15;  // palette has 13 entries
  BmpImage noPalette = Pattern(4, 4, 1);
  noPalette.palette.clear();
  BmpImage shortPixels = Pattern(4, 4, 24);
  shortPixels.rgb.pop_back();
  BmpImage badDepth = Pattern(4, 4, 8);
  badDepth.bitsPerPixel = 16;
  // The side limit is tested before the pixel count, so one pixel is enough and no large buffer is
  // needed.
  BmpImage tooWide = Pattern(1, 1, 8);
  tooWide.width = 9000;
  // Each faulty image has to be refused by all three users of CheckBitmap: the file writer, the
  // encoder and the surface conversion.
  for (const BmpImage* bad : {&badIndex, &noPalette, &shortPixels, &badDepth, &tooWide}) {
    EXPECT_FALSE(pixels::WriteBmpFile(path, bad->View(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(pixels::EncodeBmp(bad->View()).empty());
    EXPECT_EQ(pixels::ToSurface(bad->View()).width, 0);
  }
  // Size alone would miss a rewrite of equal length, so the pixels are read back and compared as
  // well.
  EXPECT_EQ(std::filesystem::file_size(path), before);
  BmpImage back;
  ASSERT_TRUE(pixels::ReadBmpFile(path, back));
  EXPECT_EQ(back.indices, good.indices);

  // The image is valid here and the directory does not exist, so the error comes from the
  // file-writing step and must reach the caller.
  EXPECT_FALSE(pixels::WriteBmpFile((dir_ / "missing" / "x.bmp").string(), good.View(), &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  // Counts the directory's entries; the one expected is keep.bmp.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // no temporary left
}

TEST_F(BmpWriter, ReadingAMissingFileFails) {
  BmpImage out;
  std::string error;
  EXPECT_FALSE(pixels::ReadBmpFile((dir_ / "none.bmp").string(), out, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(BmpSurface, MapsIndicesThroughThePalette) {
  BmpImage img{2, 2, 4, {0x102030, 0xABCDEF, 0x00FF00}, {2, 0, 1, 2}, {}};
  pixels::Surface s = pixels::ToSurface(img.View());
  ASSERT_EQ(s.width, 2);
  ASSERT_EQ(s.height, 2);
  // Indices 2, 0, 1, 2 pick the third, first, second and third colours, in the same top-down
  // order.
  EXPECT_EQ(s.pixels, (std::vector<uint32_t>{0x00FF00, 0x102030, 0xABCDEF, 0x00FF00}));
  BmpImage rgb{1, 2, 24, {}, {}, {0x123456, 0x654321}};
  // A 24-bit image has no palette to go through, so its pixels must arrive unchanged.
  EXPECT_EQ(pixels::ToSurface(rgb.View()).pixels, rgb.rgb);
}

}  // namespace

namespace {

// The fuzzer's starting files must themselves be valid, or it starts from nothing.
TEST(BmpReader, DecodesTheCommittedSeedFiles) {
  const std::filesystem::path seeds = std::filesystem::path(KESTRUNE_SOURCE_DIR) / "platform/pixels/bmp_fuzz_seeds";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    BmpImage img;
    std::string error;
    EXPECT_TRUE(pixels::ReadBmpFile(entry.path().string(), img, &error)) << entry.path() << ": " << error;
    ++count;
  }
  // Without a minimum count, an empty directory would pass, since the loop would check nothing.
  EXPECT_GE(count, 7);
}

}  // namespace
