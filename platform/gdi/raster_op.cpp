#include "platform/gdi/raster_op.h"

namespace gdi {
namespace {

constexpr uint32_t Spread(bool bit) { return bit ? kPixelMask : 0u; }

// Chooses per pixel bit between the value for a set pattern bit and for a clear one.
constexpr uint32_t Select(uint32_t pattern, bool whenSet, bool whenClear) {
  return ((pattern & Spread(whenSet)) | (~pattern & Spread(whenClear))) & kPixelMask;
}

// Masks work bit by bit, so each cell's come from the masks for an all-ones and an all-zeros
// pixel: two operations a cell rather than the truth table.
template <typename MasksOf>
PatternMasks PerCell(const PatternCells& cells, MasksOf masksOf) {
  const SolidMasks ones = masksOf(kPixelMask), zeros = masksOf(0);
  PatternMasks m;
  m.copy = m.nop = true;
  for (size_t i = 0; i < cells.size(); ++i) {
    const uint32_t p = cells[i];
    const SolidMasks c{((p & ones.andMask) | (~p & zeros.andMask)) & kPixelMask,
                       ((p & ones.xorMask) | (~p & zeros.xorMask)) & kPixelMask};
    m.andMask[i] = c.andMask;
    m.xorMask[i] = c.xorMask;
    m.copy = m.copy && c.is_copy();
    m.nop = m.nop && c.is_nop();
  }
  return m;
}

constexpr bool Bit(uint8_t rop, int p, int s, int d) { return (rop >> ((p << 2) | (s << 1) | d)) & 1; }

}  // namespace

SolidMasks Rop2Masks(int rop2, uint32_t pen) {
  if (rop2 < 1 || rop2 > 16) rop2 = 13;  // R2_COPYPEN
  const int t = rop2 - 1;                // bit (p * 2 + d) is the result
  auto f = [t](int p, int d) { return ((t >> (p * 2 + d)) & 1) != 0; };
  SolidMasks m;
  m.xorMask = Select(pen, f(1, 0), f(0, 0));
  m.andMask = Select(pen, f(1, 0) != f(1, 1), f(0, 0) != f(0, 1));
  return m;
}

SolidMasks Rop3PatternMasks(uint8_t rop, uint32_t pattern) {
  // With no source the table does not depend on S; read it at S = 0.
  SolidMasks m;
  m.xorMask = Select(pattern, Bit(rop, 1, 0, 0), Bit(rop, 0, 0, 0));
  m.andMask = Select(pattern, Bit(rop, 1, 0, 0) != Bit(rop, 1, 0, 1), Bit(rop, 0, 0, 0) != Bit(rop, 0, 0, 1));
  return m;
}

PatternMasks Rop2PatternMasks(int rop2, const PatternCells& pen) {
  return PerCell(pen, [rop2](uint32_t p) { return Rop2Masks(rop2, p); });
}

PatternMasks Rop3PatternMasks(uint8_t rop, const PatternCells& pattern) {
  return PerCell(pattern, [rop](uint32_t p) { return Rop3PatternMasks(rop, p); });
}

SourceTerms Rop3SourceTerms(uint8_t rop, uint32_t pattern) {
  auto anf = [rop](int p, int term) {
    const bool g00 = Bit(rop, p, 0, 0), g01 = Bit(rop, p, 0, 1), g10 = Bit(rop, p, 1, 0), g11 = Bit(rop, p, 1, 1);
    switch (term) {
      case 0: return g00;
      case 1: return g00 != g10;  // s
      case 2: return g00 != g01;  // d
      default: return (g00 ^ g01 ^ g10 ^ g11) != 0;
    }
  };
  SourceTerms t;
  t.c = Select(pattern, anf(1, 0), anf(0, 0));
  t.cs = Select(pattern, anf(1, 1), anf(0, 1));
  t.cd = Select(pattern, anf(1, 2), anf(0, 2));
  t.csd = Select(pattern, anf(1, 3), anf(0, 3));
  return t;
}

uint32_t Rop3Reference(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 24; ++i) {
    const int pb = (p >> i) & 1, sb = (s >> i) & 1, db = (d >> i) & 1;
    if (Bit(rop, pb, sb, db)) r |= 1u << i;
  }
  return r;
}

}  // namespace gdi
