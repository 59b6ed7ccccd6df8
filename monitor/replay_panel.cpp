/*
 * Finds where a replay button leads and paints the details of the slot arrived at. The two jobs
 * share no state: stepping is a pure function of command and position, while painting reads the
 * history store for whatever slot it is given. One table of rectangles places both the frames and
 * their contents.
 */
#include "monitor/replay_panel.h"

#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "monitor/history.h"
#include "monitor/startup_facts.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr RECT kFields[kReplayFields] = {{33, 296, 101, 310},  {33, 313, 101, 327},  {33, 330, 101, 344},
                                         {111, 296, 179, 310}, {111, 313, 179, 327}, {111, 330, 179, 344},
                                         {189, 296, 257, 310}, {189, 313, 257, 327}, {189, 330, 257, 344}};

}  // namespace

// Positions stay within 1..239 when they start there. Where ten intervals no longer fit, the
// 10-step buttons move by one: 10 back gives 9 and 230 forward gives 231. The forward one still
// reports a wide step then, the backward one does not. Other commands leave the position alone.
ReplayStep StepReplayPosition(UINT command, int16_t p) {
  switch (command) {
    case kCmdBack10:
      if (p > 10) return {static_cast<int16_t>(p - 10), true};
      if (p > 1) return {static_cast<int16_t>(p - 1), false};
      return {p, false};
    case kCmdBack1: return {p > 1 ? static_cast<int16_t>(p - 1) : p, false};
    case kCmdForward1: return {p < 239 ? static_cast<int16_t>(p + 1) : p, false};
    case kCmdForward10:
      if (p < 230) return {static_cast<int16_t>(p + 10), true};
      if (p <= 238) return {static_cast<int16_t>(p + 1), true};
      return {p, true};
    default: return {p, false};
  }
}

RECT ReplayFieldRect(int16_t f) { return kFields[f]; }

void DrawReplayPanel(HDC dc, HDC memDC, const PaintTools& tools, int16_t slot) {
  if (slot < 0 || slot >= kGraphSlots) return;
  // Static storage makes this record all zero, so a missing detail store gives blank texts and
  // zero amounts.
  static HistoryDetail none{};
  const HistoryDetail& d = historyStore.detail ? *historyStore.detail : none;
  for (int16_t f = 0; f < kReplayFields; ++f) {
    const RECT& r = kFields[f];
    DrawSunkenPanel(dc, static_cast<int16_t>(r.left - 1), static_cast<int16_t>(r.top - 1),
                    static_cast<int16_t>(r.right - r.left + 1), static_cast<int16_t>(r.bottom - r.top));
  }
  DrawBitmapText(d.time[slot], static_cast<int16_t>(kFields[0].left + 1), kFields[0].top, dc, memDC, FALSE);
  for (int16_t k = 0; k < 5; ++k) {
    // Menu and String were never measured on other versions than Windows 3.10.
    if (k >= 3 && !windows31) continue;
    const RECT& r = kFields[1 + k];
    SelectObject(dc, tools.kindPen[k]);
    SelectObject(dc, tools.kindBrush[k]);
    // Rectangle leaves out its right and bottom edges, so the bar ends one pixel inside the field.
    Rectangle(dc, static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1), r.right, r.bottom);
    DrawNumber(d.usedAmount[k][slot], static_cast<int16_t>(r.right - 2), r.top, dc, memDC, TRUE, FALSE, "");
  }
  DrawBitmapText(d.started[slot], static_cast<int16_t>(kFields[6].left + 1), kFields[6].top, dc, memDC, FALSE);
  DrawBitmapText(d.ended[slot], static_cast<int16_t>(kFields[7].left + 1), kFields[7].top, dc, memDC, FALSE);
  DrawNumber(d.gdiItemCount[slot], static_cast<int16_t>(kFields[8].right - 2), kFields[8].top, dc, memDC, TRUE, FALSE,
             "");
}
