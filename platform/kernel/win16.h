// Base types of the layer's Windows 3.1 surface. Handles are 16-bit, as the programs'
// records and the session's heaps store them.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using BOOL = int16_t;
using UINT = uint16_t;
using LONG = int32_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = uint32_t;
using ATOM = uint16_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

using HANDLE = uint16_t;
using HGLOBAL = uint16_t;
using HLOCAL = uint16_t;
using HINSTANCE = uint16_t;
using HMODULE = uint16_t;
using HTASK = uint16_t;
using HWND = uint16_t;
using HDC = uint16_t;
using HGDIOBJ = uint16_t;
using HPEN = uint16_t;
using HBRUSH = uint16_t;
using HFONT = uint16_t;
using HBITMAP = uint16_t;
using HRGN = uint16_t;
using HMENU = uint16_t;
using HCURSOR = uint16_t;
using HICON = uint16_t;

// BOOL is a 16-bit integer, not bool, so any nonzero value counts as true in a condition, while
// comparing with TRUE matches 1 alone.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
// Handles are plain 16-bit integers, so nullptr cannot stand for an empty one.
inline constexpr uint16_t NULL_HANDLE = 0;

// Four signed 16-bit fields, 8 bytes in all; coordinates run from -32768 to 32767. Equality
// compares every field.
struct RECT {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};

struct POINT {
  int16_t x;
  int16_t y;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};

constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFFu); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>(v >> 16); }
constexpr BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFFu); }
constexpr BYTE HIBYTE(WORD v) { return static_cast<BYTE>(v >> 8); }
// Both halves are widened to unsigned 32 bits first, so a high word of 0x8000 or more lands in bit
// 31 without passing through a signed int. MAKELONG(0x0A03, 0x0616) is 0x06160A03, and LOWORD and
// HIWORD take it apart again.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
// Red is the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211. The top byte stays 0, and the
// getters below ignore it.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
