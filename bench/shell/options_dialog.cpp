/*
 * Lets the user edit copies of the settings and puts them into force on OK. The constructor fills
 * the copies from benchSettings, a click changes one copy and invalidates its box, and Paint draws
 * from the copies alone. On OK, ApplyAndSave compares copies with the settings still in force to
 * find what must act at once, stores them and saves. The one effect that does not wait for OK is
 * the scheduler flag set when Test at Launch is ticked.
 */
#include "bench/shell/options_dialog.h"

#include "bench/measure/measurement_set.h"
#include "bench/measure/measurement_windows.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/main_window.h"
#include "bench/shell/observation_windows.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/startup.h"
#include "kit/bitmap_button.h"
#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/kit_state.h"
#include "kit/program_instance.h"
#include "platform/kernel/arith16.h"

namespace {

// The index of `value` in `table`, or `fallback` when it is not there.
template <class Table, class Value>
int16_t TableIndex(const Table& table, Value value, int16_t fallback) {
  // The callers index the table with the result unchecked, so the fallback must itself be a valid
  // position. A CPU test length of 250 is not in its table and gives position 0.
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == value) return static_cast<int16_t>(i);
  return fallback;
}

// PtInRect leaves out the right and bottom edges, so a click at y 128 hits the down arrow and not
// the up arrow, although both rectangles name 128.
BOOL InAny(POINT p, std::initializer_list<RECT> rects) {
  for (const RECT& r : rects)
    if (PtInRect(&r, p)) return TRUE;
  return FALSE;
}

// Leaves `bitmap` selected in the memory context; Paint puts the former one back when all drawing
// is done.
void CopyBitmap(HDC dc, HDC memDC, HBITMAP bitmap, int16_t x, int16_t y) {
  SelectObject(memDC, bitmap);
  BitBlt(dc, x, y, 13, 13, memDC, 0, 0, SRCCOPY);
}

}  // namespace

// Painted hints and clicks both use this area. The iCOMP row gives 16, 20, 146, 40: the next row
// starts at 43 and the right column at 155, so no two areas overlap and a search can stop at its
// first hit.
RECT OptionsTickArea(OptionsTick row) {
  const OptionsTickRow& r = kOptionsTickRows[row];
  return {r.x, r.y, static_cast<int16_t>(r.x + 130), static_cast<int16_t>(r.y + 20)};
}

TOptionsDialog::TOptionsDialog(TMainWindow* mainWindow, const char* title)
    : TShellWindow(mainWindow, title, "KestruneOptions", kOptionsWindow, 1212) {
  const BenchSettings& s = benchSettings;
  ticks[kTickIcomp] = s.icompCpuIndex;
  ticks[kTickLaunch] = s.testAllAtLaunch;
  ticks[kTickFloat] = s.floatOnTop;
  ticks[kTickMono] = s.forceMono;
  ticks[kTickClock] = s.useWindowsClock;
  ticks[kTickBios] = s.totalBiosScan;
  // A value the tables do not hold becomes 2 seconds and 100 ms.
  secondsIndex = TableIndex(kTestSecondsTable, s.testSeconds, 1);
  // Taken from the table and not from the setting, so that position and number agree. OK therefore
  // saves the replacement even when no arrow was clicked: a setting of 15 is written back as 2.
  seconds = kTestSecondsTable[static_cast<size_t>(secondsIndex)];
  millisecondsIndex = TableIndex(kCpuTestLengthTable, s.cpuTestLengthMs, 0);
  milliseconds = kCpuTestLengthTable[static_cast<size_t>(millisecondsIndex)];

  const HINSTANCE instance = ProgramInstance();
  tickBitmap_ = LoadBitmap(instance, "CHECKTICK");
  noTickBitmap_ = LoadBitmap(instance, "CHECKNOTICK");
  spinUpBitmap_ = LoadBitmap(instance, "SPINUP");
  spinDownBitmap_ = LoadBitmap(instance, "SPINDOWN");
  LoadHintText(1234, secondsHint_);
  LoadHintText(1235, millisecondsHint_);
  for (int16_t row = 0; row < kTickRows; ++row) LoadHintText(kOptionsTickRows[row].hint, tickHints_[row]);

  PlaceBesideMainWindow(40, 16, 308, 188);
  helpContext_ = 2;

  RespondTo(WM_LBUTTONDOWN, &TOptionsDialog::WMLButtonDown);
  RespondToChild(IDOK, &TOptionsDialog::CmOk);
  RespondToChild(kOptionsHelpId, &TOptionsDialog::CmHelp);
  RespondToChild(IDCANCEL, &TOptionsDialog::CmCancel);
}

