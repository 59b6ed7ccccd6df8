// Local heaps: heaps of at most 64 KB inside one global block (a segment).
//
// The Windows calls work on the heap of the current data segment, as in Win16: a program's is
// its instance's, and a ScopedDS switches it for a stretch of code (USER and GDI use it to work
// on their own heaps). The *On forms name the segment directly. A handle is the offset of the
// item's data in the segment; items never move, so the pointer LocalLock gives stays valid
// until the item is freed. A full heap makes LocalAlloc return 0.
//
//   kernel::ScopedDS ds(kernel::SystemHeaps().gdi);
//   HLOCAL pen = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(PenRecord));
#pragma once

#include "platform/kernel/win16.h"

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_NOCOMPACT = 0x0010;
inline constexpr UINT LMEM_NODISCARD = 0x0020;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LMEM_MODIFY = 0x0080;
inline constexpr UINT LMEM_DISCARDABLE = 0x0F00;
inline constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// Makes the whole of the global block `segment` a local heap (start and end are ignored: the
// heap always spans the block, at most 64 KB). FALSE for a bogus or too small block.
BOOL LocalInit(UINT segment, UINT start, UINT end);

// On the current data segment's heap.
HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalFree(HLOCAL mem);  // 0 on success, the handle on failure
// Resizes an item in place when the room after it allows, else moves it (contents kept) and
// returns its new handle; 0 when there is no room (the item is kept).
HLOCAL LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags);
void* LocalLock(HLOCAL mem);   // null for a bogus handle
BOOL LocalUnlock(HLOCAL mem);  // TRUE while still locked
UINT LocalSize(HLOCAL mem);    // bytes of the item, 0 for a bogus handle

namespace kernel {

// The data segment the local-heap calls use in this thread.
WORD CurrentDS();

class ScopedDS {
 public:
  explicit ScopedDS(WORD segment);
  ~ScopedDS();
  ScopedDS(const ScopedDS&) = delete;
  ScopedDS& operator=(const ScopedDS&) = delete;

 private:
  WORD saved_;
};

// The same calls on a named segment. `type` is what ToolHelp reports as the item's wType
// (LT_GDI_PEN and so on; 0 = LT_NORMAL).
HLOCAL LocalAllocOn(WORD segment, UINT flags, UINT bytes, BYTE type = 0);
// Items belong to the task that allocates them and go when it ends. This one belongs to no
// task: for records the system keeps for every program (stock objects, the desktop window).
HLOCAL LocalAllocSystem(WORD segment, UINT flags, UINT bytes, BYTE type = 0);
HLOCAL LocalFreeOn(WORD segment, HLOCAL mem);
HLOCAL LocalReAllocOn(WORD segment, HLOCAL mem, UINT bytes, UINT flags);
void* LocalLockOn(WORD segment, HLOCAL mem);
BOOL LocalUnlockOn(WORD segment, HLOCAL mem);
UINT LocalSizeOn(WORD segment, HLOCAL mem);
// Free bytes of the heap, 0 for a segment without a heap.
UINT LocalCountFree(WORD segment);
// Live items of the heap.
UINT LocalItemCount(WORD segment);

}  // namespace kernel
