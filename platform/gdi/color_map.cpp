#include "platform/gdi/color_map.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/gdi/gdi_layer.h"

namespace gdi {
namespace {

constexpr COLORREF CLR_INVALID_KEY = 0xFFFFFFFFu;

// The VGA colours in palette order, then the four extra static colours of a palette device.
constexpr std::array<uint32_t, 20> kStaticColors = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0xFF0000,
    0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4};

uint32_t Nearest(uint32_t rgb, std::span<const uint32_t> colors) {
  uint32_t best = colors[0];
  int32_t bestDistance = INT32_MAX;
  for (uint32_t c : colors) {
    const int32_t dr = static_cast<int32_t>((rgb >> 16) & 0xFF) - static_cast<int32_t>((c >> 16) & 0xFF);
    const int32_t dg = static_cast<int32_t>((rgb >> 8) & 0xFF) - static_cast<int32_t>((c >> 8) & 0xFF);
    const int32_t db = static_cast<int32_t>(rgb & 0xFF) - static_cast<int32_t>(c & 0xFF);
    const int32_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

uint32_t MapForMode(uint32_t rgb) {
  const int32_t colors = GetDisplayMode().colors;
  if (colors <= 2) return MonoPixel(rgb);
  if (colors <= 16) return Nearest(rgb, std::span(kStaticColors).first(16));
  if (colors <= 256) return Nearest(rgb, kStaticColors);
  return rgb;
}

// Brush dithering. A display driver of 2, 16 or 20 fixed colours cannot show most colours a
// program asks a brush for; rather than the nearest colour (light red would come out grey),
// it mixes device colours in an ordered 8 x 8 pattern whose average is the colour asked for,
// as Windows does for solid brushes (pens and text stay the nearest solid colour). The mix is
// made per channel against one Bayer threshold matrix, with the same threshold for all three
// channels, so a colour between two device colours mixes exactly those two (light red
// 0xFF7F7F: red and white, half each). The cube corners used are all device colours: the
// dark cube {0, 0x80} for colours no channel of which exceeds 0x80, the bright cube
// {0, 0xFF} otherwise; greys mix the two neighbouring greys of black, 0x80, 0xC0, white; a
// monochrome target mixes black and white by luminance.

// Threshold of each cell (0..63): a cell is "on" when its threshold is below the level.
constexpr std::array<uint8_t, 64> kBayer = {0,  32, 8,  40, 2,  34, 10, 42,  //
                                            48, 16, 56, 24, 50, 18, 58, 26,  //
                                            12, 44, 4,  36, 14, 46, 6,  38,  //
                                            60, 28, 52, 20, 62, 30, 54, 22,  //
                                            3,  35, 11, 43, 1,  33, 9,  41,  //
                                            51, 19, 59, 27, 49, 17, 57, 25,  //
                                            15, 47, 7,  39, 13, 45, 5,  37,  //
                                            63, 31, 55, 23, 61, 29, 53, 21};

// How many of the 64 cells are on for `v` in 0..`top`, rounded to the nearest.
constexpr uint32_t Level(uint32_t v, uint32_t top) { return (v * 64 + top / 2) / top; }

constexpr std::array<uint32_t, 4> kGreys = {0x00, 0x80, 0xC0, 0xFF};

BrushPattern Dither(uint32_t rgb, bool mono) {
  BrushPattern out;
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  if (mono) {
    const uint32_t level = Level((r * 299 + g * 587 + b * 114 + 500) / 1000, 255);
    for (size_t i = 0; i < 64; ++i) out.pixels[i] = kBayer[i] < level ? 0xFFFFFFu : 0u;
  } else if (r == g && g == b) {
    size_t k = 1;
    while (k + 1 < kGreys.size() && r > kGreys[k]) ++k;
    const uint32_t lo = kGreys[k - 1], hi = kGreys[k];
    const uint32_t level = Level(r - lo, hi - lo);
    for (size_t i = 0; i < 64; ++i) out.pixels[i] = (kBayer[i] < level ? hi : lo) * 0x010101u;
  } else {
    const uint32_t top = std::max({r, g, b}) <= 0x80 ? 0x80 : 0xFF;
    const uint32_t lr = Level(r, top), lg = Level(g, top), lb = Level(b, top);
    for (size_t i = 0; i < 64; ++i) {
      const uint32_t t = kBayer[i];
      out.pixels[i] = (t < lr ? top << 16 : 0u) | (t < lg ? top << 8 : 0u) | (t < lb ? top : 0u);
    }
  }
  out.solid = std::all_of(out.pixels.begin(), out.pixels.end(), [&](uint32_t p) { return p == out.pixels[0]; });
  return out;
}

bool IsDeviceColor(uint32_t rgb, int32_t colors, bool mono) {
  if (mono) return rgb == 0 || rgb == 0xFFFFFFu;
  const auto pure = std::span(kStaticColors).first(colors <= 16 ? 16 : 20);
  return std::find(pure.begin(), pure.end(), rgb) != pure.end();
}

}  // namespace

BrushPattern BrushPixels(COLORREF c, bool monoTarget) {
  const int32_t colors = GetDisplayMode().colors;
  const uint32_t rgb = PixelFromColorRef(c & 0x00FFFFFFu);
  const bool mono = monoTarget || colors <= 2;
  if ((!mono && colors > 256) || IsDeviceColor(rgb, colors, mono)) {
    BrushPattern solid;
    solid.pixels.fill(SolidPixel(c, monoTarget));
    return solid;
  }
  return Dither(rgb, mono);
}

uint32_t MonoPixel(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (r * 299 + g * 587 + b * 114) >= 128u * 1000u ? 0xFFFFFFu : 0u;
}

uint32_t SolidPixel(COLORREF c, bool monoTarget) {
  // Drawing calls map the same few colours over and over: remember recent answers.
  struct Entry {
    COLORREF color = CLR_INVALID_KEY;
    int32_t colors = 0;
    bool mono = false;
    uint32_t pixel = 0;
  };
  static std::array<Entry, 16> cache;
  const int32_t colors = GetDisplayMode().colors;
  Entry& e = cache[(c ^ (c >> 8) ^ (c >> 16)) & 15];
  if (e.color == c && e.colors == colors && e.mono == monoTarget) return e.pixel;
  const uint32_t rgb = PixelFromColorRef(c & 0x00FFFFFFu);
  e = {c, colors, monoTarget, monoTarget ? MonoPixel(rgb) : MapForMode(rgb)};
  return e.pixel;
}

uint32_t ImagePixel(uint32_t rgb) {
  const int32_t colors = GetDisplayMode().colors;
  // A 256-colour display realises a bitmap's own colours through its palette.
  if (colors > 16) return rgb & 0x00FFFFFFu;
  return MapForMode(rgb & 0x00FFFFFFu);
}

}  // namespace gdi
