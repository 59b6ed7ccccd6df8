/*
 * Finds the global blocks that hold USER's menu and string heaps by looking at their contents. One
 * walk over the global heap collects candidate blocks, a second pass reads their local heap items
 * until both heaps are known, and the result goes into heapLocation. The string heap is recognised
 * by the monitor's own menu text, so that item must exist before the search runs.
 */
#include "monitor/resources.h"
#include "monitor/startup_facts.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/module.h"
#include "platform/kernel/selector.h"
#include "platform/toolhelp/toolhelp.h"
#include "platform/user/user.h"

HeapLocation heapLocation{};

namespace {

char LowerAtoZ(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The zero-terminated text at `p` equals `text`, letters a..z compared ignoring case. The
// segment's bytes are read one at a time, so a text that runs out of its segment ends there.
bool TextMatches(FarPtr p, const char* text) {
  // The terminator is compared too, so a longer text with the same beginning does not match.
  for (;; p = p + 1, ++text) {
    BYTE b = 0;
    if (!p.Read(&b, 1)) return false;
    if (LowerAtoZ(static_cast<char>(b)) != LowerAtoZ(*text)) return false;
    if (*text == '\0') return true;
  }
}

}  // namespace

void LocateHeaps() {
  HeapLocation& loc = heapLocation;

  SYSHEAPINFO heaps{};
  heaps.dwSize = 12;
  SystemHeapInfo(&heaps);
  // Handle of USER's default data segment, which the second pass leaves out.
  HGLOBAL userDataSegment = static_cast<HGLOBAL>(heaps.hUserSegment - 1);

  HMODULE user = GetModuleHandle("USER");

  GLOBALINFO info{};
  info.dwSize = 10;
  GlobalInfo(&info);

  GLOBALENTRY candidates[5];
  int16_t candidateCount = 0;
  GLOBALENTRY entry{};
  entry.dwSize = 36;
  GlobalFirst(&entry, GLOBAL_ALL);
  // GlobalFirst took one entry, so wcItems - 1 steps remain; the limit of five keeps candidates
  // within its array.
  for (int32_t i = 1; i < info.wcItems && candidateCount < 5; ++i) {
    if (GlobalNext(&entry, GLOBAL_ALL) && entry.hOwner == user && entry.wHeapPresent != 0) {
      candidates[candidateCount++] = entry;
    }
  }

  loc.menuHeap = 0;
  loc.stringHeap = 0;
  for (int16_t c = 0; c < candidateCount; ++c) {
    const GLOBALENTRY& block = candidates[c];
    if (GlobalLock(block.hBlock) != nullptr) {
      if (block.hBlock != userDataSegment && block.wType == GT_UNKNOWN) {
        LOCALENTRY item{};
        item.dwSize = 22;
        for (BOOL more = LocalFirst(&item, block.hBlock); more; more = LocalNext(&item)) {
          WORD address = item.wAddress;
          // Under debug Windows the contents start four bytes further on: an item at 0x0100 is
          // read from 0x0104, its menu word from 0x0108.
          if (debugWindows != 0) address = static_cast<WORD>(address + 4);
          FarPtr p = MAKELP(block.hBlock, address);
          // The word is stored low byte first, 0x4D then 0x55. The first item that matches either
          // test decides the whole block, and the break still reaches GlobalUnlock.
          if ((p + 4).Word() == 0x554D) {
            loc.menuHeap = block.hBlock;
            break;
          }
          if (TextMatches(p, kAboutItemText)) {
            loc.stringHeap = block.hBlock;
            break;
          }
        }
      }
      GlobalUnlock(block.hBlock);
    }
    if (loc.menuHeap != 0 && loc.stringHeap != 0) break;
  }

  if (loc.menuHeap == 0 && loc.stringHeap == 0) {
    MessageBox(0, "Could not find Win 3.1 Heaps!", "Error", MB_ICONHAND);
    loc.heapsAvailable = false;
  } else {
    if (loc.menuHeap == 0) MessageBox(0, "Could not find Menu Heap!", "Error", MB_ICONHAND);
    if (loc.stringHeap == 0) MessageBox(0, "Could not find String Heap!", "Error", MB_ICONHAND);
    // One heap is enough for this flag, so either handle may still be 0.
    loc.heapsAvailable = true;
  }
}
