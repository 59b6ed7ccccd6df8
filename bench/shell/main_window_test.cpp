// The main window and the idle action in this process: a private session, the headless screen
// and a test clock, so that pictures, hints and time-outs can be checked exactly.
#include "bench/shell/main_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/measure/clock_seams.h"
#include "bench/measure/cpu_index.h"
#include "bench/measure/disk_index.h"
#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/measurement_windows.h"
#include "bench/measure/memory_index.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/bench_app.h"
#include "bench/shell/observation_windows.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/shell_test_fixture.h"
#include "bench/shell/startup.h"
#include "kit/kit_state.h"
#include "kit/message_window.h"
#include "platform/display/headless.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/kernel/tick_count.h"
#include "platform/kernel/version.h"
#include "platform/machine/clock.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

constexpr uint32_t kLightGrey = 0xC0C0C0, kWhite = 0xFFFFFF;
constexpr uint32_t kBarColour[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x800080};

using shell_testing::ResourcePixel;
using shell_testing::runningClock;

// Pixel (x, y) of character c's cell in a character set.
uint32_t GlyphPixel(const char* set, char c, int32_t x, int32_t y) { return ResourcePixel(set, (c - 32) * 8 + x, y); }

// The tick count for the video test's loops: a millisecond passes at every reading.
DWORD SteppingTickCount() {
  runningClock->Advance(1'000'000);
  return GetTickCount();
}

// The main window's client points: `origin_` is its client origin on the screen, kept from
// Start() or set by the test where the window moved.
class MainWindowTest : public shell_testing::ShellWindowTest {
 protected:
  void Start() {
    ShellWindowTest::Start();
    origin_ = OnScreen(hwnd_, 0, 0);
  }

  void Repaint() {
    InvalidateRect(hwnd_, nullptr, TRUE);
    Pump();
  }
  void Input(display::EventType type, int32_t x, int32_t y) {
    display::Event e;
    e.type = type;
    e.x = origin_.x + x;
    e.y = origin_.y + y;
    e.button = display::Button::Left;
    screen_->PostInput(e);
    Pump();
  }
  void MouseTo(int32_t x, int32_t y) { Input(display::EventType::MouseMove, x, y); }
  void Click(int32_t x, int32_t y) {
    Input(display::EventType::ButtonDown, x, y);
    Input(display::EventType::ButtonUp, x, y);
  }
  // A pixel of the client area.
  uint32_t Pixel(int32_t x, int32_t y) const { return screen_->Screen().At(origin_.x + x, origin_.y + y); }
  // Counts the pixels of a w x h area at (x, y) that differ from what `expected` gives.
  template <class Fn>
  int Mismatches(int32_t x, int32_t y, int32_t w, int32_t h, Fn expected) const {
    int wrong = 0;
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i) wrong += Pixel(x + i, y + j) != expected(i, j);
    return wrong;
  }
  // A glyph of the black set combined by AND over a `background` colour.
  int GlyphMismatches(char c, int32_t x, int32_t y, uint32_t background, int32_t rows = 16) const {
    return Mismatches(x, y, 8, rows,
                      [&](int32_t i, int32_t j) { return GlyphPixel("STRCHARS", c, i, j) & background; });
  }

  POINT origin_{0, 0};
};

TEST_F(MainWindowTest, OpensAtItsSavedPlaceWithTheRaisedPanelAndTheSystemMenuItems) {
  Setting("X Loc", "100");
  Setting("Y Loc", "60");
  Start();
  RECT outer, client;
  GetWindowRect(hwnd_, &outer);
  GetClientRect(hwnd_, &client);
  EXPECT_EQ(outer, (RECT{100, 60, 406, 329}));
  EXPECT_EQ(client, (RECT{0, 0, 304, 248}));
  char title[32];
  GetWindowText(hwnd_, title, sizeof title);
  EXPECT_STREQ(title, "Kestrune");
  EXPECT_FALSE(GetWindowStyle(hwnd_) & WS_MAXIMIZEBOX);
  EXPECT_FALSE(GetWindowStyle(hwnd_) & WS_THICKFRAME);

  // The raised panel below the button row: white above and left, dark grey right and below.
  EXPECT_EQ(Pixel(150, 29), kWhite);
  EXPECT_EQ(Pixel(1, 150), kWhite);
  EXPECT_EQ(Pixel(302, 150), 0x808080u);
  EXPECT_EQ(Pixel(150, 247), 0x808080u);
  EXPECT_EQ(Pixel(260, 30), kLightGrey);

  const HMENU menu = GetSystemMenu(hwnd_, FALSE);
  const int16_t count = GetMenuItemCount(menu);
  ASSERT_GE(count, 9);
  EXPECT_EQ(GetMenuItemID(menu, static_cast<int16_t>(count - 9)), 0u);  // the separator
  const struct {
    UINT id;
    const char* text;
  } kItems[8] = {{201, "&About Kestrune"}, {202, "&Help"},           {203, "&Options"},
                 {207, "&Save Results"},   {239, "&Review Results"}, {233, "&Compare Results"},
                 {238, "&Video Details"},  {206, "&Quit "}};
  for (int16_t i = 0; i < 8; ++i) {
    const int16_t pos = static_cast<int16_t>(count - 8 + i);
    EXPECT_EQ(GetMenuItemID(menu, pos), kItems[i].id);
    char text[32];
    GetMenuString(menu, pos, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, kItems[i].text);
  }
}

TEST_F(MainWindowTest, WhileAReviewExtendsTheWindowASecondRaisedPanelFramesTheExtension) {
  Start();
  RECT outer;
  GetWindowRect(hwnd_, &outer);
  // The review makes the client area 328 high.
  SetWindowPos(hwnd_, 0, 0, 0, static_cast<int16_t>(outer.right - outer.left),
               static_cast<int16_t>(outer.bottom - outer.top + 80), SWP_NOMOVE | SWP_NOZORDER);
  Repaint();
  EXPECT_EQ(Pixel(150, 250), kLightGrey);

  reviewActive = 1;
  Repaint();
  reviewActive = 0;
  EXPECT_EQ(Pixel(150, 250), kWhite);
  EXPECT_EQ(Pixel(1, 300), kWhite);
  EXPECT_EQ(Pixel(302, 300), 0x808080u);
  EXPECT_EQ(Pixel(150, 327), 0x808080u);
  // The first panel stays as it was.
  EXPECT_EQ(Pixel(150, 29), kWhite);
  EXPECT_EQ(Pixel(150, 247), 0x808080u);
}

struct BarCase {
  BarRow row;
  int16_t index;
  int16_t right;   // first column not filled
  int16_t stored;  // the index after the paint
};

