// The LED read-out: a sunken frame holding one child window per seven-segment digit, drawn
// from the program's LED bitmaps. Both programs place it as a child of their windows:
//
//   led = NewChild<TLedDisplay>(y, x, 4, value, 1218, &currentHint, hintRect);
//   led->SetValue(1234);
#pragma once

#include <array>

#include "kit/hint_line.h"
#include "kit/led_drawing.h"
#include "platform/framework/framework.h"

class TLedDisplay;

// One digit: shows the bitmap the display gives it (the display owns the bitmaps).
class TLedCell : public TWindow {
 public:
  TLedCell(TWindow* parent, int16_t x, int16_t y, HBITMAP bitmap);
  const char* GetClassName() override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void WMMouseMove(TMessage& msg);

  HBITMAP bitmap;
};

class TLedDisplay : public TWindow {
 public:
  // The top coordinate comes before the left one. A digit count above 10 is cut to 10.
  TLedDisplay(TWindow* parent, int16_t y, int16_t x, int16_t digitCount, int32_t initialValue, UINT hintId,
              LPCSTR* hintTarget, RECT hintRect);
  ~TLedDisplay() override;

  // Shows `newValue`; only cells whose image changes are repainted.
  void SetValue(int32_t newValue);

  // The owner's window class, so the row below the frame shows the owner's background.
  const char* GetClassName() override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void WMMouseMove(TMessage& msg);
  // Puts the display's hint into its parent's hint line; its cells call it too.
  void ShowHint();

  int16_t digitCount;
  int32_t value;
  std::array<HBITMAP, kLedImageCount> digitBitmaps{};
  std::array<TLedCell*, kLedMaxDigits> cells{};
  std::array<uint16_t, kLedMaxDigits> shownImage{};
  HintText hintText;
  LPCSTR* hintTarget;
  RECT hintRect;
};
