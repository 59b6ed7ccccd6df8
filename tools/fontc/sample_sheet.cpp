/*
 * Draws a glyph table as pixels for judging by eye: a grid with one cell for each code, then the
 * sample lines below it. Sheet measures the table and the samples first, sizes its surface from
 * them, and then draws both parts through DrawSample. DrawSample turns each set bit of a glyph row
 * into a square painted by Fill, which clips to the surface. RenderSpecimen puts an enlarged copy
 * of that sheet above an exact one.
 */
#include "tools/fontc/sample_sheet.h"

#include <algorithm>
#include <string>

namespace fontc {

namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kGrid = 0xC0C0C0;
constexpr uint32_t kBaseLine = 0xFFC0C0;
constexpr uint32_t kLabel = 0x808080;
constexpr int kColumns = 16;
constexpr int kMargin = 4;

// Clips the half-open box x..x+w, y..y+h to the surface, so callers may pass boxes that stick out
// on any side. A width or height of zero or less paints nothing.
void Fill(pixels::Surface& s, int x, int y, int w, int h, uint32_t colour) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, s.height); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, s.width); ++xx) s.Row(yy)[xx] = colour;
}

const char* const kSamples[] = {
    "Kestrune 3.20",
    "CPU Index",
    "486DX2 66 MHz",
    "The quick brown fox jumps over the lazy dog 0123456789",
    "Sphinx of black quartz, judge my vow!",
    "(a+b)*c = {x|y} [5%] <i;j> \"q\" 'p' ~_^ `@#$&\\/?",
    // The Windows character set above 7Eh, where the table draws it.
    "Bench B\xF6x: \xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7 \xC8\xC9\xCA\xCB \xCC\xCD\xCE\xCF \xD1\xD2\xD3\xD4\xD5\xD6\xD8 \xD9\xDA\xDB\xDC\xDD",
    "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7 \xE8\xE9\xEA\xEB \xEC\xED\xEE\xEF \xF1\xF2\xF3\xF4\xF5\xF6\xF8 \xF9\xFA\xFB\xFC\xFD\xFF \xDF",
    "\xA9 \xAE 25\xB0 \xB1 x\xB2 x\xB3 \xB5s \xB6 \xB7 \xBC \xBD \xBE \xBF\xA1 \xAB\xBB 3\xD7" "2 6\xF7" "2 \xA3\xA5\xA2\xA4 \xA7",
};

int TextWidth(const GlyphTable& t, std::string_view text) {
  int w = 0;
  for (char c : text) {
    w += t.Drawn(static_cast<unsigned char>(c)).width;
  }
  return w;
}

// One sheet at true size.
pixels::Surface Sheet(const GlyphTable& t) {
  // The four extra pixels hold the grid line and the free space round the glyph. The widest glyph
  // starts at cx + 2, which leaves one free column on its left and two on its right for the
  // advance marks.
  int cellW = t.MaxWidth() + 4;
  int cellH = t.height + 4;
  const int count = t.LastChar() - kFirstChar + 1;
  // Rounds up, so a partly filled last row still gets its height: 33 codes in 16 columns need (33
  // + 15) / 16 = 3 rows.
  int rows = (count + kColumns - 1) / kColumns;
  int gridW = kColumns * cellW + 1;
  int width = gridW;
  for (const char* sample : kSamples) width = std::max(width, TextWidth(t, sample));
  width += 2 * kMargin;
  int height = kMargin + rows * cellH + 1 + kMargin + static_cast<int>(std::size(kSamples)) * (t.height + 2) + kMargin;
  pixels::Surface s(width, height, kPaper);

  for (int i = 0; i < count; ++i) {
    int cx = kMargin + (i % kColumns) * cellW;
    int cy = kMargin + (i / kColumns) * cellH;
    Fill(s, cx, cy, cellW + 1, 1, kGrid);
    Fill(s, cx, cy + cellH, cellW + 1, 1, kGrid);
    Fill(s, cx, cy, 1, cellH + 1, kGrid);
    Fill(s, cx + cellW, cy, 1, cellH + 1, kGrid);
    if (!t.Has(kFirstChar + i)) continue;  // a code the table leaves to the default: an empty cell
    const Glyph& g = t.glyphs[static_cast<size_t>(i)];
    int gx = cx + 2 + (t.MaxWidth() - g.width) / 2;
    // The advance box and the base line in pale colours, so spacing can be judged.
    Fill(s, gx, cy + 2 + t.ascent, g.width, 1, kBaseLine);
    Fill(s, gx - 1, cy + 1, 1, 1, kLabel);
    Fill(s, gx + g.width, cy + 1, 1, 1, kLabel);
    std::string one(1, static_cast<char>(kFirstChar + i));
    DrawSample(s, t, gx, cy + 2, one, kInk);
  }
  int y = kMargin + rows * cellH + 1 + kMargin;
  for (const char* sample : kSamples) {
    DrawSample(s, t, kMargin, y, sample, kInk);
    y += t.height + 2;
  }
  return s;
}

}  // namespace

int DrawSample(pixels::Surface& s, const GlyphTable& t, int x, int y, std::string_view text, uint32_t ink, int scale) {
  int advance = 0;
  for (char ch : text) {
    const Glyph& g = t.Drawn(static_cast<unsigned char>(ch));
    for (int row = 0; row < static_cast<int>(g.rows.size()); ++row)
      for (int col = 0; col < g.width; ++col)
        if (g.rows[static_cast<size_t>(row)] & (0x8000u >> col))
          Fill(s, x + (advance + col) * scale, y + row * scale, scale, scale, ink);
    advance += g.width;
  }
  return advance;
}

pixels::Surface RenderSpecimen(const GlyphTable& t) {
  pixels::Surface sheet = Sheet(t);
  constexpr int kScale = 3;
  // Room for the enlarged sheet, an 8-pixel gap and the plain sheet. For a sheet 100 high that is
  // 408 rows: 0 to 299 enlarged, the grey rule at 303, and the true-size copy from 308.
  pixels::Surface out(sheet.width * kScale, sheet.height * (kScale + 1) + 8, kPaper);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      Fill(out, x * kScale, y * kScale, kScale, kScale, sheet.At(x, y));
      out.Row(sheet.height * kScale + 8 + y)[x] = sheet.At(x, y);
    }
  Fill(out, 0, sheet.height * kScale + 3, out.width, 1, kGrid);
  return out;
}

}  // namespace fontc
