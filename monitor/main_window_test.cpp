// The main window in this process: start-up, the system menu, the display states and the
// Current/History toggle, on the headless screen of a private session.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "monitor/main_window.h"
#include "monitor/monitor_app.h"
#include "monitor/monitor_test_support.h"
#include "monitor/replay_panel.h"
#include "monitor/window_state.h"
#include "platform/display/headless.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/tick_count.h"
#include "platform/user/user_layer.h"

namespace {

using monitor_testing::MonitorWindowTest;

TEST_F(MonitorWindowTest, StartsSmallAtTheSettingsPlaceWithTheMenuItemsAndFindsTheHeaps) {
  WritePrivateProfileString("KstrSRM", "X Loc", "70", "KESTRUNE.INI");
  WritePrivateProfileString("KstrSRM", "Y Loc", "40", "KESTRUNE.INI");
  Start();
  ExpectSmall();
  RECT r = Outer();
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.top, 40);
  EXPECT_TRUE(monitorWindow.buttonsCreated);

  HMENU menu = GetSystemMenu(window_->HWindow, FALSE);
  int16_t n = GetMenuItemCount(menu);
  ASSERT_GE(n, 6);
  const char* texts[] = {"&About Kestrune SRM", "&Help", "Hi&story", "&Options", "&Quit "};
  for (int16_t i = 0; i < 5; ++i) {
    char text[40];
    GetMenuString(menu, static_cast<UINT>(n - 5 + i), text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), texts[i]);
    EXPECT_EQ(GetMenuItemID(menu, static_cast<int16_t>(n - 5 + i)), 201u + i);
  }
  // The String heap is known by the text of the first of them.
  EXPECT_TRUE(heapLocation.heapsAvailable);
  EXPECT_NE(heapLocation.stringHeap, 0);
  EXPECT_NE(heapLocation.menuHeap, 0);
  EXPECT_TRUE(firstIdleBoxes_.empty());
  EXPECT_EQ(historyStore.graphIndex, 2);  // the first sample came at the first idle call
}

TEST_F(MonitorWindowTest, APlaceOffTheScreenComesBackWithTheCaptionReachableAndTheFileKeepsIt) {
  // 640 x 480: two caption heights (38) of the 112-pixel window stay between the screen's sides,
  // and the border and caption above its bottom.
  struct Case {
    const char* xLoc;
    const char* yLoc;
    int32_t left, top;
  } cases[] = {
      {"32767", "32767", 602, 460},
      {"-32768", "-32768", -74, 0},
      {"-20", "-20", -20, 0},  // the caption above the screen's top
      {"602", "460", 602, 460},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xLoc);
    WritePrivateProfileString("KstrSRM", "X Loc", c.xLoc, "KESTRUNE.INI");
    WritePrivateProfileString("KstrSRM", "Y Loc", c.yLoc, "KESTRUNE.INI");
    Start();
    const RECT r = Outer();
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(monitorWindow.windowX, c.left);
    EXPECT_EQ(monitorWindow.windowY, c.top);
    // The monitor never stores its place: the file keeps what the user wrote.
    char x[16], y[16];
    GetPrivateProfileString("KstrSRM", "X Loc", "", x, sizeof x, "KESTRUNE.INI");
    GetPrivateProfileString("KstrSRM", "Y Loc", "", y, sizeof y, "KESTRUNE.INI");
    EXPECT_STREQ(x, c.xLoc);
    EXPECT_STREQ(y, c.yLoc);
    app_.reset();
  }
}

TEST_F(MonitorWindowTest, MaximiseMakesTheLargeWindowAndRestoreTheSmallOne) {
  Start();
  Command(SC_MAXIMIZE);
  ExpectLarge();
  EXPECT_TRUE(monitorDisplay.ledsCreated);
  EXPECT_EQ(monitorWindow.previousState, kSmallState);
  EXPECT_EQ(window_->leds[0]->value, resourceSample[ResourceKind::System].freeAmount);
  EXPECT_NE(window_->leds[4], nullptr);

  Command(SC_RESTORE);
  ExpectSmall();
  EXPECT_FALSE(IsZoomed(window_->HWindow));
  EXPECT_FALSE(monitorDisplay.ledsCreated);
  EXPECT_EQ(window_->leds[0], nullptr);
  EXPECT_EQ(monitorWindow.previousState, kLargeState);
  EXPECT_TRUE(monitorWindow.buttonsCreated);  // the small ones, made by the paint

  Command(SC_MAXIMIZE);
  ExpectLarge();
}

