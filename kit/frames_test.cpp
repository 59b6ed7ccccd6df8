#include "kit/frames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/kit_state.h"
#include "kit/test_canvas.h"

using kit_test::Canvas;

namespace {

constexpr uint32_t kBackground = 0x000000FF;  // blue: untouched pixels
const std::map<uint32_t, char> kLegend = {
    {kBackground, '.'}, {kWhite, 'W'}, {kLightGrey, 'L'}, {kDarkGrey, 'D'}, {kBlack, 'K'}};

struct FrameCase {
  int16_t left, top, width, height;
};

TEST(RaisedFrame, CornerPixelsAndEdgesFollowWidthAndHeightOnly) {
  // The video test windows' call, and a frame with its own left and top as the monitor uses.
  for (const FrameCase f : {FrameCase{0, 0, 350, 250}, FrameCase{3, 2, 10, 6}, FrameCase{0, 29, 280, 231}}) {
    Canvas c(400, 300, kBackground);
    DrawRaisedFrame(c.dc(), f.left, f.top, f.width, f.height);
    const int32_t l = f.left, t = f.top, r = f.width + 7, b = f.height + 8;
    const auto at = [&](int32_t x, int32_t y) { return c.At(x, y); };
    SCOPED_TRACE(testing::Message() << "frame " << l << "," << t << " " << f.width << "x" << f.height);
    // The chiselled corners.
    EXPECT_EQ(at(r, t), kLightGrey);
    EXPECT_EQ(at(r - 1, t), kWhite);
    EXPECT_EQ(at(r - 1, t + 1), kLightGrey);
    EXPECT_EQ(at(l, b), kLightGrey);
    EXPECT_EQ(at(l, b - 1), kWhite);
    EXPECT_EQ(at(l + 1, b - 1), kLightGrey);
    // Two-pixel edges: white above and left, dark grey right and below.
    const int32_t midX = (l + r) / 2, midY = (t + b) / 2;
    EXPECT_EQ(at(midX, t), kWhite);
    EXPECT_EQ(at(midX, t + 1), kWhite);
    EXPECT_EQ(at(l, midY), kWhite);
    EXPECT_EQ(at(l + 1, midY), kWhite);
    EXPECT_EQ(at(r - 1, midY), kDarkGrey);
    EXPECT_EQ(at(r, midY), kDarkGrey);
    EXPECT_EQ(at(midX, b - 1), kDarkGrey);
    EXPECT_EQ(at(midX, b), kDarkGrey);
    // Inside and beyond stay untouched.
    EXPECT_EQ(at(l + 2, t + 2), kBackground);
    EXPECT_EQ(at(r - 2, b - 2), kBackground);
    EXPECT_EQ(at(midX, b + 1), kBackground);
    EXPECT_EQ(at(r + 1, midY), kBackground);
  }
}

TEST(RaisedFrame, VideoTestWindowFrameSurroundsTheDrawingArea) {
  Canvas c(358, 258, kBackground);
  DrawRaisedFrame(c.dc(), 0, 0, 350, 250);
  // The drawing area from (4, 4) is left alone; the bevel fills the client edges.
  EXPECT_EQ(c.At(4, 4), kBackground);
  EXPECT_EQ(c.At(353, 253), kBackground);
  EXPECT_EQ(c.At(0, 0), kWhite);
  EXPECT_EQ(c.At(357, 257), kDarkGrey);
}

TEST(SunkenPanel, DarkAboveAndLeftWhiteRightAndBelow) {
  colourCount = 16;
  Canvas c(16, 12, kBackground);
  DrawSunkenPanel(c.dc(), 2, 3, 10, 5);
  const std::vector<std::string> expected = {
      "................", "................", "................", "..DDDDDDDDDD....",
      "..D.........W...", "..D.........W...", "..D.........W...", "..D.........W...",
      "..D.........W...", "...WWWWWWWWWW...", "................", "................",
  };
  EXPECT_EQ(c.Art(0, 0, 16, 12, kLegend), expected);
}

TEST(SunkenPanel, BothHalvesBlackBelowEightColours) {
  const std::vector<std::string> mono = {
      "..KKKKKKKKKK....",
      "..K.........K...",
      "..K.........K...",
      "...KKKKKKKKKK...",
  };
  for (const int16_t count : {int16_t{2}, int16_t{7}}) {
    colourCount = count;
    Canvas c(16, 8, kBackground);
    DrawSunkenPanel(c.dc(), 2, 1, 10, 2);
    EXPECT_EQ(c.Art(0, 1, 16, 5, kLegend), mono) << "colours " << count;
  }
  colourCount = 8;
  Canvas c(16, 8, kBackground);
  DrawSunkenPanel(c.dc(), 2, 1, 10, 2);
  EXPECT_EQ(c.At(2, 1), kDarkGrey);
  EXPECT_EQ(c.At(12, 2), kWhite);
}

TEST(Frames, LeaveTheCallersPenSelectedAndFreeTheirOwn) {
  Canvas c(400, 300, kBackground);
  const HPEN mine = CreatePen(PS_SOLID, 1, 0x00123456);
  SelectObject(c.dc(), mine);
  // Far more calls than the GDI heap could hold pens for, were any left behind.
  for (int i = 0; i < 5000; ++i) {
    DrawRaisedFrame(c.dc(), 0, 0, 100, 100);
    DrawSunkenPanel(c.dc(), 0, 0, 100, 100);
  }
  EXPECT_EQ(SelectObject(c.dc(), GetStockObject(BLACK_PEN)), mine);
  EXPECT_EQ(c.At(107, 108 - 50), kDarkGrey);  // the last frame was still drawn
  DeleteObject(mine);
}

}  // namespace
