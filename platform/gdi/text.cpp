// Text in the layer's bitmap fonts: cells drawn top-left aligned at the given point, the
// background of the text box filled in opaque mode, break characters widened by the DC's
// justification.
#include <algorithm>
#include <cstring>

#include "platform/gdi/color_map.h"
#include "platform/gdi/font_select.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/painter.h"

using namespace gdi;

namespace {

// The same character is widened by justification and reported by GetTextMetrics as tmBreakChar, so
// callers count the breaks this code will stretch.
constexpr char kBreakChar = ' ';

// Falls back to the system face when the DC's font handle finds no font object, or one without a
// face.
const FontFace& FaceOf(const DeviceContext& dc) {
  const FontObject* f = Find<FontObject>(dc.font);
  return f && f->face ? *f->face : SystemFace();
}

// The default character may itself lie outside the face's range, hence the second test. With a
// range of 32 to 126 and a default of 128, character 200 becomes 128, then 32, and reads glyph 0.
const FontGlyph& GlyphOf(const FontFace& face, uint8_t c) {
  if (c < face.firstChar || c > face.lastChar) c = face.defaultChar;
  if (c < face.firstChar || c > face.lastChar) c = face.firstChar;
  return face.glyphs[c - face.firstChar];
}

// Advances of the characters under the DC's justification: each break character gets
// breakExtra / breakCount more, and the first (breakExtra % breakCount) breaks one more.
class Advances {
 public:
  Advances(const DeviceContext& dc, const FontFace& face, const int16_t* dx) : dc_(dc), face_(face), dx_(dx) {}
  // Call once per character, in text order: breaks_ counts the breaks already passed. A caller's
  // dx array replaces both the glyph width and the justification.
  int32_t next(size_t i, uint8_t c) {
    if (dx_) return dx_[i];
    int32_t w = GlyphOf(face_, c).width;
    if (c == static_cast<uint8_t>(kBreakChar) && dc_.breakCount > 0) {
      w += dc_.breakExtra / dc_.breakCount;
      // Division truncates towards zero, so the remainder has the sign of breakExtra. An extra of
      // 7 over 3 breaks adds 3, 2, 2; an extra of -7 adds -3, -2, -2.
      if (breaks_ < std::abs(dc_.breakExtra % dc_.breakCount)) w += dc_.breakExtra < 0 ? -1 : 1;
      ++breaks_;
    }
    return w;
  }

 private:
  const DeviceContext& dc_;
  const FontFace& face_;
  const int16_t* dx_;
  int32_t breaks_ = 0;
};

int32_t ExtentOf(const DeviceContext& dc, const FontFace& face, const char* text, size_t count, const int16_t* dx) {
  Advances adv(dc, face, dx);
  int32_t w = 0;
  for (size_t i = 0; i < count; ++i) w += adv.next(i, static_cast<uint8_t>(text[i]));
  return w;
}

void DrawGlyph(Painter& p, const FontFace& face, const FontGlyph& g, int32_t x, int32_t y, uint32_t pixel) {
  const Rect cell = p.to_device({x, y, x + g.width, y + face.height});
  if (cell.IsEmpty()) return;
  const Point o = p.origin();
  // Glyph rows are 16 bits wide; any advance beyond that is blank.
  const int32_t firstCol = cell.left - (x + o.x), lastCol = std::min(cell.right - (x + o.x), 16);
  for (int32_t dy = cell.top; dy < cell.bottom; ++dy) {
    // The row is counted from the glyph's uncut top: with y + o.y at 10 and cell.top at 12,
    // drawing starts at the glyph's third row.
    const uint16_t bits = face.rows[g.offset + static_cast<uint32_t>(dy - (y + o.y))];
    FillBits(p.surface(), dy, x + o.x, bits, firstCol, lastCol, pixel);
  }
}

BOOL RenderText(HDC hdc, int16_t x, int16_t y, UINT options, const RECT* rect, const char* text, size_t count,
                const int16_t* dx) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (count > 0 && !text)) return FALSE;
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  const bool mono = DCIsMono(*dc);
  const uint32_t bk = SolidPixel(dc->bkColor, mono), fg = SolidPixel(dc->textColor, mono);
  const Rect box = rect ? Rect{rect->left, rect->top, rect->right, rect->bottom} : Rect{};
  // Filled before the empty-text return, so a call with no characters still paints the box.
  if (rect && (options & ETO_OPAQUE)) p.fill_rect(box, SolidMasks{0, bk});
  if (rect && (options & ETO_CLIPPED)) p.restrict_to(box);
  if (count == 0 || !p.ok()) return TRUE;
  const FontFace& face = FaceOf(*dc);
  // The whole background goes down before the first glyph; filled cell by cell, it would erase
  // parts of earlier glyphs wherever dx advances by less than a glyph's width.
  if (dc->bkMode == OPAQUE) {
    const int32_t w = ExtentOf(*dc, face, text, count, dx);
    p.fill_rect({x, y, x + w, y + face.height}, SolidMasks{0, bk});
  }
  // A fresh counter, because ExtentOf ran its own; both start at break zero, so the pen travels
  // exactly the width just filled.
  Advances adv(*dc, face, dx);
  int32_t penX = x;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    DrawGlyph(p, face, GlyphOf(face, c), penX, y, fg);
    penX += adv.next(i, c);
  }
  return TRUE;
}

}  // namespace

