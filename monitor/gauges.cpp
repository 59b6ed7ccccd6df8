/*
 * Turns the current resource sample into GDI drawing, one row per kind from top to bottom. A paint
 * creates its tools, hands them to the row drawing and deletes them at its end. Percentages, free
 * amounts and layout are read from shared state, so sample and layout must be set before a row is
 * drawn.
 */
#include "monitor/gauges.h"

#include "kit/bitmap_text.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/arith16.h"

PaintTools CreatePaintTools(int16_t kindPenWidth) {
  PaintTools t{};
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    t.kindPen[k] = CreatePen(PS_SOLID, kindPenWidth, kKindColour[k]);
    t.kindBrush[k] = CreateSolidBrush(kKindColour[k]);
  }
  t.lightRedBrush = CreateSolidBrush(kLightRed);
  t.whitePen = CreatePen(PS_SOLID, 2, 0x00FFFFFF);
  t.greyPen = CreatePen(PS_SOLID, 2, 0x00808080);
  return t;
}

void DeletePaintTools(PaintTools& t) {
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    DeleteObject(t.kindPen[k]);
    DeleteObject(t.kindBrush[k]);
  }
  DeleteObject(t.lightRedBrush);
  DeleteObject(t.whitePen);
  DeleteObject(t.greyPen);
  // Leaves the caller's struct without stale handles to the deleted objects.
  t = PaintTools{};
}

int16_t BarRight(int16_t percent) {
  const MonitorDisplay& d = monitorDisplay;
  // In the large layout 33 percent of width 150 gives 4950, then 49 after truncation, so the bar
  // ends at 58 + 49 = 107.
  int16_t product = arith16::Low16(int32_t{percent} * d.barWidth);
  return arith16::Low16(d.rowLeft + int32_t{product} / 100 + d.barExtra);
}

void DrawBell(HDC dc, HDC memDC, HBITMAP bell, int16_t x, int16_t y) {
  HGDIOBJ former = SelectObject(memDC, bell);
  BitBlt(dc, x, y, 12, 12, memDC, 0, 0, SRCAND);
  // Takes the bell out of memDC again, as a bitmap can be selected into only one DC at a time.
  SelectObject(memDC, former);
}

void DrawGaugeRows(HDC dc, HDC memDC, const PaintTools& tools, bool iconic, HBITMAP bell) {
  const MonitorDisplay& d = monitorDisplay;
  const bool menuAndString = MenuAndStringRows();
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    int16_t top = RowTop(k);
    int16_t textY = static_cast<int16_t>(top + (d.rowHeight - 12) / 2 - 1);
    if (k >= KindIndex(ResourceKind::Menu) && !menuAndString) {
      if (!windows31 && !iconic)
        DrawBitmapText("Not Win 3.0", static_cast<int16_t>(d.rowLeft + 4), textY, dc, memDC, FALSE);
      continue;
    }
    SelectObject(dc, tools.kindPen[k]);
    SelectObject(dc, tools.kindBrush[k]);
    int16_t percent = resourceSample.kind[k].percentUsed;
    // A sample of 130 is both drawn and printed as 100, which keeps the bar inside its trough.
    if (percent > 100) percent = 100;
    int16_t bottom = static_cast<int16_t>(top + d.rowHeight);
    int16_t physical = memoryTotals.physicalPercent;
    // With 70 percent used and 50 physical, the kind brush fills up to 50 and the light red one
    // from there to 70.
    if (k == KindIndex(ResourceKind::System) && percent > physical) {
      Rectangle(dc, d.rowLeft, top, BarRight(physical), bottom);
      SelectObject(dc, tools.lightRedBrush);
      Rectangle(dc, BarRight(physical), top, BarRight(percent), bottom);
    } else {
      Rectangle(dc, d.rowLeft, top, BarRight(percent), bottom);
    }
    if (iconic) continue;
    if (KindBeyondThreshold(static_cast<ResourceKind>(k))) {
      DrawBell(dc, memDC, bell, static_cast<int16_t>(d.rowLeft + 35),
               static_cast<int16_t>(top + (d.rowHeight - 12) / 2));
    }
    DrawNumber(percent, static_cast<int16_t>(d.rowLeft + 1), textY, dc, memDC, FALSE, FALSE, "%");
  }
}

void DrawSmallFreeAmounts(HDC dc, HDC memDC) {
  // The first three kinds have amounts on every version; the fixed 18-pixel pitch puts the third
  // at rowTop + 36.
  const int16_t rows = MenuAndStringRows() ? kResourceKinds : 3;
  for (int16_t k = 0; k < rows; ++k) {
    DrawNumber(resourceSample.kind[k].freeAmount, 103, static_cast<int16_t>(monitorDisplay.rowTop + 18 * k), dc, memDC,
               TRUE, TRUE, "");
  }
}
