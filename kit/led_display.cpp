/*
 * Shows a number as a row of child windows, one for each digit. The display loads one set of
 * bitmaps, lends them to its cells and deletes them when it is destroyed. SetValue works out the
 * new images, compares them with those last shown and invalidates the cells that differ. A mouse
 * move over a cell is passed up to the display, so both give the same hint.
 */
#include "kit/led_display.h"

#include "kit/program_instance.h"
#include "platform/gdi/gdi.h"

// ---- TLedCell ----

TLedCell::TLedCell(TWindow* parent, int16_t x, int16_t y, HBITMAP bitmap) : TWindow(parent, ""), bitmap(bitmap) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = kLedCellWidth;
  Attr.H = kLedCellHeight;
  RespondTo(WM_MOUSEMOVE, &TLedCell::WMMouseMove);
}

const char* TLedCell::GetClassName() { return Parent ? Parent->GetClassName() : TWindow::GetClassName(); }

void TLedCell::Paint(HDC dc, PAINTSTRUCT&) { DrawLedCell(dc, bitmap); }

void TLedCell::WMMouseMove(TMessage& msg) {
  if (auto* display = dynamic_cast<TLedDisplay*>(Parent)) display->ShowHint();
  DefWndProc(msg);
}

// ---- TLedDisplay ----

TLedDisplay::TLedDisplay(TWindow* parent, int16_t y, int16_t x, int16_t digitCount, int32_t initialValue, UINT hintId,
                         LPCSTR* hintTarget, RECT hintRect)
    : TWindow(parent, ""),
      digitCount(LedDigitCount(digitCount)),
      value(initialValue),
      hintTarget(hintTarget),
      hintRect(hintRect) {
  LoadHintText(hintId, hintText);
  // The set is chosen once, here; a later change of colourCount does not reach a display that
  // already exists.
  const bool mono = LedUsesMonochromeSet();
  for (uint16_t i = 0; i < kLedImageCount; ++i) digitBitmaps[i] = LoadBitmap(ProgramInstance(), LedImageName(i, mono));
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = x;
  Attr.Y = y;
  // The member holds the count cut to 1 to 10, while the parameter of the same name still holds
  // the raw request.
  Attr.W = LedDisplayWidth(this->digitCount);
  Attr.H = kLedDisplayHeight;
  const LedImages images = ComputeLedImages(value, this->digitCount);
  for (int16_t i = 0; i < this->digitCount; ++i) {
    cells[i] = NewChild<TLedCell>(LedCellLeft(this->digitCount, i), int16_t{1}, digitBitmaps[images[i]]);
    shownImage[i] = images[i];
  }
  RespondTo(WM_MOUSEMOVE, &TLedDisplay::WMMouseMove);
}

TLedDisplay::~TLedDisplay() {
  for (HBITMAP b : digitBitmaps) DeleteObject(b);
}

void TLedDisplay::SetValue(int32_t newValue) {
  value = newValue;
  const LedImages images = ComputeLedImages(value, digitCount);
  for (int16_t i = 0; i < digitCount; ++i) {
    if (images[i] != shownImage[i] && cells[i]) {
      cells[i]->bitmap = digitBitmaps[images[i]];
      // A cell that has no window yet just keeps the new bitmap for its first paint.
      if (cells[i]->HWindow) InvalidateRect(cells[i]->HWindow, nullptr, TRUE);
    }
    shownImage[i] = images[i];
  }
}

const char* TLedDisplay::GetClassName() { return Parent ? Parent->GetClassName() : TWindow::GetClassName(); }

void TLedDisplay::Paint(HDC dc, PAINTSTRUCT&) { DrawLedFrame(dc, digitCount); }

void TLedDisplay::WMMouseMove(TMessage& msg) {
  ShowHint();
  DefWndProc(msg);
}

void TLedDisplay::ShowHint() { ShowHintOnLine(hintTarget, hintText, Parent ? Parent->HWindow : NULL_HANDLE, hintRect); }
