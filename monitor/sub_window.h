// The monitor's windows beside its main window: the about box, the options and the context help.
// Each is the program's one window of its kind while it exists, known through a program-wide
// pointer that is cleared as soon as the window goes.
#pragma once

#include "kit/hinted_window.h"

template <class Self>
class TMonitorSubWindow : public THintedWindow {
 public:
  // `self` is the window being made, `slot` the program's pointer to it.
  TMonitorSubWindow(Self* self, Self*& slot, TWindow* mainWindow, const char* title, const char* className,
                    TWindow* lineOwner, const HintLine& line, UINT hintId)
      : THintedWindow(mainWindow, title, className, lineOwner, line, hintId), self_(self), slot_(slot) {
    slot_ = self_;
    RespondTo(WM_DESTROY, &TMonitorSubWindow::WMDestroy);
  }
  // Also when the window could not be made.
  ~TMonitorSubWindow() override { Forget(); }

 protected:
  // What the window does as it goes, after the program has forgotten it.
  virtual void Going() {}

 private:
  void Forget() {
    if (slot_ == self_) slot_ = nullptr;
  }
  // Before the framework deletes the object.
  void WMDestroy(TMessage& msg) {
    Forget();
    Going();
    DefWndProc(msg);
  }

  Self* self_;
  Self*& slot_;
};
