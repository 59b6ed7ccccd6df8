/*
 * Checks the placement arithmetic on its own, then drives real windows on a headless 640 x 480
 * screen. The fixture supplies a stepping clock, a fixed random seed, small patterned bitmaps and
 * a private result block, so rates and pixels come out the same on each run. Creating the window
 * leaves a paint pending; Pump delivers it and thereby runs the measurement, after which the tests
 * read the block, the pointer, the screen and the main window's update area.
 */
#include "bench/video/video_test_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "bench/measure/measurement_set.h"
#include "bench/measure/measurement_windows.h"
#include "bench/video/rand15.h"
#include "bench/video/video_scores.h"
#include "bench/video/video_test_support.h"
#include "kit/test_canvas.h"
#include "platform/display/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/module.h"
#include "platform/kernel/test_session.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

TEST(VideoTestWindowPlacement, CentresTheWindowAndKeepsItOnTheScreen) {
  struct Case {
    int16_t screenWidth, screenHeight;
    VideoWindowPlacement expected;
  };
  // With 1-pixel borders and a 19-pixel caption the outer size is 358 + 2 = 360 by 258 + 19 + 2 =
  // 279. For 640 x 480, y is (480 + 19 + 2 - 258) / 2 = 243 / 2, which truncates to 121. For 320 x
  // 200 both sums are negative, so both coordinates become 0.
  const Case cases[] = {
      {640, 480, {142, 121, 360, 279}}, {1024, 768, {334, 265, 360, 279}},
      {641, 481, {142, 122, 360, 279}},  // odd sums truncate
      {320, 200, {0, 0, 360, 279}},      // a screen smaller than the window: at the corner
      {358, 257, {1, 10, 360, 279}},
  };
  for (const Case& c : cases) {
    const VideoWindowPlacement p = PlaceVideoTestWindow(c.screenWidth, c.screenHeight, 1, 1, 19);
    EXPECT_EQ(p.x, c.expected.x) << c.screenWidth;
    EXPECT_EQ(p.y, c.expected.y) << c.screenWidth;
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
}

display::HeadlessDisplay* g_screen = nullptr;

// A global because the windowGone callback is a plain function pointer, and a lambda that captures
// the fixture could not convert to one.
int32_t g_windowGoneCalls = 0;

class VideoTestWindowTest : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    g_screen = user::testing::InstallHeadlessScreen(640, 480);
    video_test::StartSecondSteps(g_screen);
    g_windowGoneCalls = 0;
    // A fixed seed makes the random figures repeat from test to test.
    rand15State = 1;
    block_ = StatRecord{};

    main_ = std::make_unique<TWindow>(nullptr, "Main");
    main_->Attr.X = 0;
    main_->Attr.Y = 0;
    main_->Attr.W = 240;
    main_->Attr.H = 300;
    // The main window must exist before the setup is filled in, since the setup takes its handle.
    ASSERT_TRUE(main_->Create());

    setup_.mainWindow = main_->HWindow;
    setup_.largeBitmap =
        kit_test::MakeBitmap(350, 250, {0x000080, 0x008000}, [](int32_t x, int32_t) { return x / 10 % 2; });
    setup_.ballBitmap = kit_test::MakeBitmap(64, 64, {0x000000, 0xFF0000}, [](int32_t x, int32_t y) { return x == y; });
    setup_.cubeBitmap = kit_test::MakeBitmap(64, 64, {0x000000, 0x00FF00}, [](int32_t x, int32_t) { return x < 8; });
    setup_.pyramidBitmap = kit_test::MakeBitmap(64, 64, {0x000000, 0x0000FF}, [](int32_t, int32_t y) { return y < 8; });
    setup_.finished = &finished_;
    setup_.replacedCursor = &replacedCursor_;
    // Counts the calls, so a test can tell one notification from two.
    setup_.windowGone = [] { ++g_windowGoneCalls; };
    setup_.tickCount = video_test::SecondSteps;
    setup_.block = &block_;
  }
  void TearDown() override {
    // The test window goes first: its destructor still uses the main window's handle and the
    // setup. The bitmaps follow once no window can draw with them; the window never deletes them,
    // so the fixture does.
    window_.reset();
    main_.reset();
    for (HBITMAP b : {setup_.largeBitmap, setup_.ballBitmap, setup_.cubeBitmap, setup_.pyramidBitmap}) DeleteObject(b);
    user::ResetForTesting();
    SessionTest::TearDown();
  }
  void Pump() { user::testing::Pump(); }

  std::unique_ptr<TWindow> main_;
  std::unique_ptr<TVideoTestWindow> window_;
  VideoTestSetup setup_;
  // Keeps the results out of the global observation, except in the test that points the setup
  // there.
  StatRecord block_{};
  BOOL finished_ = FALSE;
  HCURSOR replacedCursor_ = 0;
};

