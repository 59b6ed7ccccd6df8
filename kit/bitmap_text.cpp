#include "kit/bitmap_text.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "kit/kit_state.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/arith16.h"

int16_t DrawBitmapText(LPCSTR text, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL narrowSpaces, BOOL red) {
  if (!text) return 0;
  SelectObject(memDC, red ? redCharSetBitmap : charSetBitmap);
  const DWORD rop = red ? SRCCOPY : SRCAND;
  const size_t length = std::strlen(text);
  int32_t a = 0;
  for (size_t i = 0; i < length; ++i) {
    // Past the 16-bit coordinate range nothing more can be seen; the advance would wrap.
    if (int32_t{x} + a > INT16_MAX) break;
    const auto c = static_cast<uint8_t>(text[i]);
    if (c >= 0x20 && c <= 0x7E) {
      if (narrowSpaces && c == ' ') {
        a += kNarrowSpaceWidth;
        continue;
      }
      BitBlt(dc, static_cast<int16_t>(x + a), y, kCharCellWidth, kCharCellHeight, memDC,
             static_cast<int16_t>((c - 32) * kCharCellWidth), 0, rop);
    }
    a += kCharCellWidth;
  }
  return arith16::Saturate16(static_cast<int64_t>(length));
}

int16_t DrawBitmapText(LPCSTR text, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL narrowSpaces) {
  return DrawBitmapText(text, x, y, dc, memDC, narrowSpaces, FALSE);
}

namespace {

// Commas before the last six and the last three digits, and no more: ten digits keep their
// first four together.
std::string GroupDigits(std::string d) {
  std::string out;
  if (d.size() > 6) {
    out += d.substr(0, d.size() - 6);
    out += ',';
    d = d.substr(d.size() - 6);
  }
  if (d.size() > 3) {
    out += d.substr(0, d.size() - 3);
    out += ',';
    d = d.substr(d.size() - 3);
  }
  return out + d;
}

void DrawNumberText(int32_t value, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL rightAlign, bool group,
                    LPCSTR suffix) {
  // A negative value keeps its sign in front of the grouped digits of its magnitude.
  const int64_t v = value;
  const std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out = v < 0 ? "-" : "";
  out += group ? GroupDigits(digits) : digits;
  if (suffix) out += suffix;
  int16_t at = x;
  if (rightAlign) at = arith16::Saturate16(int64_t{x} - int64_t{kCharCellWidth} * static_cast<int64_t>(out.size()));
  DrawBitmapText(out.c_str(), at, y, dc, memDC, FALSE, FALSE);
}

}  // namespace

void DrawNumber(int32_t value, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL rightAlign, LPCSTR suffix) {
  DrawNumberText(value, x, y, dc, memDC, rightAlign, true, suffix);
}

void DrawNumber(int32_t value, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL rightAlign, BOOL groupDigits,
                LPCSTR suffix) {
  DrawNumberText(value, x, y, dc, memDC, rightAlign, groupDigits != FALSE, suffix);
}