BOOL TextOut(HDC hdc, int16_t x, int16_t y, LPCSTR text, int16_t count) {
  // Must precede the cast to size_t, which would turn -1 into a huge length.
  if (count < 0) return FALSE;
  return RenderText(hdc, x, y, 0, nullptr, text, static_cast<size_t>(count), nullptr);
}

BOOL ExtTextOut(HDC hdc, int16_t x, int16_t y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* dx) {
  return RenderText(hdc, x, y, options, rect, text, count, dx);
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int16_t count) {
  const DeviceContext* dc = FindDC(hdc);
  if (!dc || count < 0 || (count > 0 && !text)) return 0;
  const FontFace& face = FaceOf(*dc);
  const int32_t w = ExtentOf(*dc, face, text, static_cast<size_t>(count), nullptr);
  // Width goes in the low word, height in the high one. A width of 40000 is reported as 32767, and
  // a total driven negative by justification as 0.
  return MAKELONG(static_cast<WORD>(std::clamp(w, 0, 0x7FFF)), face.height);
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int16_t* widths) {
  const DeviceContext* dc = FindDC(hdc);
  // The caller's array must hold last - first + 1 entries.
  if (!dc || !widths || last < first || last > 0xFF) return FALSE;
  const FontFace& face = FaceOf(*dc);
  for (UINT c = first; c <= last; ++c) widths[c - first] = GlyphOf(face, static_cast<uint8_t>(c)).width;
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  const DeviceContext* dc = FindDC(hdc);
  if (!dc || !tm) return FALSE;
  const FontFace& face = FaceOf(*dc);
  *tm = TEXTMETRIC{};
  tm->tmHeight = face.height;
  tm->tmAscent = face.ascent;
  tm->tmDescent = static_cast<int16_t>(face.height - face.ascent);
  tm->tmInternalLeading = face.internalLeading;
  tm->tmAveCharWidth = face.avgWidth;
  tm->tmMaxCharWidth = face.maxWidth;
  tm->tmWeight = FW_NORMAL;
  tm->tmFirstChar = face.firstChar;
  tm->tmLastChar = face.lastChar;
  tm->tmDefaultChar = face.defaultChar;
  tm->tmBreakChar = static_cast<BYTE>(kBreakChar);
  // The low pitch bit is set for variable-width faces and clear for fixed ones, the reverse of
  // what its Windows name, TMPF_FIXED_PITCH, suggests.
  tm->tmPitchAndFamily = static_cast<BYTE>((face.fixedPitch ? 0 : 1) | (face.fixedPitch ? FF_MODERN : FF_SWISS));
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  return TRUE;
}
