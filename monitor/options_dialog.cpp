/*
 * The options dialog edits copies of the settings and touches the real ones only on OK. The
 * constructor copies monitorSettings into switches, index and value; clicks change those copies
 * and invalidate the part of the window that shows them, and Paint draws from them. Save then
 * copies everything back, applies the float setting to the main window and writes the profile,
 * while Cancel just closes. The tables of rows, switches and buttons drive painting, hit testing
 * and hints alike, so their order and rectangles must stay in step with the code that indexes
 * them.
 */
#include "monitor/options_dialog.h"

#include <cstdio>
#include <iterator>

#include "kit/bitmap_button.h"
#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/program_instance.h"
#include "monitor/monitor_settings.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"

TMonitorOptions* monitorOptions = nullptr;

namespace {

constexpr const char* kHelpFile = "KSTRSRM.HLP";
constexpr int16_t kClientWidth = 308;
constexpr int16_t kClientHeight = 212;
constexpr RECT kHintRect{9, 190, 299, 206};
constexpr int16_t kSpinSize = 13;

// With borders 1 pixel wide this is 310, whose half, 155, plus 8 gives the fixed kRightLabels of
// 163.
int16_t OuterWidth() { return static_cast<int16_t>(2 * screenMetrics.borderWidth + kClientWidth); }

// One stepped value: its list, the box it shows in, its arrows, its label and hint.
struct ValueRow {
  // The list is stepped through by index, and length must match its number of entries, since Step
  // relies on it as the upper bound.
  const int16_t* list;
  int16_t length;
  RECT box;
  int16_t frameShorter;  // the seconds box's frame is 2 pixels shorter
  // The two rectangles share an edge. PtInRect leaves out the bottom edge, so in the seconds row y
  // = 130 belongs to the down arrow alone.
  RECT up, down;
  int16_t labelX, labelY;
  LPCSTR label;
  LPCSTR suffix;
  UINT hint;
};

// W / 2 + 8, the labels' column of the right-hand group.
constexpr int16_t kRightLabels = 163;

// clang-format off
constexpr ValueRow kRows[kOptionValues] = {
    {kSecondsList, 15, {20, 122, 40, 138}, 2, {42, 119, 53, 130}, {42, 130, 53, 141}, 20, 102, "Monitor Every", "", 1005},
    {kMemoryList, 26, {230, 20, 282, 36}, 0, {284, 17, 295, 28}, {284, 28, 295, 39}, kRightLabels, 20, "Memory", "K", 1006},
    {kPercentList, 21, {246, 45, 282, 61}, 0, {284, 42, 295, 53}, {284, 53, 295, 64}, kRightLabels, 45, "User Heap", "%",
     1007},
    {kPercentList, 21, {246, 70, 282, 86}, 0, {284, 67, 295, 78}, {284, 78, 295, 89}, kRightLabels, 70, "GDI Heap", "%", 1008},
    {kPercentList, 21, {246, 95, 282, 111}, 0, {284, 92, 295, 103}, {284, 103, 295, 114}, kRightLabels, 95, "Menu Heap", "%",
     1009},
    {kPercentList, 21, {246, 120, 282, 136}, 0, {284, 117, 295, 128}, {284, 128, 295, 139}, kRightLabels, 120, "Strng Heap",
     "%", 1010},
};
// clang-format on

struct SwitchRow {
  RECT area;
  LPCSTR label;
  UINT hint;
};

// The order must match SwitchOf and the switch constants used in Save: the constructor reads the
// settings by position, but Save picks them by constant.
constexpr SwitchRow kSwitches[kOptionSwitches] = {
    {{16, 16, 146, 32}, "Alarm Enabled", 1013},
    {{16, 36, 146, 52}, "Float on Top", 1011},
    {{16, 56, 146, 72}, "Resource Acct", 1014},
    {{16, 76, 146, 92}, "Logfile Active", 1012},
};

struct DialogButton {
  UINT id;
  int16_t x;
  LPCSTR up, down;
  UINT hint;
};

constexpr DialogButton kButtons[3] = {
    {IDOK, 31, "OKUP", "OKDOWN", 1001},
    {kCmdOptionsHelp, 131, "TXTHELPUP", "TXTHELPDOWN", 1002},
    {IDCANCEL, 231, "CANCELUP", "CANCELDOWN", 1003},
};

// The settings each value row and switch stands for.
int16_t* SettingOf(int16_t v) {
  MonitorSettings& m = monitorSettings;
  int16_t* fields[kOptionValues] = {&m.testSeconds,  &m.globalMemoryAlarm, &m.userHeapAlarm,
                                    &m.gdiHeapAlarm, &m.menuHeapAlarm,     &m.stringHeapAlarm};
  return fields[v];
}
int16_t* SwitchOf(int16_t s) {
  MonitorSettings& m = monitorSettings;
  int16_t* fields[kOptionSwitches] = {&m.alarmEnabled, &m.floatOnTop, &m.resourceAccounting, &m.logfileActive};
  return fields[s];
}

bool In(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

// Covers the tick alone, as the label starts 18 pixels in; a toggle therefore repaints 16 by 16
// pixels and leaves the text untouched.
RECT BoxOf(const SwitchRow& s) {
  return RECT{s.area.left, s.area.top, static_cast<int16_t>(s.area.left + 16), static_cast<int16_t>(s.area.top + 16)};
}

}  // namespace

// A value that is not in the list falls back to the second entry, so a list needs at least two. A
// hand-edited setting of this kind shows as that entry, and OK then stores the entry in its place.
int16_t ListIndex(const int16_t* list, int16_t length, int16_t value) {
  for (int16_t i = 0; i < length; ++i) {
    if (list[i] == value) return i;
  }
  return 1;
}

TMonitorOptions::TMonitorOptions(TWindow* owner)
    : TMonitorSubWindow(this, monitorOptions, owner, "SRM Options", "KstrSRMOptions", this,
                        HintLine{&currentHint, &kHintRect}, 0) {
  for (int16_t v = 0; v < kOptionValues; ++v) {
    index[v] = ListIndex(kRows[v].list, kRows[v].length, *SettingOf(v));
    value[v] = kRows[v].list[index[v]];
  }
  for (int16_t s = 0; s < kOptionSwitches; ++s) switches[s] = *SwitchOf(s);
  // Loads texts 1004 to 1014, one for each hint number in kRows and kSwitches, with 1004 as the
  // text shown when nothing is pointed at. The buttons' hints, 1001 to 1003, are handed to the
  // buttons themselves.
  for (int16_t i = 0; i < 11; ++i) LoadHintText(static_cast<UINT>(1004 + i), hints[i]);
  currentHint = hints[0];

  const HINSTANCE instance = ProgramInstance();
  tick_ = LoadBitmap(instance, "CHECKTICK");
  noTick_ = LoadBitmap(instance, "CHECKNOTICK");
  spinUp_ = LoadBitmap(instance, "SPINUP");
  spinDown_ = LoadBitmap(instance, "SPINDOWN");

  Attr.Style = WS_OVERLAPPED | WS_VISIBLE | WS_BORDER;
  // The dialog opens at an offset from the main window's recorded position.
  Attr.X = static_cast<int16_t>(monitorWindow.windowX + 40);
  Attr.Y = static_cast<int16_t>(monitorWindow.windowY + 16);
  Attr.W = OuterWidth();
  // The client height is fixed, so the borders and caption are added to get the outer height.
  Attr.H = static_cast<int16_t>(2 * screenMetrics.borderHeight + screenMetrics.captionHeight + kClientHeight);

  RespondTo(WM_LBUTTONDOWN, &TMonitorOptions::WMLButtonDown);
  RespondToChild(IDOK, &TMonitorOptions::CmOk);
  RespondToChild(IDCANCEL, &TMonitorOptions::CmCancel);
  RespondToChild(kCmdOptionsHelp, &TMonitorOptions::CmHelp);
}

TMonitorOptions::~TMonitorOptions() {
  // The dialog owns these four bitmaps. Paint takes them out of its memory DC before it ends, as a
  // bitmap still selected into a DC cannot be deleted.
  for (HBITMAP b : {tick_, noTick_, spinUp_, spinDown_}) DeleteObject(b);
}

void TMonitorOptions::PaintSwitch(HDC dc, HDC memDC, int16_t s) {
  // The bitmap stays selected in memDC; Paint puts the former one back at the end.
  SelectObject(memDC, switches[s] != 0 ? tick_ : noTick_);
  BitBlt(dc, kSwitches[s].area.left, kSwitches[s].area.top, 13, 13, memDC, 0, 0, SRCCOPY);
}

void TMonitorOptions::PaintValue(HDC dc, HDC memDC, int16_t v) {
  const ValueRow& r = kRows[v];
  if (v == kSecondsValue) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value[v]));
    // The start column depends on the digit count to keep the number centred in its box: 22 for
    // two digits, 30 for one.
    DrawBitmapText(text, value[v] > 9 ? 22 : 30, r.box.top, dc, memDC, FALSE);
  } else {
    DrawNumber(value[v], r.box.right, r.box.top, dc, memDC, TRUE, FALSE, r.suffix);
  }
}

