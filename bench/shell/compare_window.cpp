/*
 * Shows the machines of one stat file as a scrolling bar chart, with a file list, sort ticks and
 * measure buttons around it. The first paint creates the controls, chooses a file and loads it,
 * and only then is the chart made. From there the window and its chart share the global
 * `compareState`: each click changes it, recomputes or sorts again where the change calls for it,
 * and invalidates the areas affected. Painting then turns the entries, in the chosen order, into
 * rows through `MakeChartRow`, which also limits the charted value in the entry itself.
 */
#include "bench/shell/compare_window.h"

#include <cstring>
#include <iterator>

#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/results/review_state.h"
#include "bench/results/stat_file.h"
#include "bench/results/text_report.h"
#include "bench/shell/main_window.h"
#include "bench/shell/startup.h"
#include "kit/bitmap_button.h"
#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/hinted_controls.h"
#include "kit/kit_state.h"
#include "kit/program_instance.h"
#include "platform/kernel/arith16.h"

using arith16::Low16;

namespace {

// `command` is the id of the measure's button. The chart's paint uses a row's index in the table
// below for its pens and brushes too.
struct MeasureLook {
  int16_t measure;
  UINT command;
  COLORREF colour;
  LPCSTR title;
  int16_t titleY;
};
// In button order; the colours are those of the main window's bars.
constexpr MeasureLook kMeasureLooks[5] = {
    {kMeasureCpu, 208, RGB(255, 0, 0), "CPU Performance", 12},
    {kMeasureVideo, 204, RGB(0, 255, 0), "Video Performance", 12},
    {kMeasureDisk, 205, RGB(0, 0, 255), "Disk Performance", 12},
    {kMeasureMemory, 220, RGB(255, 255, 0), "Memory Performance", 12},
    {kMeasureOverall, 219, RGB(128, 0, 128), "Overall Windows Performance", 11},
};

const MeasureLook& LookOf(int16_t measure) {
  for (const MeasureLook& look : kMeasureLooks)
    if (look.measure == measure) return look;
  // An unknown measure looks like Overall, so Overall has to stay the last row. The chart's paint
  // falls back to index 4 in the same way.
  return kMeasureLooks[4];
}

struct CompareButton {
  UINT id;
  int16_t x, y, w, h;
  LPCSTR up, down;
  UINT hint;
};
// The first five ids repeat the commands of `kMeasureLooks`. `CmMeasure` finds the measure by that
// number, so an id has to change in both tables together.
constexpr CompareButton kCompareButtons[7] = {
    {208, 8, 274, 28, 28, "CPUUP", "CPUDOWN", 1264},
    {204, 48, 274, 28, 28, "VTESTUP", "VTESTDOWN", 1265},
    {205, 88, 274, 28, 28, "DTESTUP", "DTESTDOWN", 1266},
    {220, 128, 274, 28, 28, "MEMUP", "MEMDOWN", 1267},
    {219, 168, 274, 28, 28, "WINDUP", "WINDDOWN", 1268},
    {kCompareHelpId, 395, 274, 48, 28, "TXTHELPUP", "TXTHELPDOWN", 1271},
    {kCompareCloseId, 456, 274, 48, 28, "CANCELUP", "CANCELDOWN", 1270},
};

HBITMAP MeasurePicture(int16_t measure) {
  switch (measure) {
    case kMeasureCpu: return shellBitmaps.cpuPicture;
    case kMeasureVideo: return shellBitmaps.videoPicture;
    case kMeasureDisk: return shellBitmaps.diskPicture;
    case kMeasureMemory: return shellBitmaps.memoryPicture;
    default: return shellBitmaps.windowsPicture;
  }
}

// Half of a signed 16-bit span, truncated toward zero, moved by `offset`, and never off the
// screen's top or left.
int16_t Placed(int32_t span, int32_t offset) {
  // A span of 101 with offset -10 gives 50 - 10 = 40; a span of 7 gives 3 - 10 = -7, which becomes
  // 0.
  const int16_t v = Low16(Low16(span) / 2 + offset);
  return v < 0 ? int16_t{0} : v;
}

// The file the results review has loaded, when it is active and has one.
const char* ReviewedStatFile() { return reviewActive ? loadedStatFile : nullptr; }

std::string PriceText(int32_t price) {
  std::string text = "$";
  // Only a damaged file holds a negative price; its sign stays in front of the digits.
  if (price < 0) text += '-';
  // Negated in 64 bits because the lowest int32_t, -2147483648, has no positive int32_t. Its
  // magnitude 2147483648 still fits the uint32_t passed on.
  const int64_t magnitude = price < 0 ? -static_cast<int64_t>(price) : price;
  WriteGroupedNumber(text, static_cast<uint32_t>(magnitude), 0, FALSE, "");
  return text;
}

}  // namespace

