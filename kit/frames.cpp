/*
 * Draws both outlines from straight pen lines, light on one pair of sides and dark on the other.
 * The order of drawing matters: later lines and pixels cover the corners where earlier ones meet.
 */
#include "kit/frames.h"

#include "kit/kit_state.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/arith16.h"

using arith16::Low16;

namespace {

void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  MoveTo(dc, Low16(x1), Low16(y1));
  LineTo(dc, Low16(x2), Low16(y2));
}

}  // namespace

void DrawRaisedFrame(HDC dc, int16_t left, int16_t top, int16_t width, int16_t height) {
  const int32_t l = left, t = top, w = width, h = height;
  const HPEN white = CreatePen(PS_SOLID, 2, kWhite);
  const HPEN grey = CreatePen(PS_SOLID, 2, kDarkGrey);
  const HGDIOBJ former = SelectObject(dc, white);
  // A 2-pixel pen covers the row or column given and the one before it, so t + 1 fills rows t and
  // t + 1.
  Line(dc, l, t + 1, w + 8, t + 1);
  Line(dc, l + 1, t + 1, l + 1, h + 8);
  SelectObject(dc, grey);
  Line(dc, w + 7, h + 8, w + 7, t + 1);
  Line(dc, w + 7, h + 8, l, h + 8);
  // The corner pixels come after the lines, which would otherwise paint over them.
  SetPixel(dc, Low16(w + 7), Low16(t), kLightGrey);
  SetPixel(dc, Low16(w + 6), Low16(t), kWhite);
  SetPixel(dc, Low16(w + 6), Low16(t + 1), kLightGrey);
  SetPixel(dc, Low16(l), Low16(h + 8), kLightGrey);
  SetPixel(dc, Low16(l), Low16(h + 7), kWhite);
  SetPixel(dc, Low16(l + 1), Low16(h + 7), kLightGrey);
  // The pens must be out of the DC before they are deleted.
  SelectObject(dc, former);
  DeleteObject(white);
  DeleteObject(grey);
}

void DrawSunkenPanel(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height) {
  const int32_t l = x, t = y, w = width, h = height;
  const bool mono = colourCount < kMonoColourLimit;
  const HPEN shade = CreatePen(PS_SOLID, 1, mono ? kBlack : kDarkGrey);
  const HPEN light = CreatePen(PS_SOLID, 1, mono ? kBlack : kWhite);
  const HGDIOBJ former = SelectObject(dc, shade);
  Line(dc, l, t, l + w, t);
  Line(dc, l, t, l, t + h + 1);
  SelectObject(dc, light);
  // LineTo leaves out its end point: with x = 2 and width = 10 the top line stops at 11, and this
  // one fills column 12 from the row below.
  Line(dc, l + w, t + 1, l + w, t + h + 2);
  Line(dc, l + 1, t + h + 1, l + w, t + h + 1);
  SelectObject(dc, former);
  DeleteObject(shade);
  DeleteObject(light);
}