TEST_F(MonitorWindowTest, TheIconGoesBackToTheSizeItCameFrom) {
  Start();
  Command(SC_MINIMIZE);
  EXPECT_TRUE(IsIconic(window_->HWindow));
  EXPECT_EQ(monitorDisplay.displayState, kIconicState);
  EXPECT_EQ(monitorDisplay.rowTop, 4);
  Command(SC_RESTORE);
  ExpectSmall();

  Command(SC_MAXIMIZE);
  Command(SC_MINIMIZE);
  EXPECT_EQ(monitorWindow.previousState, kLargeState);
  Command(SC_RESTORE);
  ExpectLarge();
  // Painted at its full size again: the System bar of the large layout.
  EXPECT_EQ(screen_->Screen().At(51 + 58, 70 + 75), 0xFF0000u);
}

TEST_F(MonitorWindowTest, StartIconicComesUpAsAnIconAndRestoresSmall) {
  WritePrivateProfileString("KstrSRM", "Start Iconic", "1", "KESTRUNE.INI");
  Start();
  EXPECT_TRUE(IsIconic(window_->HWindow));
  EXPECT_EQ(monitorDisplay.displayState, kIconicState);
  Command(SC_RESTORE);
  ExpectSmall();
}

TEST_F(MonitorWindowTest, HistoryToggleSwitchesTheViewAndTheLedsGoAndComeBack) {
  Start();
  Command(SC_MAXIMIZE);
  ASSERT_TRUE(monitorDisplay.ledsCreated);
  ASSERT_NE(window_->toggleButton, nullptr);
  EXPECT_FALSE(window_->toggleButton->showFaceA);  // shows the view it switches to
  Command(kCmdHistory);
  EXPECT_TRUE(monitorDisplay.historyView);
  EXPECT_FALSE(monitorDisplay.ledsCreated);
  EXPECT_TRUE(window_->toggleButton->showFaceA);
  EXPECT_EQ(monitorDisplay.graphFrom, 1);
  EXPECT_EQ(monitorDisplay.graphTo, 240);

  Command(kCmdHistory);
  EXPECT_FALSE(monitorDisplay.historyView);
  EXPECT_TRUE(monitorDisplay.ledsCreated);  // the next paint made them again

  // With the replay open, neither the toggle back nor a restore to the small size happens.
  Command(kCmdHistory);
  sampling.replayActive = true;
  Command(kCmdHistory);
  EXPECT_TRUE(monitorDisplay.historyView);
  Command(SC_RESTORE);
  EXPECT_EQ(monitorDisplay.displayState, kLargeState);
  sampling.replayActive = false;
}

TEST_F(MonitorWindowTest, LargeRowHintsFollowTheMouseAndRepaintTheLineOnlyOnChange) {
  Start();
  Command(SC_MAXIMIZE);
  ASSERT_STREQ(monitorWindow.currentHint, "Kestrune SRM 3.2");
  auto move = [&](int16_t x, int16_t y) { SendMessage(window_->HWindow, WM_MOUSEMOVE, 0, MAKELONG(x, y)); };
  move(100, 100);  // GDI's frame
  EXPECT_STREQ(monitorWindow.currentHint, "Percentage of GDI Heap Used");
  RECT update;
  EXPECT_TRUE(GetUpdateRect(window_->HWindow, &update, FALSE));
  Pump();
  move(101, 101);
  EXPECT_FALSE(GetUpdateRect(window_->HWindow, &update, FALSE));
  move(20, 250);
  EXPECT_STREQ(monitorWindow.currentHint, "Kestrune SRM 3.2");
}

TEST_F(MonitorWindowTest, TogglingToHistoryKeepsTheHintLineTrueToThePointer) {
  Start();
  Command(SC_MAXIMIZE);
  RECT update;
  // Over the toggle button when it is clicked: its hint stays, and moving on to the graph
  // brings back the title on the line.
  SendMessage(window_->toggleButton->HWindow, WM_MOUSEMOVE, 0, MAKELONG(5, 5));
  Pump();
  ASSERT_STREQ(monitorWindow.currentHint, "Toggle Current/History Display");
  Command(kCmdHistory);
  EXPECT_STREQ(monitorWindow.currentHint, "Toggle Current/History Display");
  SendMessage(window_->HWindow, WM_MOUSEMOVE, 0, MAKELONG(150, 100));
  EXPECT_STREQ(monitorWindow.currentHint, "Kestrune SRM 3.2");
  EXPECT_TRUE(GetUpdateRect(window_->HWindow, &update, FALSE));
  Pump();

  // Over an LED display when the menu item takes the displays away: the line shows the title.
  Command(kCmdHistory);
  ASSERT_NE(window_->leds[0], nullptr);
  SendMessage(window_->leds[0]->HWindow, WM_MOUSEMOVE, 0, MAKELONG(5, 5));
  Pump();
  ASSERT_STREQ(monitorWindow.currentHint, "K bytes remaining in System Heap");
  SendMessage(window_->HWindow, WM_SYSCOMMAND, kCmdHistory, 0);
  EXPECT_STREQ(monitorWindow.currentHint, "Kestrune SRM 3.2");
  EXPECT_TRUE(GetUpdateRect(window_->HWindow, &update, FALSE));
  EXPECT_GE(update.bottom, monitorWindow.hintRect.bottom);
  Pump();
}

