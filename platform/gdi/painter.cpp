/*
 * Turns logical rectangles and spans into clipped device fills, and resolves a DC's pen and brush
 * into ROP2 masks. A Painter takes the surface, origin and clip once, at construction, so later
 * changes to the DC do not reach it. ok() must hold before any fill, because the fills dereference
 * the surface unchecked.
 */
#include "platform/gdi/painter.h"

#include <algorithm>

#include "platform/gdi/color_map.h"
#include "platform/gdi/shapes.h"

namespace gdi {

Painter::Painter(DeviceContext& dc) : surface_(DCSurface(dc)), origin_(dc.origin) {
  if (!surface_) return;
  const Rect bounds{0, 0, surface_->width, surface_->height};
  // A memory DC ignores dc.clip and may draw on its whole bitmap.
  clip_ = dc.memory ? bounds : dc.clip.Intersected(bounds);
}

void Painter::fill_rect(const Rect& logical, SolidMasks m) { FillRect(*surface_, to_device(logical), m); }

namespace {
// `MasksArg` is a value for solid masks, so they stay in registers while rows are written.
template <typename MasksArg>
void FillClipped(pixels::Surface& surface, const SpanList& spans, Point origin, Rect clip, MasksArg m) {
  for (const Span& s : spans) {
    const int32_t y = s.y + origin.y;
    if (y < clip.top || y >= clip.bottom) continue;
    // A span beside the clip gives crossed ends: 0 to 3 with clip.left 5 becomes x0 = 5, x1 = 3,
    // which FillSpan has to take as empty.
    const int32_t x0 = std::max(s.x0 + origin.x, clip.left), x1 = std::min(s.x1 + origin.x, clip.right);
    FillSpan(surface, y, x0, x1, m);
  }
}
}  // namespace

void Painter::fill_spans(const SpanList& spans, SolidMasks m) {
  if (!m.is_nop()) FillClipped<SolidMasks>(*surface_, spans, origin_, clip_, m);
}

void Painter::fill_rect(const Rect& logical, const PatternMasks& m) { FillRect(*surface_, to_device(logical), m); }

void Painter::fill_spans(const SpanList& spans, const PatternMasks& m) {
  if (!m.nop) FillClipped<const PatternMasks&>(*surface_, spans, origin_, clip_, m);
}

ResolvedPen ResolvePen(const DeviceContext& dc, bool& penExists) {
  ResolvedPen r;
  const PenObject* pen = Find<PenObject>(dc.pen);
  penExists = pen != nullptr;
  if (!pen || pen->style == PS_NULL) return r;
  r.draws = true;
  r.width = std::min<int32_t>(pen->width, kMaxPenWidth);
  r.masks = Rop2Masks(dc.rop2, SolidPixel(pen->color, DCIsMono(dc)));
  return r;
}

ResolvedBrush ResolveBrush(const DeviceContext& dc, HBRUSH brush, bool& brushExists) {
  ResolvedBrush r;
  BrushObject* b = Find<BrushObject>(brush);
  brushExists = b != nullptr;
  if (!b || b->style != BS_SOLID) return r;
  r.draws = true;
  BrushPattern turned;
  const BrushPattern& cells = BrushForDC(*b, dc, turned);
  // For a dithered brush this is just the first cell, not the brush's colour.
  r.pixel = cells.pixels[0];
  if (cells.solid) {
    r.masks = Rop2Masks(dc.rop2, r.pixel);
  } else {
    r.patterned = true;
    r.pattern = Rop2PatternMasks(dc.rop2, cells.pixels);
  }
  return r;
}

}  // namespace gdi
