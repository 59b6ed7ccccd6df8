/*
 * The figures behind the gauges are computed here: free and used amounts, a used percentage and a
 * graph level, all put into the shared resourceSample. MeasureResources takes system memory first,
 * then the GDI and USER default heaps, then the menu and string heaps where those were located.
 * Each reading is reduced to a free amount and a total, and SetShares derives the rest. Figures
 * that cannot be measured this time keep their former values.
 */
#include "monitor/resources.h"
#include "monitor/startup_facts.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/module.h"
#include "platform/toolhelp/toolhelp.h"

ResourceSample resourceSample{};

// Both amounts must be in one unit. With 16384 free of 65536, percentUsed is 100 - 25 = 75 and
// graphLevel is 200 - 50 = 150.
void SetShares(ResourceFigures& figures, int32_t freeAmount, int32_t total) {
  figures.freeAmount = freeAmount;
  figures.usedAmount = total - freeAmount;
  // A total of 0 (no memory figures at all) would divide by zero: show the resource as free.
  figures.percentUsed = arith16::Low16(100 - arith16::Div32(freeAmount * 100, total, 100));
  figures.graphLevel = arith16::Low16(200 - arith16::Div32(freeAmount * 200, total, 200));
}

bool MenuAndStringRows() { return windows31 && heapLocation.heapsAvailable; }

namespace {

void MeasureDefaultHeap(ResourceFigures& figures, LPCSTR moduleName) {
  DWORD spaces = GetHeapSpaces(GetModuleHandle(moduleName));
  int32_t freeBytes = static_cast<int32_t>(LOWORD(spaces));
  // A full 64 KB heap does not fit in a word, so a high word of 0 stands for 65536.
  int32_t total = HIWORD(spaces) == 0 ? 65536 : static_cast<int32_t>(HIWORD(spaces));
  SetShares(figures, freeBytes, total);
}

}  // namespace

void MeasureResources() {
  ResourceSample& s = resourceSample;

  int32_t systemFree = static_cast<int32_t>(GetFreeSpace(0) >> 10);
  SetShares(s[ResourceKind::System], systemFree, memoryTotals.totalK);

  MeasureDefaultHeap(s[ResourceKind::Gdi], "GDI");
  MeasureDefaultHeap(s[ResourceKind::User], "USER");

  if (windows31 && heapLocation.heapsAvailable) {
    FARPROC localCountFree = GetProcAddress(GetModuleHandle("KERNEL"), "LOCALCOUNTFREE");
    if (localCountFree == 0) return;
    const HGLOBAL heaps[2] = {heapLocation.menuHeap, heapLocation.stringHeap};
    const ResourceKind kinds[2] = {ResourceKind::Menu, ResourceKind::String};
    for (int16_t h = 0; h < 2; ++h) {
      if (heaps[h] == 0) continue;
      GLOBALENTRY entry{};
      entry.dwSize = 36;
      // A heap USER has freed since it was found has no size to measure; keep its old figures.
      if (!GlobalEntryHandle(&entry, heaps[h])) continue;
      WORD count = LOWORD(kernel::CallFarProcWithDS(localCountFree, heaps[h]));
      // Space the heap has not yet grown into counts as free: a block of 20480 with 4096 free
      // inside gives 65536 - 20480 + 4096 = 49152.
      int32_t freeBytes = 65536 - static_cast<int32_t>(entry.dwBlockSize) + static_cast<int32_t>(count);
      SetShares(s[kinds[h]], freeBytes, 65536);
    }
  }
}
