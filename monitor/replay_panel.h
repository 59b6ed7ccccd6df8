// The step replay's panel below the large window's graph: the stored details of one graph-ring
// slot (time, the five used amounts, the first task started and ended, the GDI item count),
// and the rule by which the replay buttons move through the slots.
#pragma once

#include "monitor/gauges.h"
#include "platform/kernel/win16.h"

inline constexpr UINT kCmdBack10 = 222;
inline constexpr UINT kCmdBack1 = 223;
inline constexpr UINT kCmdStopReplay = 224;
inline constexpr UINT kCmdForward1 = 225;
inline constexpr UINT kCmdForward10 = 226;

// The position after a step button, and whether the step is a wide one (10 intervals).
struct ReplayStep {
  int16_t position;
  bool wide;
};
ReplayStep StepReplayPosition(UINT command, int16_t p);

// Field f of the panel: 0 time, 1..5 the used amounts System..String, 6 started task, 7 ended
// task, 8 GDI objects.
inline constexpr int16_t kReplayFields = 9;
RECT ReplayFieldRect(int16_t f);
inline constexpr RECT kReplayPanelRect{0, 288, 288, 348};

// The fields for graph slot `slot`.
void DrawReplayPanel(HDC dc, HDC memDC, const PaintTools& tools, int16_t slot);
