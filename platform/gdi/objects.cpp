// Object lifetime: creation with a heap record, stock objects, selection and deletion.
//
// Deleting an object that is selected into a DC fails (FALSE) and leaves it intact, as the
// Windows documentation states; stock objects are never deleted (DeleteObject returns TRUE).
#include "platform/gdi/objects.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/gdi/color_map.h"
#include "platform/gdi/font_select.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/gdi/raster_op.h"

namespace gdi {
namespace {

// Record sizes in the GDI heap, close to what Windows 3.1 keeps for each kind.
constexpr uint16_t RecordSize(ObjectKind kind) {
  // The size only takes up room in the heap. The object's real state lives in objectTable, so a
  // larger C++ struct needs no change here.
  switch (kind) {
    case ObjectKind::Pen: return 16;
    case ObjectKind::Brush: return 16;
    case ObjectKind::Font: return 48;
    case ObjectKind::Bitmap: return 32;
    case ObjectKind::DC: return 128;
  }
  return 16;
}

// This is 16,777,216 pixels: 4096 x 4096 just fits, and at width 32767 a height of 512 passes
// while 513 does not. The product is taken in 64 bits so that it can't overflow before the
// comparison.
constexpr int64_t kMaxBitmapPixels = int64_t{16} << 20;

// NewDC adds to this list and DeleteDC removes from it. SelectedAnywhere depends on it to find the
// DCs that hold an object.
std::vector<HDC>& LiveDCs() {
  static std::vector<HDC> dcs;
  return dcs;
}

// Indexed by stock number and filled on first request; a 0 means not made yet, or no such object.
std::array<HGDIOBJ, 17>& StockHandles() {
  static std::array<HGDIOBJ, 17> handles{};
  return handles;
}

BrushObject NullBrush() {
  BrushObject b;
  b.style = BS_NULL;
  return b;
}

HGDIOBJ SolidBrush(COLORREF color, bool stock) {
  BrushObject b;
  b.color = color & 0x00FFFFFFu;
  // Realising fills both the colour and the monochrome pixels, so the `false` does not limit what
  // is prepared.
  RealiseBrush(b, false);
  return NewObject(ObjectKind::Brush, b, stock);
}

HGDIOBJ MakeStock(int16_t index) {
  switch (index) {
    case WHITE_BRUSH: return SolidBrush(RGB(255, 255, 255), true);
    case LTGRAY_BRUSH: return SolidBrush(RGB(192, 192, 192), true);
    case GRAY_BRUSH: return SolidBrush(RGB(128, 128, 128), true);
    case DKGRAY_BRUSH: return SolidBrush(RGB(64, 64, 64), true);
    case BLACK_BRUSH: return SolidBrush(RGB(0, 0, 0), true);
    case NULL_BRUSH: return NewObject(ObjectKind::Brush, NullBrush(), true);
    case WHITE_PEN: return NewObject(ObjectKind::Pen, PenObject{PS_SOLID, 1, RGB(255, 255, 255)}, true);
    case BLACK_PEN: return NewObject(ObjectKind::Pen, PenObject{PS_SOLID, 1, RGB(0, 0, 0)}, true);
    case NULL_PEN: return NewObject(ObjectKind::Pen, PenObject{PS_NULL, 1, 0}, true);
    default: break;
  }
  // Whatever is not a brush or pen is tried as a font, and a number without a face ends as 0. The
  // copied name stays terminated because `log` starts zeroed and its last byte is left alone.
  if (const FontFace* face = StockFontFace(index)) {
    FontObject f;
    f.face = face;
    f.log.lfHeight = face->height;
    f.log.lfWeight = FW_NORMAL;
    f.log.lfPitchAndFamily = face->fixedPitch ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
    std::strncpy(f.log.lfFaceName, face->name, LF_FACESIZE - 1);
    return NewObject(ObjectKind::Font, f, true);
  }
  return 0;
}

HBITMAP NewBitmap(int32_t width, int32_t height, bool mono) {
  // Negative sizes from the 16-bit API calls end here too, so callers need no check of their own.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxBitmapPixels) return 0;
  BitmapObject b;
  b.pixels = pixels::Surface(width, height, 0);
  b.mono = mono;
  return NewObject(ObjectKind::Bitmap, std::move(b));
}

// Checks every live DC for all four kinds of object, so its cost grows with the number of DCs. A
// listed handle that no longer names a DC is passed over.
bool SelectedAnywhere(HGDIOBJ h) {
  for (HDC d : LiveDCs()) {
    const DeviceContext* dc = Find<DeviceContext>(d);
    if (dc && (dc->pen == h || dc->brush == h || dc->font == h || dc->bitmap == h)) return true;
  }
  return false;
}

// The caller sets the target and the bitmap; this adds the stock tools. Only a DC that got its
// heap record enters the list.
HDC NewDC(DeviceContext dc) {
  dc.pen = GetStockObject(BLACK_PEN);
  dc.brush = GetStockObject(WHITE_BRUSH);
  dc.font = GetStockObject(SYSTEM_FONT);
  const HDC h = NewObject(ObjectKind::DC, dc);
  if (h) LiveDCs().push_back(h);
  return h;
}

// Reads one pixel of a packed image row.
uint32_t ImageBit(const uint8_t* row, int32_t x, int32_t bpp, std::span<const uint32_t> palette, bool& bad) {
  // Palette depths set `index` and share the range check below, while 24 and 32 bits return their
  // colour at once.
  uint32_t index = 0;
  switch (bpp) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. At 4 bits the
    // even pixel is the high half of the byte.
    case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
    case 4: index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF; break;
    case 8: index = row[x]; break;
    // Bytes are stored blue, green, red, so 40 80 FF in hex becomes 0xFF8040. The fourth byte of a
    // 32-bit pixel is ignored.
    case 24: return row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
    case 32: return row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16);
    default: bad = true; return 0;
  }
  if (index >= palette.size()) {
    bad = true;
    return 0;
  }
  return palette[index] & kPixelMask;
}

}  // namespace