// The area that takes clicks and hints: it starts at the box and reaches 58 pixels to the right,
// well past the box itself.
RECT CompareTickArea(CompareTickRow row) {
  const CompareTick& t = kCompareTicks[row];
  return {t.boxX, t.boxY, static_cast<int16_t>(t.boxX + 58), static_cast<int16_t>(t.boxY + 16)};
}

// Just the box, for repainting a changed tick. Its 14 by 14 pixels cover the 13 by 13 picture that
// `Paint` copies there.
RECT CompareTickBox(CompareTickRow row) {
  const CompareTick& t = kCompareTicks[row];
  return {t.boxX, t.boxY, static_cast<int16_t>(t.boxX + 14), static_cast<int16_t>(t.boxY + 14)};
}

LPCSTR CompareMeasureTitle(int16_t measure) { return LookOf(measure).title; }

// Works out what one row shows under the current measure and CPU scale. It draws nothing, but it
// can lower a field of `entry`, so it needs an entry it may change.
CompareChartRow MakeChartRow(CompareEntry& entry, int16_t row) {
  const CompareState& c = compareState;
  CompareChartRow r{};
  r.y = static_cast<int16_t>(1 + kChartRowHeight * row);
  // A reference, so the limit below is written into the entry. For CPU, the next
  // `RecomputeCompareValues` works the field out again from the stored indices.
  int16_t& v = MeasureValue(entry, c.measure);
  if (v > kBarIndexLimit) v = kBarIndexLimit;
  r.value = v;
  if (v > 0) {
    // One pixel for every 4 points from x 217: 400 ends at 317 and 768 at 409. Anything above 768
    // gets the full bar, which ends at the panel's right edge, 216 + 196 = 412.
    r.barRight = static_cast<int16_t>(v > 768 ? 412 : 217 + v / 4);
    r.rating = RateIndex(v);
  }
  r.shownNumber = v;
  // For CPU the number can differ from the bar, which stays on the native scale. With an iCOMP
  // index of 300 moved to 451, the bar ends at 217 + 112 = 329 while the number reads 300. An
  // entry lacking the index of the chosen scale shows its bar value instead.
  if (c.measure == kMeasureCpu) {
    if (c.icompOn) {
      r.icompMark = entry.icomp > 0 ? TRUE : FALSE;
      r.shownNumber = entry.icomp > 0 ? entry.icomp : entry.shownCpu;
    } else {
      r.shownNumber = entry.nativeCpu > 0 ? entry.nativeCpu : entry.shownCpu;
    }
  }
  const std::string_view name = FieldText(entry.systemName);
  r.name = std::string(name.substr(0, 26));
  if (entry.price != 0) {
    r.priceText = PriceText(entry.price);
    // The start moves left one cell for each character, so prices of different lengths all end at
    // x 476.
    r.priceX = arith16::Saturate16(476 - kCharCellWidth * static_cast<int64_t>(r.priceText.size()));
  } else {
    r.priceText = "No Price";
    r.priceX = 415;
  }
  return r;
}

// ---- TCompareChart ----

TCompareChart::TCompareChart(TWindow* parent) : TWindow(parent, nullptr) {
  Attr.X = kCompareChartRect.left;
  Attr.Y = kCompareChartRect.top;
  Attr.W = static_cast<int16_t>(kCompareChartRect.right - kCompareChartRect.left);
  Attr.H = static_cast<int16_t>(kCompareChartRect.bottom - kCompareChartRect.top);
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL;
  LoadHintText(1269, hintText);
  // The vertical range is the number of rows, read once here. The file must therefore be loaded
  // before the chart is made, and a later load has to set the range again.
  Scroller = std::make_unique<TScroller>(this, 16, kChartRowHeight, 0, compareState.entryCount);
  RespondTo(WM_MOUSEMOVE, &TCompareChart::WMMouseMove);
}

TCompareChart::~TCompareChart() = default;

