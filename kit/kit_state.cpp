/*
 * Starts in the colour look, with no character sets loaded.
 */
#include "kit/kit_state.h"

int16_t colourCount = 16;
HBITMAP charSetBitmap = NULL_HANDLE;
HBITMAP redCharSetBitmap = NULL_HANDLE;
