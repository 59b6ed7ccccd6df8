/*
 * Each mouse move is turned into a client point, HintAt chooses the text for that point, and
 * ShowHint passes it to the line owner's window. Without a line owner the chain stops in ShowHint
 * and nothing is drawn.
 */
#include "kit/hinted_window.h"

THintedWindow::THintedWindow(TWindow* parent, const char* title, const char* className, TWindow* lineOwner,
                             const HintLine& line, UINT hintId)
    : TWindow(parent, title), lineOwner_(lineOwner), className_(className), line_(line) {
  windowHint[0] = '\0';
  if (hintId != 0) LoadHintText(hintId, windowHint);
  RespondTo(WM_MOUSEMOVE, &THintedWindow::WMMouseMove);
}

void THintedWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
}

void THintedWindow::ShowHint(const HintText& hint) {
  if (lineOwner_) ShowHintOnLine(line_.target, hint, lineOwner_->HWindow, *line_.rect);
}

void THintedWindow::WMMouseMove(TMessage& msg) {
  ShowHint(HintAt({static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())}));
}
