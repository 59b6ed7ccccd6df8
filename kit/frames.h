// The two 3-D outlines of both programs. Each makes its own pens and leaves the DC's pen as
// it found it.
#pragma once

#include "platform/kernel/win16.h"

inline constexpr COLORREF kWhite = 0x00FFFFFF;
inline constexpr COLORREF kLightGrey = 0x00C0C0C0;
inline constexpr COLORREF kDarkGrey = 0x00808080;
inline constexpr COLORREF kBlack = 0x00000000;

// The 2-pixel white and dark-grey bevel around a width x height drawing area. Its right and
// bottom edges are placed from the width and height alone (x = width + 7, y = height + 8),
// whatever left and top are.
void DrawRaisedFrame(HDC dc, int16_t left, int16_t top, int16_t width, int16_t height);

// The 1-pixel outline: dark grey above and left, white right and below; black on both
// sides when the colour count is below 8.
void DrawSunkenPanel(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height);
