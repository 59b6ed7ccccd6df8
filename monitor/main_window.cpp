#include "monitor/main_window.h"

#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/kit_state.h"
#include "monitor/gauges.h"
#include "monitor/history.h"
#include "monitor/history_graph.h"
#include "monitor/monitor_settings.h"
#include "monitor/replay_panel.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/seams.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"
#include "platform/kernel/resources.h"

TMonitorWindow* monitorMainWindow = nullptr;

namespace {

HINSTANCE Instance() {
  const TApplication* app = TApplication::Current();
  return app ? app->hInstance : NULL_HANDLE;
}

constexpr COLORREF kBackground = 0x00C0C0C0;  // the colour of LTGRAY_BRUSH
constexpr RECT kNoHintRect{0, 0, 0, 0};

bool Clicked(const TMessage& msg) { return HIWORD(static_cast<DWORD>(msg.LParam)) == BN_CLICKED; }

// The sunken frame of row k of the large window, which is also where its hint shows.
RECT LargeRowFrame(int16_t k) {
  return RECT{57, static_cast<int16_t>(53 + 36 * k), 207, static_cast<int16_t>(76 + 36 * k)};
}

}  // namespace

TMonitorWindow::TMonitorWindow(TWindow* parent, const char* title) : TWindow(parent, title) {
  monitorMainWindow = this;
  DecideStartupFacts();
  screenMetrics.captionHeight = GetSystemMetrics(SM_CYCAPTION);
  screenMetrics.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  screenMetrics.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  screenMetrics.borderHeight = GetSystemMetrics(SM_CYBORDER);
  screenMetrics.borderWidth = GetSystemMetrics(SM_CXBORDER);
  debugWindows = GetSystemMetrics(SM_DEBUG);

  LoadMonitorSettings();
  SetInitialSystemFree();

  Attr.X = monitorSettings.xLoc;
  Attr.Y = monitorSettings.yLoc;
  Attr.W = SmallOuterWidth();
  Attr.H = SmallOuterHeight();
  Attr.Style = WS_OVERLAPPED | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  monitorWindow.windowX = Attr.X;
  monitorWindow.windowY = Attr.Y;
  monitorWindow.windowW = Attr.W;
  monitorWindow.windowH = Attr.H;

  DeleteOldLog();
  historyAllocated = AllocateHistory();
  sampling.forceSample = true;

  const HINSTANCE instance = Instance();
  smallBackBitmap = LoadBitmap(instance, "RMBACK31BMP");
  smallHistoryBackBitmap = LoadBitmap(instance, "SMLHISTBACKBMP");
  iconBitmap = LoadBitmap(instance, windows31 ? "SRMICO31" : "SRMICO30");
  bellBitmap = LoadBitmap(instance, "BELLBMP");
  charSetBitmap = LoadBitmap(instance, "STRCHARS");
  aboutBitmap = LoadBitmap(instance, "KRSIBMP1");

  for (int16_t k = 0; k < 5; ++k) {
    LoadString(instance, static_cast<UINT>(1100 + k), rowLabel[k], 8);
    LoadString(instance, static_cast<UINT>(1301 + k), rowHint[k], 37);
  }
  LoadString(instance, 1106, percentUsedText, 16);
  LoadString(instance, 1107, leftText, 16);
  LoadString(instance, 1300, titleText, 37);
  for (int16_t i = 0; i < 10; ++i) LoadString(instance, static_cast<UINT>(1212 + i), replayHint[i], 37);

  monitorWindow.previousState = kSmallState;
  monitorWindow.buttonsCreated = false;
  monitorWindow.currentHint = titleText;
  monitorWindow.hintRect = RECT{9, 245, 280, 261};
  monitorDisplay.historyView = false;
  monitorDisplay.ledsCreated = false;
  SetLayoutValues(kSmallState);

  RespondTo(WM_PAINT, &TMonitorWindow::WMPaint);
  RespondTo(WM_SYSCOMMAND, &TMonitorWindow::WMSysCommand);
  RespondTo(WM_GETMINMAXINFO, &TMonitorWindow::WMGetMinMaxInfo);
  RespondTo(WM_MOUSEMOVE, &TMonitorWindow::WMMouseMove);
  RespondToChild(kCmdAbout, &TMonitorWindow::CmAbout);
  RespondToChild(kCmdHelp, &TMonitorWindow::CmHelp);
  RespondToChild(kCmdHistory, &TMonitorWindow::CmHistory);
  RespondToChild(kCmdOptions, &TMonitorWindow::CmOptions);
  RespondToChild(kCmdQuit, &TMonitorWindow::CmQuit);
  RespondToChild(kCmdStep, &TMonitorWindow::CmStep);
  for (UINT id = kCmdBack10; id <= kCmdForward10; ++id) RespondToChild(id, &TMonitorWindow::CmReplayButton);
}

