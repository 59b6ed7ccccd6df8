// The GDI's side facing the rest of the layer: the display mode that the display backend
// sets, device contexts on surfaces the window system owns, and bitmaps built from decoded
// images (what LoadBitmap needs). Programs never include this header.
#pragma once

#include <cstdint>
#include <span>

#include <cstddef>  // surface.h uses size_t

#include "platform/gdi/geometry.h"
#include "platform/kernel/win16.h"
#include "platform/pixels/surface.h"

namespace gdi {

struct DisplayMode {
  int16_t width = 640;
  int16_t height = 480;
  int32_t colors = 16;  // 2, 16 or 256 (256 is a palette device with 20 static colours)
};

// What GetDeviceCaps reports and how solid colours are mapped from now on.
void SetDisplayMode(int16_t width, int16_t height, int32_t colors);
DisplayMode GetDisplayMode();

// A DC drawing into `surface`, which the caller owns and keeps alive until DeleteDC.
// Logical (0, 0) lands on `origin`; nothing is drawn outside `clip` (device pixels, also
// cut to the surface). `onScreen` is where the surface's top-left pixel shows on the screen:
// dithered brushes keep to the screen's 8 x 8 grid, as the display's own patterns do.
// Null when the GDI heap is full.
HDC CreateDCForSurface(pixels::Surface& surface, Point origin, Rect clip, Point onScreen = {});
// The window system moves a DC with its window. FALSE for a DC not made on a surface.
BOOL SetDCOriginAndClip(HDC hdc, Point origin, Rect clip, Point onScreen = {});

// The window system's compositing: a solid fill of `r` with a device pixel, and a copy of
// `r` from `src` with `from` landing on its top-left. Both rectangles lie inside their surfaces.
void FillPixels(pixels::Surface& dst, const Rect& r, uint32_t pixel);
void CopyPixels(pixels::Surface& dst, const Rect& r, const pixels::Surface& src, Point from);

// A bitmap from a decoded device-independent image: `bits` holds rows of `bpp` (1, 4, 8,
// 24 or 32) bits a pixel, each row padded to 4 bytes, bottom row first when `bottomUp`.
// `palette` (0x00RRGGBB) gives the colours of 1-, 4- and 8-bit images. A 1-bit image becomes a
// monochrome bitmap, as LoadBitmap makes one; others become display-compatible, their colours
// mapped to the display mode. Null for malformed input or a full heap.
HBITMAP CreateBitmapFromImage(int32_t width, int32_t height, int32_t bpp, std::span<const uint32_t> palette,
                              std::span<const uint8_t> bits, bool bottomUp);

// A font drawn from the given glyph tables, which must outlive it (tests, artwork tools).
HFONT CreateFontFromFace(const struct FontFace& face);

// The pixels of a bitmap (0x00RRGGBB; monochrome bitmaps hold black and white), or null.
const pixels::Surface* BitmapPixels(HBITMAP bitmap);

}  // namespace gdi
