// The SCROLLBAR class and the vertical scroll bar of a WS_VSCROLL window: a click becomes the
// WM_VSCROLL its part stands for; the range and position are the window's.
#include <algorithm>

#include "platform/user/control_support.h"

namespace user {

namespace {

// BeginPaint and EndPaint bracket the drawing and must stay paired. The bar is drawn over the
// whole client area, from the same vscroll state that VScrollClick tests clicks against.
LRESULT OnPaint(HWND hwnd, Window& w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  DrawVScroll(dc, ToRect(rc), w.vscroll);
  EndPaint(hwnd, &ps);
  return 0;
}

// Only the height of the click matters: x is dropped, and VScrollClick sends the resulting
// messages before this returns.
LRESULT OnButtonDown(HWND hwnd, Window& w, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  VScrollClick(&w, HiY(lParam), ToRect(rc));
  return 0;
}

}  // namespace

// The window is looked up afresh for each message, and a handle that is not found gets 0 without
// reaching DefWindowProc.
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_PAINT: return OnPaint(hwnd, *w);
    case WM_LBUTTONDOWN: return OnButtonDown(hwnd, *w, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void VScrollClick(Window* w, int32_t y, const pixels::Rect& bar) {
  const ScrollState& s = w->vscroll;
  // A window's own bar starts one pixel above its client; a scroll-bar control's is its client.
  bool control = !(w->style & WS_VSCROLL);
  int32_t at = control ? y : y + 1;
  int32_t h = bar.Height();
  int32_t shaftTop = kScrollWidth - 1, shaftBottom = h - kScrollWidth + 1;
  // The thumb may overlap each arrow by a pixel. If kScrollWidth were 17 and h 200, travel would
  // be 184 - 16 - 17 + 2 = 153, and position 50 of 0..100 would put the thumb at 15 + 76 = 91. An
  // empty or reversed range gives -1, so any click between the arrows is SB_THUMBPOSITION.
  int32_t travel = shaftBottom - shaftTop - kScrollWidth + 2;
  int32_t thumb =
      s.max > s.min ? shaftTop - 1 + static_cast<int32_t>(int64_t{travel} * (s.pos - s.min) / (s.max - s.min)) : -1;
  WPARAM code;
  if (at < kScrollWidth) code = SB_LINEUP;
  else if (at >= h - kScrollWidth) code = SB_LINEDOWN;
  else if (thumb >= 0 && at < thumb) code = SB_PAGEUP;
  else if (thumb >= 0 && at >= thumb + kScrollWidth) code = SB_PAGEDOWN;
  else code = SB_THUMBPOSITION;
  HWND target = control ? w->parent : w->hwnd;
  // Packed before sending, as the handler may change the position: both messages carry the old
  // one.
  LPARAM lp = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(s.pos), control ? w->hwnd : 0));
  SendMessage(target, WM_VSCROLL, code, lp);
  SendMessage(target, WM_VSCROLL, SB_ENDSCROLL, lp);
}

}  // namespace user

void SetScrollRange(HWND hwnd, int16_t bar, int16_t min, int16_t max, BOOL redraw) {
  user::WindowManager& wm = user::WindowManager::Get();
  user::Window* w = wm.Find(hwnd);
  if (!w || bar == SB_HORZ) return;
  w->vscroll.min = min;
  w->vscroll.max = max;
  // std::clamp needs ordered bounds, and min may exceed max: with 10 and 0, position 15 becomes
  // 10.
  w->vscroll.pos = std::clamp(w->vscroll.pos, std::min(min, max), std::max(min, max));
  if (redraw) {
    if (bar == SB_CTL) InvalidateRect(hwnd, nullptr, FALSE);
    else w->ncDirty = true;
  }
}

void GetScrollRange(HWND hwnd, int16_t, int16_t* min, int16_t* max) {
  user::Window* w = user::WindowManager::Get().Find(hwnd);
  if (min) *min = w ? w->vscroll.min : 0;
  if (max) *max = w ? w->vscroll.max : 0;
}

// Returns the position before the change; 0 may also mean no window or SB_HORZ.
int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL redraw) {
  user::Window* w = user::WindowManager::Get().Find(hwnd);
  if (!w || bar == SB_HORZ) return 0;
  int16_t old = w->vscroll.pos;
  w->vscroll.pos = std::clamp(pos, std::min(w->vscroll.min, w->vscroll.max), std::max(w->vscroll.min, w->vscroll.max));
  if (redraw) {
    if (bar == SB_CTL) InvalidateRect(hwnd, nullptr, FALSE);
    else w->ncDirty = true;
  }
  return old;
}

int16_t GetScrollPos(HWND hwnd, int16_t) {
  user::Window* w = user::WindowManager::Get().Find(hwnd);
  return w ? w->vscroll.pos : 0;
}