void TMonitorOptions::Paint(HDC dc, PAINTSTRUCT&) {
  const int16_t w = OuterWidth();
  SetBkColor(dc, kLightGrey);
  DrawRaisedFrame(dc, 0, 1, kClientWidth - 8, kClientHeight - 8);
  DrawSunkenPanel(dc, 10, 10, static_cast<int16_t>(w / 2 - 13), 83);
  DrawSunkenPanel(dc, 10, 99, static_cast<int16_t>(w / 2 - 13), 46);
  DrawSunkenPanel(dc, static_cast<int16_t>(w / 2 + 2), 10, static_cast<int16_t>(w / 2 - 14), 135);

  const HDC memDC = CreateCompatibleDC(dc);
  // The bitmap that came with the new DC is kept, to be selected again before the DC is deleted.
  const HGDIOBJ formerBitmap = SelectObject(memDC, tick_);
  for (int16_t s = 0; s < kOptionSwitches; ++s) {
    PaintSwitch(dc, memDC, s);
    DrawBitmapText(kSwitches[s].label, static_cast<int16_t>(kSwitches[s].area.left + 18), kSwitches[s].area.top, dc,
                   memDC, FALSE);
  }
  for (int16_t v = 0; v < kOptionValues; ++v) {
    const ValueRow& r = kRows[v];
    DrawBitmapText(r.label, r.labelX, r.labelY, dc, memDC, FALSE);
    DrawSunkenPanel(dc, static_cast<int16_t>(r.box.left - 1), static_cast<int16_t>(r.box.top - 1),
                    static_cast<int16_t>(r.box.right - r.box.left + 1),
                    static_cast<int16_t>(r.box.bottom - r.box.top - r.frameShorter));
    SelectObject(memDC, spinUp_);
    BitBlt(dc, r.up.left, r.up.top, kSpinSize, kSpinSize, memDC, 0, 0, SRCCOPY);
    SelectObject(memDC, spinDown_);
    // The bitmaps are 13 pixels high but the arrows lie 11 apart, so the down arrow must be drawn
    // second: it covers the last two rows of the up arrow.
    BitBlt(dc, r.down.left, r.down.top, kSpinSize, kSpinSize, memDC, 0, 0, SRCCOPY);
    PaintValue(dc, memDC, v);
  }
  DrawBitmapText("Seconds", 60, 122, dc, memDC, FALSE);

  // The buttons are made during the first paint, and the flag keeps later paints from making them
  // again. Each gets the address of currentHint, so the buttons and the dialog share one hint
  // line.
  if (!controlsCreated) {
    for (size_t i = 0; i < std::size(kButtons); ++i) {
      const DialogButton& b = kButtons[i];
      buttons[i] = NewChild<TBitmapButton>(static_cast<int16_t>(b.id), "", b.x, int16_t{154}, int16_t{48}, int16_t{28},
                                           FALSE, NULL_HANDLE, b.up, b.down, b.hint, &currentHint, kHintRect);
    }
    controlsCreated = TRUE;
  }

  DrawSunkenPanel(dc, 8, 189, 291, 16);
  if (currentHint) DrawBitmapText(currentHint, 10, 190, dc, memDC, TRUE);
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}

