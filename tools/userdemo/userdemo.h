// The demo program's window and application.
#pragma once

#include <string>

#include "platform/framework/framework.h"

// The control handlers change `status` and invalidate the window, and Paint then shows that text,
// or draws the icon when the window is minimized.
class TDemoWindow : public TWindow {
 public:
  TDemoWindow();
  void GetWindowClass(WNDCLASS& wc) override;
  const char* GetClassName() override { return "DemoWindow"; }
  void SetupWindow() override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void ButtonPressed(TMessage& msg);
  void ComboChanged(TMessage& msg);
  void RightClick(TMessage& msg);

  // The constructor sets these pointers from NewChild; this class itself never deletes them.
  TButton* button;
  TEdit* edit;
  TComboBox* combo;
  TEdit* notes;
  int presses = 0;
  std::string status = "Ready";
};

class TDemoApp : public TApplication {
 public:
  using TApplication::TApplication;
  void InitMainWindow() override;
  void IdleAction() override;
  long idleCalls = 0;
};