// The heap record comes first because its handle is the index into objectTable. Storing the object
// also destroys any older one still in that slot, as can happen when a new session's heap gives
// out the same number. Serials start at 1, so 0 can stand for "no object" in GetStockObject.
uint16_t NewObject(ObjectKind kind, ObjectBody body, bool stock) {
  const uint16_t h = object_heap::Alloc(kind, RecordSize(kind));
  if (h == 0) return 0;
  static uint64_t made = 0;
  objectTable[h] = std::make_unique<GdiObject>(GdiObject{kind, stock, std::move(body), ++made});
  return h;
}

// Both patterns are remade together when the colour count differs from the one they were made for.
// A new brush has 0 there, so its first use fills them. The result points into the brush and lasts
// only as long as it does.
const BrushPattern& RealiseBrush(BrushObject& brush, bool monoTarget) {
  const int32_t colors = GetDisplayMode().colors;
  if (brush.realisedFor != colors) {
    brush.onColor = BrushPixels(brush.color, false);
    brush.onMono = BrushPixels(brush.color, true);
    brush.realisedFor = colors;
  }
  return monoTarget ? brush.onMono : brush.onColor;
}

// `turned` is the caller's storage and must live as long as the returned reference, which may
// point to it or into the brush. Memory DCs have no place on the screen and use the cells
// unshifted.
const BrushPattern& BrushForDC(BrushObject& brush, const DeviceContext& dc, BrushPattern& turned) {
  const BrushPattern& cells = RealiseBrush(brush, DCIsMono(dc));
  // The mask also wraps negative positions: -1 gives 7. With a shift of 3, surface column 0 takes
  // cell 3 and column 6 takes cell (6 + 3) & 7 = 1.
  const int32_t sx = dc.memory ? 0 : dc.onScreen.x & 7, sy = dc.memory ? 0 : dc.onScreen.y & 7;
  if (cells.solid || (sx == 0 && sy == 0)) return cells;
  turned.solid = false;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      turned.pixels[static_cast<size_t>(y * 8 + x)] =
          cells.pixels[static_cast<size_t>(((y + sy) & 7) * 8 + ((x + sx) & 7))];
  return turned;
}

// Does not ask whether the object is stock or selected; DeleteObject does that before calling. For
// a DC, the entry in LiveDCs is the caller's to remove.
void DestroyObject(uint16_t handle) {
  if (!FindObject(handle)) return;
  objectTable[handle].reset();
  object_heap::Free(handle);
}

// The bitmap is looked up on every call rather than kept as a pointer, so a memory DC whose bitmap
// is gone gives null and not a dangling surface.
pixels::Surface* DCSurface(DeviceContext& dc) {
  if (!dc.memory) return dc.surface;
  BitmapObject* b = Find<BitmapObject>(dc.bitmap);
  return b ? &b->pixels : nullptr;
}

