/*
 * Gives both controls the same mouse handling: the constructor loads the hint and registers the
 * handler, and each move then passes the hint to ShowHintOnLine. The hint target is kept as a
 * pointer, so it must outlive the control.
 */
#include "kit/hinted_controls.h"

// Null without an application or main window; ShowHintOnLine then still changes the pointer but
// repaints nothing.
HWND MainWindowHandle() {
  const TApplication* app = TApplication::Current();
  return app && app->MainWindow ? app->MainWindow->HWindow : NULL_HANDLE;
}

THintEdit::THintEdit(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h,
                     UINT textLen, BOOL multiLine, UINT hintId, LPCSTR* hintTarget, RECT hintRect)
    : TEdit(parent, id, text, x, y, w, h, textLen, multiLine != FALSE),
      controlId(id),
      hintTarget(hintTarget),
      hintRect(hintRect) {
  LoadHintText(hintId, hintText);
  RespondTo(WM_MOUSEMOVE, &THintEdit::WMMouseMove);
}

void THintEdit::WMMouseMove(TMessage& msg) {
  ShowHintOnLine(hintTarget, hintText, MainWindowHandle(), hintRect);
  // Passes the move on, so that the standard control still handles it.
  DefWndProc(msg);
}

THintComboBox::THintComboBox(TWindow* parent, int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, DWORD style,
                             UINT textLen, UINT hintId, LPCSTR* hintTarget, RECT hintRect)
    : TComboBox(parent, id, x, y, w, h, style, textLen), controlId(id), hintTarget(hintTarget), hintRect(hintRect) {
  LoadHintText(hintId, hintText);
  RespondTo(WM_MOUSEMOVE, &THintComboBox::WMMouseMove);
}

void THintComboBox::WMMouseMove(TMessage& msg) {
  ShowHintOnLine(hintTarget, hintText, MainWindowHandle(), hintRect);
  DefWndProc(msg);
}
