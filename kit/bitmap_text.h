// Text and numbers drawn character by character from the bitmap character sets, so they look
// the same on every display driver. Each character is an 8 x 16 cell; character c (20h to
// 7Eh) starts at x = (c - 32) * 8 of the set.
#pragma once

#include "platform/kernel/win16.h"

inline constexpr int16_t kCharCellWidth = 8;
inline constexpr int16_t kCharCellHeight = 16;
inline constexpr int16_t kNarrowSpaceWidth = 6;

// Draws `text` with its top-left corner at (x, y) of `dc`, through `memDC`, which keeps the
// character set selected afterwards. With `narrowSpaces` a space advances 6 pixels and draws
// nothing. The red set is copied over the destination; the black set is combined by logical
// AND, so only its glyph pixels darken the destination. A byte outside 20h..7Eh leaves an
// 8-pixel gap. Returns the length of the text.
int16_t DrawBitmapText(LPCSTR text, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL narrowSpaces, BOOL red);
// The monitor's form: always the black set.
int16_t DrawBitmapText(LPCSTR text, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL narrowSpaces);

// Draws `value` in decimal, then `suffix`, with the black set and full-width spaces. The
// digits are grouped by commas before the last three and the last six digits only
// (1234567890 gives "1234,567,890"). With `rightAlign` the text ends just before x.
void DrawNumber(int32_t value, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL rightAlign, LPCSTR suffix);
// The monitor's form: grouping only when `groupDigits` is set.
void DrawNumber(int32_t value, int16_t x, int16_t y, HDC dc, HDC memDC, BOOL rightAlign, BOOL groupDigits,
                LPCSTR suffix);
