// DC attributes: colours, modes, current position and text justification.
#include <type_traits>

#include "platform/gdi/color_map.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

using namespace gdi;

namespace {
// Reads and changes the attributes a device context keeps between drawing calls. Most setters go
// through Exchange, which looks up the context, refuses bad values without touching the field and
// hands back the old value; the matching getters go through Read. The position and the
// justification pair are handled directly, since they pack or combine two numbers. Nothing is
// drawn here: LineTo, for one, later starts from the position MoveTo stored.
constexpr DWORD PackPoint(Point p) {
  // Narrowing to 16 bits first keeps a negative x out of the high word: (-1, 5) packs to
  // 0x0005FFFF.
  return MAKELONG(static_cast<WORD>(static_cast<int16_t>(p.x)), static_cast<WORD>(static_cast<int16_t>(p.y)));
}

// A DC attribute's setter: the old value, or `fail` for an unknown DC or a value it refuses.
template <typename T>
T Exchange(HDC hdc, T DeviceContext::*field, std::type_identity_t<T> value, bool valid, std::type_identity_t<T> fail) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !valid) return fail;
  const T old = dc->*field;
  dc->*field = value;
  return old;
}

// T is deduced from the member pointer alone, so a plain 0 passed as `fail` converts to the
// field's type.
template <typename T>
T Read(HDC hdc, T DeviceContext::*field, std::type_identity_t<T> fail) {
  const DeviceContext* dc = FindDC(hdc);
  return dc ? dc->*field : fail;
}
}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  // Clearing the top byte means a stored colour can never equal CLR_INVALID, so that result always
  // signals failure.
  return Exchange(hdc, &DeviceContext::textColor, color & 0x00FFFFFFu, true, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DeviceContext::textColor, CLR_INVALID); }

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return Exchange(hdc, &DeviceContext::bkColor, color & 0x00FFFFFFu, true, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &DeviceContext::bkColor, CLR_INVALID); }

int16_t SetBkMode(HDC hdc, int16_t mode) {
  return Exchange(hdc, &DeviceContext::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE, 0);
}
int16_t GetBkMode(HDC hdc) { return Read(hdc, &DeviceContext::bkMode, 0); }

int16_t SetROP2(HDC hdc, int16_t mode) {
  return Exchange(hdc, &DeviceContext::rop2, mode, mode >= R2_BLACK && mode <= R2_WHITE, 0);
}
int16_t GetROP2(HDC hdc) { return Read(hdc, &DeviceContext::rop2, 0); }

int16_t SetPolyFillMode(HDC hdc, int16_t mode) {
  return Exchange(hdc, &DeviceContext::polyFillMode, mode, mode == ALTERNATE || mode == WINDING, 0);
}
int16_t GetPolyFillMode(HDC hdc) { return Read(hdc, &DeviceContext::polyFillMode, 0); }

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
  // Tests the count just stored, so it must come second; (10, 0) leaves both fields at 0.
  dc->breakExtra = dc->breakCount ? breakExtra : 0;
  return 1;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  const DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  // In 16-colour mode 0x000000F0 comes back as 0x000000FF, the closest VGA red.
  return ColorRefFromPixel(SolidPixel(color, DCIsMono(*dc)));
}