class BarLength : public MainWindowTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarLength, FillsFromTheLeftByAQuarterOfTheIndex) {
  Start();
  const BarCase c = GetParam();
  int16_t* index[5] = {&measurementSet.nativeCpuIndex, &measurementSet.videoIndex, &measurementSet.diskIndex,
                       &measurementSet.memoryIndex, &measurementSet.overallIndex};
  *index[c.row] = c.index;
  Repaint();
  const RECT& bar = kBarRect[c.row];
  const int16_t y = static_cast<int16_t>(bar.top + 1);  // above the rating picture and the text
  EXPECT_EQ(Pixel(bar.left, y), kBarColour[c.row]);
  EXPECT_EQ(Pixel(c.right - 1, y), kBarColour[c.row]);
  if (c.right < 232) {
    EXPECT_EQ(Pixel(c.right, y), kLightGrey);
  }
  EXPECT_EQ(Pixel(bar.right, y), kWhite);  // the frame's right edge
  EXPECT_EQ(*index[c.row], c.stored);
}

INSTANTIATE_TEST_SUITE_P(Rows, BarLength,
                         ::testing::Values(BarCase{kCpuBar, 4, 47, 4}, BarCase{kVideoBar, 740, 231, 740},
                                           BarCase{kVideoBar, 741, 232, 741}, BarCase{kDiskBar, 100, 71, 100},
                                           BarCase{kMemoryBar, 12000, 232, 9999}, BarCase{kOverallBar, 200, 96, 200}),
                         [](const auto& info) {
                           return "Row" + std::to_string(info.param.row) + "Index" + std::to_string(info.param.index);
                         });

TEST_F(MainWindowTest, RatedRowsShowTheirRatingOverTheBarAndUntestedRowsTheirNotice) {
  Start();
  measurementSet.videoIndex = 500;  // Superb
  measurementSet.diskIndex = 31;    // OK
  measurementSet.memoryIndex = 0;
  measurementSet.overallIndex = 0;
  Repaint();
  EXPECT_EQ(Mismatches(51, 80, 120, 16,
                       [](int32_t i, int32_t j) { return ResourcePixel("STRSUPERB", i, j) & kBarColour[kVideoBar]; }),
            0);
  // 31 fills the Disk bar to x = 53; the rest of the picture stands on the grey.
  EXPECT_EQ(Mismatches(51, 118, 120, 16,
                       [](int32_t i, int32_t j) {
                         return ResourcePixel("STROK", i, j) & (51 + i < 53 ? kBarColour[kDiskBar] : kLightGrey);
                       }),
            0);
  EXPECT_EQ(Mismatches(51, 155, 165, 16, [](int32_t i, int32_t j) { return ResourcePixel("STRNOTEST", i, j); }), 0);
  EXPECT_EQ(Mismatches(51, 193, 165, 16, [](int32_t i, int32_t j) { return ResourcePixel("STRALLNOTEST", i, j); }), 0);
}

TEST_F(MainWindowTest, CpuRowNamesTheProcessorAndClockAndTheIcompScale) {
  Start();
  StatRecord& facts = currentObservation;
  facts.winFlags = WF_PMODE | WF_ENHANCED | WF_CPU486 | WF_80x87;
  facts.clockMultiplied = 1;
  facts.cpuMhz = 66;
  benchSettings.icompCpuIndex = 1;
  measurementSet.icompIndex = 700;  // 1054 on the native scale: the whole bar is red
  Repaint();
  EXPECT_EQ(measurementSet.cpuIndex, 1054);
  const uint32_t red = kBarColour[kCpuBar];
  EXPECT_EQ(GlyphMismatches('4', 51, 43, red), 0);
  EXPECT_EQ(GlyphMismatches('X', 51 + 32, 43, red), 0);
  EXPECT_EQ(GlyphMismatches('2', 51 + 40, 43, red), 0);
  EXPECT_EQ(GlyphMismatches('6', 110, 43, red), 0);
  EXPECT_EQ(GlyphMismatches('M', 126, 43, red), 0);
  EXPECT_EQ(GlyphMismatches('(', 158, 43, red), 0);
  EXPECT_EQ(GlyphMismatches('i', 166, 43, red), 0);

  facts.clockMultiplied = 0;
  facts.winFlags &= ~WF_80x87;
  benchSettings.icompCpuIndex = 0;
  measurementSet.nativeCpuIndex = 0;  // no bar: the text stands on the grey
  Repaint();
  EXPECT_EQ(GlyphMismatches('S', 51 + 24, 43, kLightGrey), 0);  // 486SX
  EXPECT_EQ(Mismatches(158, 43, 8, 16, [](int32_t, int32_t) { return kLightGrey; }), 0);

  facts.cpuClass = 9;
  Repaint();
  EXPECT_EQ(GlyphMismatches('N', 51, 43, kLightGrey), 0);
  EXPECT_EQ(GlyphMismatches('O', 51 + 24, 43, kLightGrey), 0);  // "No Observation"
}

TEST_F(MainWindowTest, LedDisplaysShowTheChosenCpuIndexAndTheOtherFour) {
  Start();
  measurementSet.nativeCpuIndex = 57;
  measurementSet.icompIndex = 301;
  measurementSet.videoIndex = 1234;
  measurementSet.diskIndex = 12345;
  measurementSet.memoryIndex = 0;
  measurementSet.overallIndex = 9;
  Repaint();
  using Images = std::array<uint16_t, 4>;
  auto shown = [&](int row) {
    const auto& s = main_->leds[row]->shownImage;
    return Images{s[0], s[1], s[2], s[3]};
  };
  EXPECT_EQ(shown(0), (Images{7, 5, 11, 11}));
  EXPECT_EQ(shown(1), (Images{4, 3, 2, 1}));
  EXPECT_EQ(shown(2), (Images{9, 9, 9, 9}));  // 12345, limited like its bar
  EXPECT_EQ(shown(3), (Images{0, 11, 11, 11}));
  EXPECT_EQ(shown(4), (Images{9, 11, 11, 11}));
  // The CPU display's rightmost cell on the screen is the digit 7.
  EXPECT_EQ(
      Mismatches(242 + 1 + 39, 37 + 1, 13, 23, [](int32_t i, int32_t j) { return ResourcePixel("LED7BMP", i, j); }), 0);

  benchSettings.icompCpuIndex = 1;
  Repaint();
  EXPECT_EQ(shown(0), (Images{1, 0, 3, 11}));
}