TMonitorWindow::~TMonitorWindow() {
  if (monitorMainWindow == this) {
    monitorMainWindow = nullptr;
    monitorSeams.requestRepaint = nullptr;
    monitorSeams.setLedDisplays = nullptr;
    monitorSeams.mainIconic = nullptr;
    monitorSeams.bringToTop = nullptr;
  }
  monitorWindow.currentHint = nullptr;
  DeleteObject(smallBackBitmap);
  DeleteObject(smallHistoryBackBitmap);
  DeleteObject(iconBitmap);
  DeleteObject(bellBitmap);
  DeleteObject(aboutBitmap);
  DeleteObject(charSetBitmap);
  charSetBitmap = NULL_HANDLE;
  FreeHistory();
}

void TMonitorWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
  wc.hIcon = 0;
  HDC screen = GetDC(0);
  int16_t colours = GetDeviceCaps(screen, SIZEPALETTE);
  if (colours == 0) colours = GetDeviceCaps(screen, NUMCOLORS);
  ReleaseDC(0, screen);
  colourCount = colours;
  heapLocation.heapsAvailable = false;
  sampling.alarmActive = false;
}

void TMonitorWindow::ConnectSeams() {
  monitorSeams.requestRepaint = [](const RECT& r) {
    if (monitorMainWindow && monitorMainWindow->HWindow) InvalidateRect(monitorMainWindow->HWindow, &r, TRUE);
  };
  // The mini bars' repaint requests are drawn by the next paint, the same boxes and numbers.
  monitorSeams.paintMiniBars = nullptr;
  monitorSeams.setLedDisplays = [] {
    if (monitorMainWindow) monitorMainWindow->SetLedDisplays();
  };
  monitorSeams.mainIconic = []() -> BOOL {
    return monitorMainWindow && monitorMainWindow->HWindow ? IsIconic(monitorMainWindow->HWindow) : FALSE;
  };
  monitorSeams.bringToTop = [] {
    if (monitorMainWindow && monitorMainWindow->HWindow)
      SetWindowPos(monitorMainWindow->HWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  };
}

// ---- states ----

void TMonitorWindow::RefreshWindowAttributes() {
  if (!HWindow || IsIconic(HWindow)) return;
  RECT r;
  GetWindowRect(HWindow, &r);
  monitorWindow.windowX = r.left;
  monitorWindow.windowY = r.top;
  monitorWindow.windowW = static_cast<int16_t>(r.right - r.left);
  monitorWindow.windowH = static_cast<int16_t>(r.bottom - r.top);
}

void TMonitorWindow::ResizeWindow(int16_t width, int16_t height) {
  SetWindowPos(HWindow, FloatZOrder(), monitorWindow.windowX, monitorWindow.windowY, width, height, 0);
}

void TMonitorWindow::ResetHint() {
  if (monitorWindow.currentHint != titleText) {
    monitorWindow.currentHint = titleText;
    if (monitorDisplay.displayState == kLargeState) InvalidateRect(HWindow, &monitorWindow.hintRect, TRUE);
  }
}

void TMonitorWindow::CreateSmallButtons() {
  buttons[0] = NewChild<TBitmapButton>(kCmdAbout, "", 0, 0, 22, 18, FALSE, NULL_HANDLE, "SMLABTUP", "SMLABTDOWN", 0,
                                       nullptr, kNoHintRect);
  buttons[1] = NewChild<TBitmapButton>(kCmdHelp, "", 22, 0, 22, 18, FALSE, NULL_HANDLE, "SMLHELPUP", "SMLHELPDOWN", 0,
                                       nullptr, kNoHintRect);
  toggleButton = NewChild<TBitmapToggleButton>(kCmdHistory, "", 44, 0, 22, 18, FALSE, NULL_HANDLE, "SMLCURRENTUP",
                                               "SMLCURRENTDOWN", "SMLHISTUP", "SMLHISTDOWN", 0, nullptr, kNoHintRect,
                                               monitorDisplay.historyView ? TRUE : FALSE);
  buttons[2] = toggleButton;
  buttons[3] = NewChild<TBitmapButton>(kCmdOptions, "", 66, 0, 22, 18, FALSE, NULL_HANDLE, "SMLOPTUP", "SMLOPTDOWN", 0,
                                       nullptr, kNoHintRect);
  buttons[4] = NewChild<TBitmapButton>(kCmdQuit, "", 88, 0, 22, 18, FALSE, NULL_HANDLE, "SMLQUITUP", "SMLQUITDOWN", 0,
                                       nullptr, kNoHintRect);
  monitorWindow.buttonsCreated = true;
}

void TMonitorWindow::CreateLargeButtons() {
  LPCSTR* hint = &monitorWindow.currentHint;
  const RECT line = monitorWindow.hintRect;
  buttons[0] = NewChild<TBitmapButton>(kCmdAbout, "", 0, 0, 48, 28, FALSE, NULL_HANDLE, "ABTUP", "ABTDOWN", 1200, hint,
                                       line);
  buttons[1] = NewChild<TBitmapButton>(kCmdHelp, "", 48, 0, 48, 28, FALSE, NULL_HANDLE, "HELPUP", "HELPDOWN", 1201,
                                       hint, line);
  toggleButton = NewChild<TBitmapToggleButton>(kCmdHistory, "", 96, 0, 48, 28, FALSE, NULL_HANDLE, "CURRENTUP",
                                               "CURRENTDOWN", "HISTUP", "HISTDOWN", 1202, hint, line,
                                               monitorDisplay.historyView ? TRUE : FALSE);
  buttons[2] = toggleButton;
  buttons[3] = NewChild<TBitmapButton>(kCmdOptions, "", 144, 0, 48, 28, FALSE, NULL_HANDLE, "OPTNSUP", "OPTNSDOWN",
                                       1203, hint, line);
  buttons[4] = NewChild<TBitmapButton>(kCmdStep, "", 192, 0, 48, 28, FALSE, NULL_HANDLE, "STEPUP", "STEPDOWN", 1204,
                                       hint, line);
  buttons[5] = NewChild<TBitmapButton>(kCmdQuit, "", 240, 0, 48, 28, FALSE, NULL_HANDLE, "QUITUP", "QUITDOWN", 1205,
                                       hint, line);
  monitorWindow.buttonsCreated = true;
}

void TMonitorWindow::DeleteButtons() {
  // The hint line must not point into a button that goes.
  monitorWindow.currentHint = titleText;
  for (TWindow*& b : buttons) {
    if (b) DeleteChild(b);
    b = nullptr;
  }
  toggleButton = nullptr;
  monitorWindow.buttonsCreated = false;
}

void TMonitorWindow::CreateLedDisplays() {
  const int16_t rows = MenuAndStringRows() ? kResourceKinds : 3;
  for (int16_t k = 0; k < rows; ++k) {
    leds[k] = NewChild<TLedDisplay>(static_cast<int16_t>(RowTop(k) - 1), static_cast<int16_t>(monitorDisplay.rowLeft + 155),
                                    5, 0, static_cast<UINT>(1306 + k), &monitorWindow.currentHint, monitorWindow.hintRect);
    leds[k]->SetValue(resourceSample.kind[k].freeAmount);
  }
  monitorDisplay.ledsCreated = true;
}

void TMonitorWindow::DeleteLedDisplays() {
  for (TLedDisplay*& led : leds) {
    if (!led) continue;
    // The hint line must not point into a display that goes; any other hint stays until the
    // mouse moves on.
    if (monitorWindow.currentHint == led->hintText) ResetHint();
    DeleteChild(led);
    led = nullptr;
  }
  monitorDisplay.ledsCreated = false;
}

void TMonitorWindow::SetLedDisplays() {
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    if (leds[k]) leds[k]->SetValue(resourceSample.kind[k].freeAmount);
  }
}

