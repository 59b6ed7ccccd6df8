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
  char buf[96];
  switch (e.type) {
    case EventType::MouseMove:
      std::snprintf(buf, sizeof buf, "move %d,%d", e.x, e.y);
      break;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
    case EventType::DoubleClick:
      std::snprintf(buf, sizeof buf, "%s %s %d,%d",
                    e.type == EventType::ButtonDown ? "down" : e.type == EventType::ButtonUp ? "up" : "dblclick",
                    ButtonName(e.button), e.x, e.y);
      break;
    case EventType::KeyDown:
    case EventType::KeyUp:
      std::snprintf(buf, sizeof buf, "%s 0x%02X%s", e.type == EventType::KeyDown ? "key-down" : "key-up", e.key,
                    e.repeat ? " repeat" : "");
      break;
    case EventType::Char:
      if (e.ch >= 0x20 && e.ch < 0x7F)
        std::snprintf(buf, sizeof buf, "char '%c'", static_cast<char>(e.ch));
      else
        std::snprintf(buf, sizeof buf, "char 0x%02X", e.ch);
      break;
    case EventType::Quit:
      std::snprintf(buf, sizeof buf, "quit");
      break;
  }
  return buf;
}

uint16_t VirtualKeyForChar(uint16_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint16_t>(ch - 'a' + 'A');
  if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return ch;
  switch (ch) {
    case ' ': return vk::Space;
    case '\r': return vk::Return;
    case '\t': return vk::Tab;
    case '\b': return vk::Back;
    case 0x1B: return vk::Escape;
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
    case ';': case ':': return vk::Oem1;
    case '=': case '+': return vk::OemPlus;
    case ',': case '<': return vk::OemComma;
    case '-': case '_': return vk::OemMinus;
    case '.': case '>': return vk::OemPeriod;
    case '/': case '?': return vk::Oem2;
    case '`': case '~': return vk::Oem3;
    case '[': case '{': return vk::Oem4;
    case '\\': case '|': return vk::Oem5;
    case ']': case '}': return vk::Oem6;
    case '\'': case '"': return vk::Oem7;
    default: return 0;
  }
}

}  // namespace display
