// The gauge rows of the small, large and iconic window: bars in the kind colours (the System
// bar light red beyond physical memory), bells, percentages and the small window's free
// amounts.
#pragma once

#include "platform/kernel/win16.h"

// The pens and brushes of one paint, made at its start and deleted before it returns.
struct PaintTools {
  HPEN kindPen[5];
  HBRUSH kindBrush[5];
  HBRUSH lightRedBrush;
  HPEN whitePen;
  HPEN greyPen;
};

// Kind pens of `kindPenWidth`; white and dark-grey pens of width 2.
PaintTools CreatePaintTools(int16_t kindPenWidth);
void DeletePaintTools(PaintTools& tools);

// The right edge of a bar for `percent` in the current layout: rowLeft + p * barWidth / 100 +
// barExtra, the product in 16 bits.
int16_t BarRight(int16_t percent);

// The bars of every row that exists; when not iconic also the bells and the percentages, and
// "Not Win 3.0" in the Menu and String rows on other Windows versions than 3.10.
void DrawGaugeRows(HDC dc, HDC memDC, const PaintTools& tools, bool iconic, HBITMAP bell);

// The small window's free amounts beside the bars, grouped by thousands.
void DrawSmallFreeAmounts(HDC dc, HDC memDC);

// BELLBMP, 12 x 12, combined by AND at (x, y).
void DrawBell(HDC dc, HDC memDC, HBITMAP bell, int16_t x, int16_t y);