TEST_F(MainWindowTest, HintLineFollowsTheMouseOverBarsButtonsAndDisplays) {
  Start();
  struct {
    int16_t x, y;
    const char* hint;
  } kPlaces[] = {{100, 50, "CPU Performance"},
                 {100, 80, "Video Performance"},
                 {100, 120, "Disk Performance"},
                 {100, 160, "Memory Performance"},
                 {100, 200, "Overall Windows Performance"},
                 {10, 10, "About Kestrune"},
                 {280, 10, "Quit Kestrune"},
                 {20, 200, "More Windows Information"},
                 {250, 90, "Video Performance Index"},
                 {150, 32, "Kestrune 3.20"}};
  for (const auto& place : kPlaces) {
    MouseTo(place.x, place.y);
    ASSERT_NE(mainState.currentHint, nullptr);
    EXPECT_STREQ(mainState.currentHint, place.hint) << place.x << "," << place.y;
  }
  MouseTo(100, 50);
  // "CPU Performance" at (10, 225) with a 6-pixel space: C, P, U, then P at 40.
  EXPECT_EQ(GlyphMismatches('C', 10, 225, kLightGrey), 0);
  EXPECT_EQ(GlyphMismatches('U', 26, 225, kLightGrey), 0);
  EXPECT_EQ(GlyphMismatches('P', 40, 225, kLightGrey), 0);
}

TEST_F(MainWindowTest, EveryControlSitsInItsPlaceWithItsIdentifierAndHint) {
  Start();
  const struct {
    int16_t id;  // 0: an LED display, found by its place
    RECT place;
    const char* hint;
  } kControls[] = {
      {201, {0, 0, 38, 28}, "About Kestrune"},
      {202, {38, 0, 76, 28}, "Help"},
      {203, {76, 0, 114, 28}, "Kestrune Options"},
      {207, {114, 0, 152, 28}, "Save Information To Disk"},
      {239, {152, 0, 190, 28}, "Review Results Database"},
      {233, {190, 0, 228, 28}, "Compare Results"},
      {238, {228, 0, 266, 28}, "Conduct Detailed Video Test"},
      {206, {266, 0, 304, 28}, "Quit Kestrune"},
      {208, {8, 36, 36, 64}, "More CPU/System Information"},
      {0, {242, 37, 296, 63}, "CPU Performance Index"},
      {204, {8, 74, 36, 102}, "More Video Information"},
      {0, {242, 75, 296, 101}, "Video Performance Index"},
      {205, {8, 112, 36, 140}, "More Disk Information"},
      {0, {242, 113, 296, 139}, "Disk Performance Index"},
      {220, {8, 150, 36, 178}, "More Memory Information"},
      {0, {242, 151, 296, 177}, "Memory Performance Index"},
      {219, {8, 188, 36, 216}, "More Windows Information"},
      {0, {242, 189, 296, 215}, "Overall Windows Performance Index"},
  };
  size_t led = 0;
  for (const auto& c : kControls) {
    const HWND control = c.id ? GetDlgItem(hwnd_, c.id) : main_->leds[led++]->HWindow;
    ASSERT_NE(control, 0) << c.hint;
    RECT r;
    GetWindowRect(control, &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    ScreenToClient(hwnd_, &topLeft);
    ScreenToClient(hwnd_, &bottomRight);
    EXPECT_EQ((RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}), c.place) << c.hint;
    MouseTo(static_cast<int16_t>(c.place.left + 4), static_cast<int16_t>(c.place.top + 4));
    EXPECT_STREQ(mainState.currentHint, c.hint);
  }
}

TEST_F(MainWindowTest, HelpWithoutAHelpFileShowsE003InRedForThreeToFiveSeconds) {
  Start();
  // Just after the two-second duties.
  while (!IntervalPassed(scheduler.lastTwoSecondTick, 2000)) Advance(100);
  Idle();
  const DWORD shownAt = GetTickCount();
  Click(50, 10);  // the Help button
  ASSERT_TRUE(hintMessage.messageShowing);
  EXPECT_STREQ(hintMessage.messageText, "E003 - Unable to find WINHELP.EXE");
  EXPECT_EQ(Mismatches(10, 225, 8, 16, [](int32_t i, int32_t j) { return GlyphPixel("STRRCHARS", 'E', i, j); }), 0);
  DWORD gone = 0;
  for (int step = 0; step < 100 && !gone; ++step) {
    Advance(100);
    Idle();
    if (!hintMessage.messageShowing) gone = GetTickCount() - shownAt;
  }
  EXPECT_GT(gone, 3000u);
  EXPECT_LE(gone, 5000u);
  // The title is back, in the black set.
  EXPECT_EQ(GlyphMismatches('K', 10, 225, kLightGrey), 0);
}

TEST_F(MainWindowTest, CpuTestRunsAtTheFirstIdleCallThenEveryTestSecondsAndOnABarClick) {
  Start();
  EXPECT_TRUE(scheduler.cpuTestRequested);
  EXPECT_FALSE(scheduler.cpuTestBegun);
  Idle();
  EXPECT_TRUE(scheduler.cpuTestBegun);
  EXPECT_FALSE(scheduler.cpuTestRequested);
  DWORD last = scheduler.lastCpuTestTime;
  EXPECT_EQ(last, GetTickCount());

  Advance(1000);
  Idle();
  EXPECT_EQ(scheduler.lastCpuTestTime, last);
  Advance(1001);
  // Every run measures the same loops the same: no bar repaints.
  app_->IdleAction();
  RECT update;
  EXPECT_FALSE(GetUpdateRect(hwnd_, &update, FALSE));
  Pump();
  EXPECT_GT(scheduler.lastCpuTestTime, last + 2001);
  last = scheduler.lastCpuTestTime;

  Click(100, 50);  // the CPU bar
  EXPECT_TRUE(scheduler.cpuTestRequested);
  Idle();
  EXPECT_GT(scheduler.lastCpuTestTime, last);
}

TEST_F(MainWindowTest, WithTheWindowsClockOnlyTheFirstCpuTestRunsByItself) {
  Setting("Use Windows Clock", "1");
  Start();
  Idle();
  const DWORD first = scheduler.lastCpuTestTime;
  EXPECT_TRUE(scheduler.cpuTestBegun);
  for (int i = 0; i < 5; ++i) {
    Advance(2001);
    Idle();
  }
  EXPECT_EQ(scheduler.lastCpuTestTime, first);
}

TEST_F(MainWindowTest, AChangedCpuIndexRepaintsTheCpuAndOverallBars) {
  Start();
  measurementSet.cpuIndex = 0;
  measurementSet.previousCpuIndex = 0;
  measurementSet.nativeCpuIndex = 0;
  // The other indices measured, so the Overall index changes with the CPU index.
  measurementSet.videoIndex = measurementSet.diskIndex = measurementSet.memoryIndex = 100;
  Pump();
  // Any index at all differs from the 0 before it.
  app_->IdleAction();
  RECT update{};
  if (measurementSet.cpuIndex != 0) {
    ASSERT_TRUE(GetUpdateRect(hwnd_, &update, FALSE));
    EXPECT_LE(update.left, 46);
    EXPECT_LE(update.top, 38);
    EXPECT_GE(update.bottom, 213);
  }
}

