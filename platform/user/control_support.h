// What the built-in controls share: their colours, the notification to the parent, the
// coordinates of a mouse message, the system font's height, the per-window state and
// the paint message's frame.
#pragma once

#include <memory>

#include "platform/user/window_manager.h"

namespace user {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kGrey = RGB(128, 128, 128);
inline constexpr COLORREF kHighlight = RGB(0, 0, 128);

// Sends the control's parent WM_COMMAND with the control's identifier and `code`.
LPARAM Notify(HWND hwnd, WORD code);

inline int16_t LoX(LPARAM lp) { return static_cast<int16_t>(LOWORD(static_cast<DWORD>(lp))); }
inline int16_t HiY(LPARAM lp) { return static_cast<int16_t>(HIWORD(static_cast<DWORD>(lp))); }

// The system font's height, which never changes.
int32_t FontHeight();

// The control state of `hwnd`, made on first use; null for a window that does not exist.
template <class T>
T* StateOf(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w) return nullptr;
  if (!w->control) w->control = std::make_unique<T>();
  return static_cast<T*>(w->control.get());
}

// WM_PAINT for a control that paints all of itself: `paint(dc)` between BeginPaint and
// EndPaint, skipped when no context could be had.
template <class Paint>
LRESULT PaintControl(HWND hwnd, Paint paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) paint(dc);
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace user
