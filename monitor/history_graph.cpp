/*
 * Draws the history straight from the shared ring store, the latest sample and the layout values
 * in monitorDisplay. The display state picks the ring, and with it how many columns exist. Lines,
 * scale and cursor take their places from the same graph position and height, so they fit
 * together. Drawing the lines can also change the stored history.
 */
#include "monitor/history_graph.h"

#include "kit/bitmap_text.h"
#include "monitor/history.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/window_state.h"
#include "platform/gdi/gdi.h"

int16_t GraphRingOffset() { return monitorDisplay.displayState == kSmallState ? kPercentRingOffset : 0; }

int16_t GraphY(int32_t value) {
  const MonitorDisplay& d = monitorDisplay;
  // A full scale of 0 counts as 1, so the division below cannot fail. With top 10, height 100 and
  // full scale 200, a value of 50 gives 10 + 100 - 25 = 85.
  int32_t scale = monitorWindow.graphFullScale != 0 ? monitorWindow.graphFullScale : 1;
  return static_cast<int16_t>(d.graphTop + d.graphHeight - value * d.graphHeight / scale);
}

void DrawGraphLines(HDC dc, const PaintTools& tools, int16_t from, int16_t to) {
  const MonitorDisplay& d = monitorDisplay;
  const int16_t offset = GraphRingOffset();
  const int16_t kinds = MenuAndStringRows() ? kResourceKinds : 3;
  const int32_t fullScale = monitorWindow.graphFullScale;
  // Columns outside the ring part that the layout reads are never drawn.
  const int16_t columns = offset == 0 ? kGraphSlots : kPercentSlots;
  // Each line starts at column i - 1, so column 0 can only be a starting point.
  if (from < 1) from = 1;
  if (to > columns) to = columns;
  for (int16_t k = 0; k < kinds; ++k) {
    SelectObject(dc, tools.kindPen[k]);
    int32_t* values = historyStore.value[k] + offset;
    for (int16_t i = from; i < to; ++i) {
      int32_t v = values[i];
      // Later kinds compare with values already raised: 40, 40, 41 become 40, 41, 42. The stored
      // result also gives the next column's line its start.
      for (int16_t j = 0; j < k; ++j) {
        if (v > 0 && v == historyStore.value[j][offset + i]) {
          ++v;
          values[i] = v;
        }
      }
      // Only the right end is tested, after any raise; the line may still start from a 0.
      if (v > 0 && v < fullScale) {
        MoveTo(dc, static_cast<int16_t>(d.graphLeft + i - 1), GraphY(values[i - 1]));
        LineTo(dc, static_cast<int16_t>(d.graphLeft + i), GraphY(v));
      }
    }
  }
}

void DrawGraphScale(HDC dc, HDC memDC) {
  const MonitorDisplay& d = monitorDisplay;
  DrawBitmapText("100-", 6, static_cast<int16_t>(d.graphTop - 7), dc, memDC, FALSE);
  DrawBitmapText("75-", 14, static_cast<int16_t>(d.graphTop + d.graphHeight / 4 - 7), dc, memDC, FALSE);
  DrawBitmapText("50-", 14, static_cast<int16_t>(d.graphTop + d.graphHeight / 2 - 7), dc, memDC, FALSE);
  DrawBitmapText("25-", 14, static_cast<int16_t>(d.graphTop + 3 * (d.graphHeight / 4) - 7), dc, memDC, FALSE);
  DrawBitmapText("0-", 22, static_cast<int16_t>(d.graphTop + d.graphHeight - 7), dc, memDC, FALSE);
}

void DrawMiniBars(HDC dc, HDC memDC, const PaintTools& tools) {
  const MonitorDisplay& d = monitorDisplay;
  const int16_t kinds = MenuAndStringRows() ? kResourceKinds : 3;
  for (int16_t k = 0; k < kinds; ++k) {
    // Boxes are 20 apart and 19 wide, which leaves a one-pixel gap.
    int16_t x = static_cast<int16_t>(d.graphLeft + 20 * k);
    SelectObject(dc, tools.kindPen[k]);
    SelectObject(dc, tools.kindBrush[k]);
    Rectangle(dc, x, static_cast<int16_t>(d.graphTop + 1), static_cast<int16_t>(x + 19),
              static_cast<int16_t>(d.graphTop + 12));
    DrawNumber(resourceSample.kind[k].percentUsed, static_cast<int16_t>(x + 17), static_cast<int16_t>(d.graphTop - 1),
               dc, memDC, TRUE, FALSE, "");
  }
}

void DrawGraphCursor(HDC dc, int16_t c) {
  const MonitorDisplay& d = monitorDisplay;
  HPEN pen = CreatePen(PS_SOLID, 1, 0x00FFFFFF);
  HGDIOBJ former = SelectObject(dc, pen);
  MoveTo(dc, static_cast<int16_t>(d.graphLeft + c), d.graphTop);
  LineTo(dc, static_cast<int16_t>(d.graphLeft + c), static_cast<int16_t>(d.graphTop + d.graphHeight));
  // The pen must be out of the DC before it is deleted.
  SelectObject(dc, former);
  DeleteObject(pen);
}