TEST_F(MainWindowTest, StartIconicShowsTheIconFramesInTurnWithTheCpuNumber) {
  Setting("Start Iconic", "1");
  Start();
  ASSERT_TRUE(IsIconic(hwnd_));
  RECT client;
  GetClientRect(hwnd_, &client);
  EXPECT_EQ(client, (RECT{0, 0, 36, 36}));
  measurementSet.nativeCpuIndex = 42;
  Repaint();
  // The animation repaints the icon area from (8, 8); the whole frame is drawn at first. The
  // number is the CPU index of the moment: the CPU tests go on while the window is an icon.
  auto frameWithNumber = [&](const char* frame, int32_t from = 0) {
    const std::string number = std::to_string(measurementSet.nativeCpuIndex);
    return Mismatches(from, from, 36 - from, 36 - from, [&](int32_t i, int32_t j) {
      const int32_t x = from + i, y = from + j;
      uint32_t p = ResourcePixel(frame, x, y);
      const size_t cell = static_cast<size_t>((x - 8) / 8);
      if (y >= 22 && x >= 8 && cell < number.size()) p &= GlyphPixel("STRCHARS", number[cell], (x - 8) % 8, y - 22);
      return p;
    });
  };
  EXPECT_EQ(frameWithNumber("KRSIBMP1"), 0);
  Advance(2001);
  Idle();
  EXPECT_FALSE(mainState.iconFrame);
  EXPECT_EQ(frameWithNumber("KRSIBMP2", 8), 0);
  Advance(2001);
  Idle();
  EXPECT_EQ(frameWithNumber("KRSIBMP1", 8), 0);
  // The first CPU test ran although the window is an icon.
  EXPECT_TRUE(scheduler.cpuTestBegun);
}

TEST_F(MainWindowTest, WithoutWaveLogoTheIconKeepsItsFirstFrame) {
  Setting("Start Iconic", "1");
  Setting("Wave Logo", "0");
  Start();
  for (int i = 0; i < 3; ++i) {
    Advance(2001);
    Idle();
    EXPECT_TRUE(mainState.iconFrame);
  }
}

TEST_F(MainWindowTest, APlaceOffTheScreenComesBackWithTheCaptionReachableAndIsSavedUnwrapped) {
  // 640 x 480: two caption heights (38) of the 306-pixel window stay between the screen's sides,
  // and the border and caption above its bottom.
  struct Case {
    const char* xLoc;
    const char* yLoc;
    RECT outer;
  } cases[] = {
      {"32767", "32767", {602, 460, 908, 729}},
      {"-32768", "-32768", {-268, 0, 38, 269}},
      {"-20", "30", {-20, 30, 286, 299}},  // the caption still in reach: as it stands
      {"602", "460", {602, 460, 908, 729}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xLoc);
    Setting("X Loc", c.xLoc);
    Setting("Y Loc", c.yLoc);
    Start();
    RECT outer;
    GetWindowRect(hwnd_, &outer);
    EXPECT_EQ(outer, c.outer);
    // The place the window took is what the file holds, in range.
    EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("Kestrune", "X Loc", 0, "KESTRUNE.INI")), c.outer.left);
    EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("Kestrune", "Y Loc", 0, "KESTRUNE.INI")), c.outer.top);
    app_.reset();
    user::ResetForTesting();
    mainState = {};
  }
}

