// The step replay: the panel under the large window's graph, its five buttons, and the steps,
// each repainting the old and new cursor's columns and the panel.
#include <iterator>

#include "kit/bitmap_button.h"
#include "monitor/gauges.h"
#include "monitor/history.h"
#include "monitor/history_graph.h"
#include "monitor/main_window.h"
#include "monitor/replay_panel.h"
#include "monitor/sampling.h"
#include "monitor/window_state.h"

namespace {

// Steps a cursor through the recorded history in the large window. OpenReplay places the cursor on
// the newest slot, makes room for the panel and its buttons and switches to the history view;
// CloseReplay takes these away but leaves the history showing. StepReplay moves
// monitorWindow.replayPosition, which the ordinary paint reads too, and redraws the strips
// concerned without waiting for that paint. sampling.replayActive tells the other code that the
// panel is open.
struct ReplayButton {
  UINT id;
  LPCSTR up, down;
  int16_t x;
  UINT hint;
};

// The buttons are 53 pixels apart and 30 wide, so the last ends at 266, inside the panel's frame
// of 280.
constexpr ReplayButton kReplayButtons[5] = {{kCmdBack10, "FBACKWARDUP", "FBACKWARDDOWN", 24, 1208},
                                            {kCmdBack1, "BACKWARDUP", "BACKWARDDOWN", 77, 1209},
                                            {kCmdStopReplay, "STOPUP", "STOPDOWN", 130, 1207},
                                            {kCmdForward1, "FORWARDUP", "FORWARDDOWN", 183, 1210},
                                            {kCmdForward10, "FFORWARDUP", "FFORWARDDOWN", 236, 1211}};

}  // namespace

void TMonitorWindow::OpenReplay() {
  MonitorWindowState& s = monitorWindow;
  // Set before LargeOuterHeight is asked: the outer height is 369 with the panel and 289 without.
  sampling.replayActive = true;
  // With graphIndex 32 the cursor starts at 31; an empty history gives 0.
  s.replayPosition = historyStore.graphIndex == 0 ? 0 : static_cast<int16_t>(historyStore.graphIndex - 1);
  // Must come before the 80 is added, as it overwrites windowH with the measured height. It also
  // gives ResizeWindow the present position.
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
  // The hint may point into one of the buttons deleted next.
  s.currentHint = titleText;
  for (TBitmapButton*& b : replayButtons) {
    if (b) DeleteChild(b);
    b = nullptr;
  }
  // Cleared before the resize, so that the window is measured without the panel.
  sampling.replayActive = false;
  ResizeWindow(LargeOuterWidth(), LargeOuterHeight());
  s.windowH = static_cast<int16_t>(s.windowH - 80);
  InvalidateRect(HWindow, &s.hintRect, TRUE);
}

namespace {

// Starts at y 294, below the buttons, which end at 292, so a step leaves them alone.
constexpr RECT kReplayPanelFields{8, 294, 280, 345};

// The columns around a cursor position that a step repaints, and the rectangle it invalidates.
struct ReplayColumns {
  int16_t from, to;
  RECT strip;
};

// The lines reach further than the strip, whose clipping trims them. With graphLeft 40 and o = 31,
// columns 28 to 35 are drawn and x 69 up to 73 is repainted, which holds slots 30 to 32 and so a
// single step either way.
ReplayColumns ColumnsAround(int16_t o) {
  const MonitorDisplay& d = monitorDisplay;
  const int16_t from = o - 3 < 1 ? 1 : static_cast<int16_t>(o - 3);
  const int16_t to = o + 4 > 239 ? 239 : static_cast<int16_t>(o + 4);
  const int16_t left = static_cast<int16_t>(d.graphLeft + from + (from == 1 ? 0 : 1));
  const int16_t right = static_cast<int16_t>(d.graphLeft + to - (to == 239 ? 0 : 2));
  return {from, to, RECT{left, d.graphTop, right, static_cast<int16_t>(d.graphTop + d.graphHeight)}};
}

void VerticalLine(HDC dc, HPEN pen, int16_t x) {
  const MonitorDisplay& d = monitorDisplay;
  const HGDIOBJ former = SelectObject(dc, pen);
  MoveTo(dc, x, d.graphTop);
  // LineTo leaves out its end point, so the line is exactly graphHeight pixels long.
  LineTo(dc, x, static_cast<int16_t>(d.graphTop + d.graphHeight));
  SelectObject(dc, former);
}

}  // namespace

// One repaint of a step, drawn at once: `r` invalidated, then painted by `draw`.
template <class Draw>
void TMonitorWindow::RepaintNow(const RECT& r, Draw&& draw) {
  InvalidateRect(HWindow, &r, TRUE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  if (dc) draw(dc);
  EndPaint(HWindow, &ps);
}

// A step repaints on the spot only the old cursor's columns, the new cursor's and the panel.
void TMonitorWindow::StepReplay(UINT command) {
  MonitorWindowState& s = monitorWindow;
  const ReplayStep step = StepReplayPosition(command, s.replayPosition);
  // At either end the position may stay the same, and nothing is repainted.
  if (step.position == s.replayPosition) return;
  const int16_t o = s.replayPosition;
  const int16_t p = step.position;
  // Stored before UpdateWindow, so that a waiting full paint already shows the new slot.
  s.replayPosition = p;
  if (!HWindow) return;
  // Whatever else waits to be painted is painted first, so that these paints validate only
  // their own rectangles.
  UpdateWindow(HWindow);

  const MonitorDisplay& d = monitorDisplay;
  PaintTools tools = CreatePaintTools(2);
  const HPEN lightGrey = CreatePen(PS_SOLID, 1, 0x00C0C0C0);
  const HPEN white = CreatePen(PS_SOLID, 1, 0x00FFFFFF);
  // The order matters: grey wipes the old cursor, the graph lines it cut are drawn again, and the
  // white cursor goes on top. The end column is passed one higher, as the full paint passes 240
  // for slots up to 239.
  auto redraw = [&](HDC dc, const ReplayColumns& c, int16_t eraseAt, bool cursor) {
    VerticalLine(dc, lightGrey, static_cast<int16_t>(d.graphLeft + eraseAt));
    DrawGraphLines(dc, tools, c.from, static_cast<int16_t>(c.to + 1));
    if (cursor) VerticalLine(dc, white, static_cast<int16_t>(d.graphLeft + p));
  };
  const ReplayColumns old = ColumnsAround(o);
  // A narrow step such as 21 to 22 stays inside the old strip, so this one repaint draws the new
  // cursor too.
  RepaintNow(old.strip, [&](HDC dc) { redraw(dc, old, o, !step.wide); });
  // A wide step such as 31 to 21 lands outside the old strip and needs its own.
  if (step.wide) {
    const ReplayColumns now = ColumnsAround(p);
    RepaintNow(now.strip, [&](HDC dc) { redraw(dc, now, p, true); });
  }
  RepaintNow(kReplayPanelFields, [&](HDC dc) {
    HDC memDC = CreateCompatibleDC(dc);
    SetBkColor(dc, 0x00C0C0C0);
    const HGDIOBJ formerPen = SelectObject(dc, tools.whitePen);
    const HGDIOBJ formerBrush = SelectObject(dc, tools.kindBrush[0]);
    DrawReplayPanel(dc, memDC, tools, p);
    SelectObject(dc, formerPen);
    SelectObject(dc, formerBrush);
    DeleteDC(memDC);
  });
  DeleteObject(lightGrey);
  DeleteObject(white);
  DeletePaintTools(tools);
}
