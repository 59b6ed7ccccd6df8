// Bitmap resources, turned into GDI bitmaps.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"

// Looks up a bitmap by name and repacks its pixels in the row layout the GDI layer is given: 1
// bit, 8 bits or 32 bits a pixel, tried in that order. Returns 0 when nothing usable is found.
HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
  // A pointer value below 0x10000 is an integer resource id, not a string, and must not be read as
  // a name.
  if (!name || reinterpret_cast<uintptr_t>(name) < 0x10000) return 0;
  const pixels::BitmapView* b = kernel::FindBitmapResource(name);
  if (!b || b->width <= 0 || b->height <= 0) return 0;
  std::vector<uint8_t> bits;
  if (b->bitsPerPixel == 1 && b->indices.size() >= static_cast<size_t>(b->width) * b->height) {
    // Rows are padded to 32 bits: a width of 33 takes 8 bytes.
    size_t stride = ((static_cast<size_t>(b->width) + 31) / 32) * 4;
    // Starts at zero because only set pixels are written. The leftmost pixel is the highest bit: x
    // = 10 sets 0x20 in byte 1 of its row.
    bits.assign(stride * static_cast<size_t>(b->height), 0);
    for (int32_t y = 0; y < b->height; ++y)
      for (int32_t x = 0; x < b->width; ++x)
        if (b->indices[static_cast<size_t>(y) * b->width + x])
          bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return gdi::CreateBitmapFromImage(b->width, b->height, 1, b->palette, bits, false);
  }
  if (!b->indices.empty() && b->indices.size() >= static_cast<size_t>(b->width) * b->height) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 8.
    size_t stride = ((static_cast<size_t>(b->width) + 3) / 4) * 4;
    bits.assign(stride * static_cast<size_t>(b->height), 0);
    for (int32_t y = 0; y < b->height; ++y)
      std::copy_n(b->indices.begin() + static_cast<std::ptrdiff_t>(y) * b->width, b->width,
                  bits.begin() + static_cast<std::ptrdiff_t>(y * stride));
    return gdi::CreateBitmapFromImage(b->width, b->height, 8, b->palette, bits, false);
  }
  if (b->rgb.size() >= static_cast<size_t>(b->width) * b->height) {
    bits.resize(static_cast<size_t>(b->width) * b->height * 4);
    for (size_t i = 0; i < static_cast<size_t>(b->width) * b->height; ++i) {
      uint32_t v = b->rgb[i];
      // Lowest byte first: 0x112233 is stored as 33 22 11 00.
      bits[i * 4 + 0] = static_cast<uint8_t>(v & 0xFF);
      bits[i * 4 + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
      bits[i * 4 + 2] = static_cast<uint8_t>((v >> 16) & 0xFF);
      bits[i * 4 + 3] = 0;
    }
    return gdi::CreateBitmapFromImage(b->width, b->height, 32, {}, bits, false);
  }
  return 0;
}
