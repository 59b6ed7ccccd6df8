#include "platform/gdi/surface_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_layer.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define GDI_X86 1
#endif

namespace gdi {
namespace {

#if GDI_X86
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

// Solid stores: one unaligned 32-byte store for the head, aligned stores four at a time,
// one unaligned store ending at the last pixel (stores may overlap: the value is the same).
__attribute__((target("avx2"))) void StoreRowAvx2(uint32_t* p, int32_t n, uint32_t value) {
  if (n < 8) {
    for (int32_t i = 0; i < n; ++i) p[i] = value;
    return;
  }
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  uint32_t* const end = p + n;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  p = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t{31});
  for (; end - p >= 32; p += 32) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 8), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 16), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 24), v);
  }
  for (; end - p >= 8; p += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
  if (p < end) _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), v);
}

// A pattern row is one 32-byte register: the pixels up to the first aligned address one by
// one, then the row turned to start there, stored whole every eight pixels.
__attribute__((target("avx2"))) void StorePatternRowAvx2(uint32_t* p, int32_t n, const uint32_t* eight) {
  const int32_t head = static_cast<int32_t>(((32 - (reinterpret_cast<uintptr_t>(p) & 31)) & 31) / 4);
  int32_t i = 0;
  for (; i < head && i < n; ++i) p[i] = eight[i & 7];
  uint32_t turned[8];
  for (int32_t j = 0; j < 8; ++j) turned[j] = eight[(head + j) & 7];
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(turned));
  for (; i + 8 <= n; i += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(p + i), v);
  for (; i < n; ++i) p[i] = eight[i & 7];
}

// Rows of one blit never overlap (overlapping blits copy from a snapshot).
__attribute__((target("avx2"))) void CopyRowAvx2(uint32_t* d, const uint32_t* s, int32_t n) {
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 16));
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 24));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 8), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 16), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 24), e);
  }
  for (; i + 8 <= n; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
  for (; i < n; ++i) d[i] = s[i];
}

const bool kHasAvx512 = __builtin_cpu_supports("avx512f");

// The blit's rows with 64-byte registers: masked loads and stores for the ragged ends, the
// destination aligned in between. `op` combines source into destination.
enum class RowOp { Copy, Or, And, Xor };
template <RowOp kOp>
__attribute__((target("avx512f"))) inline __m512i Combine(__m512i d, __m512i s) {
  if constexpr (kOp == RowOp::Copy) return s;
  if constexpr (kOp == RowOp::Or) return _mm512_or_si512(d, s);
  if constexpr (kOp == RowOp::And) return _mm512_and_si512(d, s);
  if constexpr (kOp == RowOp::Xor) return _mm512_xor_si512(d, s);
}
template <RowOp kOp>
__attribute__((target("avx512f"))) void CombineRowAvx512(uint32_t* d, const uint32_t* s, int32_t n) {
  int32_t i = 0;
  const int32_t head = static_cast<int32_t>(((64 - (reinterpret_cast<uintptr_t>(d) & 63)) & 63) / 4);
  if (head > 0) {
    const __mmask16 m = static_cast<__mmask16>((1u << std::min(head, n)) - 1);
    const __m512i v = Combine<kOp>(_mm512_maskz_loadu_epi32(m, d), _mm512_maskz_loadu_epi32(m, s));
    _mm512_mask_storeu_epi32(d, m, v);
    i = std::min(head, n);
  }
  for (; i + 32 <= n; i += 32) {
    const __m512i a = _mm512_loadu_si512(s + i), b = _mm512_loadu_si512(s + i + 16);
    if constexpr (kOp == RowOp::Copy) {
      _mm512_store_si512(d + i, a);
      _mm512_store_si512(d + i + 16, b);
    } else {
      _mm512_store_si512(d + i, Combine<kOp>(_mm512_load_si512(d + i), a));
      _mm512_store_si512(d + i + 16, Combine<kOp>(_mm512_load_si512(d + i + 16), b));
    }
  }
  for (; i < n; i += 16) {
    const __mmask16 m = static_cast<__mmask16>(n - i >= 16 ? 0xFFFF : (1u << (n - i)) - 1);
    const __m512i v = Combine<kOp>(_mm512_maskz_loadu_epi32(m, d + i), _mm512_maskz_loadu_epi32(m, s + i));
    _mm512_mask_storeu_epi32(d + i, m, v);
  }
}