TEST_F(MainWindowTest, MovesAreSavedAsTheWindowOriginAndQuitCloses) {
  Start();
  SetWindowPos(hwnd_, HWND_TOP, 100, 51, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(mainState.clientOrigin, (POINT{101, 71}));
  EXPECT_EQ(GetPrivateProfileInt("Kestrune", "X Loc", 0, "KESTRUNE.INI"), 100u);
  EXPECT_EQ(GetPrivateProfileInt("Kestrune", "Y Loc", 0, "KESTRUNE.INI"), 51u);

  origin_ = {101, 71};
  Click(280, 10);  // Quit
  EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(MainWindowTest, FloatOnTopOnWindows300RaisesTheWindowEveryHalfSecondWithoutActivatingIt) {
  WritePrivateProfileString("Layer", "WindowsVersion", "3.00", "SYSTEM.INI");
  home_->Reload();
  Setting("Float on Top", "1");
  Start();
  Idle();
  TWindow* other = OtherWindow(120, 120, 200, 150);  // over the middle of the main window
  ASSERT_TRUE(other);
  SetActiveWindow(other->HWindow);
  Pump();
  const POINT middle{200, 180};
  EXPECT_EQ(WindowFromPoint(middle), other->HWindow);
  Advance(400);
  Idle();
  EXPECT_EQ(WindowFromPoint(middle), other->HWindow);
  Advance(200);
  Idle();
  EXPECT_EQ(WindowFromPoint(middle), hwnd_);
  EXPECT_EQ(GetActiveWindow(), other->HWindow);
}

TEST_F(MainWindowTest, FloatOnTopOnWindows310KeepsTheWindowInTheTopmostBand) {
  Setting("Float on Top", "1");
  Start();
  TWindow* other = OtherWindow(120, 120, 200, 150);  // over the middle of the main window
  ASSERT_TRUE(other);
  SetActiveWindow(other->HWindow);
  Pump();
  EXPECT_EQ(WindowFromPoint(POINT{200, 180}), hwnd_);
}

TEST_F(MainWindowTest, TestAllAtLaunchWaitsForTheFirstCpuTestThenRunsTheMemoryDiskAndVideoTestsOnce) {
  Setting("Test All at Launch", "1");
  Setting("Long Tests", "0");
  measureClockSeams.memoryCopied = [](int16_t, const uint16_t*, const uint16_t*) {
    runningClock->AdvancePitTicks(2000);
  };
  measureClockSeams.diskStepped = [](DiskPhase, int32_t) { runningClock->Advance(2'000'000); };
  Start();
  // Painted, but no CPU test yet.
  EXPECT_NE(scheduler.firstPaintTime, 0u);
  EXPECT_FALSE(scheduler.launchTestsDone);
  EXPECT_EQ(measurementSet.memoryIndex, 0);
  videoTestTickCount = &SteppingTickCount;
  Idle();  // the first CPU test; its new index brings the paint that runs the sequence
  EXPECT_TRUE(scheduler.launchTestsDone);
  EXPECT_GT(measurementSet.memoryIndex, 0);
  EXPECT_GT(measurementSet.diskIndex, 0);
  EXPECT_GT(measurementSet.videoIndex, 0);
  Idle();  // the finished video window goes
  EXPECT_EQ(scheduler.videoTestWindow, nullptr);
  videoTestTickCount = &GetTickCount;
  const int16_t disk = measurementSet.diskIndex;
  measurementSet.diskIndex = 1;
  Advance(3000);
  Idle();
  Repaint();
  EXPECT_EQ(measurementSet.diskIndex, 1) << "the sequence ran again (first result " << disk << ")";
  measureClockSeams.memoryCopied = nullptr;
  measureClockSeams.diskStepped = nullptr;
}

TEST_F(MainWindowTest, ACpuTestDueDuringAReviewRunsWhenTheReviewEnds) {
  Start();
  Idle();
  const DWORD first = scheduler.lastCpuTestTime;
  reviewActive = 1;
  Advance(2001);
  Idle();
  EXPECT_EQ(scheduler.lastCpuTestTime, first);
  reviewActive = 0;
  Idle();
  EXPECT_GT(scheduler.lastCpuTestTime, first);
}

TEST_F(MainWindowTest, ClicksOnTheMemoryAndDiskBarsRunThoseTests) {
  measureClockSeams.memoryCopied = [](int16_t, const uint16_t*, const uint16_t*) {
    runningClock->AdvancePitTicks(2000);
  };
  measureClockSeams.diskStepped = [](DiskPhase, int32_t) { runningClock->Advance(2'000'000); };
  Start();
  Idle();
  Click(100, 160);
  EXPECT_GT(measurementSet.memoryIndex, 0);
  EXPECT_EQ(measurementSet.diskIndex, 0);
  Click(100, 120);
  EXPECT_GT(measurementSet.diskIndex, 0);
  // The bars show them at once, with their ratings.
  EXPECT_EQ(Pixel(47, 153), kBarColour[kMemoryBar]);
  EXPECT_EQ(Pixel(47, 115), kBarColour[kDiskBar]);
  measureClockSeams.memoryCopied = nullptr;
  measureClockSeams.diskStepped = nullptr;
}

TEST_F(MainWindowTest, AClickOnTheVideoBarRunsTheVideoTestInItsWindowWhichTheIdleActionDeletes) {
  videoTestTickCount = &SteppingTickCount;
  Start();
  Idle();
  Click(100, 80);
  ASSERT_NE(scheduler.videoTestWindow, nullptr);
  const HWND video = scheduler.videoTestWindow->HWindow;
  EXPECT_TRUE(IsWindow(video));
  char title[32];
  GetWindowText(video, title, sizeof title);
  EXPECT_STREQ(title, "Video Tests");
  Click(100, 80);  // a second click while the window is there makes no second window
  EXPECT_EQ(scheduler.videoTestWindow->HWindow, video);
  Pump();  // its paint runs the test
  EXPECT_TRUE(scheduler.closeVideoWindowRequested);
  EXPECT_GT(measurementSet.videoIndex, 0);
  Idle();
  EXPECT_FALSE(IsWindow(video));
  EXPECT_EQ(scheduler.videoTestWindow, nullptr);
  EXPECT_FALSE(scheduler.closeVideoWindowRequested);
  EXPECT_EQ(Pixel(47, 77), kBarColour[kVideoBar]);
  videoTestTickCount = &GetTickCount;
}

// Which tests ran, in their order: one letter a test, however many steps it takes.
std::string testTrace;
void Trace(char test) {
  if (testTrace.empty() || testTrace.back() != test) testTrace += test;
}
// The cursor of the moment, without changing it.
HCURSOR CurrentCursor() {
  const HCURSOR cursor = SetCursor(0);
  SetCursor(cursor);
  return cursor;
}
HCURSOR cursorInMemoryTest = 0;
HCURSOR cursorInDiskTest = 0;
DWORD TracingTickCount() {
  Trace('V');
  return SteppingTickCount();
}

class AllTests : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    testTrace.clear();
    cursorInMemoryTest = cursorInDiskTest = 0;
    measureClockSeams.cpuLoopRan = [](CpuLoop, int32_t count) {
      Trace('C');
      runningClock->AdvancePitTicks(static_cast<uint64_t>(count) * 2);
    };
    measureClockSeams.memoryCopied = [](int16_t, const uint16_t*, const uint16_t*) {
      Trace('M');
      cursorInMemoryTest = CurrentCursor();
      runningClock->AdvancePitTicks(2000);
    };
    measureClockSeams.diskStepped = [](DiskPhase, int32_t) {
      Trace('D');
      cursorInDiskTest = CurrentCursor();
      runningClock->Advance(2'000'000);
    };
    videoTestTickCount = &TracingTickCount;
  }
  void TearDown() override {
    measureClockSeams.memoryCopied = nullptr;
    measureClockSeams.diskStepped = nullptr;
    videoTestTickCount = &GetTickCount;
    MainWindowTest::TearDown();
  }
};

TEST_F(AllTests, OverallBarRunsCpuMemoryDiskThenVideoAndShowsAllFiveBars) {
  Setting("Long Tests", "0");
  Start();
  Idle();  // the first CPU test
  const HCURSOR arrow = CurrentCursor();
  ASSERT_NE(arrow, waitCursor);
  testTrace.clear();
  const DWORD before = GetTickCount();
  Click(100, 200);
  // The video test runs when its window paints, after the others.
  EXPECT_EQ(testTrace, "CMDV");
  EXPECT_GT(scheduler.lastCpuTestTime, before);
  EXPECT_EQ(cursorInMemoryTest, waitCursor);
  EXPECT_EQ(cursorInDiskTest, waitCursor);
  for (int16_t index : {measurementSet.cpuIndex, measurementSet.videoIndex, measurementSet.diskIndex,
                        measurementSet.memoryIndex, measurementSet.overallIndex})
    EXPECT_GT(index, 0);
  Idle();  // the finished video window goes, and the cursor is the one from before the tests
  EXPECT_EQ(scheduler.videoTestWindow, nullptr);
  EXPECT_EQ(CurrentCursor(), arrow);
  // The Overall index is the one the four test indices give, and every bar shows its index.
  const int16_t overall = measurementSet.overallIndex;
  ComputeOverallIndex(hwnd_);
  EXPECT_EQ(measurementSet.overallIndex, overall);
  Pump();
  for (int16_t row = kCpuBar; row < kBarRows; ++row)
    EXPECT_EQ(Pixel(47, 39 + 38 * row), kBarColour[row]) << "row " << row;
}

