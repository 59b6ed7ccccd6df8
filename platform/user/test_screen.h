// For tests and benchmarks: the headless screen, the message pump and input as a user gives it.
// Every call works on the screen USER shows on (user::Screen()); each input is handled, and
// the screen composed, before the call returns.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/headless.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"

namespace user::testing {

// Forgets every window and class and shows on a new headless screen of this size from now on.
inline display::HeadlessDisplay* InstallHeadlessScreen(int32_t width = 640, int32_t height = 480) {
  auto d = std::make_unique<display::HeadlessDisplay>(width, height);
  display::HeadlessDisplay* screen = d.get();
  user::InstallDisplayForTesting(std::move(d));
  return screen;
}

// Runs every message now waiting, paints included, and composes the screen. `afterEach` runs
// after each message (a program's idle duties). Stops at WM_QUIT, and then returns false.
inline bool Pump(const std::function<void()>& afterEach = {}) {
  MSG m;
  bool quit = false;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      quit = true;
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
    if (afterEach) afterEach();
  }
  user::FlushScreen();
  return !quit;
}

// Feeds one event through the path real input takes, then pumps.
inline void Input(const display::Event& e) {
  user::Screen().PostInput(e);
  Pump();
}

// Mouse input at screen point (x, y), queued behind what is already waiting but not handled yet
// (menus, moves and drags read their input in loops of their own); Mouse handles it at once.
inline void PostMouse(display::EventType type, int32_t x, int32_t y, uint8_t buttons = 0, uint8_t modifiers = 0,
                      display::Button button = display::Button::Left) {
  display::Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = button;
  e.buttons = buttons;
  e.modifiers = modifiers;
  user::Screen().PostInput(e);
}
inline void Mouse(display::EventType type, int32_t x, int32_t y, uint8_t buttons = 0, uint8_t modifiers = 0,
                  display::Button button = display::Button::Left) {
  PostMouse(type, x, y, buttons, modifiers, button);
  Pump();
}
inline void MouseTo(int32_t x, int32_t y) { Mouse(display::EventType::MouseMove, x, y); }
inline void Click(int32_t x, int32_t y, uint8_t modifiers = 0) {
  Mouse(display::EventType::ButtonDown, x, y, display::kLeftButtonDown, modifiers);
  Mouse(display::EventType::ButtonUp, x, y, 0, modifiers);
}

// A key pressed and released, queued (as PostMouse) or handled at once.
inline void PostKey(uint16_t vk, uint8_t modifiers = 0) {
  display::Event e;
  e.type = display::EventType::KeyDown;
  e.key = vk;
  e.modifiers = modifiers;
  user::Screen().PostInput(e);
  e.type = display::EventType::KeyUp;
  user::Screen().PostInput(e);
}
inline void Key(uint16_t vk, uint8_t modifiers = 0) {
  PostKey(vk, modifiers);
  Pump();
}

// A character typed (without its keys), and a string of them.
inline void Char(uint16_t ch, uint8_t modifiers = 0) {
  display::Event e;
  e.type = display::EventType::Char;
  e.ch = ch;
  e.modifiers = modifiers;
  Input(e);
}
inline void Type(const std::string& text) {
  for (char c : text) Char(static_cast<unsigned char>(c));
}

// Registers the window class `name` of `proc` painted on the stock brush `background`, for a
// test's own windows; 0 when it could not.
inline ATOM RegisterTestClass(const char* name, WNDPROC proc, int16_t background = WHITE_BRUSH) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.hbrBackground = GetStockObject(background);
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

// A pixel of the screen as it shows now.
inline uint32_t ScreenPixel(int32_t x, int32_t y) { return user::Screen().Screen().At(x, y); }

}  // namespace user::testing