// A surface DC follows the display mode, a memory DC its selected bitmap. One without a bitmap
// counts as monochrome.
bool DCIsMono(const DeviceContext& dc) {
  if (!dc.memory) return GetDisplayMode().colors <= 2;
  const BitmapObject* b = Find<BitmapObject>(dc.bitmap);
  return !b || b->mono;
}

// Marked as stock, so it may be selected into many memory DCs at once and DeleteObject leaves it
// alone. If the heap was full, `h` stays 0 and the next call tries again.
HBITMAP DefaultBitmap() {
  static HBITMAP h = 0;
  if (!FindObject(h)) {
    BitmapObject b;
    b.pixels = pixels::Surface(1, 1, 0);
    b.mono = true;
    h = NewObject(ObjectKind::Bitmap, std::move(b), true);
  }
  return h;
}

HDC CreateDCForSurface(pixels::Surface& surface, Point origin, Rect clip, Point onScreen) {
  DeviceContext dc;
  dc.surface = &surface;
  dc.origin = origin;
  dc.clip = clip;
  dc.onScreen = onScreen;
  return NewDC(dc);
}

BOOL SetDCOriginAndClip(HDC hdc, Point origin, Rect clip, Point onScreen) {
  DeviceContext* dc = FindDC(hdc);
  // Memory DCs are refused because they take their bounds from their bitmap.
  if (!dc || dc->memory) return FALSE;
  dc->origin = origin;
  dc->clip = clip;
  dc->onScreen = onScreen;
  return TRUE;
}

HBITMAP CreateBitmapFromImage(int32_t width, int32_t height, int32_t bpp, std::span<const uint32_t> palette,
                              std::span<const uint8_t> bits, bool bottomUp) {
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return 0;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return 0;
  // Rows are rounded up to 32 bits: 10 pixels of 24 bits are 240 bits, which makes 8 words or 32
  // bytes. Ten pixels of 1 bit take 4 bytes.
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  // This check is what keeps the row reads below inside `bits`. Extra bytes at the end are
  // ignored.
  if (bits.size() < stride * height) return 0;
  const HBITMAP h = NewBitmap(width, height, bpp == 1 || GetDisplayMode().colors <= 2);
  if (!h) return 0;
  BitmapObject& b = *Find<BitmapObject>(h);
  bool bad = false;
  for (int32_t y = 0; y < height && !bad; ++y) {
    // Output rows run from the top, so in a bottom-up image of height 3, row 0 is read from stored
    // row 2.
    const uint8_t* row = bits.data() + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
    uint32_t* out = b.pixels.Row(y);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t rgb = ImageBit(row, x, bpp, palette, bad);
      out[x] = b.mono ? MonoPixel(rgb) : ImagePixel(rgb);
    }
  }
  // A colour index outside the palette rejects the whole image. The bitmap is not yet known to any
  // DC, so it can be destroyed directly.
  if (bad) {
    DestroyObject(h);
    return 0;
  }
  return h;
}

HFONT CreateFontFromFace(const FontFace& face) {
  FontObject f;
  // Only the address is kept, which is why the caller's face must outlive the font.
  f.face = &face;
  f.log.lfHeight = face.height;
  f.log.lfWeight = FW_NORMAL;
  std::strncpy(f.log.lfFaceName, face.name ? face.name : "", LF_FACESIZE - 1);
  return NewObject(ObjectKind::Font, f);
}

// The pointer leads into the bitmap object and is valid only until that bitmap is destroyed.
const pixels::Surface* BitmapPixels(HBITMAP bitmap) {
  const BitmapObject* b = Find<BitmapObject>(bitmap);
  return b ? &b->pixels : nullptr;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int16_t index) {
  if (index < 0 || index >= static_cast<int16_t>(StockHandles().size())) return 0;
  HGDIOBJ& h = StockHandles()[index];
  // The object made for the handle: a process that opens a second session (tests do) finds
  // the handle not yet in the new session's heap, or given to another of its objects, and
  // makes its stock anew.
  static std::array<uint64_t, 17> made{};
  // The cached handle is used only if its object exists, is the very one made for this index, and
  // still has a record in the current heap. The serial catches a handle number that now belongs to
  // something else.
  const GdiObject* o = FindObject(h);
  if (!o || o->serial != made[index] || !object_heap::IsLive(h)) {
    h = MakeStock(index);
    o = FindObject(h);
    // After a failure the serial is 0, which no object has, so a later request tries again.
    made[index] = o ? o->serial : 0;
  }
  return h;
}

