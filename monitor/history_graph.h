// The history graph: one line a kind through the columns of the graph ring (large window) or
// the percent ring (small window), the large window's scale, the small window's mini bars and
// the cursor line.
#pragma once

#include "monitor/gauges.h"
#include "platform/kernel/win16.h"

// The ring the current layout reads: entry offset 0 (graph ring, large) or 240 (percent ring).
int16_t GraphRingOffset();

// The y of a history value: graphTop + graphHeight - value * graphHeight / graphFullScale.
int16_t GraphY(int32_t value);

// The lines of columns from..to-1 for every kind shown, each from column i-1 to i. A value
// equal to one of an earlier-drawn kind at the same column is raised by one and stored back,
// so that lines on top of each other stay visible. Values of 0 or of full scale are not drawn.
void DrawGraphLines(HDC dc, const PaintTools& tools, int16_t from, int16_t to);

// "100-", "75-", "50-", "25-", "0-" beside the large graph.
void DrawGraphScale(HDC dc, HDC memDC);

// The small history view's five boxes with the percentages used.
void DrawMiniBars(HDC dc, HDC memDC, const PaintTools& tools);

// The white line at column c.
void DrawGraphCursor(HDC dc, int16_t c);
