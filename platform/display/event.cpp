/*
 * Turns events into one-line text, and typed characters into the key that types them. Describe
 * picks its format by event type and prints just the fields that type uses, so two events that
 * differ only in time, buttons or modifiers read the same. VirtualKeyForChar is a fixed table and
 * does not consult the host's keyboard layout. Neither function keeps state.
 */
#include "platform/display/event.h"

#include <cstdio>

namespace display {

namespace {

const char* ButtonName(Button b) {
  switch (b) {
    case Button::Left: return "left";
    case Button::Right: return "right";
    case Button::NoButton: break;
  }
  return "none";
}

}  // namespace

std::string Describe(const Event& e) {
  // Unset until the switch fills it, so a new EventType needs a case here too. The longest line, a
  // window move with two 11-character coordinates, takes 41 characters.
  char buf[96];
  switch (e.type) {
    case EventType::MouseMove: std::snprintf(buf, sizeof buf, "move %d,%d", e.x, e.y); break;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
    case EventType::DoubleClick:
      std::snprintf(buf, sizeof buf, "%s %s %d,%d",
                    e.type == EventType::ButtonDown ? "down"
                    : e.type == EventType::ButtonUp ? "up"
                                                    : "dblclick",
                    ButtonName(e.button), e.x, e.y);
      break;
    case EventType::KeyDown:
    case EventType::KeyUp:
      std::snprintf(buf, sizeof buf, "%s 0x%02X%s", e.type == EventType::KeyDown ? "key-down" : "key-up", e.key,
                    e.repeat ? " repeat" : "");
      break;
    case EventType::Char:
      // Only printable ASCII is quoted; 0x0D or 0xE9 comes out in hex, which keeps control codes
      // and Windows-set bytes out of the text.
      if (e.ch >= 0x20 && e.ch < 0x7F) std::snprintf(buf, sizeof buf, "char '%c'", static_cast<char>(e.ch));
      else std::snprintf(buf, sizeof buf, "char 0x%02X", e.ch);
      break;
    case EventType::Quit: std::snprintf(buf, sizeof buf, "quit"); break;
    case EventType::WindowMoved: std::snprintf(buf, sizeof buf, "window-moved %04X %d,%d", e.window, e.x, e.y); break;
    case EventType::WindowActivated: std::snprintf(buf, sizeof buf, "window-activated %04X", e.window); break;
    case EventType::WindowDeactivated: std::snprintf(buf, sizeof buf, "window-deactivated %04X", e.window); break;
    case EventType::WindowClosed: std::snprintf(buf, sizeof buf, "window-closed %04X", e.window); break;
  }
  return buf;
}

uint16_t VirtualKeyForChar(uint16_t ch) {
  // Letter and digit keys have the code of the capital or digit itself: 'b' gives 0x62 - 0x61 +
  // 0x41 = 0x42.
  if (ch >= 'a' && ch <= 'z') return static_cast<uint16_t>(ch - 'a' + 'A');
  if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return ch;
  switch (ch) {
    case ' ': return VK_SPACE;
    case '\r': return VK_RETURN;
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    case 0x1B: return VK_ESCAPE;
    // Shift is not reported: '!' and '1' both give 0x31, so a caller that needs it must work it
    // out from the character.
    case ')': return '0';
    case '!': return '1';
    case '@': return '2';
    case '#': return '3';
    case '$': return '4';
    case '%': return '5';
    case '^': return '6';
    case '&': return '7';
    case '*': return '8';
    case '(': return '9';
    // clang-format off
    case ';': case ':': return VK_OEM_1;
    case '=': case '+': return VK_OEM_PLUS;
    case ',': case '<': return VK_OEM_COMMA;
    case '-': case '_': return VK_OEM_MINUS;
    case '.': case '>': return VK_OEM_PERIOD;
    case '/': case '?': return VK_OEM_2;
    case '`': case '~': return VK_OEM_3;
    case '[': case '{': return VK_OEM_4;
    case '\\': case '|': return VK_OEM_5;
    case ']': case '}': return VK_OEM_6;
    case '\'': case '"': return VK_OEM_7;
    // clang-format on
    default: return 0;
  }
}

}  // namespace display
