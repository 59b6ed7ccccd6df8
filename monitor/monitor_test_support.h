// Test support: a private session and Windows directory on a headless screen, and the
// monitor's records cleared. What a sample does is seen where a user would see it: the update
// rectangle of a window, the display's bell count, the error boxes written out on a headless
// run that nobody answers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/about_box.h"
#include "monitor/context_help.h"
#include "monitor/history.h"
#include "monitor/main_window.h"
#include "monitor/monitor_app.h"
#include "monitor/monitor_settings.h"
#include "monitor/options_dialog.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"
#include "platform/display/headless.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/user/test_screen.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"

namespace monitor_testing {

inline void ResetMonitorRecords() {
  monitorSettings = MonitorSettings{};
  memoryTotals = MemoryTotals{};
  heapLocation = HeapLocation{};
  resourceSample = ResourceSample{};
  sampling = SamplingState{};
  monitorDisplay = MonitorDisplay{};
  historyStore.graphIndex = 0;
  historyStore.percentIndex = 0;
  windows31 = false;
  debugWindows = 0;
  monitorOptions = nullptr;
  monitorAbout = nullptr;
  monitorHelp = nullptr;
}

// The texts of the error boxes in what a headless run wrote to stderr ("Error: TEXT" lines).
inline std::vector<std::string> ErrorBoxesIn(const std::string& stderrText) {
  std::vector<std::string> boxes;
  std::istringstream in(stderrText);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Error: ", 0) == 0) boxes.push_back(line.substr(7));
  }
  return boxes;
}

// A Windows directory of its own (for KESTRUNE.INI and SYSTEM.INI), a private session and a
// headless screen.
class MonitorTest : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    ResetMonitorRecords();
    SessionTest::SetUp();
    auto d = std::make_unique<display::HeadlessDisplay>(640, 480);
    screen_ = d.get();
    user::InstallDisplayForTesting(std::move(d));
    DecideStartupFacts();
  }
  void TearDown() override {
    FreeHistory();
    user::ResetForTesting();
    SessionTest::TearDown();
  }

  // A session of Windows 3.00 in standard mode (GetVersion and the session agree).
  void UseWindows30() {
    WritePrivateProfileString("Layer", "WindowsVersion", "3.0", "SYSTEM.INI");
    WritePrivateProfileString("Layer", "Mode", "Standard", "SYSTEM.INI");
    home_.Reload();
    Open(0x0003);
    DecideStartupFacts();
  }

  // Runs `f` and returns the error boxes it showed.
  template <class F>
  std::vector<std::string> ErrorBoxesOf(F&& f) {
    ::testing::internal::CaptureStderr();
    f();
    return ErrorBoxesIn(::testing::internal::GetCapturedStderr());
  }

  uint32_t Bells() const { return screen_->BellCount(); }

  // A plain window of the main window's size that samples ask for their repaints.
  HWND MakeRepaintTarget(int16_t w = 290, int16_t h = 370) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "MonitorTestTarget";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("MonitorTestTarget", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, 0, 0, 0, nullptr);
    ValidateRect(hwnd, nullptr);
    monitorDisplay.mainWindow = hwnd;
    return hwnd;
  }
  // The rectangle the window has to repaint (empty when none), then the window made valid.
  RECT TakeUpdateRect() {
    RECT r{0, 0, 0, 0};
    if (!GetUpdateRect(monitorDisplay.mainWindow, &r, FALSE)) r = RECT{0, 0, 0, 0};
    ValidateRect(monitorDisplay.mainWindow, nullptr);
    return r;
  }

  display::HeadlessDisplay* screen_ = nullptr;
  kernel::TestHome home_;
};

// The monitor as its program entry starts it, in this process.
class MonitorWindowTest : public MonitorTest {
 protected:
  void TearDown() override {
    app_.reset();
    MonitorTest::TearDown();
  }
  void Start(int16_t cmdShow = SW_SHOWNORMAL) {
    app_ = std::make_unique<TMonitorApp>("SRM", NULL_HANDLE, NULL_HANDLE, nullptr, cmdShow);
    app_->InitInstance();
    ASSERT_EQ(app_->Status, 0);
    window_ = static_cast<TMonitorWindow*>(app_->MainWindow.get());
    ASSERT_NE(window_, nullptr);
    Pump();
    // The first idle call: heaps located, first sample.
    firstIdleBoxes_ = ErrorBoxesOf([&] { app_->IdleAction(); });
    Pump();
  }
  void Pump() {
    user::testing::Pump([&] { app_->IdleAction(); });
  }
  void Command(WPARAM sc) {
    SendMessage(window_->HWindow, WM_SYSCOMMAND, sc, 0);
    Pump();
  }
  RECT Outer() {
    RECT r;
    GetWindowRect(window_->HWindow, &r);
    return r;
  }
  std::string Title() {
    char text[40];
    GetWindowText(window_->HWindow, text, sizeof text);
    return text;
  }
  void ExpectSmall() {
    EXPECT_EQ(monitorDisplay.displayState, kSmallState);
    RECT r = Outer();
    EXPECT_EQ(r.right - r.left, 112);
    EXPECT_EQ(r.bottom - r.top, 134);
    EXPECT_EQ(Title(), "SRM");
    EXPECT_EQ(monitorDisplay.rowTop, 23);
  }
  void ExpectLarge() {
    EXPECT_EQ(monitorDisplay.displayState, kLargeState);
    RECT r = Outer();
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 290);
    EXPECT_EQ(r.bottom - r.top, 289);
    EXPECT_EQ(Title(), "Kestrune SRM");
    EXPECT_EQ(monitorDisplay.rowTop, 54);
    EXPECT_TRUE(IsZoomed(window_->HWindow));
  }

  std::unique_ptr<TMonitorApp> app_;
  std::vector<std::string> firstIdleBoxes_;
  TMonitorWindow* window_ = nullptr;
};

}  // namespace monitor_testing