HPEN CreatePen(int16_t style, int16_t width, COLORREF color) {
  if (style != PS_SOLID && style != PS_NULL) return 0;
  // Widths of 0 and below become 1, so the drawing code can rely on at least one pixel. The top
  // byte of the colour is dropped.
  return NewObject(ObjectKind::Pen, PenObject{style, static_cast<int16_t>(width < 1 ? 1 : width), color & 0x00FFFFFFu});
}

HPEN CreatePenIndirect(const LOGPEN* logPen) {
  if (!logPen) return 0;
  // The width is a POINT of which only x counts.
  return CreatePen(static_cast<int16_t>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return SolidBrush(color, false); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (!logBrush) return 0;
  // A null brush needs no colour or pixels. Styles other than this and BS_SOLID are refused rather
  // than replaced by a solid colour.
  if (logBrush->lbStyle == BS_NULL) return NewObject(ObjectKind::Brush, NullBrush());
  if (logBrush->lbStyle != BS_SOLID) return 0;
  return CreateSolidBrush(logBrush->lbColor);
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
  if (!logFont) return 0;
  FontObject f;
  f.log = *logFont;
  // The caller's name may fill the whole array without a terminator, so the last byte is cleared
  // before the face is looked up.
  f.log.lfFaceName[LF_FACESIZE - 1] = '\0';
  f.face = &FaceForLogFont(f.log);
  return NewObject(ObjectKind::Font, f);
}

HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName) {
  // The final empty braces zero the name, which keeps it terminated even when a long one is cut.
  LOGFONT log{height,    width,   escapement,   orientation,   weight,  italic,         underline,
              strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
  if (faceName) std::strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&log);
}

HBITMAP CreateBitmap(int16_t width, int16_t height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Only the product counts, so on a 16-colour display 4 planes of 1 bit and 1 plane of 4 bits are
  // both accepted.
  const bool mono = planes * bitsPerPixel == 1;
  if (!mono) {
    // Device formats are accepted without initial bits only: the layer keeps no planar copy.
    const DisplayMode m = GetDisplayMode();
    const UINT depth = m.colors <= 2 ? 1 : m.colors <= 16 ? 4 : m.colors <= 256 ? 8 : 24;
    if (planes * bitsPerPixel != depth || bits) return 0;
  }
  const HBITMAP h = NewBitmap(width, height, mono);
  if (!h || !bits || !mono) return h;
  // Monochrome rows are padded to 16 bits; a set bit is white.
  BitmapObject& b = *Find<BitmapObject>(h);
  const auto* src = static_cast<const uint8_t*>(bits);
  // Rows here are padded to 2 bytes, not 4 as in CreateBitmapFromImage: 17 pixels take 4 bytes and
  // 16 take 2. The caller must supply this many bytes for each row.
  const size_t stride = ((static_cast<size_t>(width) + 15) / 16) * 2;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      b.pixels.Row(y)[x] = ((src[stride * y + (x >> 3)] >> (7 - (x & 7))) & 1) ? kPixelMask : 0u;
  return h;
}

// A memory DC that still has its default bitmap gives a monochrome result, whatever the display.
// For a colour bitmap, pass the surface DC.
HBITMAP CreateCompatibleBitmap(HDC hdc, int16_t width, int16_t height) {
  const DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  if (width == 0 || height == 0) return NewBitmap(1, 1, true);
  return NewBitmap(width, height, DCIsMono(*dc));
}

HDC CreateCompatibleDC(HDC hdc) {
  // A handle of 0 is allowed, while any other must name a DC. Nothing is copied from it: the new
  // DC starts with the defaults.
  if (hdc && !FindDC(hdc)) return 0;
  const HBITMAP def = DefaultBitmap();
  if (!def) return 0;
  DeviceContext dc;
  dc.memory = true;
  dc.bitmap = def;
  return NewDC(dc);
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  // Releasing the bitmap lets another memory DC select it; without this it would stay tied to a
  // dead handle. The selected objects themselves are not deleted.
  if (BitmapObject* b = Find<BitmapObject>(dc->bitmap); b && b->selectedInto == hdc) b->selectedInto = 0;
  auto& dcs = LiveDCs();
  dcs.erase(std::remove(dcs.begin(), dcs.end(), hdc), dcs.end());
  DestroyObject(hdc);
  return TRUE;
}

