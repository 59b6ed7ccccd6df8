// For tests: what the hint line's coded message shows after a run.
#pragma once

#include <vector>

#include "bench/measure/hint_messages.h"
#include "platform/kernel/tick_count.h"

namespace hint_probe {

// The string id of the message showing, none when there is none, 0 for a text not of the five.
inline std::vector<UINT> Shown() {
  if (!hintMessage.messageShowing) return {};
  for (UINT i = 0; i < 5; ++i)
    if (hintMessage.messageText == hintMessage.texts[i]) return {static_cast<UINT>(IDS_E001_INSUFFICIENT_MEMOY + i)};
  return {0};
}

// A showing message was started again at the end of the test, so it stays visible after it.
inline bool Restarted() { return hintMessage.messageShowing && hintMessage.messageShownAt == GetTickCount(); }

}  // namespace hint_probe
