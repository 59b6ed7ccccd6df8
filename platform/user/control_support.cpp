/*
 * Sends control notifications to the parent window, caches the system font's height and enters the
 * built-in window classes, with their procedures, in the window manager's table.
 */
#include "platform/user/control_support.h"

namespace user {

LPARAM Notify(HWND hwnd, WORD code) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w || !w->parent) return 0;
  return SendMessage(w->parent, WM_COMMAND, static_cast<WPARAM>(w->id), static_cast<LPARAM>(MAKELONG(hwnd, code)));
}

int32_t FontHeight() {
  static int32_t height = 0;
  if (height > 0) return height;
  TEXTMETRIC tm{};
  GetTextMetrics(MeasuringDC(), &tm);
  // If measuring fails, 16 is kept instead, so the height is positive and can be divided by.
  height = tm.tmHeight > 0 ? tm.tmHeight : 16;
  return height;
}

void RegisterBuiltinClasses(WindowManager& wm) {
  auto add = [&](const char* name, WNDPROC proc, HBRUSH brush, UINT style) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->builtin = true;
    info->wc.lpfnWndProc = proc;
    info->wc.hbrBackground = brush;
    info->wc.style = style;
    // The key is the upper-case name, so lookups must use the same form.
    wm.Classes()[UpperCase(name)] = std::move(info);
  };
  add("BUTTON", ButtonProc, 0, CS_DBLCLKS);
  add("EDIT", EditProc, 0, CS_DBLCLKS);
  add("COMBOBOX", ComboProc, 0, CS_DBLCLKS);
  add("ComboLBox", ComboListProc, 0, 0);
  add("SCROLLBAR", ScrollBarProc, 0, 0);
  add("#32768", MenuPopupProc, 0, 0);
  add("#32770", MessageBoxProc, 0, 0);
}

}  // namespace user
