// Input as the display delivers it: mouse and keyboard events in virtual-screen coordinates
// with Windows virtual-key codes, and the request to quit.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/virtual_keys.h"

namespace display {

enum class EventType : uint8_t {
  MouseMove,
  ButtonDown,
  ButtonUp,
  DoubleClick,  // the second press of a double click, in place of its ButtonDown
  KeyDown,
  KeyUp,
  Char,  // a character typed, after its KeyDown
  Quit,  // the user closed the screen's window, or a script said quit
  // Where top-level windows are host windows (x11): what the host's window system did to one.
  WindowMoved,        // moved to (x, y), by the window manager
  WindowActivated,    // given the keyboard
  WindowDeactivated,  // the keyboard went to a window of another program
  WindowClosed,       // asked to close, by the window manager
};

enum class Button : uint8_t { NoButton, Left, Right };

// Bits of Event::buttons, the mouse buttons held once the event has happened.
inline constexpr uint8_t kLeftButtonDown = 1;
inline constexpr uint8_t kRightButtonDown = 2;

// Bits of Event::modifiers.
inline constexpr uint8_t kShiftDown = 1;
inline constexpr uint8_t kControlDown = 2;
inline constexpr uint8_t kAltDown = 4;

struct Event {
  EventType type = EventType::MouseMove;
  Button button = Button::NoButton;  // ButtonDown, ButtonUp, DoubleClick
  int32_t x = 0;                     // the pointer on the virtual screen, for every event
  int32_t y = 0;
  uint16_t key = 0;     // KeyDown, KeyUp: virtual-key code
  uint16_t ch = 0;      // Char: the character in the Windows character set
  bool repeat = false;  // KeyDown: the key was already down (auto-repeat)
  uint8_t buttons = 0;
  uint8_t modifiers = 0;
  uint32_t time = 0;    // milliseconds on the display's clock
  uint16_t window = 0;  // Window*: the top-level window's handle

  // Compares what happened, not when.
  bool SameAs(const Event& o) const {
    return type == o.type && button == o.button && x == o.x && y == o.y && key == o.key && ch == o.ch &&
           repeat == o.repeat && buttons == o.buttons && modifiers == o.modifiers && window == o.window;
  }
};

// One line of text for logs and test output, e.g. "down left 10,20" or "key-down 0x0D".
std::string Describe(const Event& e);

// The key a character is typed with on a US keyboard ('a' and 'A' -> 'A', '!' -> '1'), or 0.
uint16_t VirtualKeyForChar(uint16_t ch);

}  // namespace display
