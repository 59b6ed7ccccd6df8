/*
 * Checks the digit arithmetic and the layout as plain functions, then draws the frame and a cell
 * on a canvas and compares pixels. Expected digits are listed in cell order, so 1234 is written 4,
 * 3, 2, 1. The drawing tests fill the canvas with a colour that neither the frame nor the test
 * image uses, which makes untouched pixels recognisable.
 */
#include "kit/led_drawing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/frames.h"
#include "kit/kit_state.h"
#include "kit/test_canvas.h"

using kit_test::Canvas;
using kit_test::MakeBitmap;

namespace {

constexpr uint16_t B = kLedBlankImage;

struct ImageCase {
  int32_t value;
  int16_t digits;
  std::vector<uint16_t> images;  // cell 0 (rightmost) first
};

TEST(LedImages, LeadingZerosBlankAndOnlyTheLastDigitsShown) {
  // With 10000 in four cells, v is still 10 at the last one, so its zero is not blanked. The
  // smallest int32_t has a magnitude that does not fit its own type, which tests the 64-bit step.
  const ImageCase cases[] = {
      {0, 4, {0, B, B, B}},
      {1234, 4, {4, 3, 2, 1}},
      {1244, 4, {4, 4, 2, 1}},
      {12345, 4, {5, 4, 3, 2}},
      {10000, 4, {0, 0, 0, 0}},  // the cut keeps zeros that are not leading
      {100, 5, {0, 0, 1, B, B}},
      {7, 1, {7}},
      {2147483647, 10, {7, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
      // Negative values show their magnitude; no image outside the twelve.
      {-42, 4, {2, 4, B, B}},
      {-2147483647 - 1, 10, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
  };
  for (const ImageCase& c : cases) {
    const LedImages got = ComputeLedImages(c.value, c.digits);
    // Entries beyond the requested digits are not compared.
    EXPECT_EQ(std::vector<uint16_t>(got.begin(), got.begin() + c.digits), c.images) << c.value;
  }
}

TEST(LedGeometry, DigitCountIsCutToOneToTen) {
  EXPECT_EQ(LedDigitCount(12), 10);
  // The count is cut first: 13 * 10 + 2 = 132.
  EXPECT_EQ(LedDisplayWidth(12), 132);
  EXPECT_EQ(LedDigitCount(10), 10);
  EXPECT_EQ(LedDigitCount(0), 1);
  EXPECT_EQ(LedDigitCount(-3), 1);
  EXPECT_EQ(LedDisplayWidth(4), 54);
  EXPECT_EQ(LedDisplayWidth(5), 67);
  // Cell 0 is the rightmost.
  EXPECT_EQ(LedCellLeft(4, 0), 40);
  EXPECT_EQ(LedCellLeft(4, 3), 1);
  EXPECT_EQ(LedCellLeft(12, 9), 1);
  // Nine cells lie to the left of cell 0, so its edge is 1 + 13 * 9 = 118.
  EXPECT_EQ(LedCellLeft(12, 0), 118);
}

TEST(LedImages, ColourSetFromEightColoursUpMonochromeBelow) {
  EXPECT_STREQ(LedImageName(0, false), "LED0BMP");
  EXPECT_STREQ(LedImageName(9, false), "LED9BMP");
  EXPECT_STREQ(LedImageName(kLedColonImage, false), "LEDCOLBMP");
  EXPECT_STREQ(LedImageName(kLedBlankImage, false), "LEDBLANKBMP");
  EXPECT_STREQ(LedImageName(3, true), "MLED3BMP");
  EXPECT_STREQ(LedImageName(kLedColonImage, true), "MLEDCOLBMP");
  EXPECT_STREQ(LedImageName(kLedBlankImage, true), "MLEDBLANKBMP");
  EXPECT_EQ(LedImageName(12, false), nullptr);
  const std::pair<int16_t, bool> counts[] = {{16, false}, {256, false}, {8, false}, {7, true}, {2, true}};
  for (const auto& [count, mono] : counts) {
    colourCount = count;
    EXPECT_EQ(LedUsesMonochromeSet(), mono) << count;
  }
  // The count is global, so it is put back for the tests that run later.
  colourCount = 16;
}

constexpr uint32_t kBackground = 0x000000FF;
const std::map<uint32_t, char> kLegend = {{kBackground, '.'}, {kWhite, 'W'}, {kLightGrey, 'L'}, {kDarkGrey, 'D'}};

TEST(LedFrame, DarkTopAndLeftWhiteBottomAndRightLightGreyCorners) {
  // One cell plus the frame is 15 wide, and 26 rows take in the one below the frame.
  Canvas c(15, 26, kBackground);
  DrawLedFrame(c.dc(), 1);
  std::vector<std::string> expected;
  expected.push_back("DDDDDDDDDDDDDDL");
  for (int y = 1; y < 24; ++y) expected.push_back("D.............W");
  expected.push_back("LWWWWWWWWWWWWWW");
  expected.push_back("...............");  // y = 25 shows the class background
  EXPECT_EQ(c.Art(0, 0, 15, 26, kLegend), expected);
}

TEST(LedFrame, SpansAllCellsOfAFourDigitDisplay) {
  Canvas c(60, 26, kBackground);
  DrawLedFrame(c.dc(), 4);
  // For four cells the right edge is at 13 * 4 + 1 = 53, so column 54 must stay untouched.
  EXPECT_EQ(c.At(52, 0), kDarkGrey);
  EXPECT_EQ(c.At(53, 0), kLightGrey);
  EXPECT_EQ(c.At(53, 24), kWhite);
  EXPECT_EQ(c.At(53, 25), kBackground);
  EXPECT_EQ(c.At(54, 10), kBackground);
  EXPECT_EQ(c.At(0, 24), kLightGrey);
}

TEST(LedCell, CopiesExactlyThirteenByTwentyThreeFromTheImageCorner) {
  // A larger image than a cell: only its 13 x 23 top-left part may land.
  const uint32_t kRed = 0x00FF0000, kYellow = 0x00FFFF00;
  // The yellow marks are the first and last pixels of the area copied, so a shift or a wrong size
  // by one pixel would show.
  const HBITMAP image = MakeBitmap(20, 30, {kRed, kYellow}, [](int32_t x, int32_t y) -> uint8_t {
    return (x == 0 && y == 0) || (x == 12 && y == 22) ? 1 : 0;
  });
  // The canvas is larger than the image, so a copy of the whole image would leave red outside the
  // cell.
  Canvas c(25, 35, kBackground);
  DrawLedCell(c.dc(), image);
  for (int32_t y = 0; y < 35; ++y)
    for (int32_t x = 0; x < 25; ++x) {
      const uint32_t expected = (x >= 13 || y >= 23)                           ? kBackground
                                : ((x == 0 && y == 0) || (x == 12 && y == 22)) ? kYellow
                                                                               : kRed;
      ASSERT_EQ(c.At(x, y), expected) << x << "," << y;
    }
  DeleteObject(image);
}

}  // namespace
