#include "bench/shell/scheduler.h"

#include "bench/measure/cpu_index.h"
#include "bench/measure/disk_index.h"
#include "bench/measure/drive_table.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/measurement_windows.h"
#include "bench/measure/memory_index.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/about_box.h"
#include "bench/shell/main_window.h"
#include "bench/shell/startup.h"
#include "bench/video/video_test_window.h"
#include "kit/program_instance.h"
#include "platform/kernel/tick_count.h"

SchedulerState scheduler{};
DWORD (*videoTestTickCount)() = &GetTickCount;

namespace {

void RunCpuTestVariant() {
  if (benchSettings.useWindowsClock) {
    RunCpuTestClock();
  } else {
    RunCpuTestTimer();
  }
}

void RunMemoryTestVariant(HWND mainWindow) {
  if (benchSettings.useWindowsClock) {
    RunMemoryTestClock(mainWindow);
  } else {
    RunMemoryTestTimer(mainWindow);
  }
}

// With "Long Tests" the disk test runs twice and keeps the average. A failed run is no
// result to average: its failure (no index) stands, and after a failed first run there is
// nothing for a second to put right.
void RunDiskTestWithRepeat(HWND mainWindow) {
  RunDiskTest(ProgramInstance(), mainWindow);
  if (benchSettings.longTests && !diskTestFailure) {
    const int16_t first = measurementSet.diskIndex;
    RunDiskTest(ProgramInstance(), mainWindow);
    if (diskTestFailure) return;
    measurementSet.diskIndex =
        static_cast<int16_t>((static_cast<int32_t>(first) + static_cast<int32_t>(measurementSet.diskIndex)) / 2);
  }
}

// The video window's going: a showing message gets its full time again, and the hint line
// goes back to the title, since the window's buttons may have pointed it at their hints.
void VideoWindowGone() {
  // However the window went (it can also be closed from the keyboard), its object is gone.
  scheduler.videoTestWindow = nullptr;
  RestartHintMessageTime();
  mainState.currentHint = shellTexts.title;
  const TApplication* app = TApplication::Current();
  if (app && app->MainWindow && app->MainWindow->HWindow) InvalidateRect(app->MainWindow->HWindow, &kHintRect, TRUE);
}

void ShowHourglass() { scheduler.savedCursor = SetCursor(waitCursor); }
void RestoreCursor() { SetCursor(scheduler.savedCursor); }

}  // namespace

void StartVideoTest(TMainWindow& mainWindow) {
  // A second window would leave the first on the screen for good.
  if (scheduler.videoTestWindow) return;
  TApplication* app = TApplication::Current();
  if (!app) return;
  VideoTestSetup setup;
  setup.diskReset = benchSettings.diskReset;
  setup.mainWindow = mainWindow.HWindow;
  SetVideoPictures(setup);
  setup.finished = &scheduler.closeVideoWindowRequested;
  setup.replacedCursor = &scheduler.savedCursor;
  setup.windowGone = &VideoWindowGone;
  setup.tickCount = videoTestTickCount;
  scheduler.videoTestWindow = app->MakeWindow(std::make_unique<TVideoTestWindow>(&mainWindow, "Video Tests", setup));
}

namespace {

// How soon the idle action looks again at a duty that is due but has to wait.
constexpr int32_t kPendingDutyMs = 25;

}  // namespace

BOOL IntervalPassed(DWORD start, DWORD length) {
  return GetTickCount() > static_cast<DWORD>(start + length) ? TRUE : FALSE;
}

void RunScheduledCpuTest(TMainWindow& mainWindow) {
  scheduler.cpuTestRequested = FALSE;
  scheduler.cpuTestBegun = TRUE;
  // The rows repaint only when what they show changed: a CPU index beyond the bar's and the
  // LED's reach changes from test to test while both go on showing 9999.
  const ShownCpuRow before = ShownCpuValues(benchSettings.icompCpuIndex);
  RunCpuTestVariant();
  if (ShownCpuValues(benchSettings.icompCpuIndex) != before) {
    InvalidateRect(mainWindow.HWindow, &kBarRect[kCpuBar], TRUE);
    // Invalidates the Overall bar when its value changed.
    ComputeOverallIndex(mainWindow.HWindow);
  }
  scheduler.lastCpuTestTime = GetTickCount();
}

void CloseFinishedVideoWindow() {
  SchedulerState& s = scheduler;
  if (!s.closeVideoWindowRequested) return;
  if (s.videoTestWindow) s.videoTestWindow->ShutDownWindow();
  s.videoTestWindow = nullptr;
  s.closeVideoWindowRequested = FALSE;
  SetCursor(s.savedCursor);
}

