/*
 * Pure functions with no state and no X connection: one picks a whole window scale from two sizes,
 * the other turns keysyms into Windows key codes. It computes contiguous runs of keysyms by
 * offset, then looks up single keys in a switch.
 */
#include <X11/keysym.h>

#include "platform/display/event.h"
#include "platform/display/x11_display.h"

namespace display {

int32_t AutomaticScale(int32_t xWidth, int32_t xHeight, int32_t width, int32_t height) {
  // Both directions must fit, and an exact fit counts: 1280x960 for a 640x480 screen gives 2, but
  // 1279x2000 gives 1.
  return (xWidth >= 2 * width && xHeight >= 2 * height) ? 2 : 1;
}

uint16_t VirtualKeyFromKeysym(unsigned long k) {
  // Windows has one code per letter, that of the capital, so XK_c and XK_C both become 'C' and the
  // case is lost.
  if (k >= XK_a && k <= XK_z) return static_cast<uint16_t>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<uint16_t>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<uint16_t>('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F16) return static_cast<uint16_t>(vk::F1 + (k - XK_F1));
  // Keypad digits stay distinct from the top row: XK_KP_7 becomes Numpad0 + 7. With Num Lock off
  // the keys arrive as XK_KP_Home and the like, handled below.
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<uint16_t>(vk::Numpad0 + (k - XK_KP_0));
  switch (k) {
    case XK_BackSpace: return vk::Back;
    case XK_Tab: case XK_ISO_Left_Tab: return vk::Tab;
    case XK_Return: case XK_KP_Enter: return vk::Return;
    case XK_Shift_L: case XK_Shift_R: return vk::Shift;
    case XK_Control_L: case XK_Control_R: return vk::Control;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: return vk::Menu;
    case XK_Pause: return vk::Pause;
    case XK_Caps_Lock: return vk::Capital;
    case XK_Escape: return vk::Escape;
    case XK_space: case XK_KP_Space: return vk::Space;
    case XK_Prior: case XK_KP_Prior: return vk::Prior;
    case XK_Next: case XK_KP_Next: return vk::Next;
    case XK_End: case XK_KP_End: return vk::End;
    case XK_Home: case XK_KP_Home: return vk::Home;
    case XK_Left: case XK_KP_Left: return vk::Left;
    case XK_Up: case XK_KP_Up: return vk::Up;
    case XK_Right: case XK_KP_Right: return vk::Right;
    case XK_Down: case XK_KP_Down: return vk::Down;
    case XK_Print: return vk::Snapshot;
    case XK_Insert: case XK_KP_Insert: return vk::Insert;
    case XK_Delete: case XK_KP_Delete: return vk::Delete;
    case XK_Help: return vk::Help;
    case XK_KP_Multiply: return vk::Multiply;
    case XK_KP_Add: return vk::Add;
    case XK_KP_Separator: return vk::Separator;
    case XK_KP_Subtract: return vk::Subtract;
    case XK_KP_Decimal: return vk::Decimal;
    case XK_KP_Divide: return vk::Divide;
    case XK_Num_Lock: return vk::NumLock;
    case XK_Scroll_Lock: return vk::Scroll;
    // Plain and shifted symbols of one US-layout key share a code, so press and release agree even
    // if Shift changes in between.
    case XK_semicolon: case XK_colon: return vk::Oem1;
    case XK_equal: case XK_plus: return vk::OemPlus;
    case XK_comma: case XK_less: return vk::OemComma;
    case XK_minus: case XK_underscore: return vk::OemMinus;
    case XK_period: case XK_greater: return vk::OemPeriod;
    case XK_slash: case XK_question: return vk::Oem2;
    case XK_grave: case XK_asciitilde: return vk::Oem3;
    case XK_bracketleft: case XK_braceleft: return vk::Oem4;
    case XK_backslash: case XK_bar: return vk::Oem5;
    case XK_bracketright: case XK_braceright: return vk::Oem6;
    case XK_apostrophe: case XK_quotedbl: return vk::Oem7;
    default: return 0;
  }
}

}  // namespace display
