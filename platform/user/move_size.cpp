// The system menu's Move and Size, as Windows 3.1 runs them from the keyboard: an outline of
// the window that the arrow keys move eight pixels a press (for Size, the first arrow picks
// the edge, a second one across it makes a corner, and later ones move them), or the pointer
// moves; Enter or a click puts the window there, Esc leaves it where it was.
#include <algorithm>

#include "platform/gdi/gdi_layer.h"
#include "platform/user/window_manager.h"

namespace user {
namespace {

constexpr int32_t kStep = 8;
constexpr int32_t kOutline = 4;  // SM_CXFRAME

// The outline's four strips.
void OutlineStrips(const pixels::Rect& r, pixels::Rect (&out)[4]) {
  const int32_t t = std::min({kOutline, r.Width() / 2, r.Height() / 2});
  out[0] = {r.left, r.top, r.right, r.top + t};
  out[1] = {r.left, r.bottom - t, r.right, r.bottom};
  out[2] = {r.left, r.top + t, r.left + t, r.bottom - t};
  out[3] = {r.right - t, r.top + t, r.right, r.bottom - t};
}

// Inverted strips drawn over the composed screen; the screen is composed again to take them away.
void ShowOutline(WindowManager& wm, const pixels::Rect& r) {
  display::Display& s = wm.Screen();
  HDC dc = gdi::CreateDCForSurface(s.Screen(), {0, 0}, s.Bounds());
  if (!dc) return;
  pixels::Rect strips[4];
  OutlineStrips(r, strips);
  for (const pixels::Rect& p : strips) {
    PatBlt(dc, static_cast<int16_t>(p.left), static_cast<int16_t>(p.top), static_cast<int16_t>(p.Width()),
           static_cast<int16_t>(p.Height()), DSTINVERT);
    s.MarkDirty(p);
  }
  DeleteDC(dc);
}

void HideOutline(WindowManager& wm, const pixels::Rect& r) {
  pixels::Rect strips[4];
  OutlineStrips(r, strips);
  for (const pixels::Rect& p : strips) wm.Recompose(p);
}

// Which edges a Size moves.
struct Edges {
  bool left = false, right = false, top = false, bottom = false;
  bool Any() const { return left || right || top || bottom; }
};

// The smallest and largest outer size the window accepts, as it answers WM_GETMINMAXINFO.
void TrackLimits(HWND hwnd, pixels::Point& min, pixels::Point& max) {
  display::Display& s = WindowManager::Get().Screen();
  MINMAXINFO mmi{};
  mmi.ptMaxSize = {static_cast<int16_t>(s.Width() + 2), static_cast<int16_t>(s.Height() + 2)};
  mmi.ptMaxPosition = {-1, -1};
  mmi.ptMinTrackSize = {static_cast<int16_t>(GetSystemMetrics(SM_CXMINTRACK)),
                        static_cast<int16_t>(GetSystemMetrics(SM_CYMINTRACK))};
  mmi.ptMaxTrackSize = mmi.ptMaxSize;
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, PointerToLParam(&mmi));
  min = {std::max<int32_t>(1, mmi.ptMinTrackSize.x), std::max<int32_t>(1, mmi.ptMinTrackSize.y)};
  max = {std::max<int32_t>(min.x, mmi.ptMaxTrackSize.x), std::max<int32_t>(min.y, mmi.ptMaxTrackSize.y)};
}

// Moves the chosen edges of `r` by (dx, dy), keeping its size within the limits.
pixels::Rect SizedBy(pixels::Rect r, const Edges& e, int32_t dx, int32_t dy, pixels::Point min, pixels::Point max) {
  if (e.left) r.left = std::clamp(r.left + dx, r.right - max.x, r.right - min.x);
  if (e.right) r.right = std::clamp(r.right + dx, r.left + min.x, r.left + max.x);
  if (e.top) r.top = std::clamp(r.top + dy, r.bottom - max.y, r.bottom - min.y);
  if (e.bottom) r.bottom = std::clamp(r.bottom + dy, r.top + min.y, r.top + max.y);
  return r;
}

// Where the pointer goes: the caption's middle for a move, the window's middle for a size.
pixels::Point PointerSpot(const pixels::Rect& r, bool size) {
  return {(r.left + r.right) / 2, size ? (r.top + r.bottom) / 2 : r.top + kCaption / 2};
}

}  // namespace

