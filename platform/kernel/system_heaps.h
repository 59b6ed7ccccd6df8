// The system's own heaps, made when the session is created: USER's default heap (a record per
// window) and GDI's (a record per pen, brush, font, bitmap and DC), each the default data
// segment of its module; on Windows 3.10 also USER's menu heap and string heap, separate
// USER-owned global blocks. All are 64 KB; a full heap makes allocation fail.
//
//   HLOCAL rec = kernel::LocalAllocOn(kernel::SystemHeaps().gdi, LMEM_ZEROINIT, sizeof(Pen), LT_GDI_PEN);
#pragma once

#include "platform/kernel/win16.h"

namespace kernel {

class Session;

struct SystemHeapSelectors {
  WORD user = 0;    // USER's default data segment
  WORD gdi = 0;     // GDI's default data segment (a fixed block: its handle is its selector)
  WORD menu = 0;    // 0 unless Windows 3.10
  WORD string = 0;  // 0 unless Windows 3.10
};

// Selectors of the current session's system heaps (all 0 when no session is attached).
SystemHeapSelectors SystemHeaps();

// Every menu record carries this word at offset 4 ("MU").
inline constexpr WORD kMenuSignature = 0x554D;

// A menu record of `bytes` (at least 6) in the menu heap, zero-filled but for the signature
// at offset 4. 0 when the heap is full or the session has no menu heap.
HLOCAL NewMenuRecord(UINT bytes);
// A menu item text in the string heap, stored as written with its terminating zero.
HLOCAL NewMenuText(LPCSTR text);

namespace detail {
// Makes the firmware windows, KERNEL, USER, GDI and their heaps (lock held, fresh session).
bool CreateSystemObjects(Session& s);
}  // namespace detail

}  // namespace kernel
