// The standard edit and combo-box controls, taking part in the main window's hint line as the
// bitmap buttons do: moving the mouse over one shows its hint there.
#pragma once

#include "kit/hint_line.h"
#include "platform/framework/framework.h"

// `textLen` counts the terminating zero, as TEdit's does: a limit of 9 admits 8 characters.
class THintEdit : public TEdit {
 public:
  THintEdit(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h, UINT textLen,
            BOOL multiLine, UINT hintId, LPCSTR* hintTarget, RECT hintRect);

  void WMMouseMove(TMessage& msg);

  int16_t controlId;
  HintText hintText;
  LPCSTR* hintTarget;
  RECT hintRect;
};

// Every caller passes CBS_DROPDOWNLIST and a text length of 0.
class THintComboBox : public TComboBox {
 public:
  THintComboBox(TWindow* parent, int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, DWORD style, UINT textLen,
                UINT hintId, LPCSTR* hintTarget, RECT hintRect);

  void WMMouseMove(TMessage& msg);

  int16_t controlId;
  HintText hintText;
  LPCSTR* hintTarget;
  RECT hintRect;
};

// The application's main window, which owns the hint line of every hinted control.
HWND MainWindowHandle();