TEST_F(MonitorWindowTest, WindowsThreeZeroHasNoMenuAndStringRowsAndNoHeapSearch) {
  UseWindows30();
  Start();
  EXPECT_FALSE(windows31);
  EXPECT_FALSE(heapLocation.heapsAvailable);
  EXPECT_TRUE(firstIdleBoxes_.empty());
  Command(SC_MAXIMIZE);
  EXPECT_TRUE(monitorDisplay.ledsCreated);
  EXPECT_EQ(window_->leds[2] != nullptr, true);
  EXPECT_EQ(window_->leds[3], nullptr);
}

TEST_F(MonitorWindowTest, AnIconWithAnAlarmBeepsAtEverySampleAndAsksForItsBellSquare) {
  Start();
  Command(SC_MINIMIZE);
  ASSERT_TRUE(IsIconic(window_->HWindow));
  monitorSettings.gdiHeapAlarm = 0;  // any GDI use alarms
  const uint32_t bells = Bells();
  for (uint32_t n = 1; n <= 2; ++n) {
    ValidateRect(window_->HWindow, nullptr);
    sampling.forceSample = true;
    app_->IdleAction();
    EXPECT_TRUE(sampling.alarmActive);
    EXPECT_EQ(Bells(), bells + n);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(window_->HWindow, &update, FALSE));
    EXPECT_LE(update.left, 12);
    EXPECT_LE(update.top, 12);
    EXPECT_GE(update.right, 24);
    EXPECT_GE(update.bottom, 24);
    Pump();
  }
}

TEST_F(MonitorWindowTest, TheIconsBellGoesWhenTheAlarmEnds) {
  Start();
  Command(SC_MINIMIZE);
  ASSERT_TRUE(IsIconic(window_->HWindow));
  RECT r;
  GetWindowRect(window_->HWindow, &r);
  auto icon = [&] {
    std::vector<uint32_t> p;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) p.push_back(screen_->Screen().At(x, y));
    return p;
  };
  auto sample = [&] {
    sampling.forceSample = true;
    app_->IdleAction();
    Pump();
  };
  sample();
  const std::vector<uint32_t> quiet = icon();
  monitorSettings.gdiHeapAlarm = 0;  // any GDI use alarms
  sample();
  ASSERT_TRUE(sampling.alarmActive);
  EXPECT_NE(icon(), quiet);  // the bell shows
  monitorSettings.gdiHeapAlarm = 80;
  sample();
  ASSERT_FALSE(sampling.alarmActive);
  EXPECT_EQ(icon(), quiet);  // and has gone again
}

TEST_F(MonitorWindowTest, QuitItemClosesTheWindow) {
  Start();
  SendMessage(window_->HWindow, WM_SYSCOMMAND, kCmdQuit, 0);
  MSG m;
  bool quit = false;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) quit = quit || m.message == WM_QUIT;
  EXPECT_TRUE(quit);
}

}  // namespace