TOptionsDialog::~TOptionsDialog() {
  // The four bitmaps were loaded by the constructor and belong to this object.
  for (HBITMAP b : {tickBitmap_, noTickBitmap_, spinUpBitmap_, spinDownBitmap_}) DeleteObject(b);
}

void TOptionsDialog::Going() {
  if (MainWindowAlive()) FocusReview();
}

void TOptionsDialog::Paint(HDC dc, PAINTSTRUCT&) {
  // The buttons are made on the first paint, and the flag keeps later paints from adding a second
  // set. Their ids must match those the constructor bound to CmOk, CmHelp and CmCancel.
  if (!controlsCreated) {
    RECT hintRect = kHintRect;
    buttons[0] =
        NewChild<TBitmapButton>(static_cast<int16_t>(IDOK), "", int16_t{31}, int16_t{154}, int16_t{48}, int16_t{28},
                                TRUE, NULL_HANDLE, "OKUP", "OKDOWN", 1253u, &mainState.currentHint, hintRect);
    buttons[1] = NewChild<TBitmapButton>(static_cast<int16_t>(kOptionsHelpId), "", int16_t{131}, int16_t{154},
                                         int16_t{48}, int16_t{28}, TRUE, NULL_HANDLE, "TXTHELPUP", "TXTHELPDOWN", 1254u,
                                         &mainState.currentHint, hintRect);
    buttons[2] = NewChild<TBitmapButton>(static_cast<int16_t>(IDCANCEL), "", int16_t{231}, int16_t{154}, int16_t{48},
                                         int16_t{28}, TRUE, NULL_HANDLE, "CANCELUP", "CANCELDOWN", 1255u,
                                         &mainState.currentHint, hintRect);
    controlsCreated = TRUE;
  }

  const int16_t w = Attr.W;
  SetBkColor(dc, colourCount > 7 ? mainState.lightGreyColour : mainState.whiteColour);
  DrawRaisedFrame(dc, 0, 0, 300, 180);
  // The lower panels stop 3 short of the middle and start 3 past it. For an even width the right
  // one ends at w - 13, in line with the top panel.
  DrawSunkenPanel(dc, 10, 10, static_cast<int16_t>(w - 23), 79);
  DrawSunkenPanel(dc, 10, 95, static_cast<int16_t>(w / 2 - 13), 50);
  DrawSunkenPanel(dc, static_cast<int16_t>(w / 2 + 3), 95, static_cast<int16_t>(w / 2 - 16), 50);

  const HDC memDC = CreateCompatibleDC(dc);
  const HGDIOBJ formerBitmap = SelectObject(memDC, tickBitmap_);
  for (int16_t row = 0; row < kTickRows; ++row) {
    const OptionsTickRow& r = kOptionsTickRows[row];
    CopyBitmap(dc, memDC, ticks[row] ? tickBitmap_ : noTickBitmap_, r.x, r.y);
    DrawBitmapText(r.label, static_cast<int16_t>(r.x + 18), r.y, dc, memDC, FALSE, FALSE);
  }
  // A copy of 13 rows from 117 reaches row 129, so the down arrow at 128 is drawn second and
  // covers the overlap.
  CopyBitmap(dc, memDC, spinUpBitmap_, 42, 117);
  CopyBitmap(dc, memDC, spinDownBitmap_, 42, 128);
  CopyBitmap(dc, memDC, spinUpBitmap_, 198, 117);
  CopyBitmap(dc, memDC, spinDownBitmap_, 198, 128);

  DrawSunkenPanel(dc, 20, 120, 20, 14);
  // Digits are 8 wide, so one digit from 30 and two from 22 both end at 38. The milliseconds are
  // three digits throughout their table and need no such choice.
  DrawNumber(seconds, static_cast<int16_t>(seconds > 9 ? 22 : 30), 120, dc, memDC, FALSE, "");
  DrawSunkenPanel(dc, 168, 120, 28, 14);
  DrawNumber(milliseconds, 170, 120, dc, memDC, FALSE, "");

  DrawBitmapText("Test CPU every", 20, 100, dc, memDC, FALSE, FALSE);
  DrawBitmapText("Seconds", 60, 120, dc, memDC, FALSE, FALSE);
  DrawBitmapText("Test CPU for", 168, 100, dc, memDC, FALSE, FALSE);
  DrawBitmapText("MSecs", 216, 120, dc, memDC, FALSE, FALSE);

  // The context's own bitmap goes back before DeleteDC, so none of the dialog's bitmaps stays
  // selected, which would make the destructor's DeleteObject fail.
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}