TEST_F(AllTests, TestAllAtLaunchAndStartIconicWaitUntilTheWindowIsShownNormally) {
  Setting("Test All at Launch", "1");
  Setting("Start Iconic", "1");
  Setting("Long Tests", "0");
  Start();
  ASSERT_TRUE(IsIconic(hwnd_));
  for (int i = 0; i < 4; ++i) {
    Idle();
    Advance(1500);
  }
  // The CPU test went on; the icon's paints do not run the sequence.
  EXPECT_TRUE(scheduler.cpuTestBegun);
  EXPECT_FALSE(scheduler.launchTestsDone);
  EXPECT_EQ(testTrace.find('M'), std::string::npos);
  EXPECT_EQ(measurementSet.memoryIndex, 0);
  testTrace.clear();
  ShowWindow(hwnd_, SW_RESTORE);
  Pump();
  EXPECT_TRUE(scheduler.launchTestsDone);
  EXPECT_EQ(testTrace, "MDV");
  EXPECT_EQ(cursorInMemoryTest, waitCursor);
  EXPECT_EQ(cursorInDiskTest, waitCursor);
  EXPECT_GT(measurementSet.memoryIndex, 0);
  EXPECT_GT(measurementSet.diskIndex, 0);
  EXPECT_GT(measurementSet.videoIndex, 0);
  // The bars the sequence invalidated inside the paint that ran it are painted again.
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  origin_ = origin;
  EXPECT_EQ(Pixel(47, 39 + 38 * kDiskBar), kBarColour[kDiskBar]);
  EXPECT_EQ(Pixel(47, 39 + 38 * kMemoryBar), kBarColour[kMemoryBar]);
}

// With "Long Tests" the disk test runs twice and the Disk index is the mean of the two. The
// second run here is slower than the first, by a clock that moves further each step.
int diskRun = 0;
void StepDiskRun(DiskPhase phase, int32_t i) {
  if (phase == DiskPhase::Write && i == 0) ++diskRun;
  runningClock->Advance(diskRun % 2 == 1 ? 2'000'000 : 3'000'000);
}

TEST_F(AllTests, LongTestsSetTheDiskIndexToTheMeanOfTwoRuns) {
  Setting("Long Tests", "0");
  Start();
  Idle();
  measureClockSeams.diskStepped = &StepDiskRun;
  diskRun = 0;
  Click(100, 120);
  const int32_t fast = measurementSet.diskIndex;
  Click(100, 120);
  const int32_t slow = measurementSet.diskIndex;
  ASSERT_NE(fast, slow);
  benchSettings.longTests = 1;
  diskRun = 0;
  Click(100, 120);
  EXPECT_EQ(diskRun, 2);
  EXPECT_EQ(measurementSet.diskIndex, (fast + slow) / 2);
  // Twice also in the all-tests sequence.
  diskRun = 0;
  Click(100, 200);
  EXPECT_EQ(diskRun, 2);
  EXPECT_EQ(measurementSet.diskIndex, (fast + slow) / 2);
}

// A failed run (no temporary file to be had) is no result to average with a good one: with
// "Long Tests" the failure stands whichever run it was, and a failed first run is not repeated.
std::string failingTemp;
int diskRunToFail = 0;
int systemFileSteps = 0;
void StepDiskRunFailing(DiskPhase phase, int32_t i) {
  StepDiskRun(phase, i);
  if (phase != DiskPhase::SystemFiles) return;
  ++systemFileSteps;
  // The run's temporary file is gone by now; the next run finds no place for one.
  if (i == 0 && diskRun + 1 == diskRunToFail) {
    std::filesystem::remove_all(failingTemp);
    std::FILE* f = std::fopen(failingTemp.c_str(), "w");
    if (f) std::fclose(f);
  }
}

