/*
 * Counts GDI's heap items and finds which programs came or went between two samples.
 * StartAccounting takes the first lists; each AccountingStep then moves currentTasks to
 * previousTasks, walks the kernel's module list anew, counts the heaps and compares the two lists
 * in both directions. All results stay in the four globals below, and a part is copied into the
 * caller's figures.
 */
#include "monitor/accounting.h"

#include <cstring>

#include "kit/program_instance.h"
#include "monitor/startup_facts.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/module.h"
#include "platform/kernel/selector.h"
#include "platform/kernel/version.h"
#include "platform/toolhelp/toolhelp.h"

TaskList currentTasks{};
TaskList previousTasks{};
TaskChanges taskChanges{};
GdiHeapCounts gdiHeapCounts{};

namespace {

constexpr WORD kNeSignature = 0x454E;  // "NE"
constexpr int16_t kMaxHeapItems = 1000;

// The module name from the resident-name table, at most 8 characters, zero-filled to 9 bytes.
void ReadModuleName(HGLOBAL module, char name[9]) {
  // The zero fill ends names of eight characters, and leaves the name empty when the lock fails.
  std::memset(name, 0, 9);
  const auto* base = static_cast<const BYTE*>(GlobalLock(module));
  if (!base) return;
  // Offset 0x26 of an NE header holds the place of the resident-name table, low byte first; the
  // table's first entry, a length byte and its text, is the module name.
  WORD table = static_cast<WORD>(base[0x26] | (base[0x27] << 8));
  BYTE length = base[table];
  std::memcpy(name, base + table + 1, length < 8 ? length : 8);
  GlobalUnlock(module);
}

// Each copy goes into the first empty entry, so the list must be cleared before a new comparison.
void AddChange(char (&list)[kMaxTaskChanges][9], const char* name, int32_t copies) {
  for (int32_t c = 0; c < copies; ++c) {
    int16_t i = 0;
    while (i < kMaxTaskChanges && list[i][0] != '\0') ++i;
    if (i == kMaxTaskChanges) return;  // further copies are dropped
    std::memcpy(list[i], name, 9);
  }
}

int16_t FindTask(const TaskList& list, const char* name) {
  for (int16_t i = 0; i < list.n && i < kMaxTaskEntries; ++i) {
    if (std::strncmp(list.name[i], name, 9) == 0) return i;
  }
  return -1;
}

// Walks `from` against `against`: each entry adds its gain over the other list's entry, or all
// its instances when the other list lacks it.
void DiffOneWay(const TaskList& from, const TaskList& against, char (&out)[kMaxTaskChanges][9]) {
  // Entry 0 is looked at even in an empty list; its empty name and count 0 add nothing.
  int16_t n = from.n > 0 ? from.n : 1;
  for (int16_t i = 0; i < n && i < kMaxTaskEntries; ++i) {
    int16_t j = FindTask(against, from.name[i]);
    // From 1 instance to 3 gives two copies; a fall gives a negative number, which the pass in the
    // other direction reports.
    int32_t copies = j >= 0 ? from.count[i] - against.count[j] : from.count[i];
    if (copies > 0) AddChange(out, from.name[i], copies);
  }
}

void CountHeap(int16_t j, HGLOBAL h) {
  GdiHeapCounts& g = gdiHeapCounts;
  // Forces the two low bits to 01, so 0x1236 becomes 0x1235.
  g.selector[j] = static_cast<WORD>((h & ~3u) | 1u);
  g.count[j] = 0;
  LOCALENTRY item{};
  item.dwSize = 22;
  for (BOOL more = LocalFirst(&item, g.selector[j]); more; more = LocalNext(&item)) {
    if (++g.count[j] >= kMaxHeapItems) break;
  }
}

}  // namespace

void BuildTaskList() {
  TaskList& t = currentTasks;
  WORD raw = LOWORD(GetVersion());
  // GetVersion has the major number in the low byte; swapped, versions compare as numbers, 3.10
  // being 0x030A.
  const int32_t version = LOBYTE(raw) * 256 + HIBYTE(raw);
  HGLOBAL m = HIWORD(GetModuleHandle(MAKELP(0, ProgramInstance())));
  int16_t i = 0;
  // A corrupt list that loops back on itself ends at the number of selectors there are.
  for (int32_t guard = 0; m != 0 && i < kMaxTaskEntries && guard < 8192; ++guard) {
    if (MAKELP(m, 0).Word() != kNeSignature) break;
    WORD s = m;
    // The header is read through a selector made from the handle: 3.10 sets bit 0, while earlier
    // versions take one less when bit 1 is set, 0x0126 giving 0x0125.
    if (version == 0x030A) {
      s = static_cast<WORD>(m | 1);
    } else if (version < 0x030A && (m & 2) != 0) {
      s = static_cast<WORD>(m - 1);
    }
    // Bit 0x8000 of the flags marks a library, which is passed over.
    if ((MAKELP(s, 0x0C).Word() & 0x8000) == 0) {
      ReadModuleName(m, t.name[i]);
      t.count[i] = static_cast<int16_t>(MAKELP(s, 2).Word());
      ++i;
    }
    m = MAKELP(m, 6).Word();
  }
  t.n = i;
  // Clears what a longer earlier list left behind.
  for (; i < kMaxTaskEntries; ++i) {
    std::memset(t.name[i], 0, 9);
    t.count[i] = 0;
  }
}

void CountGdiObjects() {
  GdiHeapCounts& g = gdiHeapCounts;
  HMODULE gdi = GetModuleHandle("GDI");
  g.further = 0;
  SYSHEAPINFO heaps{};
  heaps.dwSize = 12;
  SystemHeapInfo(&heaps);
  CountHeap(0, heaps.hGDISegment);

  GLOBALENTRY block{};
  block.dwSize = 36;
  for (BOOL more = GlobalFirst(&block, GLOBAL_ALL); more; more = GlobalNext(&block, GLOBAL_ALL)) {
    if (block.hOwner != gdi || block.hBlock == heaps.hGDISegment) continue;
    LOCALENTRY probe{};
    probe.dwSize = 22;
    // A block of GDI's without a local heap fails here and is not counted.
    if (!LocalFirst(&probe, block.hBlock)) continue;
    // The arrays end at index 4, so a fifth heap only raises `further` to 5 and stops the walk.
    if (++g.further > 4) break;
    CountHeap(g.further, block.hBlock);
  }
}

void DiffTaskLists() {
  DiffOneWay(currentTasks, previousTasks, taskChanges.started);
  DiffOneWay(previousTasks, currentTasks, taskChanges.ended);
}

int16_t GdiItemCount() {
  const GdiHeapCounts& g = gdiHeapCounts;
  return static_cast<int16_t>(g.count[0] + g.count[1] + g.count[2]);
}

void StartAccounting() {
  BuildTaskList();
  CountGdiObjects();
}

void AccountingStep(AccountingFigures* results) {
  // Must come before BuildTaskList, which overwrites currentTasks in place.
  previousTasks = currentTasks;
  BuildTaskList();
  CountGdiObjects();
  taskChanges = TaskChanges{};
  DiffTaskLists();
  if (!results) return;
  results->gdiItemCount = GdiItemCount();
  std::memcpy(results->firstStarted, taskChanges.started[0], 9);
  std::memcpy(results->firstEnded, taskChanges.ended[0], 9);
}
