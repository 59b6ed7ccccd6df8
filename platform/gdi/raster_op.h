// Raster operations as masks. A solid fill with any binary operation becomes
// dst = (dst & andMask) ^ xorMask; a ternary operation with a solid pattern becomes a
// function of source and destination in algebraic normal form, computed once per call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gdi {

inline constexpr uint32_t kPixelMask = 0x00FFFFFFu;

struct SolidMasks {
  uint32_t andMask = kPixelMask;
  uint32_t xorMask = 0;
  constexpr uint32_t apply(uint32_t d) const { return (d & andMask) ^ xorMask; }
  constexpr bool is_nop() const { return andMask == kPixelMask && xorMask == 0; }
  constexpr bool is_copy() const { return andMask == 0; }
};

// r = c ^ (s & cs) ^ (d & cd) ^ (s & d & csd)
struct SourceTerms {
  uint32_t c = 0, cs = 0, cd = 0, csd = 0;
  constexpr uint32_t apply(uint32_t s, uint32_t d) const { return c ^ (s & cs) ^ (d & cd) ^ (s & d & csd); }
};

// A brush's 8 x 8 pattern of device pixels: cell (y & 7) * 8 + (x & 7), in the coordinates of
// the target surface, so patterns line up across calls and DCs.
using PatternCells = std::array<uint32_t, 64>;

// The masks of a patterned fill, one pair per pattern cell.
// Left unset until made (Rop2PatternMasks, Rop3PatternMasks): a solid fill never pays for them.
struct PatternMasks {
  std::array<uint32_t, 64> andMask;
  std::array<uint32_t, 64> xorMask;
  bool copy = false;  // every and-mask is zero: the fill stores the xor-masks
  bool nop = false;   // every cell leaves the destination as it is
};

// Binary operation codes 1..16 (R2_*) with the pen's pixel value.
SolidMasks Rop2Masks(int rop2, uint32_t pen);

// Ternary operation code (bits 16..23 of the Windows value).
constexpr bool Rop3UsesSource(uint8_t rop) { return ((rop ^ (rop >> 2)) & 0x33) != 0; }
constexpr bool Rop3UsesPattern(uint8_t rop) { return ((rop ^ (rop >> 4)) & 0x0F) != 0; }
constexpr bool Rop3UsesDest(uint8_t rop) { return ((rop ^ (rop >> 1)) & 0x55) != 0; }

// For operations without a source: the masks for a constant pattern.
SolidMasks Rop3PatternMasks(uint8_t rop, uint32_t pattern);
// The same for each cell of a pattern.
PatternMasks Rop2PatternMasks(int rop2, const PatternCells& pen);
PatternMasks Rop3PatternMasks(uint8_t rop, const PatternCells& pattern);
// For operations with a source: the terms for a constant pattern.
SourceTerms Rop3SourceTerms(uint8_t rop, uint32_t pattern);

// Bitwise reference: evaluates the truth table bit by bit (tests use it as the oracle).
uint32_t Rop3Reference(uint8_t rop, uint32_t p, uint32_t s, uint32_t d);

}  // namespace gdi
