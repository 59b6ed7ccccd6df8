// The main window's five small buttons and the windows they open, in this process: a private
// session over fixture firmware, the headless screen and a test clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "bench/measure/clock_seams.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/shell/bench_app.h"
#include "bench/shell/main_window.h"
#include "bench/shell/observation_windows.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/shell_test_fixture.h"
#include "bench/shell/startup.h"
#include "bench/sysinfo/bios_scan.h"
#include "bench/sysinfo/test_firmware.h"
#include "kit/message_window.h"
#include "platform/display/headless.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/machine/clock.h"
#include "platform/machine/firmware.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

// SetCursor is the means of reading the cursor, as it returns the former one. The cursor is taken
// away for a moment and put straight back.
HCURSOR CurrentCursor() {
  const HCURSOR cursor = SetCursor(0);
  SetCursor(cursor);
  return cursor;
}

using shell_testing::ResourcePixel;

constexpr uint32_t kLightGrey = 0xC0C0C0;

// The hook set in SetUp captures nothing, so it leaves its findings here: one S for each scan
// begun, and the cursor shown at that moment.
std::string scanTrace;
HCURSOR cursorInScan = 0;

class InfoWindows : public shell_testing::ShellWindowTest {
 protected:
  void SetUp() override {
    // The firmware must be in place before the fixture opens the session, which copies it. The
    // date stands at offset FFF5h, where a PC's BIOS keeps it.
    firmware_ = std::make_unique<sysinfo_testing::TestFirmware>(
        std::initializer_list<sysinfo_testing::FirmwareText>{
            {0x0100, "Dell System 486/33 Phoenix ROM BIOS"}, {0x4000, "Compaq"}, {0xFFF5, "07/14/94"}},
        std::initializer_list<sysinfo_testing::FirmwareText>{{0x0100, "Tseng Labs ET4000 SuperVGA Ver 8.00"}});
    ShellWindowTest::SetUp();
    // The observation is shared by all tests of the process. Cleared, it has no scan marked as
    // done, so the first press of a button really scans.
    std::memset(&currentObservation, 0, sizeof currentObservation);
    scanTrace.clear();
    cursorInScan = 0;
    biosScanStarted = [] {
      scanTrace += 'S';
      cursorInScan = CurrentCursor();
    };
  }
  void TearDown() override {
    ShellWindowTest::TearDown();
    // The firmware goes after the fixture has ended, the reverse of the order in SetUp. The hook
    // is then taken out so that scans in later tests do not write to this test's trace.
    firmware_.reset();
    biosScanStarted = nullptr;
  }

  // The session copies the firmware as it opens: it opens again here, after the test changed
  // the fixtures.
  void Start() {
    kernel::testing::SessionTest::Open(0x0A03);
    // A fatal failure inside Open only returns from Open, so it has to be asked for here before
    // going on.
    if (HasFatalFailure()) return;
    ShellWindowTest::Start();
  }
  // Hides the fixture's form that takes a window: the clicks in these tests go to the main window.
  void Click(int32_t x, int32_t y) { ShellWindowTest::Click(hwnd_, x, y); }

  // Pixels of `text` drawn in the black set over light grey at (x, y) of `window`'s client
  // area that differ from the screen.
  int TextMismatches(HWND window, const char* text, int32_t x, int32_t y) const {
    const POINT o = OnScreen(window, 0, 0);
    int wrong = 0;
    for (int32_t k = 0; text[k]; ++k)
      for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 8; ++i) {
          // The set holds glyphs 8 pixels wide beginning with the space, code 32, so 'D' (68)
          // starts at x 288; `text` must not hold codes below 32. The AND turns the glyph's white
          // ground into light grey and leaves black ink black.
          const uint32_t glyph = ResourcePixel("STRCHARS", (text[k] - 32) * 8 + i, j);
          wrong += screen_->Screen().At(o.x + x + 8 * k + i, o.y + y + j) != (glyph & kLightGrey);
        }
    return wrong;
  }
  TMessageWindow* Open(int16_t kind) const {
    // The stored pointer is used only while the kind is marked open; otherwise the answer is null.
    return messageWindows.kindOpen[kind] ? messageWindows.openWindow[kind] : nullptr;
  }

  std::unique_ptr<sysinfo_testing::TestFirmware> firmware_;
};