// GCC 12's AVX-512 intrinsics start some results from an undefined register, which its own
// flow analysis then reports.
#if defined(__GNUC__) && !defined(__clang__)  // clang has no such warning and rejects its name
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Sixteen steps of a replacing line a turn. Lane i's minor offset is floor((e + i delta) /
// den), found in single precision (exact below 2^24, as these sums are for lines of up to
// 16384 steps) and put right by its remainder; along a row the lanes that share an offset are
// one masked store, elsewhere the sixteen pixels are scattered.
__attribute__((target("avx512f"))) void StepLineAvx512(uint32_t* p, int64_t count, intptr_t majorAdvance,
                                                       intptr_t minorAdvance, int64_t e, int64_t delta, int64_t den,
                                                       uint32_t pixel) {
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i laneDelta = _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(delta)));
  const __m512i denV = _mm512_set1_epi32(static_cast<int>(den));
  const __m512 inverse = _mm512_set1_ps(1.0f / static_cast<float>(den));
  const __m512i colour = _mm512_set1_epi32(static_cast<int>(pixel));
  const __m512i reverse = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  // Sixteen steps move the error by 16 delta = whole dens + left over.
  const int64_t chunkWraps = 16 * delta / den, chunkLeft = 16 * delta % den;
  // A shallow line's sixteen pixels lie in a few rows, a store each; a steeper one's are
  // scattered, as a steep line's are.
  const bool alongRow = (majorAdvance == 1 || majorAdvance == -1) && chunkWraps < 6;
  // The lanes' offsets along the line's major axis, in pixels.
  const __m512i laneMajor = _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(majorAdvance)));
  const __m512i minorV = _mm512_set1_epi32(static_cast<int>(minorAdvance));
  while (count > 0) {
    const __mmask16 live = static_cast<__mmask16>(count >= 16 ? 0xFFFF : (1u << count) - 1);
    const __m512i w = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(e)), laneDelta);
    __m512i k = _mm512_maskz_cvttps_epi32(0xFFFF, _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(0xFFFF, w), inverse));
    const __m512i r = _mm512_sub_epi32(w, _mm512_mullo_epi32(k, denV));
    k = _mm512_mask_sub_epi32(k, _mm512_cmplt_epi32_mask(r, _mm512_setzero_si512()), k, _mm512_set1_epi32(1));
    k = _mm512_mask_add_epi32(k, _mm512_cmpge_epi32_mask(r, denV), k, _mm512_set1_epi32(1));
    if (alongRow) {
      // The offsets only grow along the line: the last live lane has the largest.
      alignas(64) int32_t offsets[16];
      _mm512_store_si512(offsets, k);
      const int32_t last = offsets[count >= 16 ? 15 : count - 1];
      if (majorAdvance > 0) {
        for (int32_t j = 0; j <= last; ++j)
          _mm512_mask_storeu_epi32(p + j * minorAdvance, live & _mm512_cmpeq_epi32_mask(k, _mm512_set1_epi32(j)),
                                   colour);
      } else {
        // Lane i lies i pixels left: the store starts fifteen left, its lanes reversed.
        const __m512i kr = _mm512_permutexvar_epi32(reverse, k);
        // The live lanes, the first `count`, reversed: the last `count`.
        const __mmask16 liveR = static_cast<__mmask16>(count >= 16 ? 0xFFFF : (0xFFFFu << (16 - count)) & 0xFFFF);
        for (int32_t j = 0; j <= last; ++j)
          _mm512_mask_storeu_epi32(p + j * minorAdvance - 15, liveR & _mm512_cmpeq_epi32_mask(kr, _mm512_set1_epi32(j)),
                                   colour);
      }
    } else {
      const __m512i index = _mm512_add_epi32(laneMajor, _mm512_mullo_epi32(k, minorV));
      _mm512_mask_i32scatter_epi32(p, live, index, colour, 4);
    }
    int64_t wraps = chunkWraps;
    e += chunkLeft;
    if (e >= den) {
      e -= den;
      ++wraps;
    }
    p += 16 * majorAdvance + wraps * minorAdvance;
    count -= 16;
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

void StoreRow(uint32_t* p, int32_t n, uint32_t value) {
#if GDI_X86
  if (kHasAvx2) return StoreRowAvx2(p, n, value);
#endif
  std::fill_n(p, n, value);
}

