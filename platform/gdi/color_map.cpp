#include "platform/gdi/color_map.h"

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

}  // namespace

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
