// The about box: its pictures, the frame cycle of its animated picture and the idle action's
// repaints of it, on the headless screen with a test clock.
#include "bench/shell/about_box.h"

#include <gtest/gtest.h>

#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/shell_test_fixture.h"

namespace {

class AboutBoxTest : public shell_testing::ShellWindowTest {
 protected:
  TAboutBox* Open() { return OpenFromMain<TAboutBox>(CM_ABOUT, kAboutWindow); }
  TAboutBox* Box() const { return WindowIn<TAboutBox>(kAboutWindow); }
  HWND BoxWindow() const { return Box() ? Box()->HWindow : NULL_HANDLE; }
  void RepaintBox() {
    InvalidateRect(BoxWindow(), nullptr, TRUE);
    Pump();
  }
  // Which of TECHPIX1 to TECHPIX5 the box shows (1 to 5), or 0 for none of them.
  int ShownFrame() const {
    static constexpr const char* kNames[5] = {"TECHPIX1", "TECHPIX2", "TECHPIX3", "TECHPIX4", "TECHPIX5"};
    for (int k = 0; k < 5; ++k)
      if (BitmapMismatches(BoxWindow(), kit::kAboutFrameX, kit::kAboutFrameY, 32, 32, kNames[k]) == 0) return k + 1;
    return 0;
  }
};

TEST_F(AboutBoxTest, ShowsItsPicturesInTheirPlacesBesideTheMainWindow) {
  Start();
  TAboutBox* box = Open();
  ASSERT_NE(box, nullptr);
  ExpectBesideMainWindow(box->HWindow, 40, 16, 310, 209, "About Kestrune");

  const HWND b = box->HWindow;
  // W = 310 and H = 209: the title at W / 2 - 82, the tags at H - 19 - 1 - 41.
  const struct {
    const char* name;
    int32_t x, y, w, h;
  } kPictures[] = {
      {"STRKSTR", 73, 20, 160, 20},  {"STRDESC", 79, 42, 148, 32},  {"STRFREE", 16, 81, 275, 32},
      {"STRCOPY", 33, 120, 240, 16}, {"AUSTAG", 10, 148, 112, 32},  {"TOOLTAG", 186, 148, 112, 32},
      {"KRSIBMP1", 16, 16, 32, 32},  {"TECHPIX1", 261, 16, 32, 32},
  };
  for (const auto& p : kPictures) EXPECT_EQ(BitmapMismatches(b, p.x, p.y, p.w, p.h, p.name), 0) << p.name;
  ASSERT_NE(box->okButton, nullptr);
  RECT ok;
  GetWindowRect(box->okButton->HWindow, &ok);
  EXPECT_EQ(ok.left, OnScreen(b, 131, 150).x);
  EXPECT_EQ(ok.top, OnScreen(b, 131, 150).y);
  EXPECT_EQ(ok.right - ok.left, 48);

  MouseTo(b, 150, 60);
  EXPECT_STREQ(mainState.currentHint, "About Kestrune");
  MouseTo(box->okButton->HWindow, 5, 5);
  EXPECT_STREQ(mainState.currentHint, "OK, Close Window");
  SendMessage(b, WM_COMMAND, IDOK, 0);
  Pump();
  EXPECT_EQ(Box(), nullptr);
  EXPECT_FALSE(mainState.windows[kAboutWindow].open);
  EXPECT_EQ(mainState.currentHint, shellTexts.title);
}

TEST_F(AboutBoxTest, WithWaveLogoFiveRepaintsCycleThroughTheFramesAndTheSixthStartsAgain) {
  Start();
  Open();
  EXPECT_EQ(ShownFrame(), 1);
  EXPECT_EQ(aboutAnimation.aboutFrame, 1);
  for (int expected : {2, 3, 4, 5, 1, 2}) {
    RepaintBox();
    EXPECT_EQ(ShownFrame(), expected);
  }
}

TEST_F(AboutBoxTest, WithoutWaveLogoThePictureNeverChanges) {
  Setting("Wave Logo", "0");
  Start();
  Open();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ShownFrame(), 1);
    RepaintBox();
  }
  EXPECT_EQ(aboutAnimation.aboutFrame, 0);
  // Nor does the idle action ask for repaints of it.
  Idle();
  ValidateRect(BoxWindow(), nullptr);
  Advance(2100);
  Idle();
  RECT update;
  EXPECT_FALSE(GetUpdateRect(BoxWindow(), &update, FALSE));
}

TEST_F(AboutBoxTest, TheTwoSecondDutyRepaintsTheStripOfTheNextFrame) {
  Start();
  Idle();  // the first CPU test and the first two-second tick
  Open();
  ASSERT_EQ(aboutAnimation.aboutFrame, 1);
  const HWND b = BoxWindow();
  RECT update;
  auto duty = [&]() {
    Advance(2001);
    app_->IdleAction();
    const BOOL pending = GetUpdateRect(b, &update, FALSE);
    Pump();
    return pending;
  };
  // First after opening: the whole strip; then the strip of the frame about to be shown.
  ASSERT_TRUE(duty());
  EXPECT_EQ(update, kit::kAboutFirstStrip);
  EXPECT_EQ(ShownFrame(), 2);
  for (int16_t frame : {2, 3, 4, 0, 1, 2}) {
    ASSERT_TRUE(duty());
    EXPECT_EQ(update, kit::kAboutFrameStrip[frame]) << frame;
    EXPECT_EQ(aboutAnimation.aboutFrame, frame == 4 ? 0 : frame + 1);
  }
  // No more often than every two seconds.
  Advance(1000);
  app_->IdleAction();
  EXPECT_FALSE(GetUpdateRect(b, &update, FALSE));
}

TEST_F(AboutBoxTest, AboutWhileOpenOnlyBringsTheBoxForwardAndKeepsTheFrame) {
  Start();
  TAboutBox* box = Open();
  RepaintBox();
  RepaintBox();
  ASSERT_EQ(aboutAnimation.aboutFrame, 3);
  main_->Command(CM_ABOUT, TRUE);
  Pump();
  EXPECT_EQ(Box(), box);
  EXPECT_EQ(aboutAnimation.aboutFrame, 3);
  EXPECT_EQ(GetActiveWindow(), box->HWindow);

  // Cancel closes it too; reopened, the animation starts from the first frame.
  SendMessage(box->HWindow, WM_COMMAND, IDCANCEL, 0);
  Pump();
  EXPECT_EQ(Box(), nullptr);
  Open();
  EXPECT_EQ(ShownFrame(), 1);
}

}  // namespace