void CopyRow(uint32_t* d, const uint32_t* s, int32_t n) {
#if GDI_X86
  if (kHasAvx512) return CombineRowAvx512<RowOp::Copy>(d, s, n);
  if (kHasAvx2) return CopyRowAvx2(d, s, n);
#endif
  std::memcpy(d, s, static_cast<size_t>(n) * sizeof(uint32_t));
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

// One row of a pattern fill: `a` and `v` are the row's eight cells turned to start at the
// row's first pixel, applied eight pixels at a time.
void FillPatternRow(uint32_t* p, int32_t n, const uint32_t* a, const uint32_t* v, bool copy) {
  int32_t i = 0;
  if (copy) {
#if GDI_X86
    if (kHasAvx2) return StorePatternRowAvx2(p, n, v);
#endif
    for (; i + 8 <= n; i += 8)
      for (int32_t j = 0; j < 8; ++j) p[i + j] = v[j];
    for (int32_t j = 0; i < n; ++i, ++j) p[i] = v[j];
  } else {
    for (; i + 8 <= n; i += 8)
      for (int32_t j = 0; j < 8; ++j) p[i + j] = (p[i + j] & a[j]) ^ v[j];
    for (int32_t j = 0; i < n; ++i, ++j) p[i] = (p[i] & a[j]) ^ v[j];
  }
}

// The pattern's rows turned so that cell 0 of each falls on surface column x.
struct TurnedPattern {
  uint32_t a[8][8], v[8][8];
  TurnedPattern(const PatternMasks& m, int32_t x) {
    for (int32_t r = 0; r < 8; ++r)
      for (int32_t j = 0; j < 8; ++j) {
        a[r][j] = m.andMask[static_cast<size_t>(r * 8 + ((x + j) & 7))];
        v[r][j] = m.xorMask[static_cast<size_t>(r * 8 + ((x + j) & 7))];
      }
  }
};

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
    case 0xCC: CopyRow(d, s, n); return;
#if GDI_X86
    // clang-format off
    case 0xEE: if (kHasAvx512) return CombineRowAvx512<RowOp::Or>(d, s, n); break;
    case 0x88: if (kHasAvx512) return CombineRowAvx512<RowOp::And>(d, s, n); break;
    case 0x66: if (kHasAvx512) return CombineRowAvx512<RowOp::Xor>(d, s, n); break;
      // clang-format on
#endif
    default: break;
  }
  switch (rop) {
    // clang-format off
    case 0xEE: for (int32_t i = 0; i < n; ++i) d[i] |= s[i]; return;
    case 0x88: for (int32_t i = 0; i < n; ++i) d[i] &= s[i]; return;
    case 0x66: for (int32_t i = 0; i < n; ++i) d[i] ^= s[i]; return;
    case 0x33: for (int32_t i = 0; i < n; ++i) d[i] = ~s[i] & kPixelMask; return;
    default: for (int32_t i = 0; i < n; ++i) d[i] = t.apply(s[i], d[i]); return;
      // clang-format on
  }
}

}  // namespace

void FillSpan(pixels::Surface& s, int32_t y, int32_t x0, int32_t x1, SolidMasks m) {
  if (x1 > x0) FillRow(s.Row(y) + x0, x1 - x0, m);
}

void FillRect(pixels::Surface& s, const Rect& r, SolidMasks m) {
  if (r.IsEmpty() || m.is_nop()) return;
  for (int32_t y = r.top; y < r.bottom; ++y) FillRow(s.Row(y) + r.left, r.Width(), m);
}

void FillSpan(pixels::Surface& s, int32_t y, int32_t x0, int32_t x1, const PatternMasks& m) {
  if (x1 <= x0 || m.nop) return;
  uint32_t a[8], v[8];
  const size_t row = static_cast<size_t>(y & 7) * 8;
  for (int32_t j = 0; j < 8; ++j) {
    a[j] = m.andMask[row + ((x0 + j) & 7)];
    v[j] = m.xorMask[row + ((x0 + j) & 7)];
  }
  FillPatternRow(s.Row(y) + x0, x1 - x0, a, v, m.copy);
}

void FillRect(pixels::Surface& s, const Rect& r, const PatternMasks& m) {
  if (r.IsEmpty() || m.nop) return;
  const TurnedPattern t(m, r.left);
  for (int32_t y = r.top; y < r.bottom; ++y)
    FillPatternRow(s.Row(y) + r.left, r.Width(), t.a[y & 7], t.v[y & 7], m.copy);
}

