// The drawing side of the LED read-out: which image each digit cell shows for a value, where
// the cells sit, the sunken frame around them and the copy of one cell's image.
#pragma once

#include <array>

#include "platform/kernel/win16.h"

inline constexpr int16_t kLedCellWidth = 13;
inline constexpr int16_t kLedCellHeight = 23;
inline constexpr int16_t kLedDisplayHeight = 26;
inline constexpr int16_t kLedMaxDigits = 10;
inline constexpr int16_t kLedImageCount = 12;
inline constexpr uint16_t kLedColonImage = 10;  // loaded, shown by neither program
inline constexpr uint16_t kLedBlankImage = 11;

using LedImages = std::array<uint16_t, kLedMaxDigits>;

// A request for more than 10 cells gives 10; fewer than 1 gives 1.
int16_t LedDigitCount(int16_t requested);
// 13 pixels a cell and a pixel of frame on either side.
int16_t LedDisplayWidth(int16_t digitCount);
// Left edge of cell i, counted from the right (cell 0 is the rightmost), in the display.
int16_t LedCellLeft(int16_t digitCount, int16_t i);

// The image of each cell (cell 0 the rightmost) for `value`: its last digitCount digits,
// leading zeros blank, the rightmost cell always a digit. A negative value shows the digits
// of its magnitude, since there is no minus image.
LedImages ComputeLedImages(int32_t value, int16_t digitCount);

// The resource name of image 0..11 of the colour set, or of the monochrome set, which is the
// one used while the colour count is below 8.
LPCSTR LedImageName(uint16_t image, bool monochrome);
bool LedUsesMonochromeSet();

// The display's frame, in the display's own client coordinates: dark grey top and left,
// white bottom and right, light grey where they meet; the row y = 25 is left alone.
void DrawLedFrame(HDC dc, int16_t digitCount);
// A cell's picture: `image` copied to (0, 0), 13 x 23, through a memory DC made for the copy.
void DrawLedCell(HDC dc, HBITMAP image);
