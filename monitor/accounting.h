// Resource accounting: at each sample the items in GDI's local heaps are counted, and the
// session's application modules are compared, module by module, with the previous sample's, to
// find the programs started and ended in between.
#pragma once

#include "monitor/sampling.h"
#include "platform/kernel/win16.h"

inline constexpr int16_t kMaxTaskEntries = 50;
inline constexpr int16_t kMaxTaskChanges = 10;

struct TaskList {
  char name[kMaxTaskEntries][9];   // module names, at most 8 characters; unused entries empty
  int16_t count[kMaxTaskEntries];  // usage count: the module's running instances
  int16_t n;                       // entries in use
};

struct TaskChanges {
  char started[kMaxTaskChanges][9];  // one entry per instance gained, in the order found
  char ended[kMaxTaskChanges][9];    // one entry per instance lost
};

struct GdiHeapCounts {
  WORD selector[5];
  int16_t count[5];  // items of heap 0 (GDI's default heap) and of up to four further heaps
  int16_t further;   // further heaps found
};

extern TaskList currentTasks;
extern TaskList previousTasks;
extern TaskChanges taskChanges;
extern GdiHeapCounts gdiHeapCounts;

// The application modules of the session's module list, in list order.
void BuildTaskList();
// The item counts of GDI's heaps, at most 1000 each.
void CountGdiObjects();
// The started and ended tasks between previousTasks and currentTasks, into taskChanges (which
// the caller has cleared).
void DiffTaskLists();

// The first idle call's lists, whatever the setting, so that the first accounted sample
// compares with the state at start-up.
void StartAccounting();
// A sample's step: previous = current, new lists, cleared changes, the diff; the history's part
// of the results (the item count of the first three heaps, the first started and ended task).
void AccountingStep(AccountingFigures* results);
// The item count of the first three GDI heaps.
int16_t GdiItemCount();