void TMonitorWindow::ToggleHistoryView() {
  MonitorDisplay& d = monitorDisplay;
  if (d.historyView && sampling.replayActive) return;
  if (toggleButton) toggleButton->Toggle();
  if (d.historyView) {
    d.historyView = false;
  } else {
    DeleteLedDisplays();
    d.historyView = true;
  }
  RECT w;
  GetWindowRect(HWindow, &w);
  int16_t width = static_cast<int16_t>(w.right - w.left);
  int16_t height = static_cast<int16_t>(w.bottom - w.top);
  if (d.displayState == kSmallState) {
    RECT r{0, static_cast<int16_t>(d.rowTop - 1), width, static_cast<int16_t>(height - d.rowTop)};
    InvalidateRect(HWindow, &r, TRUE);
  } else if (d.displayState == kLargeState) {
    RECT r{4, 30, static_cast<int16_t>(width - 4), static_cast<int16_t>(height - 48)};
    InvalidateRect(HWindow, &r, TRUE);
  }
  d.fullRepaintPending = true;
}

// ---- messages ----

void TMonitorWindow::WMSysCommand(TMessage& msg) {
  MonitorDisplay& d = monitorDisplay;
  MonitorWindowState& s = monitorWindow;
  const WPARAM command = msg.WParam;
  switch (command) {
    case kCmdAbout: CmAbout(msg); return;
    case kCmdHelp: CmHelp(msg); return;
    case kCmdHistory: ToggleHistoryView(); return;
    case kCmdOptions: CmOptions(msg); return;
    case kCmdQuit: SendMessage(HWindow, WM_CLOSE, 0, 0); return;
    case kCmdStep:
      if (d.displayState == kLargeState) sampling.replayActive ? CloseReplay() : OpenReplay();
      return;
    default: break;
  }
  const WPARAM sc = command & 0xFFF0;
  const bool iconic = IsIconic(HWindow) != FALSE;

  if (sc == SC_RESTORE && d.historyView && sampling.replayActive && !iconic) return;
  // A Restore of the small window (the standard menu does not offer one) keeps the small layout.
  if (sc == SC_RESTORE && !iconic && d.displayState == kSmallState) {
    DefWndProc(msg);
    return;
  }
  if (sc == SC_RESTORE || (sc == SC_MAXIMIZE && iconic)) {
    if (s.previousState == kSmallState) {
      SetCaption("SRM");
      SetLayoutValues(kSmallState);
    } else if (s.previousState == kLargeState) {
      SetCaption("Kestrune SRM");
      SetLayoutValues(kLargeState);
    }
    const int16_t oldState = d.displayState;
    d.displayState = s.previousState;
    if (oldState == kLargeState) RefreshWindowAttributes();
    DefWndProc(msg);
    if (oldState != kLargeState) {
      s.previousState = kSmallState;
      ResetHint();
      return;
    }
    d.displayState = kSmallState;
    s.previousState = kLargeState;
    DeleteButtons();
    DeleteLedDisplays();
    ResizeWindow(SmallOuterWidth(), SmallOuterHeight());
    ResetHint();
    return;
  }
  if (sc == SC_MINIMIZE || sc == SC_MAXIMIZE) {
    RefreshWindowAttributes();
    if (sc == SC_MINIMIZE) {
      s.previousState = d.displayState;
      d.displayState = kIconicState;
      SetLayoutValues(kIconicState);
    }
    if (d.displayState == kSmallState) {
      s.previousState = kSmallState;
      d.displayState = kLargeState;
      DeleteButtons();
      ResizeWindow(LargeOuterWidth(), LargeOuterHeight());
      SetCaption("Kestrune SRM");
      SetLayoutValues(kLargeState);
    }
    ResetHint();
    DefWndProc(msg);
    return;
  }
  DefWndProc(msg);
}