void RunIdleAction(TMainWindow& mainWindow) {
  SchedulerState& s = scheduler;
  const HWND hwnd = mainWindow.HWindow;

  CloseFinishedVideoWindow();

  if (restoreCursorRequested) {
    restoreCursorRequested = 0;
    SetCursor(s.savedCursor);
  }

  if (benchSettings.testAllAtLaunch && !s.launchTestsDone && IntervalPassed(s.firstPaintTime, 1000))
    InvalidateRect(hwnd, &kHintRect, TRUE);

  if (IntervalPassed(s.lastTwoSecondTick, 2000)) {
    if (hintMessage.messageShowing && IntervalPassed(hintMessage.messageShownAt, 3000)) {
      hintMessage.messageShowing = FALSE;
      // Erased, so that the hint's black glyphs are not combined with the red message.
      InvalidateRect(hwnd, &kHintRect, TRUE);
    }
    if (benchSettings.waveLogo) InvalidateAboutPicture();
    if (IsIconic(hwnd)) {
      if (!mainState.iconFrame) {
        mainState.iconFrame = TRUE;
      } else if (benchSettings.waveLogo) {
        mainState.iconFrame = FALSE;
      }
      InvalidateRect(hwnd, &kIconRect, TRUE);
    }
    s.lastTwoSecondTick = GetTickCount();
  }

  const BOOL due = (!benchSettings.useWindowsClock &&
                    IntervalPassed(s.lastCpuTestTime, static_cast<DWORD>(benchSettings.testSeconds * 1000))) ||
                   s.cpuTestRequested;
  // A test that falls due during a review stays due until the review ends.
  if (due && !reviewActive) RunScheduledCpuTest(mainWindow);

  if (benchSettings.floatOnTop && !windows31 && IntervalPassed(s.lastRaiseTime, 500)) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    s.lastRaiseTime = GetTickCount();
  }
}

int32_t MsUntilNextIdleDuty() {
  const SchedulerState& s = scheduler;
  if (s.closeVideoWindowRequested || restoreCursorRequested || (s.cpuTestRequested && !reviewActive)) return 0;
  const DWORD now = GetTickCount();
  // Until IntervalPassed(start, length) holds. A duty that has passed but still waits for
  // something else (the launch tests for the first CPU test) is looked at again shortly.
  auto until = [now](DWORD start, DWORD length) -> int32_t {
    const DWORD end = start + length;
    return now > end ? kPendingDutyMs : static_cast<int32_t>(end + 1 - now);
  };
  int32_t wait = until(s.lastTwoSecondTick, 2000);
  auto sooner = [&wait](int32_t w) { wait = w < wait ? w : wait; };
  if (benchSettings.testAllAtLaunch && !s.launchTestsDone) sooner(until(s.firstPaintTime, 1000));
  // A test that falls due during a review waits for the review's end, which input brings.
  if (!benchSettings.useWindowsClock && !reviewActive)
    sooner(until(s.lastCpuTestTime, static_cast<DWORD>(benchSettings.testSeconds * 1000)));
  if (benchSettings.floatOnTop && !windows31) sooner(until(s.lastRaiseTime, 500));
  return wait;
}

void RunLaunchCheck(TMainWindow& mainWindow) {
  SchedulerState& s = scheduler;
  if (!benchSettings.testAllAtLaunch || s.launchTestsDone) return;
  if (reviewActive) {
    const TWindow* review = mainState.windows[kReviewWindow].window;
    if (review && review->HWindow) SetFocus(review->HWindow);
    return;
  }
  if (!s.cpuTestBegun) return;
  const HWND hwnd = mainWindow.HWindow;
  ShowHourglass();
  RunMemoryTestVariant(hwnd);
  RunDiskTestWithRepeat(hwnd);
  StartVideoTest(mainWindow);
  InvalidateBar(hwnd, kDiskBar);
  InvalidateBar(hwnd, kMemoryBar);
  ComputeOverallIndex(hwnd);
  RefreshDriveTable();
  RestoreCursor();
  s.launchTestsDone = TRUE;
}

void RunAllTests(TMainWindow& mainWindow, void (*starting)(const char* test)) {
  const HWND hwnd = mainWindow.HWindow;
  auto tell = [&](const char* test) {
    if (starting) starting(test);
  };
  ShowHourglass();
  tell("CPU test");
  RunCpuTestVariant();
  scheduler.lastCpuTestTime = GetTickCount();
  tell("memory test");
  RunMemoryTestVariant(hwnd);
  tell(benchSettings.longTests ? "disk test, twice (Long Tests)" : "disk test");
  RunDiskTestWithRepeat(hwnd);
  tell("video test");
  StartVideoTest(mainWindow);
  InvalidateBar(hwnd, kCpuBar);
  InvalidateBar(hwnd, kMemoryBar);
  InvalidateBar(hwnd, kDiskBar);
  InvalidateBar(hwnd, kVideoBar);
  ComputeOverallIndex(hwnd);
  RefreshDriveTable();
  RestoreCursor();
}

void RunBarClick(TMainWindow& mainWindow, int16_t x, int16_t y) {
  const POINT p = {x, y};
  const HWND hwnd = mainWindow.HWindow;
  int16_t row = kCpuBar;
  while (row < kBarRows && !PtInRect(&kBarRect[row], p)) ++row;
  switch (row) {
    case kCpuBar: scheduler.cpuTestRequested = TRUE; break;
    case kVideoBar:
      StartVideoTest(mainWindow);
      InvalidateBar(hwnd, kVideoBar);
      break;
    case kDiskBar:
      ShowHourglass();
      RunDiskTestWithRepeat(hwnd);
      InvalidateBar(hwnd, kDiskBar);
      ComputeOverallIndex(hwnd);
      RefreshDriveTable();
      RestoreCursor();
      break;
    case kMemoryBar:
      ShowHourglass();
      RunMemoryTestVariant(hwnd);
      InvalidateBar(hwnd, kMemoryBar);
      ComputeOverallIndex(hwnd);
      RestoreCursor();
      break;
    case kOverallBar: RunAllTests(mainWindow, nullptr); break;
    default: break;
  }
}
