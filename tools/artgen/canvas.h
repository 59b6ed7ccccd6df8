// A picture being drawn: a surface with a GDI device context on it, and the few drawing
// verbs the artwork is made of, all carried out by the layer's own GDI calls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/pixels/bmp.h"
#include "platform/pixels/surface.h"

namespace artgen {

// The 16 colours of the VGA palette (COLORREF), in palette order.
namespace color {
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kMaroon = RGB(128, 0, 0);
inline constexpr COLORREF kDarkGreen = RGB(0, 128, 0);
inline constexpr COLORREF kOlive = RGB(128, 128, 0);
inline constexpr COLORREF kNavy = RGB(0, 0, 128);
inline constexpr COLORREF kPurple = RGB(128, 0, 128);
inline constexpr COLORREF kTeal = RGB(0, 128, 128);
inline constexpr COLORREF kLightGrey = RGB(192, 192, 192);
inline constexpr COLORREF kDarkGrey = RGB(128, 128, 128);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kMagenta = RGB(255, 0, 255);
inline constexpr COLORREF kCyan = RGB(0, 255, 255);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace color

// The palette of every 16-colour file, 0x00RRGGBB, in the VGA order above.
extern const uint32_t kVgaPalette[16];

enum class Font { System, Modern, Fixed };

class Canvas {
 public:
  Canvas(int16_t width, int16_t height, COLORREF background);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  int16_t width() const { return width_; }
  int16_t height() const { return height_; }
  const pixels::Surface& pixels() const { return surface_; }

  // Solid areas and lines. Rectangles given as x, y, width, height cover exactly that.
  void Fill(int x, int y, int w, int h, COLORREF c);
  void Dot(int x, int y, COLORREF c);
  // MoveTo/LineTo: the end point is left out, as Windows draws it.
  void Line(int x0, int y0, int x1, int y1, COLORREF c, int penWidth = 1);
  // Both end points included.
  void HLine(int x0, int x1, int y, COLORREF c) { Fill(x0, y, x1 - x0 + 1, 1, c); }
  void VLine(int x, int y0, int y1, COLORREF c) { Fill(x, y0, 1, y1 - y0 + 1, c); }
  // Windows boxes: right and bottom edges left out.
  void Box(int left, int top, int right, int bottom, COLORREF pen, COLORREF brush);
  void Oval(int left, int top, int right, int bottom, COLORREF pen, COLORREF brush);
  void Shape(std::initializer_list<POINT> points, COLORREF pen, COLORREF brush);
  // A 1-pixel outline of the box x..x+w-1, y..y+h-1.
  void Frame(int x, int y, int w, int h, COLORREF c);
  // A 3-D edge of `depth` pixels inside x..x+w-1, y..y+h-1: light on top and left.
  void Bevel(int x, int y, int w, int h, int depth, COLORREF light, COLORREF dark);

  // Text with the layer's fonts, drawn transparently. y is the cell top.
  // `tracking` is added to every character's advance (-1 sets letters a pixel closer).
  int TextWidth(Font font, std::string_view text, int tracking = 0);
  void Text(Font font, int x, int y, std::string_view text, COLORREF c, int tracking = 0);
  // Centred on the box, by advance width and by the height of the capitals.
  void TextCentred(Font font, int x, int y, int w, int h, std::string_view text, COLORREF c, int tracking = 0);
  // Text scaled up by a whole factor (the glyphs drawn once, then each ink pixel enlarged).
  void TextScaled(Font font, int x, int y, int scale, std::string_view text, COLORREF c);

  // Copies another canvas's pixels with a raster operation.
  void Blit(const Canvas& source, int x, int y, DWORD rop = SRCCOPY);

 private:
  HGDIOBJ FontObject(Font font);

  int16_t width_;
  int16_t height_;
  pixels::Surface surface_;
  HDC dc_ = 0;
  HFONT modern_ = 0;
};

// Rows of the capitals of a font (cell top to base line, without the internal leading).
int CapitalTop(Font font);
int CapitalHeight(Font font);

// The picture as a BMP image of `bpp` bits (4: VGA palette; 1: black and white). False, with
// the reason, when a pixel has a colour the depth cannot hold.
bool ToBmpImage(const pixels::Surface& pixels, int bpp, pixels::BmpImage& out, std::string& error);

}  // namespace artgen