void TMonitorWindow::WMGetMinMaxInfo(TMessage& msg) {
  auto* info = static_cast<MINMAXINFO*>(LParamToPointer(msg.LParam));
  if (!info) return;
  if (monitorDisplay.displayState == kLargeState) {
    info->ptMaxSize = POINT{LargeOuterWidth(), LargeOuterHeight()};
  } else {
    info->ptMaxSize = POINT{112, 135};
  }
  info->ptMaxPosition = POINT{monitorWindow.windowX, monitorWindow.windowY};
  msg.Result = 0;
}

void TMonitorWindow::WMMouseMove(TMessage& msg) {
  if (monitorDisplay.displayState == kLargeState) {
    POINT p{static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
    LPCSTR hint = titleText;
    if (!monitorDisplay.historyView) {
      for (int16_t k = 0; k < kResourceKinds; ++k) {
        RECT frame = LargeRowFrame(k);
        if (PtInRect(&frame, p)) hint = rowHint[k];
      }
    } else if (sampling.replayActive && PtInRect(&kReplayPanelRect, p)) {
      hint = replayHint[0];
      for (int16_t f = 0; f < kReplayFields; ++f) {
        RECT field = ReplayFieldRect(f);
        if (PtInRect(&field, p)) hint = replayHint[1 + f];
      }
    }
    if (hint != monitorWindow.currentHint) {
      monitorWindow.currentHint = hint;
      InvalidateRect(HWindow, &monitorWindow.hintRect, TRUE);
    }
  }
  DefWndProc(msg);
}

void TMonitorWindow::CmAbout(TMessage&) {}

void TMonitorWindow::CmHelp(TMessage& msg) {
  if (msg.Message == WM_COMMAND && !Clicked(msg)) return;
  if (!WinHelp(HWindow, "KSTRSRM.HLP", HELP_INDEX, 0)) {
    MessageBox(HWindow, "WINHELP.EXE not found, check path", "Error", MB_OK);
  }
}

void TMonitorWindow::CmHistory(TMessage& msg) {
  if (Clicked(msg)) ToggleHistoryView();
}

void TMonitorWindow::CmOptions(TMessage&) {}

void TMonitorWindow::CmQuit(TMessage& msg) {
  if (Clicked(msg)) SendMessage(HWindow, WM_CLOSE, 0, 0);
}

void TMonitorWindow::CmStep(TMessage& msg) {
  if (!Clicked(msg) || monitorDisplay.displayState != kLargeState) return;
  if (sampling.replayActive) {
    CloseReplay();
  } else {
    OpenReplay();
  }
}

void TMonitorWindow::CmReplayButton(TMessage& msg) {
  if (!Clicked(msg) || !sampling.replayActive) return;
  if (msg.WParam == kCmdStopReplay) {
    CloseReplay();
  } else {
    StepReplay(static_cast<UINT>(msg.WParam));
  }
}

// ---- step replay ----

void TMonitorWindow::OpenReplay() {
  MonitorWindowState& s = monitorWindow;
  sampling.replayActive = true;
  s.replayPosition = historyStore.graphIndex == 0 ? 0 : static_cast<int16_t>(historyStore.graphIndex - 1);
  RefreshWindowAttributes();
  s.windowH = static_cast<int16_t>(s.windowH + 80);
  ResizeWindow(LargeOuterWidth(), LargeOuterHeight());
  struct Face {
    UINT id;
    LPCSTR up, down;
    int16_t x;
    UINT hint;
  };
  static constexpr Face faces[5] = {{kCmdBack10, "FBACKWARDUP", "FBACKWARDDOWN", 24, 1208},
                                    {kCmdBack1, "BACKWARDUP", "BACKWARDDOWN", 77, 1209},
                                    {kCmdStopReplay, "STOPUP", "STOPDOWN", 130, 1207},
                                    {kCmdForward1, "FORWARDUP", "FORWARDDOWN", 183, 1210},
                                    {kCmdForward10, "FFORWARDUP", "FFORWARDDOWN", 236, 1211}};
  for (int16_t i = 0; i < 5; ++i) {
    const Face& f = faces[i];
    replayButtons[i] = NewChild<TBitmapButton>(static_cast<int16_t>(f.id), "", f.x, 275, 30, 17, FALSE, NULL_HANDLE,
                                               f.up, f.down, f.hint, &s.currentHint, s.hintRect);
  }
  if (!monitorDisplay.historyView) ToggleHistoryView();
}

void TMonitorWindow::CloseReplay() {
  MonitorWindowState& s = monitorWindow;
  s.currentHint = titleText;
  for (TBitmapButton*& b : replayButtons) {
    if (b) DeleteChild(b);
    b = nullptr;
  }
  sampling.replayActive = false;
  ResizeWindow(LargeOuterWidth(), LargeOuterHeight());
  s.windowH = static_cast<int16_t>(s.windowH - 80);
  InvalidateRect(HWindow, &s.hintRect, TRUE);
}

namespace {

// The columns around a cursor position that a step repaints.
RECT ReplayStrip(int16_t o) {
  const MonitorDisplay& d = monitorDisplay;
  int16_t from = o - 3 < 1 ? 1 : static_cast<int16_t>(o - 3);
  int16_t to = o + 4 > 239 ? 239 : static_cast<int16_t>(o + 4);
  int16_t left = static_cast<int16_t>(d.graphLeft + from + (from == 1 ? 0 : 1));
  int16_t right = static_cast<int16_t>(d.graphLeft + to - (to == 239 ? 0 : 2));
  return RECT{left, d.graphTop, right, static_cast<int16_t>(d.graphTop + d.graphHeight)};
}

}  // namespace

// A step invalidates the old and the new cursor's columns and the panel, and lets the paint draw
// them: the same lines, cursor and fields as painting them at once.
void TMonitorWindow::StepReplay(UINT command) {
  MonitorWindowState& s = monitorWindow;
  ReplayStep step = StepReplayPosition(command, s.replayPosition);
  if (step.position == s.replayPosition) return;
  RECT old = ReplayStrip(s.replayPosition);
  RECT now = ReplayStrip(step.position);
  RECT panel{8, 294, 280, 345};
  InvalidateRect(HWindow, &old, TRUE);
  InvalidateRect(HWindow, &now, TRUE);
  InvalidateRect(HWindow, &panel, TRUE);
  s.replayPosition = step.position;
}

// ---- painting ----

void TMonitorWindow::WMPaint(TMessage&) {
  RECT update{};
  GetUpdateRect(HWindow, &update, FALSE);
  MonitorDisplay& d = monitorDisplay;
  if (d.historyView && update.right - update.left > 6) {
    d.graphFrom = 1;
    d.graphTo = d.graphWidth;
    d.fullRepaintPending = true;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  if (dc) Paint(dc, ps);
  EndPaint(HWindow, &ps);
}

void TMonitorWindow::PaintLargeFrame(HDC dc, HDC memDC, const PaintTools&) {
  const MonitorDisplay& d = monitorDisplay;
  const RECT& hint = monitorWindow.hintRect;
  DrawRaisedFrame(dc, 0, 29, 280, 260);
  if (sampling.replayActive) DrawRaisedFrame(dc, 0, 270, 280, 340);
  DrawSunkenPanel(dc, static_cast<int16_t>(hint.left - 1), static_cast<int16_t>(hint.top - 1),
                  static_cast<int16_t>(hint.right - hint.left + 1), static_cast<int16_t>(hint.bottom - hint.top));
  if (monitorWindow.currentHint)
    DrawBitmapText(monitorWindow.currentHint, static_cast<int16_t>(hint.left + 1), hint.top, dc, memDC, TRUE);
  if (d.historyView) {
    DrawSunkenPanel(dc, static_cast<int16_t>(d.graphLeft - 2), static_cast<int16_t>(d.graphTop - 1),
                    static_cast<int16_t>(d.graphWidth + 2), d.graphHeight);
    return;
  }
  DrawBitmapText(percentUsedText, static_cast<int16_t>(d.rowLeft - 2), 33, dc, memDC, TRUE);
  DrawBitmapText(leftText, static_cast<int16_t>(d.rowLeft + 156), 33, dc, memDC, FALSE);
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    DrawBitmapText(rowLabel[k], static_cast<int16_t>(d.rowLeft - 52), static_cast<int16_t>(RowTop(k) + 3), dc, memDC,
                   FALSE);
    RECT frame = LargeRowFrame(k);
    DrawSunkenPanel(dc, frame.left, frame.top, static_cast<int16_t>(frame.right - frame.left),
                    static_cast<int16_t>(frame.bottom - frame.top));
  }
  DrawBitmapText("^", 54, 222, dc, memDC, FALSE);
  DrawBitmapText("0", 54, 226, dc, memDC, FALSE);
  DrawBitmapText("^", 130, 222, dc, memDC, FALSE);
  DrawBitmapText("50", 126, 226, dc, memDC, FALSE);
  DrawBitmapText("^", 203, 222, dc, memDC, FALSE);
  DrawBitmapText("100", 195, 226, dc, memDC, FALSE);
}

void TMonitorWindow::Paint(HDC dc, PAINTSTRUCT&) {
  MonitorDisplay& d = monitorDisplay;
  d.fullRepaintPending = false;
  const bool iconic = d.displayState == kIconicState;
  if (!iconic) RefreshWindowAttributes();
  if (monitorSettings.floatOnTop != 0 && !windows31)
    SetWindowPos(HWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);

  HDC memDC = CreateCompatibleDC(dc);
  if (iconic) {
    HGDIOBJ former = SelectObject(memDC, iconBitmap);
    BitBlt(dc, 0, 0, 36, 36, memDC, 0, 0, SRCCOPY);
    SelectObject(memDC, former);
    // Nothing is measured before the first sample.
    if (historyStore.graphIndex == 0) {
      DeleteDC(memDC);
      return;
    }
  }

  PaintTools tools = CreatePaintTools(d.historyView && !iconic ? 2 : 1);
  SetBkColor(dc, kBackground);
  HGDIOBJ formerPen = SelectObject(dc, tools.whitePen);
  HGDIOBJ formerBrush = SelectObject(dc, tools.kindBrush[0]);

  if (d.displayState == kSmallState) {
    if (!monitorWindow.buttonsCreated) CreateSmallButtons();
    HGDIOBJ former = SelectObject(memDC, d.historyView ? smallHistoryBackBitmap : smallBackBitmap);
    BitBlt(dc, 0, 18, 110, 96, memDC, 0, 0, SRCCOPY);
    SelectObject(memDC, former);
  } else if (d.displayState == kLargeState) {
    if (!monitorWindow.buttonsCreated) CreateLargeButtons();
    if (!d.historyView && !d.ledsCreated) CreateLedDisplays();
    PaintLargeFrame(dc, memDC, tools);
  }

  if (!d.historyView || iconic) DrawGaugeRows(dc, memDC, tools, iconic, bellBitmap);

  if (d.historyView && !iconic) {
    const bool small = d.displayState == kSmallState;
    int16_t cursor = static_cast<int16_t>((small ? historyStore.percentIndex : historyStore.graphIndex) - 1);
    if (!small && sampling.replayActive) cursor = monitorWindow.replayPosition;
    if (!small) DrawGraphScale(dc, memDC);
    DrawGraphLines(dc, tools, d.graphFrom, d.graphTo);
    if (small) DrawMiniBars(dc, memDC, tools);
    if (!small && sampling.replayActive) DrawReplayPanel(dc, memDC, tools, monitorWindow.replayPosition);
    DrawGraphCursor(dc, cursor);
  }

  if (iconic && sampling.alarmActive) DrawBell(dc, memDC, bellBitmap, 12, 12);
  if (d.displayState == kSmallState && !d.historyView) DrawSmallFreeAmounts(dc, memDC);

  SelectObject(dc, formerPen);
  SelectObject(dc, formerBrush);
  DeletePaintTools(tools);
  DeleteDC(memDC);
}