TEST_F(AllTests, LongTestsTakeAFailedRunAsTheResult) {
  Setting("Long Tests", "1");
  Start();
  Idle();
  benchSettings.testSeconds = 3600;
  failingTemp = home_->windows() + "/TEMP";
  measureClockSeams.diskStepped = &StepDiskRunFailing;
  for (int runToFail : {1, 2}) {
    SCOPED_TRACE(runToFail);
    for (int16_t y : {120, 200}) {  // the Disk bar, the Overall bar
      std::filesystem::remove_all(failingTemp);
      if (runToFail == 1) {
        std::FILE* f = std::fopen(failingTemp.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
      } else {
        std::filesystem::create_directory(failingTemp);
      }
      diskRun = 0;
      diskRunToFail = runToFail;
      systemFileSteps = 0;
      hintMessage.messageShowing = FALSE;
      measurementSet.diskIndex = 77;
      Click(100, y);
      Idle();
      EXPECT_EQ(diskRun, runToFail - 1);  // runs that wrote their file
      EXPECT_EQ(systemFileSteps > 0, runToFail == 2);
      EXPECT_EQ(measurementSet.diskIndex, 0);
      EXPECT_EQ(diskTestFailure, IDS_W001_LOW_DISK_SPACE);
      EXPECT_TRUE(hintMessage.messageShowing);
      EXPECT_EQ(hintMessage.messageText, hintMessage.texts[IDS_W001_LOW_DISK_SPACE - IDS_E001_INSUFFICIENT_MEMOY]);
    }
  }
  std::filesystem::remove_all(failingTemp);
  std::filesystem::create_directory(failingTemp);
}

// A message shown before a test gets its full three seconds again when the test ends, so that
// the time the test took does not eat it.
TEST_F(AllTests, AMessageStaysItsFullTimeAfterEachTest) {
  Setting("Long Tests", "0");
  Start();
  Idle();
  // No periodic CPU test between the steps.
  benchSettings.testSeconds = 3600;
  struct Case {
    const char* name;
    int16_t y;  // of the bar clicked
  };
  for (const Case& c : {Case{"memory", 160}, Case{"disk", 120}, Case{"video", 80}}) {
    ShowHintMessage(hwnd_, IDS_E001_INSUFFICIENT_MEMOY);
    Advance(2500);
    Click(100, c.y);
    Idle();  // the video window goes here
    EXPECT_EQ(hintMessage.messageShownAt, GetTickCount()) << c.name;
    Advance(2900);
    Idle();
    EXPECT_TRUE(hintMessage.messageShowing) << c.name;
    Advance(2200);
    Idle();
    EXPECT_FALSE(hintMessage.messageShowing) << c.name;
  }
}

TEST_F(AllTests, BarClicksDuringAReviewRunNoTest) {
  Start();
  Idle();
  const DWORD lastCpuTest = scheduler.lastCpuTestTime;
  testTrace.clear();
  reviewActive = 1;
  for (int16_t y : {50, 80, 120, 160, 200}) Click(100, y);
  reviewActive = 0;
  EXPECT_EQ(testTrace, "");
  EXPECT_FALSE(scheduler.cpuTestRequested);
  EXPECT_EQ(scheduler.lastCpuTestTime, lastCpuTest);
  EXPECT_EQ(scheduler.videoTestWindow, nullptr);
}

TEST_F(MainWindowTest, SystemMenuItemsGiveTheButtonsCommands) {
  Start();
  SendMessage(hwnd_, WM_SYSCOMMAND, 202, 0);  // "&Help"
  EXPECT_TRUE(hintMessage.messageShowing);
  SendMessage(hwnd_, WM_SYSCOMMAND, 206, 0);  // "&Quit "
  Pump();
  EXPECT_FALSE(IsWindow(hwnd_));
}

// The tick count for the detailed GDI test's loops: a second passes at every reading, so each
// loop counts one iteration a second of its window.
int32_t secondReadings = 0;
DWORD SecondSteppingTickCount() {
  ++secondReadings;
  runningClock->Advance(1'000'000'000);
  return GetTickCount();
}

TEST_F(MainWindowTest, VideoDetailsOpensTheDetailedGdiWindowOnceTitledByWhereItCameFrom) {
  Start();
  videoTestTickCount = &SecondSteppingTickCount;
  secondReadings = 0;
  const SecondaryWindowSlot& slot = mainState.windows[kVideoDetailWindow];
  const struct {
    UINT message;
    const char* title;
  } kWays[2] = {{WM_COMMAND, "Detailed GDI Analysis"}, {WM_SYSCOMMAND, "Video Details"}};
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.title);
    secondReadings = 0;
    SendMessage(hwnd_, way.message, CM_VIDEODETAIL, 0);
    Pump();
    ASSERT_TRUE(slot.open);
    ASSERT_NE(slot.window, nullptr);
    const HWND gdi = slot.window->HWindow;
    char title[32];
    GetWindowText(gdi, title, sizeof title);
    EXPECT_STREQ(title, way.title);
    EXPECT_EQ(secondReadings, 92 + 2 * 18);  // the eighteen loops ran once
    EXPECT_GT(currentObservation.gdiRates[0], 0);
    EXPECT_GT(currentObservation.gdiOverallIndex, 0);

    // A second command only gives the window the focus.
    SetFocus(hwnd_);
    SendMessage(hwnd_, WM_COMMAND, CM_VIDEODETAIL, 0);
    SendMessage(hwnd_, WM_SYSCOMMAND, CM_VIDEODETAIL, 0);
    Pump();
    EXPECT_EQ(GetFocus(), gdi);
    EXPECT_EQ(slot.window->HWindow, gdi);
    EXPECT_EQ(secondReadings, 128);

    // Help without its help file: E003 on the main window's hint line, the window stays.
    hintMessage.messageShowing = FALSE;
    SendMessage(gdi, WM_COMMAND, 998, 0);
    EXPECT_TRUE(hintMessage.messageShowing);
    EXPECT_STREQ(hintMessage.messageText, "E003 - Unable to find WINHELP.EXE");
    EXPECT_TRUE(IsWindow(gdi));

    // OK closes it; the hint line goes back to the title.
    mainState.currentHint = shellTexts.barLabels[0];
    SendMessage(gdi, WM_COMMAND, 1, 0);
    Pump();
    EXPECT_FALSE(IsWindow(gdi));
    EXPECT_FALSE(slot.open);
    EXPECT_EQ(slot.window, nullptr);
    EXPECT_EQ(mainState.currentHint, shellTexts.title);
  }
  videoTestTickCount = &GetTickCount;
}

struct LookCase {
  const char* forceMono;
  uint32_t background;
  int16_t colours;
};

class Look : public MainWindowTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Look, BackgroundIsLightGreyInColourAndWhiteInMonochrome) {
  Setting("Force Mono", GetParam().forceMono);
  Start();
  EXPECT_EQ(colourCount, GetParam().colours);
  EXPECT_EQ(mainState.realColourCount, 16);
  EXPECT_EQ(Pixel(260, 30), GetParam().background);
}

INSTANTIATE_TEST_SUITE_P(ForceMono, Look, ::testing::Values(LookCase{"0", kLightGrey, 16}, LookCase{"1", kWhite, 2}),
                         [](const auto& info) { return std::string(info.param.colours == 2 ? "Mono" : "Colour"); });

// Below 8 colours a bar is drawn in inverse video: black where it is filled, its text white
// there and black beyond, on a two-colour display and with "Force Mono" alike.
class MonoBars : public MainWindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    gdi::SetDisplayMode(640, 480, 16);
  }
};

TEST_P(MonoBars, TheFilledPartIsBlackAndItsTextWhite) {
  const bool twoColourDisplay = GetParam();
  if (twoColourDisplay) {
    gdi::SetDisplayMode(640, 480, 2);
  } else {
    Setting("Force Mono", "1");
  }
  Start();
  ASSERT_EQ(colourCount, 2);
  measurementSet.nativeCpuIndex = 400;  // filled to x 146
  measurementSet.videoIndex = 80;       // "OK", filled to x 66, under the rating
  currentObservation.winFlags = WF_CPU386 | WF_ENHANCED;
  currentObservation.cpuMhz = 33;
  Repaint();
  // "386" at (51, 43) and "33Mhz" at (110, 43): the 'z' at 142 straddles the bar's end.
  const auto expected = [](const char* text, int32_t x0, int32_t x, int32_t y, int32_t barRight) -> uint32_t {
    const int32_t k = x >= x0 ? (x - x0) / 8 : -1;
    const bool ink = y >= 43 && y < 59 && k >= 0 && k < static_cast<int32_t>(std::strlen(text)) &&
                     GlyphPixel("STRCHARS", text[k], (x - x0) % 8, y - 43) == 0;
    const bool filled = x < barRight;
    return ink == filled ? kWhite : 0x000000;
  };
  int wrong = 0;
  for (int32_t y = 38; y < 61; ++y) {
    for (int32_t x = 46; x < 110; ++x) wrong += Pixel(x, y) != expected("386", 51, x, y, 146);
    for (int32_t x = 110; x < 200; ++x) wrong += Pixel(x, y) != expected("33Mhz", 110, x, y, 146);
  }
  EXPECT_EQ(wrong, 0);
  // The rating bitmap reads the same way: white over the filled part, black beyond.
  int wrongRating = 0;
  for (int32_t j = 0; j < 16; ++j)
    for (int32_t i = 0; i < 120; ++i) {
      const bool ink = ResourcePixel("STROK", i, j) == 0;
      wrongRating += Pixel(51 + i, 80 + j) != ((ink == (51 + i < 66)) ? kWhite : 0x000000);
    }
  EXPECT_EQ(wrongRating, 0);
}

INSTANTIATE_TEST_SUITE_P(Mono, MonoBars, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "TwoColourDisplay" : "ForceMono"); });

