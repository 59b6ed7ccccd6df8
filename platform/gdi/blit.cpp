// PatBlt and BitBlt: rectangles clipped once, then one primitive call.
#include "platform/gdi/color_map.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/painter.h"

using namespace gdi;

namespace {

constexpr uint8_t RopCode(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }

// A negative extent runs back from the start pixel, which stays inside.
constexpr Rect ExtentRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  Rect r{x, y, x + w, y + h};
  if (w < 0) r.left = x + w + 1, r.right = x + 1;
  if (h < 0) r.top = y + h + 1, r.bottom = y + 1;
  return r;
}

// The pattern of a brush for the DC's target (a solid black one when the operation uses none;
// `turned` holds it when it had to be moved to the surface's grid); false when the operation
// needs a pattern and the brush draws none (a null, hollow or missing brush).
bool BrushCells(const DeviceContext& dc, HBRUSH brush, uint8_t code, BrushPattern& turned, const BrushPattern*& cells) {
  static const BrushPattern kNone;
  cells = &kNone;
  if (!Rop3UsesPattern(code)) return true;
  BrushObject* b = Find<BrushObject>(brush);
  if (!b || b->style != BS_SOLID) return false;
  cells = &BrushForDC(*b, dc, turned);
  return true;
}

}  // namespace

namespace gdi {

void PatternFill(DeviceContext& dc, HBRUSH brush, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t code) {
  BrushPattern turned;
  const BrushPattern* cells;
  if (!BrushCells(dc, brush, code, turned, cells)) return;
  Painter p(dc);
  if (!p.ok()) return;
  if (cells->solid) p.fill_rect(ExtentRect(x, y, width, height), Rop3PatternMasks(code, cells->pixels[0]));
  else p.fill_rect(ExtentRect(x, y, width, height), Rop3PatternMasks(code, cells->pixels));
}

}  // namespace gdi

BOOL PatBlt(HDC hdc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop) {
  DeviceContext* dc = FindDC(hdc);
  const uint8_t code = RopCode(rop);
  if (!dc || Rop3UsesSource(code)) return FALSE;
  PatternFill(*dc, dc->brush, x, y, width, height, code);
  return TRUE;
}

BOOL BitBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC src, int16_t xSrc, int16_t ySrc,
            DWORD rop) {
  const uint8_t code = RopCode(rop);
  if (!Rop3UsesSource(code)) return PatBlt(dest, x, y, width, height, rop);
  DeviceContext* dc = FindDC(dest);
  DeviceContext* sdc = FindDC(src);
  if (!dc || !sdc) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  // A memory DC still holding its initial 1 x 1 bitmap has no picture to give.
  if (sdc->memory && sdc->bitmap == DefaultBitmap()) return TRUE;
  BrushPattern turned;
  const BrushPattern* cells;
  if (!BrushCells(*dc, dc->brush, code, turned, cells)) return TRUE;
  Painter p(*dc);
  pixels::Surface* ss = DCSurface(*sdc);
  if (!p.ok() || !ss) return TRUE;

  // Source rectangle in source pixels, cut to the source; the destination follows it.
  const Point srcAt{xSrc + sdc->origin.x, ySrc + sdc->origin.y};
  const Rect srcRect =
      Rect{srcAt.x, srcAt.y, srcAt.x + width, srcAt.y + height}.Intersected({0, 0, ss->width, ss->height});
  if (srcRect.IsEmpty()) return TRUE;
  const Point shift{srcRect.left - srcAt.x, srcRect.top - srcAt.y};
  const Rect wanted = Rect{x + shift.x, y + shift.y, x + shift.x + srcRect.Width(), y + shift.y + srcRect.Height()};
  const Rect out = p.to_device(wanted);
  if (out.IsEmpty()) return TRUE;
  const Rect wantedDevice = wanted.Translated(p.origin());

  BlitSource bs;
  bs.surface = ss;
  bs.origin = {srcRect.left + (out.left - wantedDevice.left), srcRect.top + (out.top - wantedDevice.top)};
  const bool srcMono = DCIsMono(*sdc), dstMono = DCIsMono(*dc);
  if (srcMono && !dstMono) {
    bs.convert = SourceConvert::MonoToColor;
    bs.monoBlack = SolidPixel(dc->textColor, false);
    bs.monoWhite = SolidPixel(dc->bkColor, false);
  } else if (!srcMono && dstMono) {
    bs.convert = SourceConvert::ColorToMono;
    bs.colorKey = SolidPixel(sdc->bkColor, false);
  }
  if (cells->solid) BlitRect(p.surface(), out, bs, code, cells->pixels[0]);
  else BlitRect(p.surface(), out, bs, code, cells->pixels);
  return TRUE;
}
