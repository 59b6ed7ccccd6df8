/*
 * Keeps the one shared history record, whose value rings live in the record itself while the
 * details sit in a movable global block. The block stays locked from allocation until it is freed,
 * so the stored pointer remains usable between calls.
 */
#include "monitor/history.h"

#include <cstring>

#include "platform/kernel/global_heap.h"

HistoryStore historyStore{};

bool AllocateHistory() {
  HistoryStore& h = historyStore;
  h.detailBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kHistoryDetailBytes);
  if (h.detailBlock == 0) return false;
  h.detail = static_cast<HistoryDetail*>(GlobalLock(h.detailBlock));
  if (h.detail == nullptr) {
    GlobalFree(h.detailBlock);
    h.detailBlock = 0;
    return false;
  }
  return true;
}

void FreeHistory() {
  HistoryStore& h = historyStore;
  // Nothing to do after a failed allocation or an earlier call.
  if (h.detailBlock == 0) return;
  GlobalUnlock(h.detailBlock);
  GlobalFree(h.detailBlock);
  h.detailBlock = 0;
  h.detail = nullptr;
}

void ClearHistory() {
  HistoryStore& h = historyStore;
  std::memset(h.value, 0, sizeof h.value);
  if (h.detail != nullptr) std::memset(static_cast<void*>(h.detail), 0, kHistoryDetailBytes);
  h.graphIndex = 0;
  h.percentIndex = 0;
}