void TCompareChart::Paint(HDC dc, PAINTSTRUCT& ps) {
  const CompareState& c = compareState;
  HPEN pens[5];
  HBRUSH brushes[5];
  for (int16_t i = 0; i < 5; ++i) {
    pens[i] = CreatePen(PS_SOLID, 1, kMeasureLooks[i].colour);
    brushes[i] = CreateSolidBrush(kMeasureLooks[i].colour);
  }
  int16_t look = 0;
  while (kMeasureLooks[look].measure != c.measure && look < 4) ++look;
  SetBkColor(dc, mainState.lightGreyColour);
  const HGDIOBJ formerPen = SelectObject(dc, pens[look]);
  const HGDIOBJ formerBrush = SelectObject(dc, brushes[look]);
  const HDC memDC = CreateCompatibleDC(dc);
  const HGDIOBJ formerBitmap = SelectObject(memDC, charSetBitmap);

  const CompareOrder& order = ShownOrder();
  for (int16_t i = 0; i < kMaxCompareRows && order[static_cast<size_t>(i)]; ++i) {
    // Every row's value is limited, drawn or not, so the orders never depend on what was seen.
    const CompareChartRow r = MakeChartRow(*order[static_cast<size_t>(i)], i);
    // Skips rows wholly above or below the area to repaint, but only after `MakeChartRow` has
    // limited their value.
    if (r.y + kChartRowHeight <= ps.rcPaint.top || r.y >= ps.rcPaint.bottom) continue;

    DrawSunkenPanel(dc, 216, r.y, 196, 13);
    if (r.value > 0) {
      Rectangle(dc, 217, static_cast<int16_t>(r.y + 1), r.barRight, static_cast<int16_t>(r.y + 14));
      SelectObject(memDC, shellBitmaps.ratings[static_cast<int16_t>(r.rating)]);
      // SRCAND keeps the bar's colour where the rating picture is white and gives black where it
      // is black, so the rating reads as lettering on the bar.
      BitBlt(dc, 219, r.y, 120, 16, memDC, 0, 0, SRCAND);
    }
    if (r.icompMark) DrawBitmapText("(i)", 346, r.y, dc, memDC, FALSE, FALSE);
    DrawNumber(r.shownNumber, 409, r.y, dc, memDC, TRUE, "");
    DrawBitmapText(r.name.c_str(), 4, r.y, dc, memDC, FALSE, FALSE);
    DrawBitmapText(r.priceText.c_str(), r.priceX, r.y, dc, memDC, TRUE, FALSE);
  }

  // The former objects go back first: GDI does not delete a pen or brush that is still selected
  // into a device context.
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
  SelectObject(dc, formerPen);
  SelectObject(dc, formerBrush);
  for (int16_t i = 0; i < 5; ++i) {
    DeleteObject(pens[i]);
    DeleteObject(brushes[i]);
  }
}

void TCompareChart::WMMouseMove(TMessage& msg) {
  ShowHintOnLine(&mainState.currentHint, hintText, MainWindowHandle(), kHintRect);
  DefWndProc(msg);
}

// ---- TCompareWindow ----

TCompareWindow::TCompareWindow(TMainWindow* mainWindow, const char* title)
    : TShellWindow(mainWindow, title, "KestruneCompare", kCompareWindow, 1269) {
  // The wait cursor stays up until the first paint has loaded the file; `CreateControls` then puts
  // the former one back.
  formerCursor_ = SetCursor(waitCursor);
  helpContext_ = 5;

  const HINSTANCE instance = ProgramInstance();
  tickBitmap_ = LoadBitmap(instance, "CHECKTICK");
  noTickBitmap_ = LoadBitmap(instance, "CHECKNOTICK");
  for (int16_t row = 0; row < kCompareTickCount; ++row) LoadHintText(kCompareTicks[row].hint, tickHints_[row]);

  const int32_t bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  const int32_t caption = GetSystemMetrics(SM_CYCAPTION);
  Attr.W = static_cast<int16_t>(kCompareClientWidth + 2 * bx);
  Attr.H = static_cast<int16_t>(kCompareClientHeight + caption + 2 * by);
  Attr.X = Placed(2 * bx + GetSystemMetrics(SM_CXSCREEN) - kCompareClientWidth, -10);
  Attr.Y = Placed(GetSystemMetrics(SM_CYSCREEN) + caption + 2 * by - kCompareClientHeight, 0);

  RespondTo(WM_LBUTTONDOWN, &TCompareWindow::WMLButtonDown);
  RespondToChild(kCompareFileListId, &TCompareWindow::CmFileList);
  // One handler serves all five measure buttons and tells them apart by the command id in the
  // message.
  for (const MeasureLook& look : kMeasureLooks) RespondToChild(look.command, &TCompareWindow::CmMeasure);
  RespondToChild(kCompareHelpId, &TCompareWindow::CmHelp);
  RespondToChild(kCompareCloseId, &TCompareWindow::CmClose);
}

