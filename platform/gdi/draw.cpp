// The drawing calls: each turns its shape into spans, then the painter fills them with the
// brush first and the pen after, so an outline always lies on top.
#include <span>
#include <vector>

#include "platform/gdi/color_map.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/painter.h"
#include "platform/gdi/shapes.h"

using namespace gdi;

namespace {

// Scratch lists reused between calls; the GDI runs on one thread.
SpanList& OutlineScratch() {
  static SpanList s;
  s.clear();
  return s;
}
SpanList& InteriorScratch() {
  static SpanList s;
  s.clear();
  return s;
}

struct Tools {
  ResolvedPen pen;
  ResolvedBrush brush;
};

// The DC, its painter and its pen and brush (lines need no brush); false when nothing can be
// drawn.
bool Prepare(HDC hdc, DeviceContext*& dc, Tools& tools, bool withBrush = true) {
  dc = FindDC(hdc);
  if (!dc) return false;
  bool penExists = false, brushExists = false;
  tools.pen = ResolvePen(*dc, penExists);
  if (withBrush) tools.brush = ResolveBrush(*dc, dc->brush, brushExists);
  return true;
}

// A pen that replaces whatever lies under it: where it is drawn last, pixels it shares with
// the fill, or with itself, need not be taken out first.
bool PenReplaces(const Tools& t) { return t.pen.draws && t.pen.masks.is_copy(); }
// And one pixel wide, so its lines can be stepped straight onto the surface.
bool PenCovers(const Tools& t) { return PenReplaces(t) && t.pen.width <= 1; }

void Paint(DeviceContext& dc, const Tools& tools, const SpanList& outline, const SpanList& interior) {
  Painter p(dc);
  if (!p.ok()) return;
  if (tools.brush.draws && tools.brush.patterned) p.fill_spans(interior, tools.brush.pattern);
  else if (tools.brush.draws) p.fill_spans(interior, tools.brush.masks);
  if (tools.pen.draws) p.fill_spans(outline, tools.pen.masks);
}

int32_t ShapePenWidth(const Tools& t) { return t.pen.draws ? t.pen.width : 0; }

Rect Limit(DeviceContext& dc) {
  Painter p(dc);
  return p.ok() ? p.logical_clip() : Rect{};
}

void StrokePath(std::span<const Point> points, bool closed, int32_t width, SpanList& out, const Rect& limit) {
  const size_t n = points.size();
  const size_t edges = closed ? n : n - 1;
  for (size_t i = 0; i < edges; ++i) {
    const Point a = points[i], b = points[(i + 1) % n];
    if (width <= 1) AppendLine(a, b, false, out);
    else AppendWideLine(a, b, width, out, limit);
  }
  // Wide pens overlap themselves; one-pixel lines are drawn as Windows draws them, each
  // segment on its own.
  if (width > 1) Normalise(out);
}

BOOL ArcFigure(HDC hdc, ArcKind kind, int16_t l, int16_t t, int16_t r, int16_t b, int16_t xs, int16_t ys, int16_t xe,
               int16_t ye) {
  DeviceContext* dc;
  Tools tools;
  // An arc has no fill: its brush is not needed.
  if (!Prepare(hdc, dc, tools, kind != ArcKind::Arc)) return FALSE;
  SpanList& outline = OutlineScratch();
  SpanList& interior = InteriorScratch();
  const int32_t width = kind == ArcKind::Arc ? (tools.pen.draws ? tools.pen.width : 0) : ShapePenWidth(tools);
  if (kind == ArcKind::Arc && width == 0) return TRUE;
  ArcSpans(Rect::Normalised(l, t, r, b), {xs, ys}, {xe, ye}, kind, width, outline, interior, Limit(*dc),
           !PenReplaces(tools));
  if (kind == ArcKind::Arc) interior.clear();
  Paint(*dc, tools, outline, interior);
  return TRUE;
}

}  // namespace

BOOL LineTo(HDC hdc, int16_t x, int16_t y) {
  DeviceContext* dc;
  Tools tools;
  if (!Prepare(hdc, dc, tools, false)) return FALSE;
  const Point from = dc->position, to{x, y};
  dc->position = to;
  if (!tools.pen.draws) return TRUE;
  if (tools.pen.width <= 1) {
    Painter p(*dc);
    if (p.ok()) p.draw_line(from, to, false, tools.pen.masks);
    return TRUE;
  }
  SpanList& spans = OutlineScratch();
  const Point pts[2] = {from, to};
  StrokePath(pts, false, tools.pen.width, spans, Limit(*dc));
  Paint(*dc, tools, spans, {});
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int16_t count) {
  DeviceContext* dc;
  Tools tools;
  if (!points || count < 2 || !Prepare(hdc, dc, tools, false)) return FALSE;
  if (!tools.pen.draws) return TRUE;
  std::vector<Point> converted;
  converted.reserve(static_cast<size_t>(count));
  for (const POINT& p : std::span(points, static_cast<size_t>(count))) converted.push_back({p.x, p.y});
  SpanList& spans = OutlineScratch();
  StrokePath(converted, false, tools.pen.width, spans, Limit(*dc));
  Paint(*dc, tools, spans, {});
  return TRUE;
}

