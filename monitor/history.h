// The history rings: a graph ring of 240 samples for the large window and a percent ring of 100
// samples for the small one. Each kind keeps both rings in one array of 340 values, so one
// routine draws either by reading from entry 0 or entry 240.
#pragma once

#include "monitor/resources.h"
#include "platform/kernel/win16.h"

inline constexpr int16_t kGraphSlots = 240;
inline constexpr int16_t kPercentSlots = 100;
inline constexpr int16_t kPercentRingOffset = 240;

#pragma pack(push, 1)
// One graph slot's details, kept in the allocated detail block.
struct HistoryDetail {
  int32_t usedAmount[kResourceKinds];
  char time[9];         // hh:mm:ss
  int16_t gdiItemCount;
  char started[9];      // first started task
  char ended[9];        // first ended task
};
#pragma pack(pop)

inline constexpr DWORD kHistoryDetailBytes = 11760;
static_assert(sizeof(HistoryDetail) * kGraphSlots == kHistoryDetailBytes);

struct HistoryStore {
  // Per kind: graph levels (0..239) then percents used (240..339).
  int32_t value[kResourceKinds][kGraphSlots + kPercentSlots];
  int16_t graphIndex;    // next graph slot
  int16_t percentIndex;  // next percent slot
  HGLOBAL detailBlock;
  HistoryDetail* detail;  // the locked detail block: kGraphSlots entries
};

extern HistoryStore historyStore;

// Allocates and locks the 11760-byte detail block; false when the global heap has no room.
bool AllocateHistory();
void FreeHistory();
// Zero-fills both rings and the details and sets both indexes to 0.
void ClearHistory();
