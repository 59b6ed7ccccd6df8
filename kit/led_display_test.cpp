/*
 * Places displays in a test window and checks the pixels, update regions and hints that result.
 * The bitmaps are invented ones, registered as resources, and each carries its own index as a
 * count of white pixels, so Decode can tell from the screen which image a cell shows and from
 * which set. Most checks of the picture first call Pump, so that pending paints are done before
 * pixels are read.
 */
#include "kit/led_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_state.h"
#include "kit/test_windows.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/resources.h"

using kit_test::WindowTest;

namespace {

constexpr uint32_t kOff = 0x00000000, kOn = 0x00FFFFFF;

// Image i of a set is black with i + 1 white pixels along its top row; the monochrome set's
// images also have a white bottom row. So a cell's picture says which image it is.
struct LedImage {
  std::vector<uint32_t> palette{kOff, kOn};
  std::vector<uint8_t> indices;
  LedImage(int index, bool mono) : indices(kLedCellWidth * kLedCellHeight, 0) {
    // Image 0 has one white pixel and image 11 has twelve of the thirteen, so the top row always
    // ends in black and the run has a clear end.
    for (int x = 0; x <= index; ++x) indices[x] = 1;
    if (mono)
      for (int x = 0; x < kLedCellWidth; ++x) indices[(kLedCellHeight - 1) * kLedCellWidth + x] = 1;
  }
  pixels::BitmapView View() const { return {kLedCellWidth, kLedCellHeight, 8, palette, indices, {}}; }
};

struct LedResources {
  std::vector<LedImage> images;
  std::vector<std::string> names;
  std::vector<kernel::BitmapResource> bitmaps;
  LedResources() {
    for (int mono = 0; mono < 2; ++mono)
      for (uint16_t i = 0; i < kLedImageCount; ++i) {
        images.emplace_back(i, mono != 0);
        names.emplace_back(LedImageName(i, mono != 0));
      }
    // This loop waits until both vectors are full, because growing names could move its strings
    // and invalidate the c_str() pointers taken here.
    for (size_t k = 0; k < images.size(); ++k) bitmaps.push_back({names[k].c_str(), images[k].View()});
  }
};
// The definitions from here to kRegistration must stay in this order: each uses those above it,
// and objects at namespace scope in one file are initialised from top to bottom.
const LedResources kLed;
const kernel::StringResource kStrings[] = {
    {3001, "CPU Performance Index"},
    {3002, "K bytes remaining in System Heap And Then Some More"},
};
const kernel::ResourceSet kSet{"kit_led_test", kLed.bitmaps, kStrings};
const kernel::ResourceRegistration kRegistration(kSet);

constexpr RECT kHintRect{9, 200, 295, 216};

struct Shown {
  int image;  // -1: not an LED image
  bool mono;
};

// What a picture at (x, y) of `pixel` shows, read from its marks.
template <class PixelFn>
Shown Decode(PixelFn pixel, int32_t x, int32_t y) {
  // A run of five white pixels gives image 4, and a row that starts without white gives -1 by the
  // same subtraction.
  int lit = 0;
  while (lit < kLedCellWidth && pixel(x + lit, y) == kOn) ++lit;
  // Anything but black after the run means this is no marked image, so frame or background pixels
  // are not taken for a digit.
  for (int i = lit; i < kLedCellWidth; ++i)
    if (pixel(x + i, y) != kOff) return {-1, false};
  return {lit - 1, pixel(x, y + kLedCellHeight - 1) == kOn};
}

class LedDisplayTest : public WindowTest {
 protected:
  void SetUp() override {
    // The colour count is global and one of the tests changes it, so each test starts again from
    // the colour look.
    colourCount = 16;
    WindowTest::SetUp();
  }
  // The display's top left corner is at x 20, y 30, and the literal coordinates in the tests build
  // on that.
  TLedDisplay* Make(int16_t digits, int32_t value, LPCSTR* target = nullptr) {
    return main_->NewChild<TLedDisplay>(int16_t{30}, int16_t{20}, digits, value, 3001u, target, kHintRect);
  }
  // The images the cells show on the screen, the rightmost first.
  std::vector<int> OnScreen(const TLedDisplay& d) {
    std::vector<int> shown;
    // Row 31 is the display's top at 30 plus one pixel of frame.
    for (int16_t i = 0; i < d.digitCount; ++i)
      shown.push_back(
          Decode([&](int32_t x, int32_t y) { return Pixel(x, y); }, 20 + LedCellLeft(d.digitCount, i), 31).image);
    return shown;
  }
  std::vector<int> Images(std::initializer_list<int> l) { return l; }
  LPCSTR currentHint = "Kestrune 3.20";
};

constexpr int B = kLedBlankImage;

TEST_F(LedDisplayTest, FourDigitsShowingZeroShowThreeBlanksAndAZero) {
  TLedDisplay* d = Make(4, 0);
  ASSERT_NE(d->HWindow, 0);
  RECT wr, cr;
  GetWindowRect(d->HWindow, &wr);
  GetClientRect(d->HWindow, &cr);
  // Four cells of 13 and two pixels of frame make 54, so the right edge is 20 + 54 = 74 and the
  // bottom 30 + 26 = 56.
  EXPECT_EQ(wr, (RECT{20, 30, 74, 56}));
  EXPECT_EQ(cr, (RECT{0, 0, 54, 26}));
  // Here k counts from the left but cells count from the right: k = 0 looks at cells[3], which
  // spans x 21 to 34.
  for (int16_t k = 0; k < 4; ++k) {
    RECT cell;
    GetWindowRect(d->cells[3 - k]->HWindow, &cell);
    EXPECT_EQ(cell, (RECT{static_cast<int16_t>(21 + 13 * k), 31, static_cast<int16_t>(34 + 13 * k), 54})) << k;
  }
  Pump();
  EXPECT_EQ(OnScreen(*d), Images({0, B, B, B}));
  // The frame around the cells, and the owner's background in its last row.
  EXPECT_EQ(Pixel(20, 30), 0x00808080u);
  EXPECT_EQ(Pixel(20 + 53, 30), 0x00C0C0C0u);
  EXPECT_EQ(Pixel(20 + 53, 30 + 10), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(20 + 10, 30 + 24), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(20, 30 + 24), 0x00C0C0C0u);
  EXPECT_EQ(Pixel(20 + 10, 30 + 25), 0x00C0C0C0u);  // the owner's light-grey class brush
}

TEST_F(LedDisplayTest, RepaintsOnlyChangedCells) {
  TLedDisplay* d = Make(4, 1234);
  Pump();
  EXPECT_EQ(OnScreen(*d), Images({4, 3, 2, 1}));
  d->SetValue(1244);
  // Only the tens digit differs, which is cell 1. The update regions have to be read before Pump,
  // since painting empties them.
  for (int16_t i = 0; i < 4; ++i) {
    RECT update;
    EXPECT_EQ(GetUpdateRect(d->cells[i]->HWindow, &update, FALSE) != FALSE, i == 1) << "cell " << i;
  }
  RECT frame;
  EXPECT_FALSE(GetUpdateRect(d->HWindow, &frame, FALSE));
  Pump();
  EXPECT_EQ(OnScreen(*d), Images({4, 4, 2, 1}));
  EXPECT_EQ(d->value, 1244);
  // Setting the same value again finds each image equal to the one shown, so no cell is
  // invalidated.
  d->SetValue(1244);
  for (int16_t i = 0; i < 4; ++i) {
    RECT update;
    EXPECT_FALSE(GetUpdateRect(d->cells[i]->HWindow, &update, FALSE)) << "cell " << i;
  }
}

TEST_F(LedDisplayTest, MoreDigitsThanCellsShowTheLastOnes) {
  TLedDisplay* d = Make(4, 0);
  d->SetValue(12345);
  Pump();
  EXPECT_EQ(OnScreen(*d), Images({5, 4, 3, 2}));
  d->SetValue(7);
  Pump();
  EXPECT_EQ(OnScreen(*d), Images({7, B, B, B}));
}

TEST_F(LedDisplayTest, TwelveDigitsAreCutToTen) {
  TLedDisplay* d = Make(12, 2147483647);
  EXPECT_EQ(d->digitCount, 10);
  RECT cr;
  GetClientRect(d->HWindow, &cr);
  EXPECT_EQ(cr, (RECT{0, 0, 132, 26}));
  EXPECT_EQ(d->Children().size(), 10u);
  Pump();
  EXPECT_EQ(OnScreen(*d), Images({7, 4, 6, 3, 8, 4, 7, 4, 1, 2}));
}

TEST_F(LedDisplayTest, ColourImagesFromEightColoursMonochromeBelow) {
  // The counts 8 and 7 lie on either side of the limit. Each round needs a new display, as the set
  // is picked in the constructor.
  for (const auto& [count, mono] : {std::pair<int16_t, bool>{16, false}, {2, true}, {8, false}, {7, true}}) {
    colourCount = count;
    TLedDisplay* d = Make(5, 90);
    for (uint16_t i = 0; i < kLedImageCount; ++i) {
      const pixels::Surface* s = gdi::BitmapPixels(d->digitBitmaps[i]);
      ASSERT_NE(s, nullptr);
      const Shown shown = Decode([&](int32_t x, int32_t y) { return s->At(x, y); }, 0, 0);
      EXPECT_EQ(shown.image, i);
      EXPECT_EQ(shown.mono, mono) << "colours " << count;
    }
    Pump();
    EXPECT_EQ(Decode([&](int32_t x, int32_t y) { return Pixel(x, y); }, 20 + LedCellLeft(5, 0), 31).mono, mono);
    // The next round's display takes the same place, so this one has to go first.
    main_->DeleteChild(d);
    Pump();
  }
}

TEST_F(LedDisplayTest, HintFromTheDisplayOrACellIsSetOnceOnTheParentsLine) {
  TLedDisplay* d = Make(4, 0, &currentHint);
  EXPECT_STREQ(d->hintText, "CPU Performance Index");
  Pump();
  // Dropping the paints recorded so far lets the counts below start from zero.
  main_->paints.clear();
  MouseTo(20, 40);  // the frame
  // This compares addresses, not text: the line must point at the display's own buffer.
  EXPECT_EQ(currentHint, d->hintText);
  EXPECT_EQ(main_->paints, std::vector<RECT>{kHintRect});
  MouseTo(25, 40);  // a cell
  MouseTo(60, 40);  // another cell
  // Both cells report through the display, so the pointer is already the right one and the line is
  // not repainted.
  EXPECT_EQ(main_->paints.size(), 1u);
  // Once something else has been put on the line, the next mouse move has to set the hint again
  // and repaint.
  currentHint = "Kestrune 3.20";
  MouseTo(61, 40);
  EXPECT_EQ(currentHint, d->hintText);
  EXPECT_EQ(main_->paints.size(), 2u);
}

TEST_F(LedDisplayTest, NullTargetShowsNoHintAndLongHintsAreCut) {
  TLedDisplay* d = main_->NewChild<TLedDisplay>(int16_t{30}, int16_t{20}, int16_t{5}, 0, 3002u, nullptr, kHintRect);
  // The resource text has 51 characters; the 35 that are kept end inside the word "And".
  EXPECT_EQ(std::string(d->hintText), std::string("K bytes remaining in System Heap And Then Some More").substr(0, 35));
  Pump();
  main_->paints.clear();
  MouseTo(30, 40);
  EXPECT_TRUE(main_->paints.empty());
  EXPECT_STREQ(currentHint, "Kestrune 3.20");
}

TEST_F(LedDisplayTest, DeletesItsTwelveBitmaps) {
  auto d = std::make_unique<TLedDisplay>(main_, int16_t{0}, int16_t{0}, int16_t{4}, 0, 3001u, nullptr, kHintRect);
  // The handles are copied because the array inside the display is gone after reset().
  const auto bitmaps = d->digitBitmaps;
  for (HBITMAP b : bitmaps) ASSERT_NE(gdi::BitmapPixels(b), nullptr);
  d.reset();
  for (HBITMAP b : bitmaps) EXPECT_EQ(gdi::BitmapPixels(b), nullptr);
}

}  // namespace
