// Feeds arbitrary call sequences to the drawing calls on a small clipped surface, and
// arbitrary images to the bitmap decoder: nothing may write outside a surface or crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"

namespace {

// Past the end of the input each read gives 0 and pos_ stays at size_, so callers may ask for
// values without checking first. A short input simply turns into zero arguments.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int16_t word() { return static_cast<int16_t>(byte() | (byte() << 8)); }
  // Mostly small coordinates near the surface, sometimes anything.
  int16_t coord() {
    // A kind byte below 200 takes one more byte, read as signed, giving -128 to 127. From 200 up,
    // two bytes give the whole 16-bit range, which reaches coordinate sums that overflow 16 bits.
    const uint8_t kind = byte();
    return kind < 200 ? static_cast<int16_t>(static_cast<int8_t>(byte())) : word();
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  static const int32_t kModes[] = {2, 16, 256, 1 << 24};
  // The mode comes before any object is made, because compatible bitmaps and brush pixels depend
  // on its colour count.
  gdi::SetDisplayMode(640, 480, kModes[in.byte() & 3]);
  pixels::Surface screen(64, 48, 0xFFFFFF);
  const HDC dc =
      gdi::CreateDCForSurface(screen, {in.coord(), in.coord()}, {in.coord(), in.coord(), in.coord(), in.coord()});
  const HDC mem = CreateCompatibleDC(dc);
  // Sizes run from 0 to 79, and a 0 gives the 1 x 1 monochrome bitmap. Taking `mem` as the model
  // also gives a monochrome one, since it still holds its default bitmap.
  const HBITMAP bm = CreateCompatibleBitmap((in.byte() & 1) ? dc : mem, static_cast<int16_t>(in.byte() % 80),
                                            static_cast<int16_t>(in.byte() % 80));
  SelectObject(mem, bm);
  const HPEN pen = CreatePen((in.byte() & 1) ? PS_SOLID : PS_NULL, static_cast<int16_t>(in.byte() % 40), 0x123456);
  const HBRUSH brush = CreateSolidBrush(0x00FF8040);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  // The step limit bounds the time of one run and leaves the rest of a long input for the image
  // below.
  for (int step = 0; step < 64 && in.more(); ++step) {
    const uint8_t op = in.byte();
    // Separate declarators are initialised in order, so the same input always gives the same a, b,
    // c and d.
    const int16_t a = in.coord(), b = in.coord(), c = in.coord(), d = in.coord();
    // The low four bits pick the call and bit 4 is a spare flag for some cases: 0x16 is a polygon
    // with WINDING, 0x06 one with ALTERNATE.
    switch (op % 16) {
      case 0:
        MoveTo(dc, a, b);
        LineTo(dc, c, d);
        break;
      case 1: Rectangle(dc, a, b, c, d); break;
      case 2: Ellipse(dc, a, b, c, d); break;
      case 3: Pie(dc, a, b, c, d, in.coord(), in.coord(), in.coord(), in.coord()); break;
      case 4: Arc(dc, a, b, c, d, in.coord(), in.coord(), in.coord(), in.coord()); break;
      case 5: Chord(dc, a, b, c, d, in.coord(), in.coord(), in.coord(), in.coord()); break;
      case 6: {
        POINT pts[6];
        for (POINT& p : pts) p = {in.coord(), in.coord()};
        SetPolyFillMode(dc, (op & 16) ? WINDING : ALTERNATE);
        // The count is 0 to 6, never more than `pts` holds; 0 and 1 try degenerate polygons.
        Polygon(dc, pts, static_cast<int16_t>(in.byte() % 7));
        break;
      }
      case 7: SetPixel(dc, a, b, 0); break;
      // The byte lands in bits 16 to 23, where a raster operation keeps its index, so all 256
      // operations can come up.
      case 8: PatBlt(dc, a, b, c, d, static_cast<DWORD>(in.byte()) << 16); break;
      case 9: BitBlt(dc, a, b, c, d, mem, in.coord(), in.coord(), static_cast<DWORD>(in.byte()) << 16); break;
      case 10: BitBlt(mem, a, b, c, d, dc, in.coord(), in.coord(), static_cast<DWORD>(in.byte()) << 16); break;
      // Source and destination are the same surface here, so the copy may overlap itself.
      case 11: BitBlt(dc, a, b, c, d, dc, in.coord(), in.coord(), static_cast<DWORD>(in.byte()) << 16); break;
      case 12: {
        const RECT r{a, b, c, d};
        SetTextJustification(dc, in.coord(), static_cast<int16_t>(in.byte() % 4));
        ExtTextOut(dc, in.coord(), in.coord(), in.byte() & 6, &r, "A b\x80~", 5, nullptr);
        break;
      }
      // Values 0 and 17 lie just outside the valid range of 1 to 16.
      case 13: SetROP2(dc, static_cast<int16_t>(in.byte() % 18)); break;
      case 14: {
        const RECT r{a, b, c, d};
        FillRect((op & 16) ? dc : mem, &r, brush);
        break;
      }
      default: SetBkMode(dc, (op & 16) ? TRANSPARENT : OPAQUE); break;
    }
  }
  // An image from the rest of the input.
  const int32_t w = in.byte() % 40, h = in.byte() % 40, bpp = in.byte();
  std::vector<uint8_t> bits;
  while (in.more()) bits.push_back(in.byte());
  // With four entries, a 4-bit or 8-bit pixel above 3 has no colour, which exercises the refusal
  // of a bad index.
  const uint32_t palette[4] = {0, 0xFFFFFF, 0x808080, 0xFF0000};
  if (HBITMAP img = gdi::CreateBitmapFromImage(w, h, bpp, palette, bits, bpp & 1)) DeleteObject(img);

  // DeleteObject refuses anything still selected, so stock objects replace the pen and brush
  // first, and `bm` goes only after `mem`. Objects left behind would pile up from one run to the
  // next and fill the heap.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteDC(mem);
  DeleteObject(bm);
  DeleteDC(dc);
  return 0;
}