TEST_F(VideoTestWindowTest, IsABorderedCaptionedWindowWithA358By258ClientAreaCentred) {
  window_ = std::make_unique<TVideoTestWindow>(main_.get(), "Video Tests", setup_);
  ASSERT_TRUE(window_->Create());
  RECT outer, client;
  GetWindowRect(window_->HWindow, &outer);
  GetClientRect(window_->HWindow, &client);
  EXPECT_EQ(outer.left, 142);
  EXPECT_EQ(outer.top, 121);
  EXPECT_EQ(outer.right - outer.left, 360);
  EXPECT_EQ(outer.bottom - outer.top, 279);
  // The client area is what the frame leaves: 360 - 2 = 358 across, and 279 - 2 - 19 = 258 down.
  EXPECT_EQ(client.right, 358);
  EXPECT_EQ(client.bottom, 258);
  const DWORD style = GetWindowStyle(window_->HWindow);
  EXPECT_EQ(style & WS_CHILD, 0u);
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a plain non-zero
  // test would pass for a border alone.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(IsWindowVisible(window_->HWindow));
  char title[32];
  GetWindowText(window_->HWindow, title, sizeof title);
  EXPECT_STREQ(title, "Video Tests");
}

TEST_F(VideoTestWindowTest, FirstPaintRunsTheTestWithThePointerAwayAndTheWaitCursor) {
  SetCursor(LoadCursor(0, IDC_ARROW));
  // A place the measurement does not use, so that its return can be recognised afterwards.
  SetCursorPos(300, 300);
  window_ = std::make_unique<TVideoTestWindow>(main_.get(), "Video Tests", setup_);
  ASSERT_TRUE(window_->Create());
  // Creation alone must not run the measurement.
  EXPECT_FALSE(finished_);
  Pump();

  ASSERT_TRUE(finished_);
  // Each loop read the clock at its start and after each iteration, the last one too late.
  EXPECT_EQ(video_test::secondReadings, 5 + 4 + 4 + 4 + 4 + 3 + 4);
  EXPECT_EQ(block_.blitRate, 4);
  EXPECT_EQ(block_.ellipseRate, 4);
  EXPECT_EQ(block_.polygonRate, 4);
  EXPECT_EQ(block_.rectangleRate, 10);
  EXPECT_EQ(block_.textRate, 15);
  EXPECT_EQ(block_.moveToRate, 1000);
  // Works out as 60 * 1.06 = 63.6, a fraction, hence the floating-point comparison.
  EXPECT_DOUBLE_EQ(block_.lineRate, 60 * (60.0 / 1000 + 1));
  EXPECT_GT(block_.videoScore, 0);
  EXPECT_EQ(block_.videoIndex, VideoIndexFromScore(block_.videoScore));

  // The pointer sat above and left of the window during the test and came back after it.
  EXPECT_EQ(video_test::pointerDuringTest.x, 132);
  EXPECT_EQ(video_test::pointerDuringTest.y, 111);
  EXPECT_EQ(video_test::shapeDuringTest, display::PointerShape::Wait);
  EXPECT_EQ(g_screen->PointerX(), 300);
  EXPECT_EQ(g_screen->PointerY(), 300);
  // The scheduler restores the cursor the test replaced.
  EXPECT_EQ(replacedCursor_, LoadCursor(0, IDC_ARROW));

  // The window ends showing the clean picture: stripes 10 pixels wide from client (4, 4).
  const int32_t left = 142 + 1 + 4, top = 121 + 20 + 4;
  // Columns 0 and 10 of the picture lie in neighbouring stripes, so they must differ; they then
  // serve as reference colours for the full row below.
  const uint32_t first = g_screen->Screen().At(left, top + 100);
  const uint32_t second = g_screen->Screen().At(left + 10, top + 100);
  EXPECT_NE(first, second);
  for (int32_t x = 0; x < 350; ++x) {
    ASSERT_EQ(g_screen->Screen().At(left + x, top + 200), x / 10 % 2 ? second : first) << x;
  }

  // Painting again runs the whole test again, on the next figures.
  const uint32_t stateAfterFirstRun = rand15State;
  // Invalidating the whole window makes the next Pump paint it, and nothing in Paint skips a
  // second run.
  InvalidateRect(window_->HWindow, nullptr, TRUE);
  Pump();
  EXPECT_NE(rand15State, stateAfterFirstRun);

  // Each run gives back every pen, brush and DC it made.
  const WORD gdiFree = LOWORD(GetHeapSpaces(GetModuleHandle("GDI")));
  // The free space was noted after two complete runs, so anything set up once by the first is
  // already counted and a drop here would come from this run.
  InvalidateRect(window_->HWindow, nullptr, TRUE);
  Pump();
  EXPECT_EQ(LOWORD(GetHeapSpaces(GetModuleHandle("GDI"))), gdiFree);
}