void TrackKeyboardMoveSize(Window* w, bool size) {
  WindowManager& wm = WindowManager::Get();
  if (!wm.IsTopLevel(w) || w->iconic || w->maximized) return;
  if (size && !(w->style & WS_THICKFRAME)) return;
  const HWND hwnd = w->hwnd;
  const pixels::Rect start = w->rect;
  pixels::Point min, max;
  TrackLimits(hwnd, min, max);
  if (!wm.Find(hwnd)) return;

  display::Display& s = wm.Screen();
  pixels::Rect outline = start;
  Edges edges;
  // The pointer goes to the caption (or the window's middle, for a size); the move that this
  // reports as input is no step of the user's.
  pixels::Point pointer = PointerSpot(outline, size);
  pointer = {std::clamp(pointer.x, 0, s.Width() - 1), std::clamp(pointer.y, 0, s.Height() - 1)};
  s.SetPointer(pointer.x, pointer.y);
  const pixels::Point warped = pointer;
  bool warpSeen = false;
  wm.Flush();
  ShowOutline(wm, outline);

  bool accepted = false;
  for (bool running = true; running;) {
    display::Event e;
    if (!wm.NextRawEvent(e, -1)) continue;
    if (!wm.Find(hwnd)) return;
    pixels::Rect next = outline;
    switch (e.type) {
      case display::EventType::MouseMove: {
        if (!warpSeen && e.x == warped.x && e.y == warped.y) {
          warpSeen = true;
          break;
        }
        const int32_t dx = e.x - pointer.x, dy = e.y - pointer.y;
        pointer = {e.x, e.y};
        if (!size) next = outline.Translated({dx, dy});
        else if (edges.Any()) next = SizedBy(outline, edges, dx, dy, min, max);
        break;
      }
      case display::EventType::ButtonDown:
      case display::EventType::ButtonUp:
      case display::EventType::DoubleClick:
        accepted = true;
        running = false;
        break;
      case display::EventType::KeyDown: {
        int32_t dx = 0, dy = 0;
        switch (e.key) {
          case VK_LEFT: dx = -kStep; break;
          case VK_RIGHT: dx = kStep; break;
          case VK_UP: dy = -kStep; break;
          case VK_DOWN: dy = kStep; break;
          case VK_RETURN:
            accepted = true;
            running = false;
            break;
          case VK_ESCAPE: running = false; break;
          default: break;
        }
        if (!dx && !dy) break;
        if (!size) {
          next = outline.Translated({dx, dy});
        } else if (dx && !edges.left && !edges.right) {
          // An arrow across the chosen edges (or the first arrow) picks an edge; it does not move.
          (dx < 0 ? edges.left : edges.right) = true;
        } else if (dy && !edges.top && !edges.bottom) {
          (dy < 0 ? edges.top : edges.bottom) = true;
        } else {
          next = SizedBy(outline, edges, dx, dy, min, max);
        }
        break;
      }
      case display::EventType::Quit:
        HideOutline(wm, outline);
        wm.Post(wm.mainWindow, WM_CLOSE, 0, 0);
        return;
      default: break;
    }
    if (next != outline) {
      HideOutline(wm, outline);
      outline = next;
      ShowOutline(wm, outline);
    }
  }
  HideOutline(wm, outline);
  if (!accepted || outline == start || !wm.Find(hwnd)) return;
  SetWindowPos(hwnd, 0, static_cast<int16_t>(outline.left), static_cast<int16_t>(outline.top),
               static_cast<int16_t>(outline.Width()), static_cast<int16_t>(outline.Height()),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace user
