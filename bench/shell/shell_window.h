// The benchmark's windows beside its main window: the about box, the options and save dialogs
// and the comparison. Each is marked open in its slot of the main window's state while it
// exists, shows its hints on the main window's hint line, and as it goes the line shows the
// title again.
#pragma once

#include "bench/shell/main_window.h"
#include "kit/hinted_window.h"

class TShellWindow : public THintedWindow {
 public:
  TShellWindow(TMainWindow* mainWindow, const char* title, const char* className, SecondaryWindow slot, UINT hintId);
  // Also when the window could not be made.
  ~TShellWindow() override;

  // Light grey, or white below eight colours.
  void GetWindowClass(WNDCLASS& wc) override;

 protected:
  // At the main window's anchor plus (dx, dy), with a client area of `width` x `height` inside a
  // border and a caption.
  void PlaceBesideMainWindow(int16_t dx, int16_t dy, int16_t width, int16_t height);
  // TRUE while the main window is still there (not while the program ends).
  BOOL MainWindowAlive() const;
  // What the window does as it goes, after the program has forgotten it and the hint line shows
  // the title.
  virtual void Going() {}

  // Help opens the help file at the window's `helpContext`; when it cannot, the main window's
  // hint line says so. Cancel closes the window.
  void CmHelp(TMessage& msg);
  void CmCancel(TMessage& msg);
  DWORD helpContext_ = 0;
  // While the results review is active it has the focus back when a window closes.
  static void FocusReview();

  TMainWindow* mainWindow_;

 private:
  void WMDestroy(TMessage& msg);
  void Forget();

  SecondaryWindow slot_;
};
