// Test support for the built-in controls: a private session, the headless screen, a parent
// window that records the notifications of its children, and input as a user gives it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/headless.h"
#include "platform/user/screen_fixture.h"
#include "platform/user/test_screen.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"

namespace user_test {

struct Notification {
  WPARAM id;
  WORD code;
};

inline std::vector<Notification>& Notifications() {
  static std::vector<Notification> log;
  return log;
}

inline LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) Notifications().push_back({wParam, HIWORD(static_cast<DWORD>(lParam))});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ControlTest : public user::testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Notifications().clear();
    ASSERT_NE(user::testing::RegisterTestClass("ControlParent", ParentProc, LTGRAY_BRUSH), 0);
    parent_ = CreateWindow("ControlParent", "P", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    ShowWindow(parent_, SW_SHOWNORMAL);
    Pump();
  }
  void Pump() { user::testing::Pump(); }
  void Post(display::Event e) { screen_->PostInput(e); }
  void Key(uint16_t vk, uint8_t modifiers = 0) { user::testing::Key(vk, modifiers); }
  void Char(uint16_t ch, uint8_t modifiers = 0) { user::testing::Char(ch, modifiers); }
  void Type(const std::string& text) { user::testing::Type(text); }
  // Mouse input at client point (x, y) of `hwnd`.
  void Mouse(display::EventType type, HWND hwnd, int32_t x, int32_t y, uint8_t buttons = 0, uint8_t modifiers = 0) {
    POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    ClientToScreen(hwnd, &p);
    user::testing::Mouse(type, p.x, p.y, buttons, modifiers);
  }
  void Click(HWND hwnd, int32_t x, int32_t y, uint8_t modifiers = 0) {
    Mouse(display::EventType::ButtonDown, hwnd, x, y, display::kLeftButtonDown, modifiers);
    Mouse(display::EventType::ButtonUp, hwnd, x, y, 0, modifiers);
  }
  static std::string Text(HWND hwnd) {
    std::string buf(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    GetWindowText(hwnd, buf.data(), static_cast<int16_t>(buf.size()));
    buf.resize(buf.size() - 1);
    return buf;
  }
  // With KESTRUNE_SCREENSHOTS naming a folder, writes the screen there to be looked at.
  void Shot(const std::string& name) const {
    if (const char* dir = std::getenv("KESTRUNE_SCREENSHOTS")) {
      EXPECT_TRUE(screen_->Screenshot(std::string(dir) + "/" + name));
    }
  }
  static int CountOf(WORD code) {
    int n = 0;
    for (const Notification& c : Notifications()) n += c.code == code;
    return n;
  }

  HWND parent_ = 0;
};

}  // namespace user_test
