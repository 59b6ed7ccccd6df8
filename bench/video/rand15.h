// The benchmark's single 15-bit pseudo-random generator, shared by both video tests. It starts
// at 1 with the program and is never reseeded, so the first run after start draws the same
// figures every time and later runs draw others.
#pragma once

#include <cstdint>

extern uint32_t rand15State;

// state = state x 22695477 + 1 (mod 2^32); returns bits 16..30 of the new state.
int16_t Rand15();

// R(n) = Rand15() x n / 32768 + 4: a coordinate from 4 to n + 3 in the drawing area.
int16_t RandomCoordinate(int16_t n);
