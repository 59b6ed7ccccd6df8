/*
 * Checks the resource lookups against the sample folder whose compiled form is linked into the
 * test. Bitmaps are compared with what the reader decodes from the original files, strings with a
 * table of expected copies. The last test registers a second set for the length of a block, to
 * show the search order and the removal.
 */
#include "platform/kernel/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// This test program links the sample folder compiled by kestrune_resources, as a program
// links its own.
const fs::path kSample = fs::path(KESTRUNE_SOURCE_DIR) / "tools/rc/testdata/sample";

TEST(ResourceLookup, FindsEveryCompiledBitmapAsItsFileDecodes) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(kSample)) {
    if (entry.path().extension() != ".bmp" && entry.path().extension() != ".BMP") continue;
    SCOPED_TRACE(entry.path().filename().string());
    pixels::BmpImage file;
    ASSERT_TRUE(pixels::ReadBmpFile(entry.path().string(), file));
    // The compiled names are upper case, so asking in lower case also tests that case is ignored.
    std::string lower = entry.path().stem().string();
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const pixels::BitmapView* b = kernel::FindBitmapResource(lower);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, file.width);
    EXPECT_EQ(b->height, file.height);
    EXPECT_EQ(b->bitsPerPixel, file.bitsPerPixel);
    EXPECT_TRUE(std::ranges::equal(b->palette, file.palette));
    EXPECT_TRUE(std::ranges::equal(b->indices, file.indices));
    EXPECT_TRUE(std::ranges::equal(b->rgb, file.rgb));
    // Both lookups must return the same object, not merely an equal bitmap.
    EXPECT_EQ(kernel::FindBitmapResource("sample", lower), b);
    ++checked;
  }
  // Without this count the test would pass on a folder in which no bitmap was found.
  EXPECT_EQ(checked, 4);
  EXPECT_EQ(kernel::FindBitmapResource("README"), nullptr);
  EXPECT_EQ(kernel::FindBitmapResource(""), nullptr);
  EXPECT_EQ(kernel::FindBitmapResource("MONOX"), nullptr);
  EXPECT_EQ(kernel::FindBitmapResource("other", "MONO"), nullptr);
}

TEST(ResourceLookup, EnumeratesTheProgramsBitmaps) {
  std::set<std::string> names;
  for (const kernel::ResourceSet* set : kernel::RegisteredResources())
    if (std::string_view(set->program) == "sample")
      for (const kernel::BitmapResource& b : set->bitmaps) names.insert(b.name);
  // std::set sorts the names, so the order inside the compiled set does not matter.
  EXPECT_EQ(names, (std::set<std::string>{"MONO", "PAL4", "PAL8", "RGB24"}));
}

TEST(LoadString, CopiesWithWindowsLimits) {
  struct Case {
    UINT id;
    int16_t bufferMax;
    int16_t result;
    const char* text;  // null: buffer untouched
  };
  // "Run All Tests" has 13 characters, so the sizes 14 and 13 lie on either side of the point
  // where it gets cut. In the last entry the literal is split because "\x017" would be read as a
  // single escape.
  const Case cases[] = {
      {1201, 100, 13, "Run All Tests"},
      {1201, 14, 13, "Run All Tests"},  // exactly room for the terminator
      {1201, 13, 12, "Run All Test"},
      {1201, 2, 1, "R"},
      {1201, 1, 0, ""},
      {1201, 0, 0, nullptr},
      {1201, -1, 0, nullptr},
      {4000, 50, 0, ""},  // missing
      {1206, 50, 0, ""},  // present but empty
      {9, 50, 26, "Sorted by id, written last"},
      {1202, 50, 33, "Tab\there, quote \" and backslash \\"},
      {1203, 50, 17, "Line one\nLine two"},
      {1204, 50, 7, "Hex Ab~"},
      {1207, 50, 16, "Windows line end"},
      {1208, 50, 5,
       "\x01"
       "7??\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " into " << c.bufferMax);
    char buffer[128];
    // The filler makes stray writes visible: a buffer that must stay untouched still starts with
    // '@', and so does the first byte past the limit.
    std::memset(buffer, '@', sizeof buffer);
    EXPECT_EQ(LoadString(1, c.id, buffer, c.bufferMax), c.result);
    if (c.text) {
      EXPECT_STREQ(buffer, c.text);
    } else {
      EXPECT_EQ(buffer[0], '@');
    }
    if (c.bufferMax > 0) {
      EXPECT_EQ(buffer[c.bufferMax], '@');
    }  // nothing written past the limit
  }
  EXPECT_EQ(LoadString(1, 1201, nullptr, 10), 0);
}

TEST(ResourceRegistry, LaterSetsDoNotShadowAndLeaveWhenDestroyed) {
  static const uint32_t palette[] = {0x123456};
  static const uint8_t pixels[] = {0};
  static const kernel::BitmapResource bitmaps[] = {{"MONO", {1, 1, 1, palette, pixels, {}}}};
  // The ids ascend because the lookup searches by halving. 1201 also exists in the sample, 4242
  // only here.
  static const kernel::StringResource strings[] = {{1201, "shadow"}, {4242, "extra"}};
  static const kernel::ResourceSet set{"extra", bitmaps, strings};
  const pixels::BitmapView* sampleMono = kernel::FindBitmapResource("MONO");
  {
    // The sample set was registered during static initialisation and is therefore searched first.
    kernel::ResourceRegistration registration(set);
    EXPECT_EQ(kernel::FindBitmapResource("mono"), sampleMono);
    EXPECT_EQ(kernel::FindBitmapResource("extra", "mono"), &bitmaps[0].bitmap);
    char buffer[16];
    // 13 is the length of the sample's text; the "shadow" of the later set would give 6.
    EXPECT_EQ(LoadString(1, 1201, buffer, 16), 13);
    EXPECT_EQ(LoadString(1, 4242, buffer, 16), 5);
    EXPECT_STREQ(buffer, "extra");
  }
  // The registration ended with the block, so the set is no longer found although its static data
  // still exists.
  EXPECT_EQ(kernel::FindBitmapResource("extra", "mono"), nullptr);
  EXPECT_EQ(kernel::FindStringResource(4242), nullptr);
}

}  // namespace