namespace {

// The row-by-row blit: with `cells`, each pixel takes the terms of its pattern cell.
void BlitRows(pixels::Surface& dst, const Rect& r, const BlitSource& src, uint8_t rop, const SourceTerms& terms,
              const std::array<SourceTerms, 64>* cells) {
  const int32_t w = r.Width();
  const pixels::Surface& s = *src.surface;
  // A copy within one surface whose rectangles overlap reads a snapshot of the source.
  const bool overlap =
      &s == &dst &&
      !Rect{src.origin.x, src.origin.y, src.origin.x + w, src.origin.y + r.Height()}.Intersected(r).IsEmpty();
  std::vector<uint32_t> snapshot;
  if (overlap) {
    snapshot.resize(static_cast<size_t>(w) * r.Height());
    for (int32_t y = 0; y < r.Height(); ++y)
      std::memcpy(&snapshot[static_cast<size_t>(y) * w], s.Row(src.origin.y + y) + src.origin.x, w * sizeof(uint32_t));
  }
  std::vector<uint32_t> converted(src.convert == SourceConvert::None ? 0 : static_cast<size_t>(w));
  for (int32_t y = 0; y < r.Height(); ++y) {
    const uint32_t* in = overlap ? &snapshot[static_cast<size_t>(y) * w] : s.Row(src.origin.y + y) + src.origin.x;
    if (src.convert != SourceConvert::None) {
      ConvertRow(in, w, src, converted.data());
      in = converted.data();
    }
    if (cells) {
      // A patterned brush: the row's eight cells' terms, picked by surface column.
      const SourceTerms* row = &(*cells)[static_cast<size_t>((r.top + y) & 7) * 8];
      uint32_t* d = dst.Row(r.top + y) + r.left;
      for (int32_t i = 0; i < w; ++i) d[i] = row[(r.left + i) & 7].apply(in[i], d[i]);
    } else {
      CombineRow(dst.Row(r.top + y) + r.left, in, w, rop, terms);
    }
  }
}

}  // namespace

void BlitRect(pixels::Surface& dst, const Rect& r, const BlitSource& src, uint8_t rop, uint32_t pattern) {
  if (r.IsEmpty()) return;
  if (!Rop3UsesSource(rop)) {
    FillRect(dst, r, Rop3PatternMasks(rop, pattern));
    return;
  }
  const int32_t w = r.Width();
  const pixels::Surface& s = *src.surface;
  if (rop == 0xCC && src.convert == SourceConvert::None && &s != &dst) {
    // The common copy, without a per-row dispatch.
    const size_t srcStride = static_cast<size_t>(s.width), dstStride = static_cast<size_t>(dst.width);
    const uint32_t* in = s.Row(src.origin.y) + src.origin.x;
    uint32_t* out = dst.Row(r.top) + r.left;
    for (int32_t y = 0; y < r.Height(); ++y, in += srcStride, out += dstStride) CopyRow(out, in, w);
    return;
  }
  const bool fast = rop == 0xCC || rop == 0xEE || rop == 0x88 || rop == 0x66 || rop == 0x33;
  BlitRows(dst, r, src, rop, fast ? SourceTerms{} : Rop3SourceTerms(rop, pattern), nullptr);
}

void BlitRect(pixels::Surface& dst, const Rect& r, const BlitSource& src, uint8_t rop, const PatternCells& pattern) {
  if (r.IsEmpty()) return;
  if (!Rop3UsesPattern(rop)) return BlitRect(dst, r, src, rop, pattern[0]);
  if (!Rop3UsesSource(rop)) return FillRect(dst, r, Rop3PatternMasks(rop, pattern));
  std::array<SourceTerms, 64> cells;
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = Rop3SourceTerms(rop, pattern[i]);
  BlitRows(dst, r, src, rop, SourceTerms{}, &cells);
}

void FillPixels(pixels::Surface& dst, const Rect& r, uint32_t pixel) { FillRect(dst, r, SolidMasks{0, pixel}); }

void CopyPixels(pixels::Surface& dst, const Rect& r, const pixels::Surface& src, Point from) {
  BlitRect(dst, r, BlitSource{&src, from}, 0xCC, 0);
}

namespace {

constexpr int64_t FloorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr int64_t CeilDivide(int64_t a, int64_t b) { return -FloorDivide(-a, b); }

// Writes `count` pixels from `p`: each step moves `majorAdvance` pixels, and `minorAdvance`
// more whenever the error term `e`, growing by `delta`, reaches `den`. The choice is made by
// conditional moves, not a branch, so a line costs the same whatever its slope.
template <bool kCopy>
void StepLine(uint32_t* p, int64_t count, intptr_t majorAdvance, intptr_t minorAdvance, int64_t e, int64_t delta,
              int64_t den, SolidMasks m) {
  const intptr_t diagonal = majorAdvance + minorAdvance;
  // e + delta reaches den exactly when e reaches den - delta: the test reads e before the
  // addition, so both successors are formed alongside it and one is picked.
  const int64_t threshold = den - delta, wrap = delta - den;
  for (int64_t i = 0; i < count; ++i) {
    if constexpr (kCopy) {
      *p = m.xorMask;
    } else {
      *p = m.apply(*p);
    }
#if GDI_X86
    // The compiler turns the choice into a branch, which a line's steps defeat.
    int64_t stay = e + delta;
    const int64_t wrapped = e + wrap;
    uint32_t* next = p + majorAdvance;
    uint32_t* const across = p + diagonal;
    asm("cmp %[threshold], %[e]\n\tcmovge %[wrapped], %[stay]\n\tcmovge %[across], %[next]"
        : [stay] "+r"(stay), [next] "+r"(next)
        : [e] "r"(e), [threshold] "r"(threshold), [wrapped] "r"(wrapped), [across] "r"(across)
        : "cc");
    e = stay;
    p = next;
#else
    const bool minorStep = e >= threshold;
    e += minorStep ? wrap : delta;
    p += minorStep ? diagonal : majorAdvance;
#endif
  }
}

}  // namespace