BOOL Rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  DeviceContext* dc;
  Tools tools;
  if (!Prepare(hdc, dc, tools)) return FALSE;
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  // Whole rectangles, brush first and pen after, without a span a row.
  const RectangleParts parts = RectangleFrame(Rect::Normalised(left, top, right, bottom), ShapePenWidth(tools));
  if (tools.brush.draws && !parts.interior.IsEmpty()) {
    if (tools.brush.patterned) p.fill_rect(parts.interior, tools.brush.pattern);
    else p.fill_rect(parts.interior, tools.brush.masks);
  }
  if (tools.pen.draws)
    for (int32_t i = 0; i < parts.frames; ++i) p.fill_rect(parts.frame[i], tools.pen.masks);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  DeviceContext* dc;
  Tools tools;
  if (!Prepare(hdc, dc, tools)) return FALSE;
  SpanList& outline = OutlineScratch();
  SpanList& interior = InteriorScratch();
  EllipseSpans(Rect::Normalised(left, top, right, bottom), ShapePenWidth(tools), outline, interior);
  Paint(*dc, tools, outline, interior);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int16_t count) {
  DeviceContext* dc;
  Tools tools;
  if (!points || count < 2 || !Prepare(hdc, dc, tools)) return FALSE;
  Point pts[16];
  std::vector<Point> many;
  std::span<Point> path;
  if (count <= 16) {
    path = std::span(pts, static_cast<size_t>(count));
  } else {
    many.resize(static_cast<size_t>(count));
    path = many;
  }
  for (size_t i = 0; i < path.size(); ++i) path[i] = {points[i].x, points[i].y};
  SpanList& outline = OutlineScratch();
  SpanList& interior = InteriorScratch();
  PolygonFillSpans(path, dc->polyFillMode == WINDING, interior);
  if (PenCovers(tools)) {
    // The fill's spans never overlap; the edges are drawn over it, each on its own, as
    // Windows draws them.
    Painter p(*dc);
    if (!p.ok()) return TRUE;
    Paint(*dc, tools, {}, interior);
    for (size_t i = 0; i < path.size(); ++i) p.draw_line(path[i], path[(i + 1) % path.size()], false, tools.pen.masks);
    return TRUE;
  }
  Normalise(interior);
  if (tools.pen.draws) {
    StrokePath(path, true, tools.pen.width, outline, Limit(*dc));
    SpanList covered = outline;
    Normalise(covered);
    interior = Subtract(interior, covered);
  }
  Paint(*dc, tools, outline, interior);
  return TRUE;
}

BOOL Arc(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b, int16_t xs, int16_t ys, int16_t xe, int16_t ye) {
  return ArcFigure(hdc, ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
}

BOOL Pie(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b, int16_t xs, int16_t ys, int16_t xe, int16_t ye) {
  return ArcFigure(hdc, ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}

BOOL Chord(HDC hdc, int16_t l, int16_t t, int16_t r, int16_t b, int16_t xs, int16_t ys, int16_t xe, int16_t ye) {
  return ArcFigure(hdc, ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}

namespace {
// Hands the device pixel a logical point lands on to `use`; CLR_INVALID when it is clipped away.
template <typename Use>
COLORREF AtDevicePixel(HDC hdc, int16_t x, int16_t y, Use use) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  Painter p(*dc);
  if (!p.ok()) return CLR_INVALID;
  const Rect r = p.to_device({x, y, x + 1, y + 1});
  if (r.IsEmpty()) return CLR_INVALID;
  return use(*dc, p.surface(), r.left, r.top);
}
}  // namespace

COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color) {
  return AtDevicePixel(hdc, x, y, [color](const DeviceContext& dc, pixels::Surface& s, int32_t px, int32_t py) {
    const uint32_t pixel = SolidPixel(color, DCIsMono(dc));
    FillPixel(s, px, py, SolidMasks{0, pixel});
    return ColorRefFromPixel(pixel);
  });
}

COLORREF GetPixel(HDC hdc, int16_t x, int16_t y) {
  return AtDevicePixel(hdc, x, y, [](const DeviceContext&, const pixels::Surface& s, int32_t px, int32_t py) {
    return ColorRefFromPixel(s.At(px, py) & kPixelMask);
  });
}

int16_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  // PATCOPY of the given brush over the rectangle's extents, whatever the DC's ROP2.
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !rect || !Find<BrushObject>(brush)) return 0;
  PatternFill(*dc, brush, rect->left, rect->top, int32_t{rect->right} - rect->left, int32_t{rect->bottom} - rect->top,
              0xF0);
  return 1;
}