// The object's kind decides which slot is exchanged, and the old handle is returned so that the
// caller can put it back. A result of 0 for a bitmap means that nothing changed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = FindDC(hdc);
  GdiObject* o = FindObject(object);
  if (!dc || !o) return 0;
  HGDIOBJ previous = 0;
  switch (o->kind) {
    // clang-format off
    case ObjectKind::Pen: previous = dc->pen; dc->pen = object; break;
    case ObjectKind::Brush: previous = dc->brush; dc->brush = object; break;
    case ObjectKind::Font: previous = dc->font; dc->font = object; break;
    // clang-format on
    case ObjectKind::Bitmap: {
      auto& b = std::get<BitmapObject>(o->body);
      if (!dc->memory) return 0;
      // Selecting the bitmap already held succeeds, and must be tested before the next line, which
      // would take it for one in use elsewhere.
      if (dc->bitmap == object) return object;
      // An ordinary bitmap can be in one DC at a time. Stock ones are exempt, since all new memory
      // DCs share the default bitmap.
      if (!o->stock && b.selectedInto != 0) return 0;
      previous = dc->bitmap;
      if (BitmapObject* old = Find<BitmapObject>(previous)) old->selectedInto = 0;
      if (!o->stock) b.selectedInto = hdc;
      dc->bitmap = object;
      break;
    }
    case ObjectKind::DC: return 0;
  }
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = FindObject(object);
  // DCs are refused because only DeleteDC also releases the bitmap and updates the list of live
  // DCs.
  if (!o || o->kind == ObjectKind::DC) return FALSE;
  if (o->stock) return TRUE;
  if (SelectedAnywhere(object)) return FALSE;
  DestroyObject(object);
  return TRUE;
}

int16_t GetObject(HGDIOBJ object, int16_t size, void* buffer) {
  GdiObject* o = FindObject(object);
  if (!o || size < 0) return 0;
  // Without a buffer the answer is the full size of the structure. With one, at most `size` bytes
  // are copied and counted, so a short buffer gets the first part only.
  auto copy = [&](const auto& value) -> int16_t {
    const int16_t n = static_cast<int16_t>(std::min<size_t>(static_cast<size_t>(size), sizeof(value)));
    if (buffer) std::memcpy(buffer, &value, static_cast<size_t>(n));
    return buffer ? n : static_cast<int16_t>(sizeof(value));
  };
  switch (o->kind) {
    case ObjectKind::Pen: {
      const auto& p = std::get<PenObject>(o->body);
      return copy(LOGPEN{static_cast<UINT>(p.style), POINT{p.width, 0}, p.color});
    }
    case ObjectKind::Brush: {
      const auto& b = std::get<BrushObject>(o->body);
      return copy(LOGBRUSH{b.style, b.color, 0});
    }
    case ObjectKind::Font: return copy(std::get<FontObject>(o->body).log);
    case ObjectKind::Bitmap: {
      const auto& b = std::get<BitmapObject>(o->body);
      const DisplayMode m = GetDisplayMode();
      BITMAP bm{};
      bm.bmWidth = static_cast<int16_t>(b.pixels.width);
      bm.bmHeight = static_cast<int16_t>(b.pixels.height);
      // The layout reported follows the display mode of now, not how the pixels are really stored.
      // With 16 colours it is 4 planes of 1 bit each.
      const int32_t bitsPixel = b.mono ? 1 : m.colors <= 16 ? 1 : m.colors <= 256 ? 8 : 24;
      bm.bmPlanes = static_cast<BYTE>(!b.mono && m.colors > 2 && m.colors <= 16 ? 4 : 1);
      bm.bmBitsPixel = static_cast<BYTE>(bitsPixel);
      // Bytes per row of one plane, rounded up to 16 bits: 9 pixels of 8 bits are 72 bits and give
      // 10 bytes.
      bm.bmWidthBytes = static_cast<int16_t>(((b.pixels.width * bitsPixel + 15) / 16) * 2);
      return copy(bm);
    }
    case ObjectKind::DC: return 0;
  }
  return 0;
}
