// Test support for the kit's windows: a private session, the headless screen, an application
// object and a borderless main window at the screen's corner, so that client coordinates of
// the main window are screen coordinates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/headless.h"
#include "platform/framework/framework.h"
#include "platform/kernel/test_session.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace kit_test {

// A window that counts its paints and the commands of its children.
class TOwnerWindow : public TWindow {
 public:
  TOwnerWindow(TWindow* parent, const char* title, int16_t x, int16_t y, int16_t w, int16_t h)
      : TWindow(parent, title) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
    RespondTo(WM_COMMAND, &TOwnerWindow::Command);
  }
  const char* GetClassName() override { return "KitTestOwner"; }
  void GetWindowClass(WNDCLASS& wc) override {
    TWindow::GetWindowClass(wc);
    wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
  }
  void Paint(HDC, PAINTSTRUCT& ps) override { paints.push_back(ps.rcPaint); }
  void Command(TMessage& msg) {
    commands.push_back(msg.WParam);
    DefWndProc(msg);
  }

  std::vector<RECT> paints;
  std::vector<WPARAM> commands;
};

class WindowTest : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    screen_ = user::testing::InstallHeadlessScreen(640, 480);
    app_ = std::make_unique<TApplication>("KitTest", NULL_HANDLE, NULL_HANDLE, nullptr, SW_SHOWNORMAL);
    app_->MainWindow = std::make_unique<TOwnerWindow>(nullptr, "Main", 0, 0, 320, 240);
    main_ = static_cast<TOwnerWindow*>(app_->MainWindow.get());
    ASSERT_TRUE(app_->MakeWindow(main_));
    main_->Show(SW_SHOWNORMAL);
    Pump();
    main_->paints.clear();
  }
  void TearDown() override {
    app_.reset();
    user::ResetForTesting();
    SessionTest::TearDown();
  }

  // Runs every message now waiting, paints included, and composes the screen.
  void Pump() { user::testing::Pump(); }
  void Input(display::EventType type, int32_t x, int32_t y) {
    display::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = display::Button::Left;
    screen_->PostInput(e);
    Pump();
  }
  void MouseTo(int32_t x, int32_t y) { Input(display::EventType::MouseMove, x, y); }
  uint32_t Pixel(int32_t x, int32_t y) const { return screen_->Screen().At(x, y); }

  display::HeadlessDisplay* screen_ = nullptr;
  std::unique_ptr<TApplication> app_;
  TOwnerWindow* main_ = nullptr;
};

}  // namespace kit_test
