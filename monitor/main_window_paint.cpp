// The main window's paint: the icon with its bars and bell; the small window's strip and
// background; the large window's frames, hint line, labels and scale; the gauge rows or the
// history graph, and the replay panel while it is open.
#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "monitor/gauges.h"
#include "monitor/history.h"
#include "monitor/history_graph.h"
#include "monitor/main_window.h"
#include "monitor/monitor_settings.h"
#include "monitor/replay_panel.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"

namespace {

// Paints the window as icon, small or large window, with the gauges or the history graph inside.
// WMPaint widens the graph range where needed, then Paint lays down the background or frames, the
// gauges or graph, and last the cursor or bell. What is drawn follows from monitorDisplay,
// monitorWindow and sampling, which the command code changes. Paint also creates buttons and LED
// displays that are not there yet, so a change of state need only delete the old ones and cause a
// repaint.
constexpr COLORREF kBackground = 0x00C0C0C0;  // the colour of LTGRAY_BRUSH

}  // namespace

// The update rectangle is read before BeginPaint, which validates it and would leave it empty.
void TMonitorWindow::WMPaint(TMessage&) {
  RECT update{};
  GetUpdateRect(HWindow, &update, FALSE);
  MonitorDisplay& d = monitorDisplay;
  // An update wider than 6 pixels redraws the graph from column 1; a narrower one keeps the range
  // already set.
  if (d.historyView && update.right - update.left > 6) {
    d.graphFrom = 1;
    d.graphTo = d.graphWidth;
    d.fullRepaintPending = true;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  if (dc) Paint(dc, ps);
  EndPaint(HWindow, &ps);
}

void TMonitorWindow::PaintLargeFrame(HDC dc, HDC memDC, const PaintTools&) {
  const MonitorDisplay& d = monitorDisplay;
  const RECT& hint = monitorWindow.hintRect;
  DrawRaisedFrame(dc, 0, 29, 280, 260);
  if (sampling.replayActive) DrawRaisedFrame(dc, 0, 270, 280, 340);
  DrawSunkenPanel(dc, static_cast<int16_t>(hint.left - 1), static_cast<int16_t>(hint.top - 1),
                  static_cast<int16_t>(hint.right - hint.left + 1), static_cast<int16_t>(hint.bottom - hint.top));
  if (monitorWindow.currentHint)
    DrawBitmapText(monitorWindow.currentHint, static_cast<int16_t>(hint.left + 1), hint.top, dc, memDC, TRUE);
  // The row labels, panels and percent scale belong to the gauges, so the history view gets just
  // the graph's panel.
  if (d.historyView) {
    DrawSunkenPanel(dc, static_cast<int16_t>(d.graphLeft - 2), static_cast<int16_t>(d.graphTop - 1),
                    static_cast<int16_t>(d.graphWidth + 2), d.graphHeight);
    return;
  }
  DrawBitmapText(percentUsedText, static_cast<int16_t>(d.rowLeft - 2), 33, dc, memDC, TRUE);
  DrawBitmapText(leftText, static_cast<int16_t>(d.rowLeft + 156), 33, dc, memDC, FALSE);
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    DrawBitmapText(rowLabel[k], static_cast<int16_t>(d.rowLeft - 52), static_cast<int16_t>(RowTop(k) + 3), dc, memDC,
                   FALSE);
    RECT frame = LargeRowFrame(k);
    DrawSunkenPanel(dc, frame.left, frame.top, static_cast<int16_t>(frame.right - frame.left),
                    static_cast<int16_t>(frame.bottom - frame.top));
  }
  // The labels shift 4 pixels left per extra digit to stay under their marks: 50 stands at 126 for
  // the mark at 130, 100 at 195 for 203.
  DrawBitmapText("^", 54, 222, dc, memDC, FALSE);
  DrawBitmapText("0", 54, 226, dc, memDC, FALSE);
  DrawBitmapText("^", 130, 222, dc, memDC, FALSE);
  DrawBitmapText("50", 126, 226, dc, memDC, FALSE);
  DrawBitmapText("^", 203, 222, dc, memDC, FALSE);
  DrawBitmapText("100", 195, 226, dc, memDC, FALSE);
}

void TMonitorWindow::Paint(HDC dc, PAINTSTRUCT&) {
  MonitorDisplay& d = monitorDisplay;
  d.fullRepaintPending = false;
  const bool iconic = d.displayState == kIconicState;
  if (!iconic) RefreshWindowAttributes();
  // Changes the stacking order alone: place, size and the active window stay as they are.
  if (monitorSettings.floatOnTop != 0 && !windows31)
    SetWindowPos(HWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);

  HDC memDC = CreateCompatibleDC(dc);
  if (iconic) {
    HGDIOBJ former = SelectObject(memDC, iconBitmap);
    BitBlt(dc, 0, 0, 36, 36, memDC, 0, 0, SRCCOPY);
    SelectObject(memDC, former);
    // Nothing is measured before the first sample.
    if (historyStore.graphIndex == 0) {
      // The paint tools do not exist yet, so the memory DC is all there is to free.
      DeleteDC(memDC);
      return;
    }
  }

  // An icon shows the gauges even while historyView is set, so it takes the gauge tools.
  PaintTools tools = CreatePaintTools(d.historyView && !iconic ? 2 : 1);
  SetBkColor(dc, kBackground);
  HGDIOBJ formerPen = SelectObject(dc, tools.whitePen);
  HGDIOBJ formerBrush = SelectObject(dc, tools.kindBrush[0]);

  if (d.displayState == kSmallState) {
    if (!monitorWindow.buttonsCreated) CreateSmallButtons();
    HGDIOBJ former = SelectObject(memDC, d.historyView ? smallHistoryBackBitmap : smallBackBitmap);
    // The background starts at y 18, right below the 18-pixel buttons; five of 22 make its width
    // of 110.
    BitBlt(dc, 0, 18, 110, 96, memDC, 0, 0, SRCCOPY);
    SelectObject(memDC, former);
  } else if (d.displayState == kLargeState) {
    if (!monitorWindow.buttonsCreated) CreateLargeButtons();
    if (!d.historyView && !d.ledsCreated) CreateLedDisplays();
    PaintLargeFrame(dc, memDC, tools);
  }

  if (!d.historyView || iconic) DrawGaugeRows(dc, memDC, tools, iconic, bellBitmap);

  if (d.historyView && !iconic) {
    const bool small = d.displayState == kSmallState;
    // The index is one past the newest slot: graphIndex 2 puts the cursor on slot 1.
    int16_t cursor = static_cast<int16_t>((small ? historyStore.percentIndex : historyStore.graphIndex) - 1);
    if (!small && sampling.replayActive) cursor = monitorWindow.replayPosition;
    if (!small) DrawGraphScale(dc, memDC);
    DrawGraphLines(dc, tools, d.graphFrom, d.graphTo);
    if (small) DrawMiniBars(dc, memDC, tools);
    if (!small && sampling.replayActive) DrawReplayPanel(dc, memDC, tools, monitorWindow.replayPosition);
    // Drawn last, so that the graph's lines do not cover it.
    DrawGraphCursor(dc, cursor);
  }

  if (iconic && sampling.alarmActive) DrawBell(dc, memDC, bellBitmap, 12, 12);
  if (d.displayState == kSmallState && !d.historyView) DrawSmallFreeAmounts(dc, memDC);

  // The tools must be out of the DC before they are deleted.
  SelectObject(dc, formerPen);
  SelectObject(dc, formerBrush);
  DeletePaintTools(tools);
  DeleteDC(memDC);
}
