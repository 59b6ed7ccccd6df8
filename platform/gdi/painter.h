// A painter per DC: the target surface, the DC's origin and its clip rectangle, so drawing
// code never repeats an origin sum or a clip test. Coordinates given to it are logical.
#pragma once

#include "platform/gdi/objects.h"
#include "platform/gdi/raster_op.h"
#include "platform/gdi/spans.h"
#include "platform/gdi/surface_ops.h"

namespace gdi {

class Painter {
 public:
  explicit Painter(DeviceContext& dc);

  bool ok() const { return surface_ != nullptr && !clip_.IsEmpty(); }
  pixels::Surface& surface() { return *surface_; }
  Point origin() const { return origin_; }
  const Rect& device_clip() const { return clip_; }
  // Narrows the clip further (ETO_CLIPPED), in logical coordinates.
  void restrict_to(const Rect& logical) { clip_ = clip_.Intersected(logical.Translated(origin_)); }

  void fill_rect(const Rect& logical, SolidMasks m);
  void fill_spans(const SpanList& spans, SolidMasks m);
  // A one-pixel line from `a` towards `b` (logical), `b` only when `includeEnd`.
  void draw_line(Point a, Point b, bool includeEnd, SolidMasks m) {
    if (!m.is_nop()) FillLine(*surface_, a.Translated(origin_), b.Translated(origin_), includeEnd, clip_, m);
  }
  // Patterned fills keep to the surface's own pixel grid, whatever the DC's origin.
  void fill_rect(const Rect& logical, const PatternMasks& m);
  void fill_spans(const SpanList& spans, const PatternMasks& m);
  Rect logical_clip() const { return clip_.Translated({-origin_.x, -origin_.y}); }
  // Device rectangle of a logical one, clipped.
  Rect to_device(const Rect& logical) const { return logical.Translated(origin_).Intersected(clip_); }

 private:
  pixels::Surface* surface_ = nullptr;
  Point origin_;
  Rect clip_;
};

// Pen and brush of a DC resolved for drawing: their masks under the DC's ROP2, and whether
// they draw at all (a null, deleted or hollow object draws nothing).
struct ResolvedPen {
  bool draws = false;
  int32_t width = 1;
  SolidMasks masks;
};
struct ResolvedBrush {
  bool draws = false;
  uint32_t pixel = 0;
  SolidMasks masks;
  bool patterned = false;  // a dithered brush: `pattern` holds its masks, cell by cell
  PatternMasks pattern;
};
// `penExists` is false when no usable pen object is selected at all (nothing may be drawn).
ResolvedPen ResolvePen(const DeviceContext& dc, bool& penExists);
ResolvedBrush ResolveBrush(const DeviceContext& dc, HBRUSH brush, bool& brushExists);

// PatBlt's fill with `brush` over x, y and extents (a negative extent runs back from the
// start pixel, which stays inside), for operation codes without a source.
void PatternFill(DeviceContext& dc, HBRUSH brush, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t code);

}  // namespace gdi
