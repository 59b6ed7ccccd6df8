#include "platform/gdi/painter.h"

#include <algorithm>

#include "platform/gdi/color_map.h"
#include "platform/gdi/shapes.h"

namespace gdi {

Painter::Painter(DeviceContext& dc) : surface_(DCSurface(dc)), origin_(dc.origin) {
  if (!surface_) return;
  const IntRect bounds{0, 0, surface_->width, surface_->height};
  clip_ = dc.memory ? bounds : dc.clip.intersected(bounds);
}

void Painter::fill_rect(const IntRect& logical, SolidMasks m) { FillRect(*surface_, to_device(logical), m); }

void Painter::fill_spans(const SpanList& spans, SolidMasks m) {
  if (m.is_nop()) return;
  for (const Span& s : spans) {
    const int32_t y = s.y + origin_.y;
    if (y < clip_.top || y >= clip_.bottom) continue;
    const int32_t x0 = std::max(s.x0 + origin_.x, clip_.left), x1 = std::min(s.x1 + origin_.x, clip_.right);
    FillSpan(*surface_, y, x0, x1, m);
  }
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
  const BrushObject* b = Find<BrushObject>(brush);
  brushExists = b != nullptr;
  if (!b || b->style != BS_SOLID) return r;
  r.draws = true;
  r.pixel = SolidPixel(b->color, DCIsMono(dc));
  r.masks = Rop2Masks(dc.rop2, r.pixel);
  return r;
}

}  // namespace gdi