TCompareWindow::~TCompareWindow() {
  // A window that never painted still has the wait cursor up.
  if (!controlsCreated) SetCursor(formerCursor_);
  DeleteObject(tickBitmap_);
  DeleteObject(noTickBitmap_);
  // Also when its window could not be made.
  if (mainState.windows[kCompareWindow].window == this) FreeCompareEntries();
}

// The entries hang on the global state, not on this object, so they have to be freed explicitly
// when the window goes.
void TCompareWindow::Going() { FreeCompareEntries(); }

// Prefers the file open in the results review, then the default file, then the first in the list.
// With an empty list, or a name of 80 characters or more, `compareFile` stays empty.
void TCompareWindow::ChooseFile() {
  CompareState& c = compareState;
  const char* reviewed = ReviewedStatFile();
  const char* wanted = reviewed && reviewed[0] != '\0' ? reviewed : DefaultStatFile;
  int16_t index = fileList->FindString(wanted, -1);
  if (index < 0) index = 0;
  fileList->SetSelIndex(index);
  c.compareFile[0] = '\0';
  char text[80] = {};
  if (index < fileList->GetCount() && fileList->GetStringLen(index) < static_cast<int16_t>(sizeof text))
    fileList->GetString(text, index);
  std::strncpy(c.compareFile, text, kCompareFileMaxChars);
  // strncpy writes no zero when the name fills all 12 characters, so the end is set here.
  c.compareFile[kCompareFileMaxChars] = '\0';
}

void TCompareWindow::CreateControls() {
  CompareState& c = compareState;
  const RECT hint = kHintRect;
  fileList = NewChild<THintComboBox>(static_cast<int16_t>(kCompareFileListId), int16_t{364}, int16_t{6}, int16_t{140},
                                     int16_t{90}, static_cast<DWORD>(CBS_DROPDOWNLIST), 0u, 1231u,
                                     &mainState.currentHint, hint);
  fileList->Dir(DDL_READWRITE, "*.krs");
  ChooseFile();

  // Sort and measure start afresh at each opening, while `icompOn` keeps its value. The measure
  // must be set before the load, which sorts `byPerformance` by it.
  c.sortKind = kSortByName;
  c.measure = kMeasureOverall;
  LoadCompareFile();
  SetCursor(formerCursor_);

  chart = NewChild<TCompareChart>();
  for (size_t i = 0; i < std::size(kCompareButtons); ++i) {
    const CompareButton& b = kCompareButtons[i];
    buttons[i] = NewChild<TBitmapButton>(static_cast<int16_t>(b.id), "", b.x, b.y, b.w, b.h, TRUE, NULL_HANDLE, b.up,
                                         b.down, b.hint, &mainState.currentHint, hint);
  }
  if (fileList->HWindow) SetFocus(fileList->HWindow);
  // Stops later paints from creating the controls again, and tells the destructor that the cursor
  // has already been restored.
  controlsCreated = TRUE;
}

void TCompareWindow::Paint(HDC dc, PAINTSTRUCT&) {
  // Has to come before the drawing, because it sets the measure and the sort that are drawn below.
  if (!controlsCreated) CreateControls();
  const CompareState& c = compareState;
  SetBkColor(dc, colourCount > 7 ? mainState.lightGreyColour : mainState.whiteColour);
  DrawRaisedFrame(dc, 0, 0, 504, 306);

  const HDC memDC = CreateCompatibleDC(dc);
  const HGDIOBJ formerBitmap = SelectObject(memDC, MeasurePicture(c.measure));
  BitBlt(dc, 8, 4, 28, 28, memDC, 0, 0, SRCCOPY);
  const MeasureLook& look = LookOf(c.measure);
  DrawBitmapText(look.title, 40, look.titleY, dc, memDC, TRUE, FALSE);
  DrawBitmapText("File:", 322, 11, dc, memDC, FALSE, FALSE);
  DrawBitmapText("Sort:", 206, 281, dc, memDC, FALSE, FALSE);
  for (int16_t row = 0; row < kCompareTickCount; ++row) {
    const CompareTick& t = kCompareTicks[row];
    // The sort rows have the same numbers as the `CompareSort` values, so exactly the row equal to
    // `sortKind` is ticked. The iCOMP row follows its own flag.
    const BOOL ticked = row == kTickIcompScale ? c.icompOn : (c.sortKind == row ? TRUE : FALSE);
    SelectObject(memDC, ticked ? tickBitmap_ : noTickBitmap_);
    BitBlt(dc, t.boxX, t.boxY, 13, 13, memDC, 0, 0, SRCCOPY);
    DrawBitmapText(t.label, t.textX, t.textY, dc, memDC, FALSE, FALSE);
  }
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}

