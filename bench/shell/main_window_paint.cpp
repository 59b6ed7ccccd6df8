// The main window's paint: the icon when minimised, otherwise the panel, the controls (made at
// the first paint), the LED values, the hint line and the five bars.
#include <cstdio>
#include <cstring>

#include "bench/measure/measurement_set.h"
#include "bench/measure/measurement_windows.h"
#include "bench/measure/rating.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/main_window.h"
#include "bench/shell/scheduler.h"
#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/kit_state.h"
#include "platform/kernel/tick_count.h"
#include "platform/kernel/version.h"

namespace {

// One row of the button tables, which CreateControls hands on to NewChild: the command identifier,
// the place and size in the main window, the names for the button's up and down states, and the
// number of its hint.
struct ButtonPlace {
  UINT id;
  int16_t x, y, w, h;
  LPCSTR up;
  LPCSTR down;
  UINT hint;
};

// Eight buttons of 38 pixels side by side fill the client width exactly, 8 * 38 = 304
// (kClientWidth), so a button added or widened here needs the others moved.
constexpr ButtonPlace kTopButtons[8] = {
    {CM_ABOUT, 0, 0, 38, 28, "ABTUP", "ABTDOWN", 1210},
    {CM_HELP, 38, 0, 38, 28, "HELPUP", "HELPDOWN", 1211},
    {CM_OPTIONS, 76, 0, 38, 28, "OPTNSUP", "OPTNSDOWN", 1212},
    {CM_SAVE, 114, 0, 38, 28, "SAVEUP", "SAVEDOWN", 1213},
    {CM_REVIEW, 152, 0, 38, 28, "RESULTSUP", "RESULTSDOWN", 1214},
    {CM_COMPARE, 190, 0, 38, 28, "COMPAREUP", "COMPAREDOWN", 1258},
    {CM_VIDEODETAIL, 228, 0, 38, 28, "VDETAILUP", "VDETAILDOWN", 1215},
    {CM_QUIT, 266, 0, 38, 28, "QUITUP", "QUITDOWN", 1216},
};

// One information button and one LED display a row, the button first.
constexpr ButtonPlace kRowButtons[5] = {
    {CM_CPUINFO, 8, 36, 28, 28, "CPUUP", "CPUDOWN", 1217},
    {CM_VIDEOINFO, 8, 74, 28, 28, "VTESTUP", "VTESTDOWN", 1219},
    {CM_DISKINFO, 8, 112, 28, 28, "DTESTUP", "DTESTDOWN", 1221},
    {CM_MEMORYINFO, 8, 150, 28, 28, "MEMUP", "MEMDOWN", 1223},
    {CM_WINDOWSINFO, 8, 188, 28, 28, "WINDUP", "WINDDOWN", 1225},
};
// By row, like kRowButtons. The fifth row pairs the Windows information button with the display of
// the Overall index, so button and display differ in subject there.
constexpr UINT kLedHints[5] = {1218, 1220, 1222, 1224, 1226};

// Indexed by BarRow, in colour modes only; FillBar uses white instead when MonoBars holds.
constexpr COLORREF kBarColours[5] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                     RGB(128, 0, 128)};

// The x coordinate where the filled part ends, one pixel for every four index points: 400 gives 46
// + 100 = 146, and 740 gives 231. Anything above 740 stops at 232, the right edge of the panel (45
// + 187), so a fast machine's bar cannot run over the LED display.
int16_t BarRight(int16_t index) { return index > 740 ? 232 : static_cast<int16_t>(46 + index / 4); }

// Below 8 colours a bar's colour would be dithered under its black text, which could then not
// be read: the filled part is drawn in inverse video instead, cleared to white for the text and
// inverted once the text is on (InvertFilledBar), so it is black with the text white on it.
BOOL MonoBars() { return colourCount < kMonoColourLimit ? TRUE : FALSE; }