// The message and entry windows over the real main window, with the program's own artwork;
// with KESTRUNE_SCREENSHOTS naming a folder, each is also written there as message_kind_N.png.
TEST_F(MainWindowTest, MessageWindowsShowOnTheMainWindowsBackgroundWithTheirHints) {
  Start();
  struct Entry : TMessageWindowClient {
    std::string InitialComments(TMessageWindow&) override { return "Tower case, 2 drives.\r\nBought 1993."; }
    int32_t InitialPrice(TMessageWindow&) override { return 1999; }
  } entry;
  messageWindows.entryAnchor = {static_cast<int16_t>(origin_.x + 126), static_cast<int16_t>(origin_.y + 46)};
  mainState.anchorPosition = origin_;
  const struct {
    int16_t kind;
    const char* title;
    const char* text;
    UINT hint;
  } kinds[] = {{kNewStatFileKind, "New Stat File", "", 1244},
               {kSaveCommentsKind, "Comments", "", 1229},
               {kMessageKind, "Message", "No Information To Save", 1248},
               {kSavePriceKind, "Price", "", 1275}};
  for (const auto& k : kinds) {
    TMessageWindow* w = OpenMessageWindow(main_, k.title, k.kind, k.text, k.hint, &entry);
    ASSERT_NE(w, nullptr);
    Pump();
    RECT r;
    GetWindowRect(w->HWindow, &r);
    EXPECT_EQ(screen_->Screen().At(r.left + 1 + 5, r.top + 20 + 5), kLightGrey) << k.kind;
    MouseTo(r.left - origin_.x + 120, r.top - origin_.y + 22);
    EXPECT_STREQ(mainState.currentHint, w->hintText) << k.kind;
    if (const char* dir = std::getenv("KESTRUNE_SCREENSHOTS")) {
      EXPECT_TRUE(screen_->Screenshot(std::string(dir) + "/message_kind_" + std::to_string(k.kind) + ".png"));
    }
    SendMessage(w->HWindow, WM_COMMAND, kMessageOkId, 0);
    Pump();
    EXPECT_FALSE(messageWindows.kindOpen[k.kind]);
    EXPECT_EQ(mainState.currentHint, shellTexts.title);
  }
}

}  // namespace

namespace {

TEST_F(MainWindowTest, EndingAReviewRestoresTheLiveObservationAndRefreshesItsWindows) {
  Start();
  measurementSet.cpuIndex = 321;
  SetFieldText(currentObservation.systemName, "live");
  SaveCurrentObservation();
  currentObservation = StatRecord{};
  auto makeWindow = [&](const char* title) {
    auto w = std::make_unique<TWindow>(main_, title);
    w->Attr.X = 10, w->Attr.Y = 10, w->Attr.W = 100, w->Attr.H = 80;
    w->Attr.Style = WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE;
    return app_->MakeWindow(std::move(w));
  };
  main_->Command(CM_DISKINFO, FALSE);
  TWindow* info = messageWindows.openWindow[kDiskInfoKind];
  ASSERT_NE(info, nullptr);
  TWindow* save = makeWindow("Save Information");
  TWindow* closedInfo = makeWindow("More Video Information");
  mainState.windows[kSaveWindow] = {TRUE, save};
  mainState.windows[kVideoInfoWindow] = {FALSE, closedInfo};
  const HWND saveWindow = save->HWindow;
  Pump();
  for (HWND w : {hwnd_, info->HWindow, closedInfo->HWindow}) ValidateRect(w, nullptr);

  RestoreCurrentObservation(hwnd_);

  EXPECT_EQ(measurementSet.cpuIndex, 321);
  EXPECT_EQ(FieldText(currentObservation.systemName), "live");
  RECT r{};
  ASSERT_TRUE(GetUpdateRect(hwnd_, &r, FALSE));
  EXPECT_EQ(r, (RECT{46, 38, 232, 213}));  // the five bars
  RECT client{};
  GetClientRect(info->HWindow, &client);
  ASSERT_TRUE(GetUpdateRect(info->HWindow, &r, FALSE));
  EXPECT_EQ(r, client);
  EXPECT_FALSE(GetUpdateRect(closedInfo->HWindow, &r, FALSE));  // only open windows
  EXPECT_FALSE(IsWindow(saveWindow));                           // the Save window is closed
  mainState.windows[kDiskInfoWindow] = mainState.windows[kSaveWindow] = mainState.windows[kVideoInfoWindow] = {};
}

}  // namespace

namespace {

TEST_F(MainWindowTest, APeriodicCpuTestBeyondTheDisplaysReachRepaintsNothing) {
  // Loops 64 times faster than the fixture's: the CPU index passes what the bar and the LED
  // can show, and every test measures the same.
  measureClockSeams.cpuLoopRan = [](CpuLoop, int32_t count) {
    runningClock->AdvancePitTicks(static_cast<uint64_t>(count) / 32);
  };
  Start();
  Idle();
  Pump();
  ASSERT_GT(measurementSet.nativeCpuIndex, 9999);
  EXPECT_EQ(measurementSet.cpuIndex, 9999);  // limited by the paint
  ValidateRect(hwnd_, nullptr);
  Advance(2001);
  const DWORD before = scheduler.lastCpuTestTime;
  app_->IdleAction();  // no pump: the update region shows what the test invalidated
  EXPECT_GT(scheduler.lastCpuTestTime, before);
  EXPECT_GT(measurementSet.cpuIndex, 9999);  // the test's own value, until the next paint
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(hwnd_, &r, FALSE)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  // Where the value does change, its bar is repainted.
  measurementSet.nativeCpuIndex = measurementSet.cpuIndex = measurementSet.previousCpuIndex = 0;
  Advance(2001);
  app_->IdleAction();
  ASSERT_TRUE(GetUpdateRect(hwnd_, &r, FALSE));
  EXPECT_EQ(r.top, kBarRect[kCpuBar].top);
  // The CPU LED shows its limit, never the last four digits of the index.
  Repaint();
  EXPECT_EQ(main_->leds[0]->value, 9999);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheIconShowsNineHundredNinetyNineForAnIndexItsThreeDigitsCannotHold) {
  Setting("Start Iconic", "1");
  Start();
  ASSERT_TRUE(IsIconic(hwnd_));
  auto icon = [&](int16_t value) {
    measurementSet.nativeCpuIndex = value;
    Repaint();
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 36; ++y)
      for (int32_t x = 0; x < 36; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> limit = icon(999);
  EXPECT_EQ(icon(32571), limit);  // not "325", the first three digits
  EXPECT_EQ(icon(1000), limit);
  EXPECT_NE(icon(998), limit);
}

}  // namespace