const HintText& TCompareWindow::HintAt(POINT p) {
  for (int16_t row = 0; row < kCompareTickCount; ++row) {
    const RECT area = CompareTickArea(static_cast<CompareTickRow>(row));
    if (PtInRect(&area, p)) return tickHints_[static_cast<size_t>(row)];
  }
  return windowHint;
}

void TCompareWindow::RepaintChart() {
  // There is no chart before the first paint has created the controls.
  if (chart && chart->HWindow) InvalidateRect(chart->HWindow, nullptr, TRUE);
}

void TCompareWindow::WMLButtonDown(TMessage& msg) {
  CompareState& c = compareState;
  const POINT p = {static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
  for (int16_t row = kTickName; row <= kTickPrice; ++row) {
    const RECT area = CompareTickArea(static_cast<CompareTickRow>(row));
    if (!PtInRect(&area, p)) continue;
    // The three sort ticks act as one choice: clicking the ticked one changes nothing. No sorting
    // is needed here, as all three orders are kept ready. All three boxes are redrawn, since one
    // loses its tick as another gains it.
    if (c.sortKind != row) {
      c.sortKind = row;
      RepaintChart();
      for (int16_t box = kTickName; box <= kTickPrice; ++box) {
        const RECT r = CompareTickBox(static_cast<CompareTickRow>(box));
        InvalidateRect(HWindow, &r, TRUE);
      }
    }
    return;
  }
  const RECT icompArea = CompareTickArea(kTickIcompScale);
  if (PtInRect(&icompArea, p)) {
    c.icompOn = c.icompOn ? 0 : 1;
    // Done whatever the chart shows, so that a later switch to CPU or Overall finds values on the
    // right scale. Only those two measures depend on the scale, so for the others the order and
    // the chart stand.
    RecomputeCompareValues();
    if (c.measure == kMeasureCpu || c.measure == kMeasureOverall) {
      SortByPerformance();
      RepaintChart();
    }
    const RECT box = CompareTickBox(kTickIcompScale);
    InvalidateRect(HWindow, &box, TRUE);
  }
}

void TCompareWindow::CmMeasure(TMessage& msg) {
  CompareState& c = compareState;
  const int16_t measure = [&] {
    for (const MeasureLook& look : kMeasureLooks)
      if (look.command == msg.WParam) return look.measure;
    // An unknown command gives the current measure, which the next test turns into no action.
    return c.measure;
  }();
  if (measure == c.measure) return;
  c.measure = measure;
  // Sorted even while the rows are shown by name or price, so that `byPerformance` is right as
  // soon as it is chosen. Rows with equal values keep the order the former measure left.
  SortByPerformance();
  InvalidateRect(HWindow, &kCompareTitleArea, TRUE);
  RepaintChart();
}

void TCompareWindow::CmFileList(TMessage& msg) {
  if (msg.LP_Hi() != CBN_SELCHANGE || !fileList) return;
  CompareState& c = compareState;
  const int16_t index = fileList->GetSelIndex();
  char text[80] = {};
  if (index >= 0 && fileList->GetStringLen(index) < static_cast<int16_t>(sizeof text)) fileList->GetString(text, index);
  // Cut to the length `compareFile` can hold. The comparison then sees the name in the form it was
  // stored, and the copy below fits.
  text[kCompareFileMaxChars] = '\0';
  if (std::strcmp(text, c.compareFile) == 0) return;
  std::strcpy(c.compareFile, text);
  LoadCompareFile();
  // The new file may have more or fewer rows, so the scroll range follows before the chart is
  // repainted.
  if (chart && chart->Scroller) chart->Scroller->SetRange(0, c.entryCount);
  RepaintChart();
}

void TCompareWindow::CmClose(TMessage&) {
  FocusReview();
  CloseWindow();
}