// Draws the part of the bar that the index covers. In the mono case the text must follow on the
// white ground, and then InvertFilledBar with the same index.
void FillBar(HDC dc, BarRow row, int16_t index) {
  const RECT& bar = kBarRect[row];
  const RECT filled = {bar.left, bar.top, BarRight(index), bar.bottom};
  if (MonoBars()) {
    FillRect(dc, &filled, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return;
  }
  const HBRUSH brush = CreateSolidBrush(kBarColours[row]);
  FillRect(dc, &filled, brush);
  DeleteObject(brush);
}

// The second half of the inverse video begun by FillBar; with enough colours it does nothing. It
// must run once, after the text, and with the index FillBar had, or the inverted area would not
// match the cleared one.
void InvertFilledBar(HDC dc, BarRow row, int16_t index) {
  if (!MonoBars()) return;
  const RECT& bar = kBarRect[row];
  PatBlt(dc, bar.left, bar.top, static_cast<int16_t>(BarRight(index) - bar.left),
         static_cast<int16_t>(bar.bottom - bar.top), DSTINVERT);
}

// The flags are tested in order and the first match wins. A multiplied clock counts only together
// with a coprocessor, so a 486 without one is a 486SX whatever clockMultiplied says. A processor
// with none of the three flags is named 586DX.
LPCSTR ProcessorName(const StatRecord& facts) {
  if (facts.winFlags & WF_CPU286) return "286";
  if (facts.winFlags & WF_CPU386) return "386";
  if (facts.winFlags & WF_CPU486) {
    if ((facts.winFlags & WF_80x87) && facts.clockMultiplied) return "486DX2";
    if (facts.winFlags & WF_80x87) return "486DX";
    return "486SX";
  }
  return "586DX";
}

void DrawCpuText(HDC dc, HDC memDC) {
  const StatRecord& facts = currentObservation;
  if (facts.cpuClass == kEmptyObservationClass) {
    DrawBitmapText("No Observation", 51, 43, dc, memDC, FALSE, FALSE);
    return;
  }
  DrawBitmapText(ProcessorName(facts), 51, 43, dc, memDC, FALSE, FALSE);
  char mhz[8];
  std::snprintf(mhz, sizeof mhz, "%d", static_cast<int>(facts.cpuMhz));
  DrawBitmapText(mhz, 110, 43, dc, memDC, FALSE, FALSE);
  // The unit follows the number at 8 pixels a digit: for "66", "Mhz" starts at 110 + 16 = 126 and
  // "(iCOMP)" at 142 + 16 = 158.
  const int16_t digits = static_cast<int16_t>(std::strlen(mhz));
  DrawBitmapText("Mhz", static_cast<int16_t>(110 + 8 * digits), 43, dc, memDC, FALSE, FALSE);
  if (benchSettings.icompCpuIndex)
    DrawBitmapText("(iCOMP)", static_cast<int16_t>(142 + 8 * digits), 43, dc, memDC, FALSE, FALSE);
}

void DrawCpuRow(HDC dc, HDC memDC) {
  MeasurementSet& m = measurementSet;
  // The setting chooses which CPU index the bar shows, so this comes before the limit and the
  // fill. PaintNormal leaves the CPU index out of its own limiting loop because it is set afresh
  // here.
  SetCpuIndexFromSetting(benchSettings.icompCpuIndex);
  LimitBarIndex(m.cpuIndex);
  FillBar(dc, kCpuBar, m.cpuIndex);
  DrawCpuText(dc, memDC);
  InvertFilledBar(dc, kCpuBar, m.cpuIndex);
}

// An index of zero or less means the test has no result, and a picture saying so replaces the bar.
// The index is taken by reference, so the limit is stored in the measurement set. The bitmap
// selected last stays in memDC; PaintNormal puts the former one back.
void DrawRatedRow(HDC dc, HDC memDC, BarRow row, int16_t& index) {
  const RECT& bar = kBarRect[row];
  if (index > 0) {
    LimitBarIndex(index);
    FillBar(dc, row, index);
    // The rating selects one of five bitmaps, so RateIndex has to stay within 0 to 4.
    SelectObject(memDC, shellBitmaps.ratings[static_cast<int16_t>(RateIndex(index))]);
    // SRCAND leaves the bar's colour where the bitmap is white and black where it is black, so the
    // rating appears as text on the bar.
    BitBlt(dc, static_cast<int16_t>(bar.left + 5), static_cast<int16_t>(bar.top + 4), 120, 16, memDC, 0, 0, SRCAND);
    InvertFilledBar(dc, row, index);
  } else {
    SelectObject(memDC, row == kOverallBar ? shellBitmaps.allNotTested : shellBitmaps.notTested);
    BitBlt(dc, static_cast<int16_t>(bar.left + 5), static_cast<int16_t>(bar.top + 3), 165, 16, memDC, 0, 0, SRCCOPY);
  }
}

}  // namespace

void TMainWindow::Paint(HDC dc, PAINTSTRUCT&) { PaintWindow(dc); }

void TMainWindow::PaintWindow(HDC dc) {
  const BOOL ownDC = dc == 0;
  if (ownDC) dc = GetDC(HWindow);
  if (!dc) return;
  if (IsIconic(HWindow)) {
    PaintIcon(dc);
  } else {
    PaintNormal(dc);
  }
  if (ownDC) ReleaseDC(HWindow, dc);
  // Asked again after the paint and with the window's own DC already released, so the launch check
  // follows only a paint of the restored window.
  if (!IsIconic(HWindow)) RunLaunchCheck(*this);
}

void TMainWindow::PaintIcon(HDC dc) {
  const HDC memDC = CreateCompatibleDC(dc);
  const HGDIOBJ formerBitmap =
      SelectObject(memDC, mainState.iconFrame ? shellBitmaps.iconFrame1 : shellBitmaps.iconFrame2);
  BitBlt(dc, 0, 0, 36, 36, memDC, 0, 0, SRCCOPY);
  SetBkColor(dc, RGB(255, 0, 0));
  const MeasurementSet& m = measurementSet;
  char number[8];
  // Three digits fit the icon whole.
  std::snprintf(number, sizeof number, "%d",
                static_cast<int>(DisplayLimited(benchSettings.icompCpuIndex ? m.icompIndex : m.nativeCpuIndex, 3)));
  DrawBitmapText(number, 8, 22, dc, memDC, FALSE, FALSE);
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}