// The small buttons' centres, from the top: CPU, video, disk, memory, windows.
constexpr POINT kCpuButton = {22, 50}, kVideoButton = {22, 88}, kDiskButton = {22, 126}, kMemoryButton = {22, 164},
                kWindowsButton = {22, 202};

TEST_F(InfoWindows, TheBiosDateIsReadAtStartAndTheScansOnlyWhenTheirButtonIsPressed) {
  Start();
  EXPECT_STREQ(currentObservation.biosDate, "07/14/94");
  EXPECT_EQ(scanTrace, "");
  EXPECT_EQ(currentObservation.biosScanned, 0);
  const HCURSOR arrow = CurrentCursor();
  // If the two cursors were the same, the checks below could not tell whether the wait cursor came
  // and went.
  ASSERT_NE(arrow, waitCursor);

  Click(kCpuButton.x, kCpuButton.y);
  EXPECT_EQ(scanTrace, "S");
  EXPECT_EQ(cursorInScan, waitCursor);
  EXPECT_EQ(CurrentCursor(), arrow);
  EXPECT_EQ(currentObservation.biosScanned, 1);
  // Each button scans its own firmware: the CPU button the system BIOS, the video button the video
  // BIOS.
  EXPECT_EQ(currentObservation.videoBiosScanned, 0);
  EXPECT_STREQ(currentObservation.biosMaker, "Dell");
  EXPECT_STREQ(currentObservation.biosName, "Phoenix");

  // Cleared so that the next check cannot pass on the cursor the first scan left behind.
  cursorInScan = 0;
  Click(kVideoButton.x, kVideoButton.y);
  EXPECT_EQ(scanTrace, "SS");
  EXPECT_EQ(cursorInScan, waitCursor);
  EXPECT_EQ(CurrentCursor(), arrow);
  EXPECT_STREQ(currentObservation.videoBiosMaker, "Tseng");
  EXPECT_STREQ(currentObservation.videoModel, "SuperVGA");
  EXPECT_STREQ(currentObservation.videoVersion, "8.00");
}

TEST_F(InfoWindows, TheScanExtentIsTheSettingOfTheMoment) {
  // The spaces at the end cover what is left of the longer text from SetUp, which named Phoenix.
  // The change has to come before Start, where the session copies the firmware.
  sysinfo_testing::TestFirmware::Put(firmware_->images().romBios, 0x0100, "Dell System 486/33 ROM BIOS         ");
  WritePrivateProfileString("Kestrune", "Total BIOS Scan", "1", "KESTRUNE.INI");
  Start();
  Click(kCpuButton.x, kCpuButton.y);
  Click(kCpuButton.x, kCpuButton.y);
  EXPECT_EQ(scanTrace, "S");  // once an observation
  EXPECT_STREQ(currentObservation.biosMaker, "Dell");
  EXPECT_STREQ(currentObservation.biosName, "Compaq");  // at F000h:4000h, read by the full scan only
}

TEST_F(InfoWindows, EachButtonOpensItsWindowInTheCascade) {
  Start();
  const POINT anchor = OnScreen(hwnd_, 0, 0);
  const struct {
    POINT button;
    int16_t kind;
    const char* title;
  } opened[] = {{kCpuButton, kCpuInfoKind, "More CPU/System Information"},
                {kVideoButton, kVideoInfoKind, "More Video Information"},
                {kDiskButton, kDiskInfoKind, "More Disk Information"},
                {kMemoryButton, kMemoryInfoKind, "More Memory Information"},
                {kWindowsButton, kWindowsInfoKind, "More Windows Information"}};
  for (int16_t n = 0; n < 5; ++n) {
    // The windows open at least 40 pixels to the right of the client's corner, so the buttons at x
    // 22 stay free to be clicked in every round.
    Click(opened[n].button.x, opened[n].button.y);
    TMessageWindow* w = Open(opened[n].kind);
    ASSERT_NE(w, nullptr) << opened[n].title;
    char title[64] = {};
    GetWindowText(w->HWindow, title, sizeof title);
    EXPECT_STREQ(title, opened[n].title);
    RECT r;
    GetWindowRect(w->HWindow, &r);
    // Each further window is 10 pixels more to the right at the same height: the first at 40, the
    // fifth at 80.
    EXPECT_EQ(r.left, anchor.x + 40 + 10 * n) << title;
    EXPECT_EQ(r.top, anchor.y + 16) << title;
    EXPECT_EQ(GetFocus(), w->HWindow) << title;
  }
  EXPECT_EQ(messageWindows.infoWindowCount, 5);
}

