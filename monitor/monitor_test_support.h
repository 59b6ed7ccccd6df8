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

#include "monitor/history.h"
#include "monitor/monitor_settings.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "platform/display/headless.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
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

}  // namespace monitor_testing