// Fills buttons in table order, the eight top ones and then the five of the rows, which is exactly
// the array's 13 entries; a longer table needs a larger array.
void TMainWindow::CreateControls() {
  RECT hintRect = kHintRect;
  size_t next = 0;
  for (const ButtonPlace& b : kTopButtons)
    buttons[next++] = NewChild<TBitmapButton>(static_cast<int16_t>(b.id), "", b.x, b.y, b.w, b.h, FALSE, NULL_HANDLE,
                                              b.up, b.down, b.hint, &mainState.currentHint, hintRect);
  for (int16_t row = 0; row < 5; ++row) {
    const ButtonPlace& b = kRowButtons[row];
    buttons[next++] = NewChild<TBitmapButton>(static_cast<int16_t>(b.id), "", b.x, b.y, b.w, b.h, FALSE, NULL_HANDLE,
                                              b.up, b.down, b.hint, &mainState.currentHint, hintRect);
    CreateLedDisplay(row);
  }
}

void TMainWindow::CreateLedDisplay(int16_t row) {
  leds[row] = NewChild<TLedDisplay>(static_cast<int16_t>(37 + 38 * row), static_cast<int16_t>(242),
                                    static_cast<int16_t>(4), 0, kLedHints[row], &mainState.currentHint, kHintRect);
}

void TMainWindow::RecreateLedDisplays() {
  // Before the first normal paint there is nothing to replace, and CreateControls will make the
  // displays in the mode then current.
  if (!mainState.controlsCreated) return;
  for (int16_t row = 0; row < 5; ++row) {
    if (leds[row]) {
      // The hint line must not point into a display that goes.
      if (mainState.currentHint == leds[row]->hintText) {
        mainState.currentHint = shellTexts.title;
        InvalidateRect(HWindow, &kHintRect, TRUE);
      }
      DeleteChild(leds[row]);
    }
    CreateLedDisplay(row);
  }
}

void TMainWindow::PaintNormal(HDC dc) {
  // Zero stands for "not painted yet", so later paints keep the first time.
  if (scheduler.firstPaintTime == 0) scheduler.firstPaintTime = GetTickCount();

  const HPEN greyPen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  const HGDIOBJ formerPen = SelectObject(dc, greyPen);
  SetBkColor(dc, colourCount > 7 ? mainState.lightGreyColour : mainState.whiteColour);

  DrawRaisedFrame(dc, 0, 28, 296, 240);
  // The results review draws its controls in the extension below.
  if (reviewActive) DrawRaisedFrame(dc, 0, 249, 296, 320);

  // Done here rather than in the constructor, so a window that starts minimised gets its controls
  // at its first paint after being restored.
  if (!mainState.controlsCreated) {
    CreateControls();
    mainState.controlsCreated = TRUE;
  }

  MeasurementSet& m = measurementSet;
  // Limited before the displays are set, so that a display never shows the last four digits
  // of a value its bar shows as 9999.
  for (int16_t* index : {&m.videoIndex, &m.diskIndex, &m.memoryIndex, &m.overallIndex}) LimitBarIndex(*index);
  const int32_t ledValues[5] = {ShownCpuValues(benchSettings.icompCpuIndex).led, m.videoIndex, m.diskIndex,
                                m.memoryIndex, m.overallIndex};
  for (int16_t row = 0; row < 5; ++row)
    if (leds[row]) leds[row]->SetValue(ledValues[row]);

  const HDC memDC = CreateCompatibleDC(dc);
  // The selection serves mainly to obtain the DC's former bitmap, which goes back before DeleteDC
  // so that no shared bitmap stays selected.
  const HGDIOBJ formerBitmap = SelectObject(memDC, shellBitmaps.notTested);

  DrawSunkenPanel(dc, 8, 224, 287, 16);
  // A coded message takes precedence over the hint of the control under the mouse.
  if (hintMessage.messageShowing && hintMessage.messageText) {
    DrawBitmapText(hintMessage.messageText, 10, 225, dc, memDC, TRUE, TRUE);
  } else if (mainState.currentHint) {
    DrawBitmapText(mainState.currentHint, 10, 225, dc, memDC, TRUE, FALSE);
  }

  // The panels come before the bars, which are drawn over them; redrawing a panel also clears a
  // longer bar left from an earlier value.
  for (int16_t row = 0; row < kBarRows; ++row) DrawSunkenPanel(dc, 45, static_cast<int16_t>(37 + 38 * row), 187, 23);

  DrawCpuRow(dc, memDC);
  DrawRatedRow(dc, memDC, kVideoBar, m.videoIndex);
  DrawRatedRow(dc, memDC, kDiskBar, m.diskIndex);
  DrawRatedRow(dc, memDC, kMemoryBar, m.memoryIndex);
  DrawRatedRow(dc, memDC, kOverallBar, m.overallIndex);

  // The pen has to leave the DC before it is deleted, since GDI does not delete a selected pen.
  SelectObject(dc, formerPen);
  DeleteObject(greyPen);
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}
