/*
 * Keeps the main window's layout and size rules in one place. SetLayoutValues fills the shared
 * display values for a state, and RowTop works from whatever it set last. The outer sizes add
 * borders and caption to fixed client sizes, so they need the screen metrics first.
 */
#include "monitor/window_state.h"

#include "monitor/monitor_settings.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "platform/user/user.h"

ScreenMetrics screenMetrics{0, 640, 480, 1, 1};
MonitorWindowState monitorWindow{kSmallState, 100, false, nullptr, {9, 245, 280, 261}, 0, 0, 0, 0, 0};

void SetLayoutValues(int16_t state) {
  MonitorDisplay& d = monitorDisplay;
  switch (state) {
    case kIconicState:
      d.rowLeft = 5, d.rowTop = 4, d.rowHeight = 3, d.rowGap = 3, d.barWidth = 25, d.barExtra = 1;
      break;
    case kSmallState:
      d.rowLeft = 5, d.rowTop = 23, d.rowHeight = 14, d.rowGap = 4, d.barWidth = 100, d.barExtra = 0;
      d.graphLeft = 6, d.graphTop = 23, d.graphWidth = 99, d.graphHeight = 86;
      monitorWindow.graphFullScale = 100;
      break;
    // Any state other than iconic or small gets the large layout.
    default:
      d.rowLeft = 58, d.rowTop = 54, d.rowHeight = 23, d.rowGap = 13, d.barWidth = 150, d.barExtra = 0;
      d.graphLeft = 40, d.graphTop = 37, d.graphWidth = 240, d.graphHeight = 200;
      monitorWindow.graphFullScale = 200;
      break;
  }
}

// With one-pixel borders this gives 2 * 1 + 110 = 112.
int16_t SmallOuterWidth() { return static_cast<int16_t>(2 * screenMetrics.borderWidth + kSmallClientWidth); }
int16_t SmallOuterHeight() {
  return static_cast<int16_t>(2 * screenMetrics.borderHeight + screenMetrics.captionHeight + kSmallClientHeight);
}
int16_t LargeOuterWidth() { return static_cast<int16_t>(2 * screenMetrics.borderWidth + kLargeClientWidth); }
int16_t LargeOuterHeight() {
  int16_t client = sampling.replayActive ? kReplayClientHeight : kLargeClientHeight;
  return static_cast<int16_t>(2 * screenMetrics.borderHeight + screenMetrics.captionHeight + client);
}

HWND FloatZOrder() {
  // Top-most windows came with Windows 3.1, so earlier versions only get the ordinary top.
  if (!windows31) return HWND_TOP;
  return monitorSettings.floatOnTop != 0 ? HWND_TOPMOST : HWND_NOTOPMOST;
}

int16_t RowTop(int16_t k) {
  const MonitorDisplay& d = monitorDisplay;
  // In the large layout rows are 23 + 13 = 36 apart, so row 2 starts at 54 + 72 = 126;
  // LargeRowFrame puts its frame's top at 125.
  return static_cast<int16_t>(d.rowTop + k * (d.rowHeight + d.rowGap));
}

RECT LargeRowFrame(int16_t k) {
  return RECT{57, static_cast<int16_t>(53 + 36 * k), 207, static_cast<int16_t>(76 + 36 * k)};
}
