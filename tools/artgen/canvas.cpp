/*
 * Draws pictures with GDI calls into a pixel surface in memory and turns a finished surface into
 * an indexed bitmap image. A Canvas holds both the surface and a device context made over it, so
 * whatever the drawing methods send to the context ends up in the surface. Those methods select
 * their pen, brush or font for one call and put the old one back, which lets them be called in any
 * order. ToBmpImage comes last and accepts only colours that are exactly in the palette of the
 * requested depth.
 */
#include "tools/artgen/canvas.h"

#include <cstdio>

#include "platform/gdi/font_data.h"
#include "platform/gdi/gdi_layer.h"

namespace artgen {

// Entries are 0xRRGGBB, and their position is the index ToBmpImage writes, so reordering them
// changes the contents of the four-bit files.
const uint32_t kVgaPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                  0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

namespace {

// Fixed leaves the switch and takes the final return, which also gives the function a result for a
// value outside the enum.
const gdi::FontFace& Face(Font font) {
  switch (font) {
    case Font::System: return gdi::kSystemFont;
    case Font::Modern: return gdi::kModernFont;
    case Font::Fixed: break;
  }
  return gdi::kFixedFont8x16;
}

// Swaps the red and blue bytes, since a COLORREF is 0x00BBGGRR and the surface holds 0xRRGGBB:
// RGB(255, 128, 0) is 0x0080FF and becomes 0xFF8000.
uint32_t PixelOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace

// The internal leading is the space above the capitals inside the character cell, so capitals
// start this many rows below the y given to Text.
int CapitalTop(Font font) { return Face(font).internalLeading; }
int CapitalHeight(Font font) { return Face(font).ascent - Face(font).internalLeading; }

Canvas::Canvas(int16_t width, int16_t height, COLORREF background)
    : width_(width), height_(height), surface_(width, height, PixelOf(background)) {
  dc_ = gdi::CreateDCForSurface(surface_, {0, 0}, {0, 0, width, height});
  // Every drawing method needs the context, so the program stops here instead of going on to
  // produce blank pictures.
  if (!dc_) {
    std::fprintf(stderr, "artgen: no device context for a %dx%d picture\n", width, height);
    std::abort();
  }
  // Keeps text from painting a background box over what is already drawn; Text relies on this and
  // never sets the mode itself.
  SetBkMode(dc_, TRANSPARENT);
}

// The context goes first, while the surface it draws on still exists; members are destroyed only
// after this body. The stock fonts are not deleted, only the one font created here.
Canvas::~Canvas() {
  DeleteDC(dc_);
  if (modern_) DeleteObject(modern_);
}

void Canvas::Fill(int x, int y, int w, int h, COLORREF c) {
  // An empty or negative size draws nothing, so callers may pass computed sizes without checking
  // them.
  if (w <= 0 || h <= 0) return;
  HBRUSH brush = CreateSolidBrush(c);
  HGDIOBJ old = SelectObject(dc_, brush);
  PatBlt(dc_, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h),
         PATCOPY);
  // A GDI object must not be deleted while it is selected, so the old brush goes back first.
  SelectObject(dc_, old);
  DeleteObject(brush);
}

void Canvas::Dot(int x, int y, COLORREF c) { SetPixel(dc_, static_cast<int16_t>(x), static_cast<int16_t>(y), c); }

// GDI's LineTo stops just short of its end point, so with a one-pixel pen (x1, y1) itself stays
// unpainted.
void Canvas::Line(int x0, int y0, int x1, int y1, COLORREF c, int penWidth) {
  HPEN pen = CreatePen(PS_SOLID, static_cast<int16_t>(penWidth), c);
  HGDIOBJ old = SelectObject(dc_, pen);
  MoveTo(dc_, static_cast<int16_t>(x0), static_cast<int16_t>(y0));
  LineTo(dc_, static_cast<int16_t>(x1), static_cast<int16_t>(y1));
  SelectObject(dc_, old);
  DeleteObject(pen);
}

namespace {

// Selects a pen and a brush for one shape call and puts the old ones back afterwards.
class ShapeTools {
 public:
  ShapeTools(HDC dc, COLORREF pen, COLORREF brush) : dc_(dc) {
    pen_ = CreatePen(PS_SOLID, 1, pen);
    brush_ = CreateSolidBrush(brush);
    oldPen_ = SelectObject(dc_, pen_);
    oldBrush_ = SelectObject(dc_, brush_);
  }
  ~ShapeTools() {
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

}  // namespace

void Canvas::Box(int left, int top, int right, int bottom, COLORREF pen, COLORREF brush) {
  // The object needs a name: an unnamed temporary would be destroyed at the end of this statement,
  // before the shape is drawn. As usual in GDI the right and bottom edges are excluded, so a box
  // from 0 to 10 covers pixels 0 to 9.
  ShapeTools tools(dc_, pen, brush);
  Rectangle(dc_, static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom));
}

void Canvas::Oval(int left, int top, int right, int bottom, COLORREF pen, COLORREF brush) {
  ShapeTools tools(dc_, pen, brush);
  Ellipse(dc_, static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
          static_cast<int16_t>(bottom));
}

void Canvas::Shape(std::initializer_list<POINT> points, COLORREF pen, COLORREF brush) {
  ShapeTools tools(dc_, pen, brush);
  Polygon(dc_, points.begin(), static_cast<int16_t>(points.size()));
}

void Canvas::Frame(int x, int y, int w, int h, COLORREF c) {
  HLine(x, x + w - 1, y, c);
  HLine(x, x + w - 1, y + h - 1, c);
  VLine(x, y, y + h - 1, c);
  VLine(x + w - 1, y, y + h - 1, c);
}

// Draws one ring per step, each a pixel further in: a 10 x 10 bevel has its right edge at 9 and
// then at 8. The light and dark lines stop short of each other, which leaves the top-right and
// bottom-left pixel of each ring as it was.
void Canvas::Bevel(int x, int y, int w, int h, int depth, COLORREF light, COLORREF dark) {
  for (int i = 0; i < depth; ++i) {
    const int l = x + i, t = y + i, r = x + w - 1 - i, b = y + h - 1 - i;
    HLine(l, r - 1, t, light);
    VLine(l, t, b - 1, light);
    HLine(l + 1, r, b, dark);
    VLine(r, t + 1, b, dark);
  }
}

HGDIOBJ Canvas::FontObject(Font font) {
  switch (font) {
    case Font::System: return GetStockObject(SYSTEM_FONT);
    case Font::Fixed: return GetStockObject(SYSTEM_FIXED_FONT);
    case Font::Modern:
      // Created on first use and kept for later calls; the destructor deletes it.
      if (!modern_) modern_ = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "");
      return modern_;
  }
  return 0;
}

// Tracking counts only between letters: three letters with a tracking of 2 add 4 pixels, not 6.
int Canvas::TextWidth(Font font, std::string_view text, int tracking) {
  HGDIOBJ old = SelectObject(dc_, FontObject(font));
  const DWORD extent = GetTextExtent(dc_, text.data(), static_cast<int16_t>(text.size()));
  SelectObject(dc_, old);
  // The last letter's tracking is air, not ink.
  const int extra = text.empty() ? 0 : tracking * (static_cast<int>(text.size()) - 1);
  return LOWORD(extent) + extra;
}

void Canvas::Text(Font font, int x, int y, std::string_view text, COLORREF c, int tracking) {
  HGDIOBJ old = SelectObject(dc_, FontObject(font));
  SetTextColor(dc_, c);
  if (tracking == 0) {
    TextOut(dc_, static_cast<int16_t>(x), static_cast<int16_t>(y), text.data(), static_cast<int16_t>(text.size()));
  } else {
    // Places the letters one at a time, moving on by each letter's own width plus the tracking,
    // which matches the sum TextWidth reports.
    for (char ch : text) {
      TextOut(dc_, static_cast<int16_t>(x), static_cast<int16_t>(y), &ch, 1);
      x += LOWORD(GetTextExtent(dc_, &ch, 1)) + tracking;
    }
  }
  SelectObject(dc_, old);
}

// Centres the height of the capitals, not the whole cell, then subtracts the space above them
// because Text takes the top of the cell. With h = 28, capitals 10 high and 3 rows above them, ty
// is y + 9 - 3 = y + 6. Text wider than w sticks out on both sides.
void Canvas::TextCentred(Font font, int x, int y, int w, int h, std::string_view text, COLORREF c, int tracking) {
  const int tx = x + (w - TextWidth(font, text, tracking)) / 2;
  const int ty = y + (h - CapitalHeight(font)) / 2 - CapitalTop(font);
  Text(font, tx, ty, text, c, tracking);
}

void Canvas::TextScaled(Font font, int x, int y, int scale, std::string_view text, COLORREF c) {
  const int w = TextWidth(font, text);
  const int h = Face(font).height;
  // The text is first drawn at normal size, black on white, on a scratch canvas; each black pixel
  // then becomes a square of scale x scale. At scale 3 the pixel (2, 1) lands at (x + 6, y + 3).
  Canvas ink(static_cast<int16_t>(w), static_cast<int16_t>(h), color::kWhite);
  ink.Text(font, 0, 0, text, color::kBlack);
  for (int iy = 0; iy < h; ++iy)
    for (int ix = 0; ix < w; ++ix)
      if (ink.pixels().At(ix, iy) == 0) Fill(x + ix * scale, y + iy * scale, scale, scale, c);
}

void Canvas::Blit(const Canvas& source, int x, int y, DWORD rop) {
  BitBlt(dc_, static_cast<int16_t>(x), static_cast<int16_t>(y), source.width(), source.height(), source.dc(), 0, 0,
         rop);
}

// The image is built in a local and moved to `out` only at the end, so a refused picture leaves
// `out` untouched and sets `error`.
bool ToBmpImage(const pixels::Surface& pixels, int bpp, pixels::BmpImage& out, std::string& error) {
  pixels::BmpImage image;
  image.width = pixels.width;
  image.height = pixels.height;
  image.bitsPerPixel = static_cast<uint16_t>(bpp);
  if (bpp == 4) {
    image.palette.assign(std::begin(kVgaPalette), std::end(kVgaPalette));
  } else if (bpp == 1) {
    image.palette = {0x000000, 0xFFFFFF};
  } else {
    error = "unsupported depth " + std::to_string(bpp);
    return false;
  }
  image.indices.reserve(pixels.pixels.size());
  for (size_t i = 0; i < pixels.pixels.size(); ++i) {
    const uint32_t p = pixels.pixels[i] & 0x00FFFFFFu;
    // The palette size stands for "not found", as no real index can reach it.
    size_t index = image.palette.size();
    for (size_t k = 0; k < image.palette.size(); ++k)
      if (image.palette[k] == p) index = k;
    if (index == image.palette.size()) {
      char buffer[96];
      // Turns the running index back into a position: with a width of 32, pixel 70 is (6, 2).
      std::snprintf(buffer, sizeof buffer, "pixel (%zu, %zu) is %06X, not a colour of a %d-bit file",
                    i % static_cast<size_t>(pixels.width), i / static_cast<size_t>(pixels.width), p, bpp);
      error = buffer;
      return false;
    }
    image.indices.push_back(static_cast<uint8_t>(index));
  }
  out = std::move(image);
  return true;
}

}  // namespace artgen