// A number's box and both its arrows share one hint. A point outside every area, such as 150, 100,
// gets the window's own hint.
const HintText& TOptionsDialog::HintAt(POINT p) {
  if (InAny(p, {kSecondsBox, kSecondsUp, kSecondsDown})) return secondsHint_;
  if (InAny(p, {kMillisecondsBox, kMillisecondsUp, kMillisecondsDown})) return millisecondsHint_;
  for (int16_t row = 0; row < kTickRows; ++row) {
    const RECT area = OptionsTickArea(static_cast<OptionsTick>(row));
    if (PtInRect(&area, p)) return tickHints_[row];
  }
  return windowHint;
}

void TOptionsDialog::WMLButtonDown(TMessage& msg) {
  const POINT p = {static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
  for (int16_t row = 0; row < kTickRows; ++row) {
    const RECT area = OptionsTickArea(static_cast<OptionsTick>(row));
    if (!PtInRect(&area, p)) continue;
    ticks[row] = ticks[row] ? 0 : 1;
    // Switched on now, the launch tests wait for the next start.
    if (row == kTickLaunch && ticks[row]) scheduler.launchTestsDone = TRUE;
    // Only the box is erased, since the label starts 18 to the right and does not change with the
    // tick. Force Mono gives 155, 20, 171, 40.
    const RECT box = {area.left, area.top, static_cast<int16_t>(area.left + 16), static_cast<int16_t>(area.top + 20)};
    InvalidateRect(HWindow, &box, TRUE);
    return;
  }

  const int16_t lastSeconds = static_cast<int16_t>(kTestSecondsTable.size() - 1);
  const int16_t lastMilliseconds = static_cast<int16_t>(kCpuTestLengthTable.size() - 1);
  BOOL secondsChanged = FALSE, millisecondsChanged = FALSE;
  // The arrows move the position, not the number: from 10 seconds at position 9, one step up gives
  // 20. At either end the condition fails, so nothing changes and nothing is repainted.
  if (PtInRect(&kSecondsUp, p) && secondsIndex < lastSeconds) {
    ++secondsIndex;
    secondsChanged = TRUE;
  } else if (PtInRect(&kSecondsDown, p) && secondsIndex > 0) {
    --secondsIndex;
    secondsChanged = TRUE;
  } else if (PtInRect(&kMillisecondsUp, p) && millisecondsIndex < lastMilliseconds) {
    ++millisecondsIndex;
    millisecondsChanged = TRUE;
  } else if (PtInRect(&kMillisecondsDown, p) && millisecondsIndex > 0) {
    --millisecondsIndex;
    millisecondsChanged = TRUE;
  }
  if (secondsChanged) {
    seconds = kTestSecondsTable[static_cast<size_t>(secondsIndex)];
    InvalidateRect(HWindow, &kSecondsBox, TRUE);
  }
  if (millisecondsChanged) {
    milliseconds = kCpuTestLengthTable[static_cast<size_t>(millisecondsIndex)];
    InvalidateRect(HWindow, &kMillisecondsBox, TRUE);
  }
}

void TOptionsDialog::ApplyAndSave() {
  BenchSettings& s = benchSettings;
  MeasurementSet& m = measurementSet;
  const HWND main = mainWindow_ ? mainWindow_->HWindow : NULL_HANDLE;

  // Each comparison needs the old setting, so it comes before the store. This change also comes
  // before the clock change, which may clear the CPU index, so that the overall index is weighed
  // from a real CPU figure.
  if (ticks[kTickIcomp] != s.icompCpuIndex) {
    SetCpuIndexFromSetting(ticks[kTickIcomp]);
    ComputeOverallIndex(main);
    InvalidateRect(main, &kBarRect[kCpuBar], TRUE);
    if (reviewActive) {
      // The live observation kept aside comes back from the review on the new scale.
      StatRecord& live = savedObservation;
      // Multiplied in 32 bits before dividing: an index of 132 already makes 33000, past a signed
      // 16-bit value. 166 gives 250, and 332 gives 500.
      live.cpuIndex = ticks[kTickIcomp] ? arith16::Saturate16(static_cast<int32_t>(live.icompIndex) * 250 / 166)
                                        : live.nativeCpuIndex;
      // All five figures come from the record kept aside, because measurementSet holds the shown
      // observation during a review.
      live.overallIndex =
          WeighOverallIndex(live.cpuIndex, live.videoIndex, live.diskIndex, live.memoryIndex, live.memorySizeIndex);
    }
  }

  s.icompCpuIndex = ticks[kTickIcomp];
  s.testAllAtLaunch = ticks[kTickLaunch];
  s.floatOnTop = ticks[kTickFloat];
  // Set before the displays are made again below, which depend on it. Without the cap, 65536
  // colours would narrow to 0 and Paint would take the screen for one with few colours.
  colourCount = ticks[kTickMono]
                    ? int16_t{2}
                    : static_cast<int16_t>(mainState.realColourCount > 0x7FFF ? 0x7FFF : mainState.realColourCount);

  if (ticks[kTickMono] != s.forceMono) {
    // Made again, so that they load the digits of the new colour mode.
    if (mainWindow_) mainWindow_->RecreateLedDisplays();
    InvalidateRect(main, nullptr, TRUE);
  }
  s.forceMono = ticks[kTickMono];

  if (ticks[kTickBios] != s.totalBiosScan) {
    // The next save of this machine's observation scans again, with the new extent; during a
    // review that observation is the one kept aside, not the stored one shown.
    StatRecord& live = reviewActive ? savedObservation : currentObservation;
    live.biosScanned = 0;
    live.videoBiosScanned = 0;
  }
  s.totalBiosScan = ticks[kTickBios];

  if (ticks[kTickClock] != s.useWindowsClock) {
    // During a review the index belongs to the stored observation on show, so it is left alone.
    // The new test is requested either way.
    if (!reviewActive) m.cpuIndex = 0;
    scheduler.cpuTestRequested = TRUE;
  }
  s.useWindowsClock = ticks[kTickClock];

  s.testSeconds = seconds;
  s.cpuTestLengthMs = milliseconds;

  // The two flags make the four zeros count for nothing, so only the window's place in the
  // stacking order changes.
  if (windows31) SetWindowPos(main, s.floatOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // Comes last because it is handed no values: every copy must be in benchSettings by now.
  SaveOptionSettings();
}

void TOptionsDialog::CmOk(TMessage&) {
  // The copies are members of the dialog, so they are applied before it closes.
  ApplyAndSave();
  CloseWindow();
}