TEST_F(VideoTestWindowTest, WithoutAPaintDCTheTestDrawsOnTheWindowsOwnDC) {
  window_ = std::make_unique<TVideoTestWindow>(main_.get(), "Video Tests", setup_);
  ASSERT_TRUE(window_->Create());
  // Drops the pending paint, so the direct call below is the one run.
  ValidateRect(window_->HWindow, nullptr);
  PAINTSTRUCT ps{};
  window_->Paint(0, ps);
  // No message loop runs here, so the drawing is brought to the screen explicitly before pixels
  // are read.
  user::FlushScreen();
  ASSERT_TRUE(finished_);
  EXPECT_EQ(block_.moveToRate, 1000);
  // The clean picture's first stripe, at client (4, 4).
  const uint32_t stripe = g_screen->Screen().At(142 + 1 + 4, 121 + 20 + 4);
  // Client row 253 is the picture's last, 4 + 249. Client column 13 is picture column 9, the end
  // of the first stripe, and column 14 begins the second.
  EXPECT_EQ(g_screen->Screen().At(142 + 1 + 13, 121 + 20 + 253), stripe);
  EXPECT_NE(g_screen->Screen().At(142 + 1 + 14, 121 + 20 + 253), stripe);
}

TEST_F(VideoTestWindowTest, TheTestUpdatesTheOverallIndexAndDeletionTheVideoBar) {
  setup_.block = &currentObservation;
  ClearMeasurementSet();
  // The other three indices get values, so the overall index is worked out from a full set.
  measurementSet.cpuIndex = 100;
  measurementSet.diskIndex = 100;
  measurementSet.memoryIndex = 100;
  // Clears the main window's update area, so what is found later was invalidated by the run
  // itself.
  ValidateRect(main_->HWindow, nullptr);
  window_ = std::make_unique<TVideoTestWindow>(main_.get(), "Video Tests", setup_);
  ASSERT_TRUE(window_->Create());
  Pump();
  ASSERT_TRUE(finished_);
  EXPECT_GT(measurementSet.videoIndex, 0);
  EXPECT_GT(measurementSet.overallIndex, 0);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(main_->HWindow, &update, FALSE));
  EXPECT_EQ(update, kBarRect[kOverallBar]);  // the Overall bar, whose value changed

  ValidateRect(main_->HWindow, nullptr);
  const HWND hwnd = window_->HWindow;
  window_.reset();
  EXPECT_FALSE(IsWindow(hwnd));
  // Deletion can reach the notification through both WM_DESTROY and the destructor, yet it must
  // happen once.
  EXPECT_EQ(g_windowGoneCalls, 1);
  ASSERT_TRUE(GetUpdateRect(main_->HWindow, &update, FALSE));
  EXPECT_EQ(update, kBarRect[kVideoBar]);  // the Video bar; the Overall index did not change
  // The measurement set is global and would otherwise carry these values into later tests.
  ClearMeasurementSet();
}

}  // namespace
