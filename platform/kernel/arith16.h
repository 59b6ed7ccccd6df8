// The programs' records hold 16-bit quantities formed from 32-bit arithmetic. These are the
// only places where a value is cut to 16 bits, so every such cut can be found.
#pragma once

#include <cstdint>
#include <limits>

namespace arith16 {

// Keeps the low 16 bits, as a 16-bit store of a 32-bit result does.
constexpr int16_t Low16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
}

// Clamps to the signed 16-bit range: used where a wrapped result would be plainly wrong.
constexpr int16_t Saturate16(int64_t v) {
  if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(v);
}

// Clamps to the signed 32-bit range.
constexpr int32_t Saturate32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Truncating signed division; a zero divisor yields `onZero` instead of a trap.
constexpr int32_t Div32(int32_t num, int32_t den, int32_t onZero = 0) {
  if (den == 0) return onZero;
  if (num == std::numeric_limits<int32_t>::min() && den == -1) return std::numeric_limits<int32_t>::max();
  return num / den;
}

// Signed 16-bit division as a 16-bit IDIV forms it, with the same zero guard.
constexpr int16_t Div16(int16_t num, int16_t den, int16_t onZero = 0) {
  if (den == 0) return onZero;
  return Low16(static_cast<int32_t>(num) / den);
}

}  // namespace arith16