// The minor coordinate after t major steps is minorStart + floor((2 t d + n - 1) / 2n): it
// changes monotonically with t, so the steps whose pixels lie inside the clip form one range,
// found from the major bounds and the minor bounds, and only those are walked.
void FillLine(pixels::Surface& s, Point a, Point b, bool includeEnd, const Rect& clip, SolidMasks m) {
  if (clip.IsEmpty() || m.is_nop()) return;
  const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t n = std::max(adx, ady);
  if (n == 0) {
    if (includeEnd && clip.Contains(a)) FillPixel(s, a.x, a.y, m);
    return;
  }
  const bool xMajor = adx >= ady;
  const int64_t d = xMajor ? dy : dx;
  const int64_t majorStart = xMajor ? a.x : a.y, minorStart = xMajor ? a.y : a.x;
  const int32_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int64_t majorLo = xMajor ? clip.left : clip.top, majorHi = xMajor ? clip.right : clip.bottom;
  const int64_t minorLo = (xMajor ? clip.top : clip.left) - minorStart;
  const int64_t minorHi = (xMajor ? clip.bottom : clip.right) - minorStart;
  const int64_t den = 2 * n;
  int64_t t0 = 0, t1 = n + (includeEnd ? 1 : 0);
  if (majorStep > 0) {
    t0 = std::max(t0, majorLo - majorStart);
    t1 = std::min(t1, majorHi - majorStart);
  } else {
    t0 = std::max(t0, majorStart - majorHi + 1);
    t1 = std::min(t1, majorStart - majorLo + 1);
  }
  // floor((2 t d + n - 1) / den) >= k exactly when 2 t d >= den k - n + 1.
  if (d > 0) {
    t0 = std::max(t0, CeilDivide(den * minorLo - n + 1, 2 * d));
    t1 = std::min(t1, CeilDivide(den * minorHi - n + 1, 2 * d));
  } else if (d < 0) {
    // Here the minor coordinate falls: it is below minorHi from the first t with
    // 2 t d < den minorHi - n + 1, and at least minorLo up to the last with 2 t d >= den minorLo - n + 1.
    t0 = std::max(t0, FloorDivide(den * minorHi - n + 1, 2 * d) + 1);
    t1 = std::min(t1, FloorDivide(den * minorLo - n + 1, 2 * d) + 1);
  } else if (minorLo > 0 || minorHi <= 0) {
    return;
  }
  if (t0 >= t1) return;
  const int64_t value = 2 * t0 * d + n - 1;
  const int64_t q = FloorDivide(value, den), r = value - q * den;
  const int64_t major = majorStart + majorStep * t0, minor = minorStart + q;
  const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
  uint32_t* p = s.Row(static_cast<int32_t>(y)) + x;
  const intptr_t stride = s.width;
  const intptr_t majorAdvance = xMajor ? majorStep : majorStep * stride;
  // A falling minor coordinate counts its error the other way round, e = den - 1 - r, so
  // that one comparison serves both.
  const intptr_t minorAdvance = (xMajor ? stride : 1) * (d < 0 ? -1 : 1);
  const int64_t e = d < 0 ? den - 1 - r : r, delta = d < 0 ? -2 * d : 2 * d;
#if GDI_X86
  if (m.is_copy() && kHasAvx512 && n <= 16384 && t1 - t0 >= 16)
    return StepLineAvx512(p, t1 - t0, majorAdvance, minorAdvance, e, delta, den, m.xorMask);
#endif
  if (m.is_copy()) StepLine<true>(p, t1 - t0, majorAdvance, minorAdvance, e, delta, den, m);
  else StepLine<false>(p, t1 - t0, majorAdvance, minorAdvance, e, delta, den, m);
}

}  // namespace gdi
