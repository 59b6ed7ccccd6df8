/*
 * Turns a value into digit images, places the cells, and draws the frame and the cells with GDI.
 * The layout functions cut their count through LedDigitCount, so a raw request of 12 and a cut one
 * of 10 give the same result. Cell 0 is the units digit at the right in both the images and the
 * positions.
 */
#include "kit/led_drawing.h"

#include "kit/frames.h"
#include "kit/kit_state.h"
#include "platform/gdi/gdi.h"

int16_t LedDigitCount(int16_t requested) {
  if (requested > kLedMaxDigits) return kLedMaxDigits;
  if (requested < 1) return 1;
  return requested;
}

int16_t LedDisplayWidth(int16_t digitCount) {
  return static_cast<int16_t>(kLedCellWidth * LedDigitCount(digitCount) + 2);
}

int16_t LedCellLeft(int16_t digitCount, int16_t i) {
  return static_cast<int16_t>(1 + kLedCellWidth * (LedDigitCount(digitCount) - 1 - i));
}

LedImages ComputeLedImages(int32_t value, int16_t digitCount) {
  LedImages images{};
  images.fill(kLedBlankImage);
  // The magnitude is taken in 64 bits because negating the smallest int32_t would overflow in 32.
  int64_t v = value < 0 ? -int64_t{value} : int64_t{value};
  const int16_t count = LedDigitCount(digitCount);
  for (int16_t i = 0; i < count; ++i) {
    // For 100 in five cells the digits are 0, 0, 1; then v is 0 and the rest are blank. The test i
    // > 0 keeps a lone 0 visible.
    images[i] = (v == 0 && i > 0) ? kLedBlankImage : static_cast<uint16_t>(v - 10 * (v / 10));
    v = v / 10;
  }
  return images;
}

LPCSTR LedImageName(uint16_t image, bool monochrome) {
  static constexpr LPCSTR kColour[kLedImageCount] = {"LED0BMP", "LED1BMP", "LED2BMP",   "LED3BMP",
                                                     "LED4BMP", "LED5BMP", "LED6BMP",   "LED7BMP",
                                                     "LED8BMP", "LED9BMP", "LEDCOLBMP", "LEDBLANKBMP"};
  static constexpr LPCSTR kMono[kLedImageCount] = {"MLED0BMP", "MLED1BMP", "MLED2BMP",   "MLED3BMP",
                                                   "MLED4BMP", "MLED5BMP", "MLED6BMP",   "MLED7BMP",
                                                   "MLED8BMP", "MLED9BMP", "MLEDCOLBMP", "MLEDBLANKBMP"};
  if (image >= kLedImageCount) return nullptr;
  return monochrome ? kMono[image] : kColour[image];
}

bool LedUsesMonochromeSet() { return colourCount < kMonoColourLimit; }

void DrawLedFrame(HDC dc, int16_t digitCount) {
  const auto right = static_cast<int16_t>(kLedCellWidth * LedDigitCount(digitCount) + 1);
  const HPEN grey = CreatePen(PS_SOLID, 1, kDarkGrey);
  const HPEN white = CreatePen(PS_SOLID, 1, kWhite);
  const HGDIOBJ former = SelectObject(dc, grey);
  MoveTo(dc, 0, 0);
  LineTo(dc, right, 0);
  MoveTo(dc, 0, 0);
  LineTo(dc, 0, 24);
  SelectObject(dc, white);
  MoveTo(dc, 0, 24);
  LineTo(dc, right, 24);
  MoveTo(dc, right, 0);
  // LineTo leaves out its end point, so ending at 25 is what paints the corner at y = 24.
  LineTo(dc, right, 25);
  SetPixel(dc, right, 0, kLightGrey);
  SetPixel(dc, 0, 24, kLightGrey);
  // The pens must be out of the DC before they are deleted.
  SelectObject(dc, former);
  DeleteObject(grey);
  DeleteObject(white);
}

void DrawLedCell(HDC dc, HBITMAP image) {
  const HDC memDC = CreateCompatibleDC(dc);
  if (!memDC) return;
  const HGDIOBJ former = SelectObject(memDC, image);
  BitBlt(dc, 0, 0, kLedCellWidth, kLedCellHeight, memDC, 0, 0, SRCCOPY);
  SelectObject(memDC, former);
  DeleteDC(memDC);
}
