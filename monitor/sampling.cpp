/*
 * Runs the sampling cycle from the application's idle loop and shares its state through the
 * globals sampling, monitorDisplay, resourceSample and historyStore. PrepareFirstIdle must come
 * first: it arms the one-time setup that MonitorIdleAction does before its first sample.
 * TakeSample then measures, asks for repaints of what moved, writes both history rings, decides
 * the alarm and logs if asked. MsUntilNextDuty applies the same timing conditions as
 * MonitorIdleAction, so that the loop can sleep until there is work; a change to one needs the
 * same change in the other.
 */
#include "monitor/sampling.h"

#include <cstdio>
#include <cstring>

#include "monitor/about_box.h"
#include "monitor/accounting.h"
#include "monitor/history.h"
#include "monitor/log_file.h"
#include "monitor/main_window.h"
#include "monitor/monitor_settings.h"
#include "monitor/startup_facts.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"
#include "platform/user/user.h"

SamplingState sampling{};
MonitorDisplay monitorDisplay{};

namespace {

void RequestRepaint(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (monitorDisplay.mainWindow == 0) return;
  RECT r{left, top, right, bottom};
  InvalidateRect(monitorDisplay.mainWindow, &r, TRUE);
}

// Rows 3 and 4 exist only with the Menu and String heaps.
bool RowShown(int16_t k) { return k < KindIndex(ResourceKind::Menu) || (windows31 && heapLocation.heapsAvailable); }

// Clearing all nine bytes ends the name with a zero and wipes what an earlier round left in the
// slot. At most 8 characters are kept, so "Resource" just fits.
void CopyName(char dst[9], const char* src) {
  std::memset(dst, 0, 9);
  std::memcpy(dst, src, strnlen(src, 8));
}

}  // namespace

bool IntervalElapsed(DWORD now, DWORD start, int32_t interval) {
  // Must come before the casts: -1000 as a DWORD would be a huge interval that hardly ever passes.
  if (interval < 0) return true;
  // Across the wrap, now 0x3D1 and start 0xFFFFFC00 differ by 0x7D1 = 2001, which is beyond 2000.
  return static_cast<DWORD>(now - start) > static_cast<DWORD>(interval);
}

