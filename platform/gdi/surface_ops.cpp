#include "platform/gdi/surface_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdi {
namespace {

// Solid stores: aligned 16-byte stores, eight at a time, between the unaligned ends.
void StoreRow(uint32_t* p, int32_t n, uint32_t value) {
#if defined(__SSE2__)
  while (n > 0 && (reinterpret_cast<uintptr_t>(p) & 15) != 0) {
    *p++ = value;
    --n;
  }
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; n >= 32; n -= 32, p += 32)
    for (int k = 0; k < 32; k += 4) _mm_store_si128(reinterpret_cast<__m128i*>(p + k), v);
  for (; n >= 4; n -= 4, p += 4) _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
#endif
  for (int32_t i = 0; i < n; ++i) p[i] = value;
}

void FillRow(uint32_t* p, int32_t n, SolidMasks m) {
  if (m.is_copy()) {
    StoreRow(p, n, m.xorMask);
  } else if (m.andMask == kPixelMask) {
    for (int32_t i = 0; i < n; ++i) p[i] ^= m.xorMask;
  } else {
    for (int32_t i = 0; i < n; ++i) p[i] = (p[i] & m.andMask) ^ m.xorMask;
  }
}

// Reads n source pixels into `out`, converted for the destination.
void ConvertRow(const uint32_t* in, int32_t n, const BlitSource& src, uint32_t* out) {
  if (src.convert == SourceConvert::MonoToColor) {
    for (int32_t i = 0; i < n; ++i) out[i] = (in[i] & kPixelMask) ? src.monoWhite : src.monoBlack;
  } else {
    for (int32_t i = 0; i < n; ++i) out[i] = ((in[i] & kPixelMask) == src.colorKey) ? kPixelMask : 0u;
  }
}

void CombineRow(uint32_t* d, const uint32_t* s, int32_t n, uint8_t rop, const SourceTerms& t) {
  switch (rop) {
    case 0xCC: std::memmove(d, s, static_cast<size_t>(n) * sizeof(uint32_t)); return;
    case 0xEE: for (int32_t i = 0; i < n; ++i) d[i] |= s[i]; return;
    case 0x88: for (int32_t i = 0; i < n; ++i) d[i] &= s[i]; return;
    case 0x66: for (int32_t i = 0; i < n; ++i) d[i] ^= s[i]; return;
    case 0x33: for (int32_t i = 0; i < n; ++i) d[i] = ~s[i] & kPixelMask; return;
    default: for (int32_t i = 0; i < n; ++i) d[i] = t.apply(s[i], d[i]); return;
  }
}

}  // namespace

void FillSpan(display::Surface& s, int32_t y, int32_t x0, int32_t x1, SolidMasks m) {
  if (x1 > x0) FillRow(s.Row(y) + x0, x1 - x0, m);
}

void FillRect(display::Surface& s, const IntRect& r, SolidMasks m) {
  if (r.is_empty() || m.is_nop()) return;
  for (int32_t y = r.top; y < r.bottom; ++y) FillRow(s.Row(y) + r.left, r.width(), m);
}

void BlitRect(display::Surface& dst, const IntRect& r, const BlitSource& src, uint8_t rop, uint32_t pattern) {
  if (r.is_empty()) return;
  if (!Rop3UsesSource(rop)) {
    FillRect(dst, r, Rop3PatternMasks(rop, pattern));
    return;
  }
  const SourceTerms terms = Rop3SourceTerms(rop, pattern);
  const int32_t w = r.width();
  const display::Surface& s = *src.surface;
  // A copy within one surface whose rectangles overlap reads a snapshot of the source.
  const bool overlap = &s == &dst &&
                       !IntRect{src.origin.x, src.origin.y, src.origin.x + w, src.origin.y + r.height()}
                            .intersected(r)
                            .is_empty();
  std::vector<uint32_t> snapshot;
  if (overlap) {
    snapshot.resize(static_cast<size_t>(w) * r.height());
    for (int32_t y = 0; y < r.height(); ++y)
      std::memcpy(&snapshot[static_cast<size_t>(y) * w], s.Row(src.origin.y + y) + src.origin.x, w * sizeof(uint32_t));
  }
  std::vector<uint32_t> converted(src.convert == SourceConvert::None ? 0 : static_cast<size_t>(w));
  for (int32_t y = 0; y < r.height(); ++y) {
    const uint32_t* in = overlap ? &snapshot[static_cast<size_t>(y) * w] : s.Row(src.origin.y + y) + src.origin.x;
    if (src.convert != SourceConvert::None) {
      ConvertRow(in, w, src, converted.data());
      in = converted.data();
    }
    CombineRow(dst.Row(r.top + y) + r.left, in, w, rop, terms);
  }
}

}  // namespace gdi
