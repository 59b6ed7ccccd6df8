/*
 * Keeps a secondary window and its slot in mainState in step: the constructor enters the window
 * there, and WMDestroy and the destructor both clear it through Forget. As the window goes, the
 * slot and the shared hint are reset first, then the derived class's Going hook runs, then the
 * default handling. Derived windows can call PlaceBesideMainWindow for a place counted from the
 * shared anchor.
 */
#include "bench/shell/shell_window.h"

#include "bench/results/review_state.h"
#include "kit/kit_state.h"

TShellWindow::TShellWindow(TMainWindow* mainWindow, const char* title, const char* className, SecondaryWindow slot,
                           UINT hintId)
    : THintedWindow(mainWindow, title, className, mainWindow, HintLine{&mainState.currentHint, &kHintRect}, hintId),
      mainWindow_(mainWindow),
      slot_(slot) {
  Attr.Style = WS_VISIBLE | WS_BORDER;
  mainState.windows[slot_] = {TRUE, this};
  RespondTo(WM_DESTROY, &TShellWindow::WMDestroy);
}

TShellWindow::~TShellWindow() { Forget(); }

void TShellWindow::Forget() {
  // WMDestroy and the destructor both come here, so a second call must do no harm: if another
  // window has taken the slot meanwhile, the comparison leaves its entry alone.
  if (mainState.windows[slot_].window == this) mainState.windows[slot_] = {FALSE, nullptr};
}

void TShellWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = GetStockObject(colourCount > 7 ? LTGRAY_BRUSH : WHITE_BRUSH);
}

void TShellWindow::PlaceBesideMainWindow(int16_t dx, int16_t dy, int16_t width, int16_t height) {
  Attr.X = static_cast<int16_t>(mainState.anchorPosition.x + dx);
  Attr.Y = static_cast<int16_t>(mainState.anchorPosition.y + dy);
  // Attr holds outer sizes, so the frame is added to the client size: 200 wide with a one-pixel
  // border gives 202.
  Attr.W = static_cast<int16_t>(width + 2 * GetSystemMetrics(SM_CXBORDER));
  Attr.H = static_cast<int16_t>(height + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER));
}

BOOL TShellWindow::MainWindowAlive() const {
  return mainWindow_ && mainWindow_->HWindow && IsWindow(mainWindow_->HWindow) ? TRUE : FALSE;
}

// The window is going: the program forgets it at once, before the framework deletes the object,
// and the hint line, which may point into this window or its controls, shows the title again.
void TShellWindow::WMDestroy(TMessage& msg) {
  Forget();
  mainState.currentHint = shellTexts.title;
  if (MainWindowAlive()) InvalidateRect(mainWindow_->HWindow, &kHintRect, TRUE);
  Going();
  DefWndProc(msg);
}

void TShellWindow::CmHelp(TMessage&) {
  if (!WinHelp(HWindow, "KESTRUNE.HLP", HELP_CONTEXT, helpContext_) && mainWindow_)
    ShowHintMessage(mainWindow_->HWindow, IDS_E003_UNABLE_TO_FIND_WINHELP);
}

void TShellWindow::CmCancel(TMessage&) { CloseWindow(); }

void TShellWindow::FocusReview() {
  const TWindow* review = mainState.windows[kReviewWindow].window;
  if (reviewActive && review && review->HWindow) SetFocus(review->HWindow);
}
