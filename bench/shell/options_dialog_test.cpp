// The options dialog as the user meets it: opened from the main window, clicked, and closed
// with OK, Help or Cancel, on the headless screen with a test clock.
#include "bench/shell/options_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "bench/measure/measurement_set.h"
#include "bench/measure/measurement_windows.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/first_start_ini.h"
#include "bench/settings/settings.h"
#include "bench/shell/observation_windows.h"
#include "bench/shell/shell_test_fixture.h"
#include "kit/kit_state.h"

namespace {

using shell_testing::ResourcePixel;

// KESTRUNE.INI of a first start, with `key` set to `value` before it.
std::string IniWith(const std::string& key, const std::string& value) {
  std::string text = kFirstStartIni;
  const size_t at = text.find(key + "=");
  const size_t end = text.find("\r\n", at) + 2;
  text.erase(at, end - at);
  text.insert(std::string("[Kestrune]\r\n").size(), key + "=" + value + "\r\n");
  return text;
}

// Replaces the value of `key` in INI text.
std::string Replaced(std::string text, const std::string& key, const std::string& value) {
  const size_t at = text.find("\r\n" + key + "=") + 2 + key.size() + 1;
  text.replace(at, text.find("\r\n", at) - at, value);
  return text;
}

class OptionsDialogTest : public shell_testing::ShellWindowTest {
 protected:
  TOptionsDialog* Open() { return OpenFromMain<TOptionsDialog>(CM_OPTIONS, kOptionsWindow); }
  TOptionsDialog* Dialog() const { return WindowIn<TOptionsDialog>(kOptionsWindow); }
  HWND DialogWindow() const { return Dialog() ? Dialog()->HWindow : NULL_HANDLE; }
  void ClickIn(const RECT& r) { Click(DialogWindow(), (r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void ClickTick(OptionsTick row) { ClickIn(OptionsTickArea(row)); }
  void Press(UINT id) {
    SendMessage(DialogWindow(), WM_COMMAND, id, 0);
    Pump();
  }
  // OK while a review shows a stored observation, this machine's `kept` aside.
  void OkDuringAReview(const StatRecord& kept) {
    reviewActive = 1;
    savedObservation = kept;
    Press(IDOK);
    reviewActive = 0;
  }
};

TEST_F(OptionsDialogTest, OpensBesideTheMainWindowOnceWithTheSettingsAsWorkingCopies) {
  Setting("iCOMP CPU Index", "1");
  Setting("Total BIOS Scan", "1");
  Start();
  TOptionsDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(mainState.windows[kOptionsWindow].open);
  // The main window's client origin plus (40, 16); 308 x 188 inside a captioned border.
  ExpectBesideMainWindow(dialog->HWindow, 40, 16, 310, 209, "Kestrune Options");
  EXPECT_EQ(dialog->ticks, (std::array<int16_t, kTickRows>{1, 0, 0, 0, 0, 1}));

  // Ticked and unticked boxes, the arrows and the two numbers.
  const HWND d = dialog->HWindow;
  EXPECT_EQ(BitmapMismatches(d, 16, 20, 13, 13, "CHECKTICK"), 0);
  EXPECT_EQ(BitmapMismatches(d, 16, 43, 13, 13, "CHECKNOTICK"), 0);
  EXPECT_EQ(BitmapMismatches(d, 155, 66, 13, 13, "CHECKTICK"), 0);
  EXPECT_EQ(BitmapMismatches(d, 42, 117, 11, 11, "SPINUP"), 0);
  EXPECT_EQ(BitmapMismatches(d, 198, 128, 11, 11, "SPINDOWN"), 0);
  auto glyph = [&](char c, int32_t x, int32_t y) {
    int wrong = 0;
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 8; ++i)
        wrong += (Pixel(d, x + i, y + j) == 0) != (ResourcePixel("STRCHARS", (c - 32) * 8 + i, j) == 0);
    return wrong;
  };
  EXPECT_EQ(glyph('2', 30, 120), 0);  // one digit: at x 30
  EXPECT_EQ(glyph('2', 170, 120), 0);
  EXPECT_EQ(glyph('0', 186, 120), 0);
  EXPECT_EQ(glyph('i', 34, 20), 0);  // the label 18 right of its box
  EXPECT_EQ(glyph('U', 173, 43), 0);
  ASSERT_NE(dialog->buttons[0], nullptr);
  RECT ok;
  GetWindowRect(dialog->buttons[0]->HWindow, &ok);
  EXPECT_EQ(ok.left, OnScreen(d, 31, 154).x);
  EXPECT_EQ(ok.top, OnScreen(d, 31, 154).y);

  // A second command only brings the dialog forward; the clicked copies stay.
  ClickTick(kTickFloat);
  main_->Command(CM_OPTIONS, TRUE);
  Pump();
  EXPECT_EQ(Dialog(), dialog);
  EXPECT_EQ(dialog->ticks[kTickFloat], 1);
}

struct TableCase {
  const char* seconds;
  const char* milliseconds;
  int32_t shownSeconds;
  int16_t shownMilliseconds;
};

class OptionsTables : public OptionsDialogTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(OptionsTables, ValuesOutsideTheTablesShowAndSaveAsTheirStandIns) {
  const TableCase c = GetParam();
  Setting("Test Seconds", c.seconds);
  Setting("CPU Test Length (MS)", c.milliseconds);
  Start();
  TOptionsDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->seconds, c.shownSeconds);
  EXPECT_EQ(dialog->milliseconds, c.shownMilliseconds);
  Press(IDOK);
  EXPECT_EQ(benchSettings.testSeconds, c.shownSeconds);
  EXPECT_EQ(benchSettings.cpuTestLengthMs, c.shownMilliseconds);
  EXPECT_EQ(GetPrivateProfileInt("Kestrune", "Test Seconds", -1, "KESTRUNE.INI"), c.shownSeconds);
  EXPECT_EQ(GetPrivateProfileInt("Kestrune", "CPU Test Length (MS)", -1, "KESTRUNE.INI"), c.shownMilliseconds);
}

INSTANTIATE_TEST_SUITE_P(Values, OptionsTables,
                         ::testing::Values(TableCase{"15", "250", 2, 100}, TableCase{"0", "0", 2, 100},
                                           TableCase{"60", "900", 60, 900}, TableCase{"1", "100", 1, 100},
                                           TableCase{"-5", "1000", 2, 100}));

TEST_F(OptionsDialogTest, ATestSecondsOfFifteenShowsAsTwoAndOkWritesTheEightKeysInPlace) {
  Setting("Test Seconds", "15");
  Start();
  ASSERT_EQ(IniText(), IniWith("Test Seconds", "15"));
  Open();
  Press(IDOK);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(mainState.windows[kOptionsWindow].open);
  // Nothing else changed: the keys are rewritten where they stand.
  EXPECT_EQ(IniText(), IniWith("Test Seconds", "2"));
}

TEST_F(OptionsDialogTest, ArrowsStepThroughTheTablesAndStopAtTheirEnds) {
  Setting("Test Seconds", "1");
  Setting("CPU Test Length (MS)", "900");
  Start();
  TOptionsDialog* dialog = Open();
  ClickIn(kSecondsDown);
  EXPECT_EQ(dialog->seconds, 1);
  ClickIn(kMillisecondsUp);
  EXPECT_EQ(dialog->milliseconds, 900);
  // Only the value box is repainted after a step.
  ClickIn(kSecondsUp);
  EXPECT_EQ(dialog->seconds, 2);
  for (int i = 0; i < 20; ++i) ClickIn(kSecondsUp);
  EXPECT_EQ(dialog->secondsIndex, 14);
  EXPECT_EQ(dialog->seconds, 60);
  ClickIn(kSecondsDown);
  EXPECT_EQ(dialog->seconds, 50);
  for (int i = 0; i < 12; ++i) ClickIn(kMillisecondsDown);
  EXPECT_EQ(dialog->millisecondsIndex, 0);
  EXPECT_EQ(dialog->milliseconds, 100);
  ClickIn(kMillisecondsUp);
  EXPECT_EQ(dialog->milliseconds, 200);

  // Two digits start at x 22.
  const HWND d = dialog->HWindow;
  int wrong = 0;
  for (int32_t j = 0; j < 16; ++j)
    for (int32_t i = 0; i < 8; ++i)
      wrong += (Pixel(d, 22 + i, 120 + j) == 0) != (ResourcePixel("STRCHARS", ('5' - 32) * 8 + i, j) == 0);
  EXPECT_EQ(wrong, 0);
  // A click beside the arrows changes nothing.
  ClickIn(RECT{54, 117, 58, 139});
  EXPECT_EQ(dialog->seconds, 50);
}

TEST_F(OptionsDialogTest, TickRowsFlipTheirCopyAndRepaintOnlyTheirBox) {
  Start();
  TOptionsDialog* dialog = Open();
  const HWND d = dialog->HWindow;
  // The far end of the row's click area counts, the next pixel does not.
  Click(d, 16 + 129, 66 + 19);
  EXPECT_EQ(dialog->ticks[kTickFloat], 1);
  EXPECT_EQ(BitmapMismatches(d, 16, 66, 13, 13, "CHECKTICK"), 0);
  Click(d, 16 + 130, 66 + 10);
  EXPECT_EQ(dialog->ticks[kTickFloat], 1);
  ClickTick(kTickFloat);
  EXPECT_EQ(dialog->ticks[kTickFloat], 0);
  EXPECT_EQ(BitmapMismatches(d, 16, 66, 13, 13, "CHECKNOTICK"), 0);

  ValidateRect(d, nullptr);
  SendMessage(d, WM_LBUTTONDOWN, 0, MAKELONG(160, 25));
  RECT update;
  ASSERT_TRUE(GetUpdateRect(d, &update, FALSE));
  EXPECT_EQ(update, (RECT{155, 20, 171, 40}));
  Pump();
  EXPECT_EQ(dialog->ticks[kTickMono], 1);
  EXPECT_EQ(BitmapMismatches(d, 155, 20, 13, 13, "CHECKTICK"), 0);

  // Switching "Test at Launch" on keeps the launch tests for the next start.
  EXPECT_FALSE(scheduler.launchTestsDone);
  ClickTick(kTickLaunch);
  EXPECT_TRUE(scheduler.launchTestsDone);
}

TEST_F(OptionsDialogTest, CancelChangesNoSettingAndWritesNothing) {
  Start();
  scheduler.cpuTestRequested = FALSE;
  const std::string before = IniText();
  TOptionsDialog* dialog = Open();
  for (int16_t row = 0; row < kTickRows; ++row) ClickTick(static_cast<OptionsTick>(row));
  ClickIn(kSecondsUp);
  ClickIn(kMillisecondsUp);
  ASSERT_EQ(dialog->ticks, (std::array<int16_t, kTickRows>{1, 1, 1, 1, 1, 1}));
  Press(IDCANCEL);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(benchSettings.icompCpuIndex, 0);
  EXPECT_EQ(benchSettings.forceMono, 0);
  EXPECT_EQ(benchSettings.testSeconds, 2);
  EXPECT_EQ(benchSettings.cpuTestLengthMs, 200);
  EXPECT_EQ(IniText(), before);
  EXPECT_FALSE(scheduler.cpuTestRequested);
}

TEST_F(OptionsDialogTest, OkAppliesEachChangeAtOnceInItsOrderAndWritesTheEightKeys) {
  Start();
  MeasurementSet& m = measurementSet;
  m.icompIndex = 166;
  m.nativeCpuIndex = 120;
  m.cpuIndex = 120;
  m.videoIndex = 100;
  m.diskIndex = 100;
  m.memoryIndex = 100;
  m.memorySizeIndex = 100;
  currentObservation.biosScanned = 1;
  currentObservation.videoBiosScanned = 1;
  scheduler.cpuTestRequested = FALSE;
  TLedDisplay* const formerLed = main_->leds[0];
  ASSERT_NE(formerLed, nullptr);
  ASSERT_GT(colourCount, 7);

  TOptionsDialog* dialog = Open();
  for (OptionsTick row : {kTickIcomp, kTickFloat, kTickMono, kTickClock, kTickBios}) ClickTick(row);
  ClickIn(kSecondsUp);
  ClickIn(kMillisecondsUp);
  ASSERT_EQ(dialog->seconds, 3);
  SendMessage(DialogWindow(), WM_COMMAND, IDOK, 0);

  // The iCOMP change came first: the Overall index was made from the iCOMP figure on the
  // native scale, 250, before the clock change cleared the CPU index and asked for a test.
  EXPECT_EQ(m.overallIndex, 250 * 40 / 100 + 20 + 20 + 10 + 10);
  EXPECT_EQ(m.cpuIndex, 0);
  EXPECT_TRUE(scheduler.cpuTestRequested);
  Pump();
  EXPECT_EQ(currentObservation.biosScanned, 0);
  EXPECT_EQ(currentObservation.videoBiosScanned, 0);
  // Monochrome: the displays were made again from the monochrome digits.
  EXPECT_EQ(colourCount, 2);
  ASSERT_NE(main_->leds[0], nullptr);
  EXPECT_NE(main_->leds[0], formerLed);
  EXPECT_EQ(BitmapMismatches(main_->leds[0]->cells[3]->HWindow, 0, 0, 13, 23, "MLEDBLANKBMP"), 0);
  // Windows 3.10: the main window is in the topmost band at once.
  TWindow* overlap = OtherWindow(100, 100, 300, 200);
  ASSERT_NE(overlap, nullptr);
  SetActiveWindow(overlap->HWindow);
  Pump();
  EXPECT_EQ(WindowFromPoint(OnScreen(hwnd_, 150, 100)), hwnd_);

  std::string expected = kFirstStartIni;
  expected = Replaced(expected, "iCOMP CPU Index", "1");
  expected = Replaced(expected, "Float on Top", "1");
  expected = Replaced(expected, "Force Mono", "1");
  expected = Replaced(expected, "Use Windows Clock", "1");
  expected = Replaced(expected, "Total BIOS Scan", "1");
  expected = Replaced(expected, "Test Seconds", "3");
  expected = Replaced(expected, "CPU Test Length (MS)", "300");
  EXPECT_EQ(IniText(), expected);
}

TEST_F(OptionsDialogTest, AllEightKeysAreWrittenOnOkEvenWhenNothingChanged) {
  Start();
  scheduler.cpuTestRequested = FALSE;
  // Keys taken out of the file by hand come back, at its end, in the dialog's order.
  const char* kKeys[8] = {"Use Windows Clock", "iCOMP CPU Index", "Test All at Launch", "Float on Top",
                          "Force Mono",        "Total BIOS Scan", "Test Seconds",       "CPU Test Length (MS)"};
  for (const char* key : kKeys) WritePrivateProfileString("Kestrune", key, nullptr, "KESTRUNE.INI");
  Open();
  Press(IDOK);
  EXPECT_EQ(IniText(),
            "[Kestrune]\r\nStart Iconic=0\r\nWave Logo=1\r\nDates DD/MM/YY=0\r\nDisk Reset=1\r\n"
            "SmartDrive Commit=0\r\nX Loc=50\r\nY Loc=50\r\nUse Windows Clock=0\r\niCOMP CPU Index=0\r\n"
            "Test All at Launch=0\r\nFloat on Top=0\r\nForce Mono=0\r\nTotal BIOS Scan=0\r\nTest Seconds=2\r\n"
            "CPU Test Length (MS)=200\r\n");
  EXPECT_FALSE(scheduler.cpuTestRequested);
}

TEST_F(OptionsDialogTest, IcompOnWithAnIndexOf166SetsTheCpuIndexTo250AndRepaintsTheCpuBar) {
  Start();
  measurementSet.icompIndex = 166;
  measurementSet.nativeCpuIndex = 90;
  measurementSet.cpuIndex = 90;
  scheduler.cpuTestRequested = FALSE;
  Open();
  ClickTick(kTickIcomp);
  ValidateRect(hwnd_, nullptr);
  SendMessage(DialogWindow(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(measurementSet.cpuIndex, 250);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(hwnd_, &update, FALSE));
  EXPECT_LE(update.left, kBarRect[kCpuBar].left);
  EXPECT_LE(update.top, kBarRect[kCpuBar].top);
  EXPECT_GE(update.right, kBarRect[kCpuBar].right);
  EXPECT_GE(update.bottom, kBarRect[kCpuBar].bottom);
  EXPECT_FALSE(scheduler.cpuTestRequested);
  Pump();

  // And off again: back to the native index.
  Open();
  ClickTick(kTickIcomp);
  Press(IDOK);
  EXPECT_EQ(measurementSet.cpuIndex, 90);
}

TEST_F(OptionsDialogTest, AClockChangeDuringAReviewKeepsTheShownCpuIndexButStillAsksForATest) {
  Start();
  measurementSet.nativeCpuIndex = 77;
  measurementSet.cpuIndex = 77;
  scheduler.cpuTestRequested = FALSE;
  Open();
  ClickTick(kTickClock);
  reviewActive = 1;
  Press(IDOK);
  reviewActive = 0;
  EXPECT_EQ(measurementSet.cpuIndex, 77);
  EXPECT_TRUE(scheduler.cpuTestRequested);
  EXPECT_EQ(benchSettings.useWindowsClock, 1);
}

// The rescan is owed to this machine's observation, kept aside during a review, and not to
// the stored one shown: a save of that would carry this machine's firmware names.
TEST_F(OptionsDialogTest, ABiosChangeDuringAReviewMakesTheLiveObservationScanAgainNotTheShownOne) {
  Start();
  currentObservation.biosScanned = currentObservation.videoBiosScanned = 1;
  Open();
  ClickTick(kTickBios);
  OkDuringAReview(currentObservation);
  EXPECT_EQ(currentObservation.biosScanned, 1);
  EXPECT_EQ(currentObservation.videoBiosScanned, 1);
  EXPECT_EQ(savedObservation.biosScanned, 0);
  EXPECT_EQ(savedObservation.videoBiosScanned, 0);
}

// The live observation kept aside during a review takes the new CPU scale too, so that it
// comes back from the review on the scale the setting names.
TEST_F(OptionsDialogTest, AnIcompChangeDuringAReviewRescalesTheLiveObservationKeptAside) {
  Start();
  StatRecord live = currentObservation;
  live.icompIndex = 166;
  live.nativeCpuIndex = live.cpuIndex = 90;
  live.videoIndex = live.diskIndex = live.memoryIndex = 100;
  live.memorySizeIndex = 50;
  measurementSet.icompIndex = 332;
  measurementSet.nativeCpuIndex = measurementSet.cpuIndex = 7;
  Open();
  ClickTick(kTickIcomp);
  OkDuringAReview(live);
  EXPECT_EQ(measurementSet.cpuIndex, 500);  // the shown observation, as before
  EXPECT_EQ(savedObservation.cpuIndex, 250);
  EXPECT_EQ(savedObservation.overallIndex, WeighOverallIndex(250, 100, 100, 100, 50));
  EXPECT_EQ(savedObservation.nativeCpuIndex, 90);
}

TEST_F(OptionsDialogTest, HintsFollowThePointerOnTheMainWindowsLineAndGoBackWhenItCloses) {
  Start();
  Open();
  const HWND d = DialogWindow();
  // clang-format off
  const std::initializer_list<HintPlace> kPlaces = {
      {25, 125, "No. Of Seconds Between CPU Tests"}, {47, 135, "No. Of Seconds Between CPU Tests"},
      {180, 125, "No. Of MSecs For CPU Test"},       {203, 120, "No. Of MSecs For CPU Test"},
      {20, 25, "If Set, Use iCOMP not Kestrune Test"}, {140, 50, "If Set, Run All Tests At Startup"},
      {20, 70, "If Set, Float Above Other Windows"},  {160, 25, "If Set, Force Mono Display"},
      {160, 50, "If Set, Use GetTickCount Not PIT"},  {200, 80, "If Set, Search Whole BIOS For Names"},
      {150, 100, "Kestrune Options"},                 {5, 5, "Kestrune Options"},
  };
  // clang-format on
  ExpectHintsAt(d, kPlaces);
  // Repainted only when the hint changes.
  ValidateRect(hwnd_, nullptr);
  SendMessage(d, WM_MOUSEMOVE, 0, MAKELONG(6, 6));
  RECT update;
  EXPECT_FALSE(GetUpdateRect(hwnd_, &update, FALSE));
  SendMessage(d, WM_MOUSEMOVE, 0, MAKELONG(25, 125));
  EXPECT_TRUE(GetUpdateRect(hwnd_, &update, FALSE));
  EXPECT_EQ(update, kHintRect);

  MouseTo(Dialog()->buttons[2]->HWindow, 10, 10);
  EXPECT_STREQ(mainState.currentHint, "Close Window, Don't Change Options");
  Press(IDCANCEL);
  EXPECT_EQ(mainState.currentHint, shellTexts.title);
}

TEST_F(OptionsDialogTest, HelpWithoutTheHelpFileShowsTheCodedMessage) {
  Start();
  Open();
  Press(kOptionsHelpId);
  EXPECT_TRUE(hintMessage.messageShowing);
  EXPECT_STREQ(hintMessage.messageText, "E003 - Unable to find WINHELP.EXE");
  EXPECT_NE(Dialog(), nullptr);
}

}  // namespace
