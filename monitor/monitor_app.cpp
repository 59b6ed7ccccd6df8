/*
 * Start-up runs from RunMonitor through the application object: InitInstance builds the window
 * object, creates its window, brings it to the small or iconic state and extends its system menu.
 * Either failure drops the window object and leaves an error in Status, which RunMonitor returns.
 * Once running, each idle call does the sampling work and then sets how long the loop may sleep.
 */
#include "monitor/monitor_app.h"

#include <memory>

#include "monitor/main_window.h"
#include "monitor/monitor_settings.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"
#include "platform/kernel/tick_count.h"

void TMonitorApp::InitMainWindow() {
  MainWindow = std::make_unique<TMonitorWindow>(nullptr, Name.c_str());
  PrepareFirstIdle();
}

void TMonitorApp::InitInstance() {
  InitMainWindow();
  auto* window = static_cast<TMonitorWindow*>(MainWindow.get());
  // The history is checked before MakeWindow, so a failed allocation ends the start with no window
  // created.
  if (!window->historyAllocated) {
    MessageBox(0, "Insufficient Memory for the History", "Error", MB_ICONHAND);
    MainWindow.reset();
    Status = EM_INVALIDMAINWINDOW;
    return;
  }
  if (!MakeWindow(window)) {
    MainWindow.reset();
    Status = EM_INVALIDMAINWINDOW;
  } else {
    HWND hwnd = window->HWindow;
    RECT r;
    GetWindowRect(hwnd, &r);
    if (r.right - r.left > SmallOuterWidth()) {
      SetWindowText(hwnd, "SRM");
      SetWindowPos(hwnd, FloatZOrder(), r.left, r.top, SmallOuterWidth(), SmallOuterHeight(), 0);
    }
    monitorWindow.previousState = kSmallState;
    // The small layout is set first in both cases; an iconic start then puts its own values over
    // it.
    SetLayoutValues(kSmallState);
    if (monitorSettings.startIconic != 0 || nCmdShow == SW_SHOWMINIMIZED) {
      // ShowWindow sends messages before it returns, so the state and layout must already be in
      // place.
      monitorDisplay.displayState = kIconicState;
      SetLayoutValues(kIconicState);
      ShowWindow(hwnd, SW_SHOWMINIMIZED);
    } else {
      monitorDisplay.displayState = kSmallState;
      ShowWindow(hwnd, nCmdShow);
    }
    if (windows31) {
      // The zeros are ignored because of the two flags; only the stacking order changes.
      SetWindowPos(hwnd, monitorSettings.floatOnTop != 0 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE);
    }
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kCmdAbout, kAboutItemText);
    AppendMenu(menu, MF_STRING, kCmdHelp, "&Help");
    AppendMenu(menu, MF_STRING, kCmdHistory, "Hi&story");
    AppendMenu(menu, MF_STRING, kCmdOptions, "&Options");
    AppendMenu(menu, MF_STRING, kCmdQuit, "&Quit ");
  }
  sampling.lastFloatTime = GetTickCount() - 2000;
}

void TMonitorApp::IdleAction() {
  // The sampling call comes first, so that the wait is worked out from the state it leaves.
  MonitorIdleAction();
  // The loop sleeps until input comes or the next sample is due.
  IdleWaitMs = MsUntilNextDuty();
}

int16_t RunMonitor(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow) {
  if (RefuseSecondInstance(hPrevInstance)) return 0;
  TMonitorApp app("SRM", hInstance, hPrevInstance, lpCmdLine, nCmdShow);
  app.Run();
  return app.Status;
}