TEST_F(InfoWindows, ASecondPressFocusesTheOpenWindow) {
  Start();
  Click(kCpuButton.x, kCpuButton.y);
  TMessageWindow* cpu = Open(kCpuInfoKind);
  ASSERT_NE(cpu, nullptr);
  // The focus is moved away first; otherwise the check below would pass even if the second press
  // did nothing.
  SetFocus(hwnd_);
  Pump();
  Click(kCpuButton.x, kCpuButton.y);
  EXPECT_EQ(Open(kCpuInfoKind), cpu);
  EXPECT_EQ(GetFocus(), cpu->HWindow);
  EXPECT_EQ(messageWindows.infoWindowCount, 1);
  EXPECT_EQ(scanTrace, "S");
}

TEST_F(InfoWindows, TheWindowsDrawTheObservationAndFollowIt) {
  Start();
  Click(kCpuButton.x, kCpuButton.y);
  const HWND cpu = Open(kCpuInfoKind)->HWindow;
  EXPECT_EQ(TextMismatches(cpu, "Dell", 122, 40), 0);
  EXPECT_EQ(TextMismatches(cpu, "07/14/94", 122, 80), 0);
  Click(kMemoryButton.x, kMemoryButton.y);  // on top of the first, 10 pixels to its right
  const HWND memory = Open(kMemoryInfoKind)->HWindow;
  // No transfer rate has been measured, so words stand in its place.
  EXPECT_EQ(TextMismatches(memory, "Not Yet Tested", 170, 90), 0);
  // A refresh of the measurement windows repaints them from the block.
  currentObservation.memoryTransferRate = 125;
  // The rate is kept in tenths, so 125 is drawn as 12.5. RefreshMeasurementWindows asks for the
  // repaint and Pump lets it happen before the pixels are read.
  RefreshMeasurementWindows();
  Pump();
  EXPECT_EQ(TextMismatches(memory, "12.5MB/Sec", 170, 90), 0);
}

TEST_F(InfoWindows, OkClosesTheWindowAndDuringAReviewGivesTheReviewTheFocus) {
  Start();
  // The review is a mode of the main window: its list is a child of it.
  auto review = std::make_unique<TWindow>(main_, "Review");
  // Clears whatever the constructor put there, so the place, size and style set below are all the
  // window has.
  review->Attr = {};
  review->Attr.X = 10, review->Attr.Y = 260, review->Attr.W = 100, review->Attr.H = 40;
  review->Attr.Style = WS_CHILD | WS_VISIBLE;
  // Ownership passes to MakeWindow, so from here on the test keeps only a plain pointer.
  TWindow* reviewWindow = app_->MakeWindow(std::move(review));
  ASSERT_NE(reviewWindow, nullptr);
  // Entered in the main window's table, as an open review window would be.
  mainState.windows[kReviewWindow] = {TRUE, reviewWindow};
  // The first round runs without a review and expects the focus on the main window; the second
  // expects it on the review window.
  for (int16_t active : {0, 1}) {
    reviewActive = active;
    Click(kDiskButton.x, kDiskButton.y);
    TMessageWindow* disk = Open(kDiskInfoKind);
    ASSERT_NE(disk, nullptr);
    // Taken before the OK press, because the window object must not be used once it has closed.
    const HWND window = disk->HWindow;
    SetFocus(hwnd_);  // so that only the window's own return of the focus moves it
    SendMessage(window, WM_COMMAND, kMessageOkId, 0);
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Open(kDiskInfoKind), nullptr);
    EXPECT_EQ(messageWindows.infoWindowCount, 0);
    EXPECT_EQ(GetFocus(), active ? reviewWindow->HWindow : hwnd_);
  }
  // Both are shared state, so the review is taken out again before the fixture ends.
  reviewActive = 0;
  mainState.windows[kReviewWindow] = {};
}

}  // namespace
