// Far pointers: (selector, offset) pairs into the session's descriptor table.
//
// An offset is 16 bits and wraps inside its segment, as in the processor's 16-bit modes: the
// byte after offset FFFFh is offset 0. Reads and writes check each byte against the segment's
// limit; a bogus selector or an offset past the limit makes them fail (false / 0) instead of
// faulting. The low two bits of a selector (its privilege level) are ignored, so a moveable
// block's handle and its selector address the same segment.
//
//   FarPtr p = MAKELP(romSelector, 0xFFF5);
//   char date[8];  p.Read(date, 8);
//   WORD w = MAKELP(hModule | 1, 0x0C).Word();
#pragma once

#include <cstddef>

#include "platform/kernel/win16.h"

struct FarPtr {
  WORD offset = 0;
  WORD selector = 0;

  constexpr FarPtr() = default;
  constexpr FarPtr(WORD sel, WORD off) : offset(off), selector(sel) {}

  // Pointer arithmetic stays inside the segment.
  constexpr FarPtr operator+(int32_t delta) const {
    return FarPtr(selector, static_cast<WORD>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(delta)));
  }
  constexpr FarPtr operator-(int32_t delta) const { return *this + (-delta); }
  constexpr DWORD Value() const { return MAKELONG(offset, selector); }
  friend constexpr bool operator==(const FarPtr&, const FarPtr&) = default;

  // Copies `n` bytes out of (or into) the segment; false when any byte is out of reach.
  bool Read(void* dst, size_t n) const;
  bool Write(const void* src, size_t n) const;
  // 0 when out of reach (use Read to tell a zero from a fault).
  BYTE Byte() const;
  WORD Word() const;
  DWORD Dword() const;
  // Process pointer to the addressed byte, null when out of reach. Valid while the segment's
  // block stays where it is (locked or fixed); it does not wrap.
  void* Linear() const;
};

constexpr FarPtr MAKELP(WORD selector, WORD offset) { return FarPtr(selector, offset); }
constexpr WORD SELECTOROF(FarPtr p) { return p.selector; }
constexpr WORD OFFSETOF(FarPtr p) { return p.offset; }

// Linear base (offset in the session) and limit of a selector; 0 for a bogus selector.
DWORD GetSelectorBase(UINT selector);
DWORD GetSelectorLimit(UINT selector);