void TMonitorOptions::Step(int16_t v, bool up) {
  const ValueRow& r = kRows[v];
  // At either end of the list a click does nothing and causes no repaint. With 21 entries, an up
  // click at index 20 stops here.
  if (up ? index[v] >= r.length - 1 : index[v] <= 0) return;
  index[v] = static_cast<int16_t>(index[v] + (up ? 1 : -1));
  value[v] = r.list[index[v]];
  InvalidateRect(HWindow, &r.box, TRUE);
}

void TMonitorOptions::WMLButtonDown(TMessage& msg) {
  // The casts keep the sign of the coordinates.
  const POINT p{static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
  for (int16_t s = 0; s < kOptionSwitches; ++s) {
    if (In(kSwitches[s].area, p)) {
      // Any nonzero setting counts as on, and a toggle leaves exactly 0 or 1.
      switches[s] = switches[s] != 0 ? 0 : 1;
      RECT box = BoxOf(kSwitches[s]);
      InvalidateRect(HWindow, &box, TRUE);
      return;
    }
  }
  for (int16_t v = 0; v < kOptionValues; ++v) {
    if (In(kRows[v].up, p)) return Step(v, true);
    if (In(kRows[v].down, p)) return Step(v, false);
  }
}

// Returns a reference into hints, valid as long as the dialog lives. No two areas overlap, so at
// most one test changes the number; the seconds row's 1005, for example, gives hints[1].
const HintText& TMonitorOptions::HintAt(POINT p) {
  UINT id = 1004;
  for (const ValueRow& r : kRows) {
    if (In(r.box, p) || In(r.up, p) || In(r.down, p)) id = r.hint;
  }
  for (const SwitchRow& s : kSwitches) {
    if (In(s.area, p)) id = s.hint;
  }
  return hints[id - 1004];
}

void TMonitorOptions::Save() {
  MonitorSettings& m = monitorSettings;
  m.alarmEnabled = switches[kAlarmSwitch];
  m.resourceAccounting = switches[kAccountingSwitch];
  m.floatOnTop = switches[kFloatSwitch];
  m.logfileActive = switches[kLogfileSwitch];
  for (int16_t v = 0; v < kOptionValues; ++v) *SettingOf(v) = value[v];
  // Topmost windows exist from Windows 3.1 on, and there may be no main window, so both are
  // checked before the new float setting is applied at once.
  if (windows31 && monitorDisplay.mainWindow != 0) {
    SetWindowPos(monitorDisplay.mainWindow, m.floatOnTop != 0 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
  }
  // This must come last, because it writes from monitorSettings and not from the dialog's copies.
  SaveMonitorOptions();
}

void TMonitorOptions::CmOk(TMessage&) {
  // Saving comes before closing because it reads the dialog's own fields.
  Save();
  CloseWindow();
}

void TMonitorOptions::CmCancel(TMessage&) { CloseWindow(); }

void TMonitorOptions::CmHelp(TMessage&) { WinHelp(HWindow, kHelpFile, HELP_CONTEXT, 2); }
