// The history rings: a graph ring of 240 samples for the large window and a percent ring of 100
// samples for the small one. Each kind keeps both rings in one array of 340 values, so one
// routine draws either by reading from entry 0 or entry 240.
#pragma once

#include "monitor/resources.h"
#include "platform/kernel/win16.h"

inline constexpr int16_t kGraphSlots = 240;
inline constexpr int16_t kPercentSlots = 100;
inline constexpr int16_t kPercentRingOffset = 240;

// The graph slots' details, the one allocated block: 240 slots of used amounts, GDI item
// count, time and the first started and ended task.
struct HistoryDetail {
  int32_t usedAmount[kResourceKinds][kGraphSlots];
  int16_t gdiItemCount[kGraphSlots];
  char time[kGraphSlots][9];     // hh:mm:ss
  char started[kGraphSlots][9];  // first started task
  char ended[kGraphSlots][9];    // first ended task
};

inline constexpr DWORD kHistoryDetailBytes = 11760;
static_assert(sizeof(HistoryDetail) == kHistoryDetailBytes);

struct HistoryStore {
  // Per kind: graph levels (0..239) then percents used (240..339).
  int32_t value[kResourceKinds][kGraphSlots + kPercentSlots];
  int16_t graphIndex;    // next graph slot
  int16_t percentIndex;  // next percent slot
  HGLOBAL detailBlock;
  HistoryDetail* detail;  // the locked detail block
};

extern HistoryStore historyStore;

// Allocates and locks the 11760-byte detail block; false when the global heap has no room.
bool AllocateHistory();
void FreeHistory();
// Zero-fills both rings and the details and sets both indexes to 0.
void ClearHistory();
