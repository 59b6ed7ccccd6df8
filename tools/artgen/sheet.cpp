/*
 * Builds a labelled contact sheet in two passes. The first gives each item a scale and a place,
 * wrapping into rows, and so finds the sheet's height; the second paints rim, enlarged pixels and
 * label there. Places are matched to items by index, so both passes must keep the same order and
 * sizes.
 */
#include "tools/artgen/sheet.h"

#include <algorithm>

#include "tools/artgen/canvas.h"

namespace artgen {

namespace {

constexpr int kSheetWidth = 1480;
constexpr int kMargin = 12;
constexpr int kLabelHeight = 14;

// Small pictures are shown three times, middling ones twice, large ones at true size.
int ScaleFor(const pixels::Surface& s) {
  if (s.width <= 64 && s.height <= 64) return 3;
  // Only the width counts here: a 350 x 250 picture is doubled to 700 x 500.
  if (s.width <= 360) return 2;
  return 1;
}

}  // namespace

pixels::Surface ContactSheet(const std::string& title, const std::vector<SheetItem>& items) {
  // Lay the items out in rows first, to know the sheet's height.
  struct Place {
    int x, y, scale;
  };
  std::vector<Place> places;
  int x = kMargin, y = 40, rowHeight = 0;
  Canvas measure(1, 1, color::kWhite);
  for (const SheetItem& item : items) {
    const int scale = ScaleFor(item.pixels);
    const int w = std::max(item.pixels.width * scale + 2, measure.TextWidth(Font::Modern, item.label));
    const int h = item.pixels.height * scale + 2 + kLabelHeight;
    // The second test keeps an item too wide for the sheet from wrapping when it already starts a
    // row, which would leave an empty row above it.
    if (x + w > kSheetWidth - kMargin && x > kMargin) {
      x = kMargin;
      y += rowHeight + kMargin;
      rowHeight = 0;
    }
    places.push_back({x, y, scale});
    x += w + kMargin;
    rowHeight = std::max(rowHeight, h);
  }
  const int height = y + rowHeight + kMargin;

  Canvas sheet(kSheetWidth, static_cast<int16_t>(height), color::kTeal);
  sheet.Text(Font::System, kMargin, 10, title, color::kWhite);
  pixels::Surface out = sheet.pixels();
  for (size_t i = 0; i < items.size(); ++i) {
    const SheetItem& item = items[i];
    const Place& p = places[i];
    // A one-pixel grey rim shows where white pictures end.
    Canvas rim(static_cast<int16_t>(item.pixels.width * p.scale + 2),
               static_cast<int16_t>(item.pixels.height * p.scale + 2), color::kDarkGrey);
    for (int ry = 0; ry < rim.height(); ++ry)
      for (int rx = 0; rx < rim.width(); ++rx) out.Row(p.y + ry)[p.x + rx] = rim.pixels().At(rx, ry);
    // Each source pixel becomes a square of scale x scale, one pixel inside the rim: at scale 3,
    // source column 2 fills p.x + 7 to p.x + 9.
    for (int py = 0; py < item.pixels.height; ++py)
      for (int px = 0; px < item.pixels.width; ++px)
        for (int sy = 0; sy < p.scale; ++sy)
          for (int sx = 0; sx < p.scale; ++sx)
            out.Row(p.y + 1 + py * p.scale + sy)[p.x + 1 + px * p.scale + sx] = item.pixels.At(px, py);
    // An empty label still gets a canvas one pixel wide.
    Canvas label(static_cast<int16_t>(std::max(1, measure.TextWidth(Font::Modern, item.label))), kLabelHeight,
                 color::kTeal);
    label.Text(Font::Modern, 0, 1, item.label, color::kWhite);
    const int ly = p.y + item.pixels.height * p.scale + 2;
    for (int ry = 0; ry < label.height(); ++ry)
      for (int rx = 0; rx < label.width(); ++rx) out.Row(ly + ry)[p.x + rx] = label.pixels().At(rx, ry);
  }
  return out;
}

}  // namespace artgen
