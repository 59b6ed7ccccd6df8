/*
 * Brings the benchmark up and runs it to its exit code. RunBenchmark owns the application object;
 * InitInstance makes and shows the main window, extends its system menu, then sets the scheduler's
 * times and gathers the machine facts. Afterwards the idle action does the periodic work and sets
 * how long the loop may sleep.
 */
#include "bench/shell/bench_app.h"

#include "bench/settings/settings.h"
#include "bench/shell/main_window.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/startup.h"
#include "bench/sysinfo/system_facts.h"
#include "platform/kernel/tick_count.h"

namespace {

struct SystemMenuItem {
  UINT id;
  LPCSTR text;
};
constexpr SystemMenuItem kSystemMenuItems[8] = {
    {CM_ABOUT, "&About Kestrune"},      {CM_HELP, "&Help"},
    {CM_OPTIONS, "&Options"},           {CM_SAVE, "&Save Results"},
    {CM_REVIEW, "&Review Results"},     {CM_COMPARE, "&Compare Results"},
    {CM_VIDEODETAIL, "&Video Details"}, {CM_QUIT, "&Quit "},
};

}  // namespace

void TBenchApp::InitMainWindow() { MainWindow = std::make_unique<TMainWindow>(nullptr, Name.c_str()); }

void TBenchApp::InitInstance() {
  ReadBiosDate();

  InitMainWindow();
  // A failed window is dropped and reported through Status, yet the scheduler and machine facts
  // below are still set up.
  if (!MakeWindow(MainWindow.get())) {
    MainWindow.reset();
    Status = EM_INVALIDMAINWINDOW;
  } else {
    const HWND hwnd = MainWindow->HWindow;
    MainWindow->Show(benchSettings.startIconic ? SW_SHOWMINIMIZED : nCmdShow);

    if (windows31)
      SetWindowPos(hwnd, benchSettings.floatOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // FALSE asks for this window's own copy of the system menu, so the additions touch no other
    // window.
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    for (const SystemMenuItem& item : kSystemMenuItems) AppendMenu(menu, MF_STRING, item.id, item.text);
  }

  // Both stamps start two seconds in the past.
  scheduler.lastCpuTestTime = GetTickCount() - 2000;
  scheduler.lastRaiseTime = GetTickCount() - 2000;

  // CMOS memory sizes, Windows flags, version, mode and swap file, processor class and
  // clock rate (measured, then snapped), coprocessor.
  GatherMachineFacts();
}

void TBenchApp::IdleAction() {
  // After a failed creation the pointer is null, and the cast then yields null too.
  if (auto* mainWindow = dynamic_cast<TMainWindow*>(MainWindow.get()); mainWindow && mainWindow->HWindow)
    RunIdleAction(*mainWindow);
  // The loop sleeps until input comes or the next timed duty is due.
  IdleWaitMs = MsUntilNextIdleDuty();
}

int16_t RunBenchmark(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow) {
  auto app = std::make_unique<TBenchApp>("Kestrune", hInstance, hPrevInstance, lpCmdLine, nCmdShow);
  app->Run();
  // Status is copied out first because the reset destroys the object holding it.
  const int16_t status = app->Status;
  app.reset();
  return status;
}
