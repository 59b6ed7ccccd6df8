// The global heap: blocks of the session's arena with 16-bit handles and selectors.
//
// A fixed block's handle is its selector; a moveable block's handle is its selector - 1, as on
// Windows 3.1 in protected mode. Every call takes either form. GlobalLock gives a pointer into
// this process's mapping of the arena; it stays valid while the block is locked (fixed blocks
// never move). Bogus handles make the calls fail, as the return values below say.
#pragma once

#include "platform/kernel/win16.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_NOCOMPACT = 0x0010;
inline constexpr UINT GMEM_NODISCARD = 0x0020;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GMEM_DISCARDABLE = 0x0100;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// 0 when the arena has no room (or no descriptor is left, or bytes is 0).
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Grows or shrinks a block; it moves only if moveable and unlocked. 0 on failure (block kept).
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
// 0 on success, the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL mem);
// Null for a bogus handle.
LPVOID GlobalLock(HGLOBAL mem);
// TRUE while the block is still locked.
BOOL GlobalUnlock(HGLOBAL mem);
// Bytes of the block (rounded up to 32), 0 for a bogus handle.
DWORD GlobalSize(HGLOBAL mem);
// Handle in the low word, selector in the high word; 0 for a bogus selector.
DWORD GlobalHandle(UINT selector);
// Moves unlocked moveable blocks together; returns the largest free block in bytes.
DWORD GlobalCompact(DWORD minFree);
// Free bytes of the arena.
DWORD GetFreeSpace(UINT flags);
