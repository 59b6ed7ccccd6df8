/*
 * Steps one shared state per draw and scales its bits into coordinates by truncating division.
 */
#include "bench/video/rand15.h"

uint32_t rand15State = 1;

int16_t Rand15() {
  rand15State = rand15State * 22695477u + 1u;
  return static_cast<int16_t>((rand15State >> 16) & 0x7FFF);
}

int16_t RandomCoordinate(int16_t n) { return static_cast<int16_t>(static_cast<int32_t>(Rand15()) * n / 32768 + 4); }
