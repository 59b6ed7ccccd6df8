// Input as the display delivers it: mouse and keyboard events in virtual-screen coordinates
// with Windows virtual-key codes, and the request to quit.
#pragma once

#include <cstdint>
#include <string>

namespace display {

enum class EventType : uint8_t {
  MouseMove,
  ButtonDown,
  ButtonUp,
  DoubleClick,  // the second press of a double click, in place of its ButtonDown
  KeyDown,
  KeyUp,
  Char,         // a character typed, after its KeyDown
  Quit,         // the user closed the screen's window, or a script said quit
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
  int32_t x = 0;                 // the pointer on the virtual screen, for every event
  int32_t y = 0;
  uint16_t key = 0;              // KeyDown, KeyUp: virtual-key code
  uint16_t ch = 0;               // Char: the character in the Windows character set
  bool repeat = false;           // KeyDown: the key was already down (auto-repeat)
  uint8_t buttons = 0;
  uint8_t modifiers = 0;
  uint32_t time = 0;             // milliseconds on the display's clock

  // Compares what happened, not when.
  bool SameAs(const Event& o) const {
    return type == o.type && button == o.button && x == o.x && y == o.y && key == o.key && ch == o.ch &&
           repeat == o.repeat && buttons == o.buttons && modifiers == o.modifiers;
  }
};

// One line of text for logs and test output, e.g. "down left 10,20" or "key-down 0x0D".
std::string Describe(const Event& e);

// Virtual-key codes the display produces (the documented Windows values).
namespace vk {
inline constexpr uint16_t Back = 0x08;
inline constexpr uint16_t Tab = 0x09;
inline constexpr uint16_t Return = 0x0D;
inline constexpr uint16_t Shift = 0x10;
inline constexpr uint16_t Control = 0x11;
inline constexpr uint16_t Menu = 0x12;  // Alt
inline constexpr uint16_t Pause = 0x13;
inline constexpr uint16_t Capital = 0x14;
inline constexpr uint16_t Escape = 0x1B;
inline constexpr uint16_t Space = 0x20;
inline constexpr uint16_t Prior = 0x21;  // Page Up
inline constexpr uint16_t Next = 0x22;   // Page Down
inline constexpr uint16_t End = 0x23;
inline constexpr uint16_t Home = 0x24;
inline constexpr uint16_t Left = 0x25;
inline constexpr uint16_t Up = 0x26;
inline constexpr uint16_t Right = 0x27;
inline constexpr uint16_t Down = 0x28;
inline constexpr uint16_t Snapshot = 0x2C;
inline constexpr uint16_t Insert = 0x2D;
inline constexpr uint16_t Delete = 0x2E;
inline constexpr uint16_t Help = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
inline constexpr uint16_t Numpad0 = 0x60;  // to Numpad9 = 0x69
inline constexpr uint16_t Multiply = 0x6A;
inline constexpr uint16_t Add = 0x6B;
inline constexpr uint16_t Separator = 0x6C;
inline constexpr uint16_t Subtract = 0x6D;
inline constexpr uint16_t Decimal = 0x6E;
inline constexpr uint16_t Divide = 0x6F;
inline constexpr uint16_t F1 = 0x70;  // to F16 = 0x7F
inline constexpr uint16_t NumLock = 0x90;
inline constexpr uint16_t Scroll = 0x91;
inline constexpr uint16_t Oem1 = 0xBA;  // ;:
inline constexpr uint16_t OemPlus = 0xBB;
inline constexpr uint16_t OemComma = 0xBC;
inline constexpr uint16_t OemMinus = 0xBD;
inline constexpr uint16_t OemPeriod = 0xBE;
inline constexpr uint16_t Oem2 = 0xBF;  // /?
inline constexpr uint16_t Oem3 = 0xC0;  // `~
inline constexpr uint16_t Oem4 = 0xDB;  // [{
inline constexpr uint16_t Oem5 = 0xDC;  // \|
inline constexpr uint16_t Oem6 = 0xDD;  // ]}
inline constexpr uint16_t Oem7 = 0xDE;  // '"
}  // namespace vk

// The key a character is typed with on a US keyboard ('a' and 'A' -> 'A', '!' -> '1'), or 0.
uint16_t VirtualKeyForChar(uint16_t ch);

}  // namespace display
