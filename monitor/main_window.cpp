// The main window's construction: the settings read and written back, the old log deleted, the
// history allocated, the bitmaps and strings loaded; its class; and its end.
#include "monitor/main_window.h"

#include "kit/kit_state.h"
#include "kit/profile_numbers.h"
#include "kit/program_instance.h"
#include "monitor/history.h"
#include "monitor/monitor_settings.h"
#include "monitor/replay_panel.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"
#include "platform/kernel/resources.h"

TMonitorWindow* monitorMainWindow = nullptr;

// The order matters: the settings give the stored position, and fitting the caption to the screen
// needs the outer width, so both come before Attr.X and Attr.Y. The values are then copied to
// monitorWindow.
TMonitorWindow::TMonitorWindow(TWindow* parent, const char* title) : TWindow(parent, title) {
  monitorMainWindow = this;
  DecideStartupFacts();
  screenMetrics = ReadScreenMetrics();

  LoadMonitorSettings();
  SetInitialSystemFree();

  Attr.W = SmallOuterWidth();
  const kit::WindowOrigin origin =
      kit::WithCaptionOnScreen({monitorSettings.xLoc, monitorSettings.yLoc}, Attr.W, screenMetrics);
  Attr.X = origin.x;
  Attr.Y = origin.y;
  Attr.H = SmallOuterHeight();
  Attr.Style = WS_OVERLAPPED | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  monitorWindow.windowX = Attr.X;
  monitorWindow.windowY = Attr.Y;
  monitorWindow.windowW = Attr.W;
  monitorWindow.windowH = Attr.H;

  DeleteOldLog();
  // A failed allocation does not stop the construction; the result is only remembered.
  historyAllocated = AllocateHistory();
  sampling.forceSample = true;

  const HINSTANCE instance = ProgramInstance();
  smallBackBitmap = LoadBitmap(instance, "RMBACK31BMP");
  smallHistoryBackBitmap = LoadBitmap(instance, "SMLHISTBACKBMP");
  iconBitmap = LoadBitmap(instance, windows31 ? "SRMICO31" : "SRMICO30");
  bellBitmap = LoadBitmap(instance, "BELLBMP");
  charSetBitmap = LoadBitmap(instance, "STRCHARS");
  aboutBitmap = LoadBitmap(instance, "KRSIBMP1");

  // Row k takes label 1100 + k and hint 1301 + k, so the last row reads 1104 and 1305. The limits
  // 8 and 37 are the array sizes and include the closing null.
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
  // Points into this object's own text, so the destructor has to clear it.
  monitorWindow.currentHint = titleText;
  monitorWindow.hintRect = RECT{9, 245, 280, 261};
  monitorDisplay.historyView = false;
  monitorDisplay.ledsCreated = false;
  SetLayoutValues(kSmallState);

  RespondTo(WM_PAINT, &TMonitorWindow::WMPaint);
  RespondTo(WM_SYSCOMMAND, &TMonitorWindow::WMSysCommand);
  RespondTo(WM_GETMINMAXINFO, &TMonitorWindow::WMGetMinMaxInfo);
  RespondTo(WM_MOUSEMOVE, &TMonitorWindow::WMMouseMove);
  RespondTo(WM_LBUTTONDOWN, &TMonitorWindow::WMLButtonDown);
  RespondTo(WM_RBUTTONDOWN, &TMonitorWindow::WMRButtonDown);
  RespondToChild(kCmdAbout, &TMonitorWindow::CmAbout);
  RespondToChild(kCmdHelp, &TMonitorWindow::CmHelp);
  RespondToChild(kCmdHistory, &TMonitorWindow::CmHistory);
  RespondToChild(kCmdOptions, &TMonitorWindow::CmOptions);
  RespondToChild(kCmdQuit, &TMonitorWindow::CmQuit);
  RespondToChild(kCmdStep, &TMonitorWindow::CmStep);
  // One handler serves the whole range, so the ids from kCmdBack10 to kCmdForward10 must stay
  // consecutive.
  for (UINT id = kCmdBack10; id <= kCmdForward10; ++id) RespondToChild(id, &TMonitorWindow::CmReplayButton);
}

TMonitorWindow::~TMonitorWindow() {
  // Only the window that is still registered clears the shared pointer and handle; a later one
  // that has taken its place keeps them.
  if (monitorMainWindow == this) {
    monitorMainWindow = nullptr;
    monitorDisplay.mainWindow = 0;
  }
  monitorWindow.currentHint = nullptr;
  DeleteObject(smallBackBitmap);
  DeleteObject(smallHistoryBackBitmap);
  DeleteObject(iconBitmap);
  DeleteObject(bellBitmap);
  DeleteObject(aboutBitmap);
  DeleteObject(charSetBitmap);
  // This handle is shared rather than a member, so it outlives the object and must not keep naming
  // a deleted bitmap.
  charSetBitmap = NULL_HANDLE;
  FreeHistory();
}

void TMonitorWindow::SetupWindow() {
  // The base class goes first, because HWindow is read right after it.
  TWindow::SetupWindow();
  // From now on a sample asks this window for its repaints.
  monitorDisplay.mainWindow = HWindow;
}

void TMonitorWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
  // Without a class icon the minimized window gets paint messages, so it can draw its own icon.
  wc.hIcon = 0;
  HDC screen = GetDC(0);
  // SIZEPALETTE is 0 on a device without a palette, and NUMCOLORS then gives the count. On a
  // 256-colour palette device NUMCOLORS would give only the reserved colours, so it is asked
  // second.
  int16_t colours = GetDeviceCaps(screen, SIZEPALETTE);
  if (colours == 0) colours = GetDeviceCaps(screen, NUMCOLORS);
  ReleaseDC(0, screen);
  colourCount = colours;
  heapLocation.heapsAvailable = false;
  sampling.alarmActive = false;
}

void UpdateLedDisplays() {
  // Does nothing before the window object is constructed or after it is destroyed.
  if (monitorMainWindow) monitorMainWindow->SetLedDisplays();
}
