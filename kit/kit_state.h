// What the kit draws with, owned by each program for its whole run: the colour count that
// chooses between the colour and the monochrome look, and the two bitmap character sets.
#pragma once

#include "platform/kernel/win16.h"

// The number of display colours used for drawing decisions: the display's own count, or 2
// while the user forces monochrome. Below 8 the kit draws its monochrome look. Each program
// sets it when it reads the display and whenever forcing monochrome is switched.
extern int16_t colourCount;

// "STRCHARS" (black glyphs on white) and "STRRCHARS" (red glyphs on light grey), loaded by
// the program at start-up and kept until it ends. "STRRCHARS" is the benchmark's only.
extern HBITMAP charSetBitmap;
extern HBITMAP redCharSetBitmap;

// Below this colour count the kit draws the monochrome look.
inline constexpr int16_t kMonoColourLimit = 8;