namespace {

struct StepCase {
  const char* name;
  UINT command;
  int16_t from, to;
  bool wide;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ReplaySteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ReplaySteps, MoveWithinSlotsOneTo239) {
  const StepCase& c = GetParam();
  ReplayStep s = StepReplayPosition(c.command, c.from);
  EXPECT_EQ(s.position, c.to);
  if (s.position != c.from) {
    EXPECT_EQ(s.wide, c.wide);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaySteps,
                         ::testing::Values(StepCase{"BackTen", kCmdBack10, 20, 10, true},
                                           StepCase{"BackTenNearTheStart", kCmdBack10, 7, 6, false},
                                           StepCase{"BackTenAtOne", kCmdBack10, 1, 1, false},
                                           StepCase{"BackOneAtOne", kCmdBack1, 1, 1, false},
                                           StepCase{"BackOne", kCmdBack1, 2, 1, false},
                                           StepCase{"ForwardOne", kCmdForward1, 238, 239, false},
                                           StepCase{"ForwardOneAtTheEnd", kCmdForward1, 239, 239, false},
                                           StepCase{"ForwardTen", kCmdForward10, 229, 239, true},
                                           StepCase{"ForwardTenNearTheEnd", kCmdForward10, 232, 233, true},
                                           StepCase{"ForwardTenAtTheEnd", kCmdForward10, 239, 239, true}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(MonitorWindowTest, ReplayStopsSamplingGrowsTheWindowAndShowsTheNewestSlot) {
  Start();
  Command(SC_MAXIMIZE);
  app_->IdleAction();
  int16_t newest = static_cast<int16_t>(historyStore.graphIndex - 1);
  SendMessage(window_->HWindow, WM_SYSCOMMAND, kCmdStep, 0);
  Pump();
  EXPECT_TRUE(sampling.replayActive);
  EXPECT_TRUE(monitorDisplay.historyView);
  EXPECT_EQ(monitorWindow.replayPosition, newest);
  RECT r = Outer();
  EXPECT_EQ(r.bottom - r.top, 348 + 21);
  EXPECT_NE(window_->replayButtons[0], nullptr);
  EXPECT_TRUE(IsZoomed(window_->HWindow));  // grown by the program, still maximised

  // No timed sample while it is open, and the small size is refused.
  sampling.lastSampleTime = GetTickCount() - 60000;
  int16_t index = historyStore.graphIndex;
  app_->IdleAction();
  EXPECT_EQ(historyStore.graphIndex, index);
  Command(SC_RESTORE);
  EXPECT_EQ(monitorDisplay.displayState, kLargeState);

  window_->StepReplay(kCmdBack1);
  EXPECT_EQ(monitorWindow.replayPosition, newest > 1 ? newest - 1 : newest);

  SendMessage(window_->HWindow, WM_SYSCOMMAND, kCmdStep, 0);
  Pump();
  EXPECT_FALSE(sampling.replayActive);
  EXPECT_EQ(window_->replayButtons[0], nullptr);
  r = Outer();
  EXPECT_EQ(r.bottom - r.top, 268 + 21);
  app_->IdleAction();
  EXPECT_EQ(historyStore.graphIndex, index + 1);  // the slot after the newest, as if never opened

  // Still maximised after shrinking back, so a restore makes the small window.
  EXPECT_TRUE(IsZoomed(window_->HWindow));
  Command(SC_RESTORE);
  ExpectSmall();
  EXPECT_FALSE(IsZoomed(window_->HWindow));
}

TEST_F(MonitorWindowTest, AStepRepaintsOnlyTheCursorsColumnsAndThePanel) {
  Start();
  Command(SC_MAXIMIZE);
  for (int n = 0; n < 30; ++n) {
    sampling.forceSample = true;
    app_->IdleAction();
  }
  Pump();
  SendMessage(window_->HWindow, WM_SYSCOMMAND, kCmdStep, 0);
  Pump();
  ASSERT_EQ(monitorWindow.replayPosition, 31);
  POINT origin{0, 0};
  ClientToScreen(window_->HWindow, &origin);
  const pixels::Surface& screen = screen_->Screen();
  auto at = [&](int32_t x, int32_t y) {
    user::FlushScreen();
    return screen.At(origin.x + x, origin.y + y);
  };
  const int16_t graphLeft = 40, midY = 37 + 100;
  EXPECT_EQ(at(graphLeft + 31, midY), 0xFFFFFFu);  // the cursor at the newest slot

  // Marks far from the cursors: a step must leave them, as it repaints only its strips.
  HDC dc = GetDC(window_->HWindow);
  SetPixel(dc, graphLeft + 15, midY, 0x00FF00FF);
  SetPixel(dc, graphLeft + 100, midY, 0x00FF00FF);
  ReleaseDC(window_->HWindow, dc);

  window_->StepReplay(kCmdBack10);  // wide: 31 -> 21
  EXPECT_EQ(monitorWindow.replayPosition, 21);
  RECT pending;
  EXPECT_FALSE(GetUpdateRect(window_->HWindow, &pending, FALSE));  // painted on the spot
  EXPECT_EQ(at(graphLeft + 21, midY), 0xFFFFFFu);
  EXPECT_NE(at(graphLeft + 31, midY), 0xFFFFFFu);
  EXPECT_EQ(at(graphLeft + 15, midY), 0xFF00FFu);
  EXPECT_EQ(at(graphLeft + 100, midY), 0xFF00FFu);

  window_->StepReplay(kCmdForward1);  // narrow: 21 -> 22, one repaint around 21
  EXPECT_EQ(at(graphLeft + 22, midY), 0xFFFFFFu);
  EXPECT_NE(at(graphLeft + 21, midY), 0xFFFFFFu);
  EXPECT_EQ(at(graphLeft + 15, midY), 0xFF00FFu);

  // The panel shows slot 22's details, as a full repaint would.
  std::vector<uint32_t> stepped;
  for (int32_t y = 294; y < 345; ++y)
    for (int32_t x = 8; x < 280; ++x) stepped.push_back(at(x, y));
  InvalidateRect(window_->HWindow, nullptr, TRUE);
  Pump();
  std::vector<uint32_t> full;
  for (int32_t y = 294; y < 345; ++y)
    for (int32_t x = 8; x < 280; ++x) full.push_back(at(x, y));
  EXPECT_EQ(stepped, full);
  EXPECT_EQ(at(graphLeft + 22, midY), 0xFFFFFFu);
}

}  // namespace
