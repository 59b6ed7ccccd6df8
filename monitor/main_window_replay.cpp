// The step replay: the panel under the large window's graph, its five buttons, and the steps,
// each repainting the old and new cursor's columns and the panel.
#include <iterator>

#include "kit/bitmap_button.h"
#include "monitor/history.h"
#include "monitor/main_window.h"
#include "monitor/replay_panel.h"
#include "monitor/sampling.h"
#include "monitor/window_state.h"

namespace {

struct ReplayButton {
  UINT id;
  LPCSTR up, down;
  int16_t x;
  UINT hint;
};

constexpr ReplayButton kReplayButtons[5] = {{kCmdBack10, "FBACKWARDUP", "FBACKWARDDOWN", 24, 1208},
                                            {kCmdBack1, "BACKWARDUP", "BACKWARDDOWN", 77, 1209},
                                            {kCmdStopReplay, "STOPUP", "STOPDOWN", 130, 1207},
                                            {kCmdForward1, "FORWARDUP", "FORWARDDOWN", 183, 1210},
                                            {kCmdForward10, "FFORWARDUP", "FFORWARDDOWN", 236, 1211}};

}  // namespace

void TMonitorWindow::OpenReplay() {
  MonitorWindowState& s = monitorWindow;
  sampling.replayActive = true;
  s.replayPosition = historyStore.graphIndex == 0 ? 0 : static_cast<int16_t>(historyStore.graphIndex - 1);
  RefreshWindowAttributes();
  s.windowH = static_cast<int16_t>(s.windowH + 80);
  ResizeWindow(LargeOuterWidth(), LargeOuterHeight());
  for (size_t i = 0; i < std::size(kReplayButtons); ++i) {
    const ReplayButton& f = kReplayButtons[i];
    replayButtons[i] = NewChild<TBitmapButton>(static_cast<int16_t>(f.id), "", f.x, 275, 30, 17, FALSE, NULL_HANDLE,
                                               f.up, f.down, f.hint, &s.currentHint, s.hintRect);
  }
  if (!monitorDisplay.historyView) ToggleHistoryView();
}

void TMonitorWindow::CloseReplay() {
  MonitorWindowState& s = monitorWindow;
  s.currentHint = titleText;
  for (TBitmapButton*& b : replayButtons) {
    if (b) DeleteChild(b);
    b = nullptr;
  }
  sampling.replayActive = false;
  ResizeWindow(LargeOuterWidth(), LargeOuterHeight());
  s.windowH = static_cast<int16_t>(s.windowH - 80);
  InvalidateRect(HWindow, &s.hintRect, TRUE);
}

namespace {

// The columns around a cursor position that a step repaints.
RECT ReplayStrip(int16_t o) {
  const MonitorDisplay& d = monitorDisplay;
  int16_t from = o - 3 < 1 ? 1 : static_cast<int16_t>(o - 3);
  int16_t to = o + 4 > 239 ? 239 : static_cast<int16_t>(o + 4);
  int16_t left = static_cast<int16_t>(d.graphLeft + from + (from == 1 ? 0 : 1));
  int16_t right = static_cast<int16_t>(d.graphLeft + to - (to == 239 ? 0 : 2));
  return RECT{left, d.graphTop, right, static_cast<int16_t>(d.graphTop + d.graphHeight)};
}

}  // namespace

// A step invalidates the old and the new cursor's columns and the panel, and lets the paint draw
// them: the same lines, cursor and fields as painting them at once.
void TMonitorWindow::StepReplay(UINT command) {
  MonitorWindowState& s = monitorWindow;
  ReplayStep step = StepReplayPosition(command, s.replayPosition);
  if (step.position == s.replayPosition) return;
  RECT old = ReplayStrip(s.replayPosition);
  RECT now = ReplayStrip(step.position);
  RECT panel{8, 294, 280, 345};
  InvalidateRect(HWindow, &old, TRUE);
  InvalidateRect(HWindow, &now, TRUE);
  InvalidateRect(HWindow, &panel, TRUE);
  s.replayPosition = step.position;
}

