// DC attributes: colours, modes, current position and text justification.
#include "platform/gdi/color_map.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

using namespace gdi;

namespace {
constexpr DWORD PackPoint(Point p) {
  return MAKELONG(static_cast<WORD>(static_cast<int16_t>(p.x)), static_cast<WORD>(static_cast<int16_t>(p.y)));
}
}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->textColor;
  dc->textColor = color & 0x00FFFFFFu;
  return old;
}

COLORREF GetTextColor(HDC hdc) {
  const DeviceContext* dc = FindDC(hdc);
  return dc ? dc->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->bkColor;
  dc->bkColor = color & 0x00FFFFFFu;
  return old;
}

COLORREF GetBkColor(HDC hdc) {
  const DeviceContext* dc = FindDC(hdc);
  return dc ? dc->bkColor : CLR_INVALID;
}

int16_t SetBkMode(HDC hdc, int16_t mode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int16_t old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int16_t GetBkMode(HDC hdc) {
  const DeviceContext* dc = FindDC(hdc);
  return dc ? dc->bkMode : 0;
}

int16_t SetROP2(HDC hdc, int16_t mode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  const int16_t old = dc->rop2;
  dc->rop2 = mode;
  return old;
}

int16_t GetROP2(HDC hdc) {
  const DeviceContext* dc = FindDC(hdc);
  return dc ? dc->rop2 : 0;
}

int16_t SetPolyFillMode(HDC hdc, int16_t mode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  const int16_t old = dc->polyFillMode;
  dc->polyFillMode = mode;
  return old;
}

int16_t GetPolyFillMode(HDC hdc) {
  const DeviceContext* dc = FindDC(hdc);
  return dc ? dc->polyFillMode : 0;
}

DWORD MoveTo(HDC hdc, int16_t x, int16_t y) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  const DWORD old = PackPoint(dc->position);
  dc->position = {x, y};
  return old;
}

DWORD GetCurrentPosition(HDC hdc) {
  const DeviceContext* dc = FindDC(hdc);
  return dc ? PackPoint(dc->position) : 0;
}

int16_t SetTextJustification(HDC hdc, int16_t breakExtra, int16_t breakCount) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  // A count of zero (or a negative one) turns justification off.
  dc->breakCount = breakCount > 0 ? breakCount : 0;
  dc->breakExtra = dc->breakCount ? breakExtra : 0;
  return 1;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  const DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  return ColorRefFromPixel(SolidPixel(color, DCIsMono(*dc)));
}
