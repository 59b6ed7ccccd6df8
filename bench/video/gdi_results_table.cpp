/*
 * Draws the scrolling table of GDI operations, one 16-pixel row each, from a statistics record the
 * window points to but does not copy. Each paint takes the row order from kGdiTableRows, reads the
 * rate by slot, has the index worked out from it, and passes both through WholeForDisplay before
 * drawing. Because no number is cached, a repaint shows whatever rates the record then holds, so
 * the record must outlive the window.
 */
#include "bench/video/gdi_results_table.h"

#include <cmath>
#include <cstdint>

#include "bench/video/gdi_scores.h"
#include "kit/bitmap_text.h"
#include "kit/kit_state.h"
#include "platform/gdi/gdi.h"

const GdiTableRow kGdiTableRows[kGdiOperations] = {
    {"BitBlt", kGdiBitBlt},
    {"Ellipse", kGdiEllipse},
    {"Polygon", kGdiPolygon},
    {"LineTo", kGdiLineTo},
    {"ExtTextOut", kGdiExtTextOut},
    {"Rectangle", kGdiRectangle},
    {"InvalidateRect", kGdiInvalidateRect},
    {"MoveTo", kGdiMoveTo},
    {"TextOut", kGdiTextOut},
    {"SelectObject", kGdiSelectObject},
    {"Chord", kGdiChord},
    {"Pie", kGdiPie},
    {"Arc", kGdiArc},
    {"GetCharWidth", kGdiGetCharWidth},
    {"SetTextJustification", kGdiSetTextJustification},
    {"SetTextColor", kGdiSetTextColor},
    {"SetPixel", kGdiSetPixel},
    {"SetBkMode", kGdiSetBkMode},
};

int32_t WholeForDisplay(double value, int32_t limit) {
  // NaN is caught first because it fails both comparisons and would otherwise reach the cast.
  // Infinity stops at the limit, so the cast only sees values that fit: with limit 9999, 12000
  // gives 9999 and 99.9 gives 99.
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= limit) return limit;
  return static_cast<int32_t>(std::trunc(value));
}

TGdiResultsTable::TGdiResultsTable(TWindow* parent, const StatRecord* block, COLORREF background, LPCSTR* hintTarget,
                                   HWND hintOwner, RECT hintRect)
    : TWindow(parent, nullptr),
      block_(block),
      background_(background),
      hintTarget_(hintTarget),
      hintOwner_(hintOwner),
      hintRect_(hintRect) {
  Attr.X = 8;
  Attr.Y = 24;
  Attr.W = 342;
  Attr.H = 134;
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL;
  LoadHintText(1215, hintText);
  // 18 rows of 16 pixels under a 2-pixel margin: more than the 132 pixels the table shows.
  Scroller = std::make_unique<TScroller>(this, 16, 16, 0, 16);
  Scroller->ScrollTo(0, 0);
  RespondTo(WM_MOUSEMOVE, &TGdiResultsTable::WMMouseMove);
}

void TGdiResultsTable::Paint(HDC dc, PAINTSTRUCT&) {
  SetBkColor(dc, background_);
  const HDC memoryDC = CreateCompatibleDC(dc);
  MoveTo(dc, 170, 0);
  // The separators run to 400 in scrolled coordinates: at the last scroll position, 16 x 16 = 256,
  // the 132 visible pixels end at 388.
  LineTo(dc, 170, 400);
  MoveTo(dc, 272, 0);
  LineTo(dc, 272, 400);
  for (int16_t r = 0; r < kGdiOperations; ++r) {
    const GdiTableRow& row = kGdiTableRows[r];
    const auto y = static_cast<int16_t>(2 + 16 * r);
    // Without a record the rows still appear, with zeros.
    const double rate = block_ ? block_->gdiRates[row.slot] : 0;
    DrawBitmapText(row.name, 4, y, dc, memoryDC, FALSE, FALSE);
    DrawNumber(WholeForDisplay(rate, kMaxShownRate), 262, y, dc, memoryDC, TRUE, "");
    DrawNumber(WholeForDisplay(GdiOperationIndex(row.slot, rate), kMaxShownIndex), 316, y, dc, memoryDC, TRUE, "");
  }
  DeleteDC(memoryDC);
}

void TGdiResultsTable::WMMouseMove(TMessage& msg) {
  ShowHintOnLine(hintTarget_, hintText, hintOwner_, hintRect_);
  DefWndProc(msg);
}