void FormatTimeOfDay(time_t t, char text[9]) {
  struct tm local {};
  localtime_r(&t, &local);
  std::snprintf(text, 9, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
}

time_t SampleTime() { return machine::MachineClock().CalendarSeconds(); }

void PrepareFirstIdle() {
  ClearHistory();
  // Index 0 sends the next TakeSample into its restart branches, which fill slot 0 before the
  // normal store fills slot 1.
  historyStore.graphIndex = 0;
  historyStore.percentIndex = 0;
  sampling.firstIdle = true;
}

bool KindBeyondThreshold(ResourceKind kind) {
  const ResourceSample& s = resourceSample;
  const MonitorSettings& m = monitorSettings;
  switch (kind) {
    // System alarms on too little free memory, the other kinds on too much used. The comparison is
    // signed, so a negative threshold is not reached by a free amount of 0 or more.
    case ResourceKind::System: return static_cast<int32_t>(m.globalMemoryAlarm) > s[ResourceKind::System].freeAmount;
    case ResourceKind::Gdi: return s[ResourceKind::Gdi].percentUsed > m.gdiHeapAlarm;
    case ResourceKind::User: return s[ResourceKind::User].percentUsed > m.userHeapAlarm;
    case ResourceKind::Menu: return s[ResourceKind::Menu].percentUsed > m.menuHeapAlarm;
    case ResourceKind::String: return s[ResourceKind::String].percentUsed > m.stringHeapAlarm;
  }
  return false;
}

bool EvaluateAlarm() {
  const ResourceSample& s = resourceSample;
  const MonitorSettings& m = monitorSettings;
  sampling.alarmActive =
      s[ResourceKind::Gdi].percentUsed > m.gdiHeapAlarm || s[ResourceKind::User].percentUsed > m.userHeapAlarm ||
      static_cast<int32_t>(m.globalMemoryAlarm) > s[ResourceKind::System].freeAmount ||
      s[ResourceKind::Menu].percentUsed > m.menuHeapAlarm || s[ResourceKind::String].percentUsed > m.stringHeapAlarm;
  // The flag is already set here, so switching the alarm off silences the beep but keeps the
  // marks. While the condition lasts, it beeps again at each evaluation.
  if (sampling.alarmActive && m.alarmEnabled != 0) MessageBeep(3);
  return sampling.alarmActive;
}

void MonitorIdleAction() {
  if (sampling.firstIdle) {
    sampling.firstIdle = false;
    // Makes the test below succeed whatever lastSampleTime holds, so setup is followed at once by
    // a sample.
    sampling.forceSample = true;
    ReadMemoryTotals();
    if (windows31) LocateHeaps();
    StartAccounting();
  }

  DWORD now = GetTickCount();
  int32_t interval = static_cast<int32_t>(monitorSettings.testSeconds) * 1000;
  // The replay holds back timed samples only; a forced one still goes through.
  if (sampling.forceSample || (IntervalElapsed(now, sampling.lastSampleTime, interval) && !sampling.replayActive)) {
    TakeSample();
  }

  if (monitorSettings.floatOnTop != 0 && !windows31 && IntervalElapsed(GetTickCount(), sampling.lastFloatTime, 500)) {
    if (monitorDisplay.mainWindow != 0) {
      // The zeros are ignored because of the NOMOVE and NOSIZE flags: only the stacking order
      // changes, and the focus stays where it is.
      SetWindowPos(monitorDisplay.mainWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
    sampling.lastFloatTime = GetTickCount();
  }
}

namespace {

// Milliseconds from `now` until `start` + `interval` has passed (the first tick beyond it).
int32_t MsUntilPassed(DWORD now, DWORD start, int32_t interval) {
  if (IntervalElapsed(now, start, interval)) return 0;
  // The extra 1 matches the strict test in IntervalElapsed: with 1500 of 2000 ms gone the wait is
  // 501. The early return ensures that the time gone is not above the interval, so this cannot
  // underflow.
  return static_cast<int32_t>(static_cast<DWORD>(interval) + 1 - static_cast<DWORD>(now - start));
}

int32_t Sooner(int32_t a, int32_t b) {
  // A negative wait means "not timed" and must not win as the smaller number.
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

}  // namespace

int32_t MsUntilNextDuty() {
  if (sampling.firstIdle || sampling.forceSample) return 0;
  const DWORD now = GetTickCount();
  int32_t wait = -1;
  if (!sampling.replayActive) {
    const int32_t interval = static_cast<int32_t>(monitorSettings.testSeconds) * 1000;
    wait = MsUntilPassed(now, sampling.lastSampleTime, interval);
    // "Test Seconds" of 0 or below samples at every idle call; a millisecond apart at most,
    // so that the loop never spins.
    if (interval <= 0 && wait < 1) wait = 1;
  }
  if (monitorSettings.floatOnTop != 0 && !windows31)
    wait = Sooner(wait, MsUntilPassed(now, sampling.lastFloatTime, 500));
  return wait;
}

void TakeSample() {
  ResourceSample& s = resourceSample;
  MonitorDisplay& d = monitorDisplay;
  HistoryStore& h = historyStore;

  sampling.forceSample = false;
  MeasureResources();

  AccountingFigures accounting{};
  if (monitorSettings.resourceAccounting != 0) AccountingStep(&accounting);

  // The gauge rows whose free amount moved.
  RECT* rows = d.rowRect;
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    // With rowTop 23, rowHeight 14 and rowGap 4, row 1 starts at 23 + 18 = 41 and ends at 55.
    int16_t top = static_cast<int16_t>(d.rowTop + k * (d.rowHeight + d.rowGap));
    rows[k] = RECT{d.rowLeft, top, static_cast<int16_t>(d.rowLeft + d.barWidth + d.barExtra),
                   static_cast<int16_t>(top + d.rowHeight)};
  }
  if (!d.historyView || d.displayState == 0) {
    for (int16_t k = 0; k < kResourceKinds; ++k) {
      if (RowShown(k) && s.kind[k].freeAmount != s.previousFree[k]) {
        RequestRepaint(rows[k].left, rows[k].top, rows[k].right, rows[k].bottom);
      }
    }
  }

  // The small history view's mini bars.
  if (d.historyView && d.displayState == 1) {
    for (int16_t k = 0; k < kResourceKinds; ++k) {
      // Mini bars are 19 wide at a pitch of 20: with graphLeft 6, bar 1 covers 26 to 45.
      int16_t x = static_cast<int16_t>(d.graphLeft + 20 * k);
      if (RowShown(k) && s.kind[k].freeAmount != s.previousFree[k]) {
        RequestRepaint(x, d.graphTop, static_cast<int16_t>(x + 19), static_cast<int16_t>(d.graphTop + 12));
      }
    }
  }

  // Only after both repaint passes, which compare against the previous sample's amounts.
  for (int16_t k = 0; k < kResourceKinds; ++k) s.previousFree[k] = s.kind[k].freeAmount;
  if (d.ledsCreated) UpdateLedDisplays();
  // The next interval counts from here, so a late sample shifts the following ones and missed ones
  // are not made up.
  sampling.lastSampleTime = GetTickCount();

  int16_t edgeLeft = static_cast<int16_t>(d.graphLeft + d.graphWidth - 1);
  int16_t edgeRight = static_cast<int16_t>(d.graphLeft + d.graphWidth + 1);
  int16_t graphBottom = static_cast<int16_t>(d.graphTop + d.graphHeight);

  // A ring that restarts repeats its newest levels in slot 0, like a chart recorder's pen
  // going back to the left edge.
  if (h.graphIndex == 0 || h.graphIndex > kGraphSlots - 1) {
    h.graphIndex = 0;
    for (int16_t k = 0; k < kResourceKinds; ++k) {
      h.value[k][0] = s.kind[k].graphLevel;
      if (h.detail) h.detail->usedAmount[k][0] = s.kind[k].usedAmount;
    }
    h.graphIndex = 1;
    if (d.historyView && d.displayState == 2) RequestRepaint(edgeLeft, d.graphTop, edgeRight, graphBottom);
  }

  // The percent ring lies in the same value rows, from kPercentRingOffset on. It is shorter and
  // restarts on its own, while the graph ring runs on.
  if (h.percentIndex == 0 || h.percentIndex > kPercentSlots - 1) {
    h.percentIndex = 0;
    for (int16_t k = 0; k < kResourceKinds; ++k) h.value[k][kPercentRingOffset] = s.kind[k].percentUsed;
    h.percentIndex = 1;
    if (d.historyView && d.displayState == 1 && !d.fullRepaintPending) {
      RequestRepaint(edgeLeft, d.graphTop, edgeRight, graphBottom);
    }
  }

  time_t sampleTime = SampleTime();
  // Without the detail block (it could not be allocated) the levels are still kept.
  static HistoryDetail spare;
  // The spare block lets the code below write without checks, and the log entry can still read
  // this sample's amounts back from it.
  HistoryDetail& detail = h.detail ? *h.detail : spare;
  // Kept because graphIndex moves on before the log entry reads this slot.
  int16_t slot = h.graphIndex;
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    h.value[k][slot] = s.kind[k].graphLevel;
    // Before Windows 3.1 the Menu and String amounts are not measured, so 0 is stored in place of
    // a stale figure.
    detail.usedAmount[k][slot] = (k < KindIndex(ResourceKind::Menu) || windows31) ? s.kind[k].usedAmount : 0;
  }
  FormatTimeOfDay(sampleTime, detail.time[slot]);
  if (monitorSettings.resourceAccounting != 0) {
    detail.gdiItemCount[slot] = accounting.gdiItemCount;
    CopyName(detail.started[slot], accounting.firstStarted);
    CopyName(detail.ended[slot], accounting.firstEnded);
  } else {
    detail.gdiItemCount[slot] = 0;
    CopyName(detail.started[slot], "Resource");
    CopyName(detail.ended[slot], "Acct Off");
  }
  ++h.graphIndex;

  for (int16_t k = 0; k < kResourceKinds; ++k) h.value[k][kPercentRingOffset + h.percentIndex] = s.kind[k].percentUsed;
  ++h.percentIndex;

  // Both indexes now stand one past the newest slot, so graphPosition is an exclusive right end.
  d.graphPosition = d.displayState == 1 ? h.percentIndex : h.graphIndex;
  if (d.historyView && d.displayState != 0 && !d.fullRepaintPending) {
    // Three columns ending at the newest: with graphLeft 40 and graphPosition 7 this is 44 to 47,
    // and graphFrom becomes 4.
    RequestRepaint(static_cast<int16_t>(d.graphLeft + d.graphPosition - 3), d.graphTop,
                   static_cast<int16_t>(d.graphLeft + d.graphPosition), graphBottom);
    // Near the left edge the start is held at 1; position 2 would otherwise give -1.
    if (d.graphPosition < 4) {
      d.graphFrom = 1;
    } else {
      d.graphFrom = static_cast<int16_t>(d.graphPosition - 3);
    }
    d.graphTo = d.graphPosition;
  }

  // The icon's bell square is repainted while the alarm lasts and once more when it ends, so
  // that the bell goes with it.
  const bool alarmWasActive = sampling.alarmActive;
  EvaluateAlarm();
  if (d.mainWindow != 0 && IsIconic(d.mainWindow) && (sampling.alarmActive || alarmWasActive))
    RequestRepaint(12, 12, 24, 24);
  AboutBoxSample();

  if (monitorSettings.logfileActive != 0) {
    int32_t used[kResourceKinds];
    // Read from the slot, not from resourceSample, so that the log agrees with the history,
    // including the zeros for unmeasured heaps.
    for (int16_t k = 0; k < kResourceKinds; ++k) used[k] = detail.usedAmount[k][slot];
    AppendLogEntry(sampleTime, used);
  }
}
