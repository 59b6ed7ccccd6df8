/*
 * Gathers settings, hint line data and slot addresses from the program's shared state into one
 * GdiTestSetup and makes the detailed GDI test's window with it, unless that window is already
 * open or there is no application.
 */
#include "bench/shell/video_details.h"

#include <memory>

#include "bench/measure/hint_messages.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/main_window.h"
#include "bench/shell/scheduler.h"
#include "bench/video/gdi_test_window.h"

namespace {

void ShowHelpFailure() {
  const TApplication* app = TApplication::Current();
  if (app && app->MainWindow) ShowHintMessage(app->MainWindow->HWindow, IDS_E003_UNABLE_TO_FIND_WINHELP);
}

}  // namespace

void OpenVideoDetails(TMainWindow& mainWindow, const char* title) {
  if (FocusedIfOpen(kVideoDetailWindow)) return;
  SecondaryWindowSlot& slot = mainState.windows[kVideoDetailWindow];
  TApplication* app = TApplication::Current();
  if (!app) return;
  mainState.anchorPosition = mainState.clientOrigin;
  GdiTestSetup setup;
  setup.diskReset = benchSettings.diskReset;
  setup.mainWindow = mainWindow.HWindow;
  setup.hintTarget = &mainState.currentHint;
  setup.defaultHint = shellTexts.title;
  setup.hintRect = kHintRect;
  SetVideoPictures(setup);
  // The reference slot leads into mainState, so these addresses stay good after this function
  // returns, although setup itself is a local.
  setup.open = &slot.open;
  setup.object = &slot.window;
  setup.reviewWindow = &mainState.windows[kReviewWindow].window;
  setup.helpFailed = &ShowHelpFailure;
  setup.tickCount = videoTestTickCount;
  app->MakeWindow(std::make_unique<TGdiTestWindow>(&mainWindow, title, setup));
}
