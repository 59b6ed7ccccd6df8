// A program's own window that shows its hints on a hint line: the about boxes, the options
// dialogs, the save dialog and the comparison. It has a window class of its own, light grey
// unless the program chooses otherwise, makes its controls on its first paint, and the mouse
// over it puts the hint of the place under the pointer on the line.
#pragma once

#include "kit/hint_line.h"
#include "platform/framework/framework.h"

// Where a window's hints show: the current-hint pointer of the window whose hint line it is, and
// the line's place in that window's client area (read at each hint, as the window may move it).
struct HintLine {
  LPCSTR* target;
  const RECT* rect;
};

class THintedWindow : public TWindow {
 public:
  // `lineOwner` is the window the hint line belongs to (none: no hint is shown); `hintId` the
  // string of the window's own hint (0 for none).
  THintedWindow(TWindow* parent, const char* title, const char* className, TWindow* lineOwner, const HintLine& line,
                UINT hintId);

  const char* GetClassName() override { return className_; }
  void GetWindowClass(WNDCLASS& wc) override;

  // The hint of client point `p`: the window's own, unless it has places with hints of their own.
  virtual const HintText& HintAt(POINT) { return windowHint; }
  // Points the line at `hint`; the line is repainted when that changes it.
  void ShowHint(const HintText& hint);

  HintText windowHint;
  BOOL controlsCreated = FALSE;

 protected:
  TWindow* lineOwner_;

 private:
  void WMMouseMove(TMessage& msg);

  const char* className_;
  HintLine line_;
};
