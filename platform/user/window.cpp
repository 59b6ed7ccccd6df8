// Classes, creating and destroying windows, placement, visibility, focus and activation.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/kernel/session_sys_modal.h"
#include "platform/user/window_manager.h"

using user::Window;
using user::WindowManager;

namespace {

// Pointers ride in LPARAMs as cookies: a ring of slots, each valid while its message is handled.
constexpr LPARAM kCookieBase = 0x3F000000;
// The ring bounds how many pointers can be in flight at once: after 4096 further calls a slot is
// reused and its old cookie leads to the new pointer.
constexpr size_t kCookieSlots = 4096;
std::array<const void*, kCookieSlots> g_cookies{};
size_t g_nextCookie = 0;

// Cascade step for default placement, running from 0 to 7 and then starting again.
int32_t g_nextDefaultPos = 0;

// Tells a window where it now stands, WM_SIZE before WM_MOVE. Both are sent synchronously and
// their handlers may destroy the window, so callers must look the handle up again afterwards.
void SendMoveSize(HWND hwnd, bool moved, bool sized) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return;
  pixels::Rect c = wm.ClientRect(w);
  if (sized) {
    WPARAM kind = w->iconic ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, static_cast<LPARAM>(MAKELONG(c.Width(), c.Height())));
  }
  // The WM_SIZE handler may have destroyed the window, so the pointer from before the call can't
  // be used.
  w = wm.Find(hwnd);
  if (!w) return;
  if (moved) {
    // The client's origin: on the screen for top-level windows, in the parent's client otherwise.
    int32_t x = w->rect.left + c.left, y = w->rect.top + c.top;
    // Negative coordinates are packed as their low 16 bits, so x = -1 travels as 0xFFFF and the
    // receiver must sign-extend it.
    SendMessage(hwnd, WM_MOVE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
  }
}

// Moves and sizes a window (outer rectangle in its own coordinates), repainting what changed.
void Place(Window* w, const pixels::Rect& r) {
  WindowManager& wm = WindowManager::Get();
  // Taken before the rectangle changes, because the area the window leaves must be recomposed too.
  pixels::Rect oldScreen = wm.ScreenRect(w);
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  bool sized = r.Width() != w->rect.Width() || r.Height() != w->rect.Height();
  // An unchanged rectangle causes no repaint and no messages. Callers that change only the
  // window's state must mark the frame dirty themselves.
  if (!moved && !sized) return;
  pixels::Rect oldRect = w->rect;
  w->rect = r;
  HWND hwnd = w->hwnd;
  if (wm.IsTopLevel(w)) {
    if (sized) {
      wm.SurfaceResized(w);
      // A new surface size means that the window and its whole subtree must be drawn again. The
      // rectangle reaches to 0x7FFF, the largest signed 16-bit coordinate, to cover a client area
      // of whatever size.
      std::function<void(Window*)> all = [&](Window* x) {
        wm.Invalidate(x, {0, 0, 0x7FFF, 0x7FFF}, true);
        x->ncDirty = true;
        for (HWND c : x->children)
          if (Window* cw = wm.Find(c)) all(cw);
      };
      all(w);
    }
    wm.Compose(oldScreen);
    wm.Compose(w->rect);
  } else {
    if (Window* p = wm.Find(w->parent)) {
      // A child is drawn within its parent, so the parent repaints both the place left and the
      // place taken.
      wm.Invalidate(p, oldRect, true);
      wm.Invalidate(p, r, true);
    }
    wm.Invalidate(w, {0, 0, 0x7FFF, 0x7FFF}, true);
    w->ncDirty = true;
    wm.UpdateDCs(w);
  }
  // Device contexts are brought up to date before SendMoveSize, since the handlers it calls may
  // draw.
  if (wm.IsTopLevel(w)) wm.UpdateDCs(w);
  SendMoveSize(hwnd, moved, sized);
}

// Hands activation to the first window in the Z-order that is visible, enabled, not being
// destroyed and not owned by the one leaving. Owned windows are passed over because they go away
// with their owner.
void ActivateNext(HWND leaving) {
  WindowManager& wm = WindowManager::Get();
  for (HWND h : wm.ZOrder()) {
    Window* w = wm.Find(h);
    if (h != leaving && w && w->visible && w->enabled && !w->destroying && w->owner != leaving) {
      // SetActiveWindow reorders the Z-order being walked here, so the loop must end right after
      // it.
      SetActiveWindow(h);
      return;
    }
  }
  wm.active = 0;
}

// WS_OVERLAPPED is zero and can't be tested for, so the style is recognised by the absence of the
// other two.
bool IsOverlapped(DWORD style) { return (style & (WS_POPUP | WS_CHILD)) == 0; }

}  // namespace

// Null becomes 0 and takes no slot. Otherwise the next slot is used: the first pointer gets
// 0x3F000000, the second 0x3F000001, and the last slot gives 0x3F000FFF.
LPARAM PointerToLParam(const void* p) {
  if (!p) return 0;
  size_t slot = g_nextCookie++ % kCookieSlots;
  g_cookies[slot] = p;
  return kCookieBase + static_cast<LPARAM>(slot);
}

void* LParamToPointer(LPARAM lParam) {
  // Values outside the cookie range, 0 included, give null, so a null pointer survives the round
  // trip.
  if (lParam < kCookieBase || lParam >= kCookieBase + static_cast<LPARAM>(kCookieSlots)) return nullptr;
  return const_cast<void*>(g_cookies[static_cast<size_t>(lParam - kCookieBase)]);
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
  WindowManager& wm = WindowManager::Get();
  // Classes are keyed by upper-case name, so "Edit" and "EDIT" are the same class and the second
  // registration fails.
  std::string name = user::UpperCase(wc->lpszClassName);
  if (wm.FindClass(name)) return 0;
  auto info = std::make_unique<user::ClassInfo>();
  info->name = wc->lpszClassName;
  info->wc = *wc;
  // These strings belong to the caller and may not outlive the call, so the stored copy must not
  // point at them.
  info->wc.lpszClassName = nullptr;
  info->wc.lpszMenuName = nullptr;
  wm.Classes()[name] = std::move(info);
  // Counted after the insertion: if this is the tenth class in the table, the atom is 0xC00A. Zero
  // is left to mean failure.
  return static_cast<ATOM>(0xC000 + wm.Classes().size());
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  if (!className) return FALSE;
  WindowManager& wm = WindowManager::Get();
  user::ClassInfo* c = wm.FindClass(className);
  // Built-in classes stay, and so does a class with a living window, because each window holds a
  // plain pointer to its class.
  if (!c || c->builtin) return FALSE;
  for (auto& [h, w] : wm.Windows())
    if (w->cls == c) return FALSE;
  wm.Classes().erase(user::UpperCase(className));
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  if (!className) return FALSE;
  user::ClassInfo* c = WindowManager::Get().FindClass(className);
  if (!c) return FALSE;
  // A null wc is allowed and turns the call into a test of whether the class exists.
  if (wc) *wc = c->wc;
  return TRUE;
}

// Builds the window and enters it in the tables, then sends WM_GETMINMAXINFO (not to children),
// WM_CREATE, WM_SIZE and WM_MOVE, and shows it last. Handlers may destroy the window at each of
// these steps, so the handle is looked up again after them, and 0 is returned if it has gone.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowManager& wm = WindowManager::Get();
  if (!className) return 0;
  user::ClassInfo* cls = wm.FindClass(className);
  if (!cls) return 0;
  if ((style & WS_CHILD) && !wm.Find(parent)) return 0;
  wm.Screen();
  if (IsOverlapped(style)) style |= WS_CAPTION | WS_CLIPSIBLINGS;

  HLOCAL record = 0;
  // A negative cbWndExtra counts as no extra bytes.
  HWND hwnd = wm.NewHandle(static_cast<UINT>(std::max<int16_t>(0, cls->wc.cbWndExtra)), record);
  if (hwnd == 0) return 0;
  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->hwnd = hwnd;
  w->record = record;
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  // Visible, minimised and maximised are states kept in fields of their own, and GetWindowStyle
  // adds the bits back. Leaving them here would give each state two sources.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->enabled = (style & WS_DISABLED) == 0;
  w->text = windowName ? windowName : "";
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child the menu argument carries the control's identifier, which GetDlgItem searches
    // for.
    w->id = menu;
  } else if (Window* o = wm.Find(parent)) {
    // Owners are top-level windows: if a control is passed as the parent, the window that contains
    // it becomes the owner.
    w->owner = wm.TopLevelOf(o)->hwnd;
  }
  if (!(style & WS_CHILD)) {
    display::Display& s = wm.Screen();
    // A default x also replaces y. Successive windows land at 16, 40, 64 and so on up to 184, and
    // the ninth is back at 16.
    if (x == CW_USEDEFAULT) {
      x = static_cast<int16_t>(16 + g_nextDefaultPos * 24);
      y = static_cast<int16_t>(16 + g_nextDefaultPos * 24);
      g_nextDefaultPos = (g_nextDefaultPos + 1) % 8;
    }
    // A default width also replaces the height. On a 640 by 480 screen the window becomes 480 by
    // 360.
    if (width == CW_USEDEFAULT) {
      width = static_cast<int16_t>(s.Width() * 3 / 4);
      height = static_cast<int16_t>(s.Height() * 3 / 4);
    }
  }
  w->rect = pixels::Rect::FromSize(x, y, std::max<int16_t>(0, width), std::max<int16_t>(0, height));
  w->restoreRect = w->rect;
  // The window must be in the table before the first message, because handlers find it by handle.
  // Moving the owner doesn't move the object, so w stays valid.
  wm.Windows()[hwnd] = std::move(owned);
  wm.Insert(w);
  if (wm.IsTopLevel(w)) wm.SurfaceResized(w);
  // The first unowned top-level window of a class that isn't built in becomes the main window and
  // gives the display its title.
  if (wm.IsTopLevel(w) && !w->owner && !cls->builtin && wm.mainWindow == 0) {
    wm.mainWindow = hwnd;
    wm.Screen().SetTitle(w->text);
  }
  if (w->style & WS_SYSMENU) GetSystemMenu(hwnd, FALSE);

  if (!(style & WS_CHILD)) {
    MINMAXINFO mmi{};
    display::Display& s = wm.Screen();
    mmi.ptMaxSize = {static_cast<int16_t>(s.Width() + 2), static_cast<int16_t>(s.Height() + 2)};
    mmi.ptMaxPosition = {-1, -1};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    // This arrives before WM_CREATE, so a window procedure must handle it without relying on
    // anything it sets up there.
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, PointerToLParam(&mmi));
  }
  // The program sees the style with its visible, minimised and maximised bits, though the window
  // itself is still hidden and in its normal state.
  CREATESTRUCT cs{param,      instance,  menu, parent, height, width, y, x, static_cast<LONG>(style),
                  windowName, className, 0};
  // The window may already have gone during WM_GETMINMAXINFO. A result of -1 from WM_CREATE vetoes
  // the creation, and the half-made window is destroyed.
  if (!wm.Find(hwnd) || SendMessage(hwnd, WM_CREATE, 0, PointerToLParam(&cs)) == -1) {
    if (wm.Find(hwnd)) DestroyWindow(hwnd);
    return 0;
  }
  w = wm.Find(hwnd);
  if (!w) return 0;
  // Sent though nothing has changed, so that a program can do its layout in WM_SIZE from the
  // start.
  SendMoveSize(hwnd, true, true);
  if (!wm.Find(hwnd)) return 0;
  // Minimised takes precedence over maximised, and either one shows the window even without
  // WS_VISIBLE.
  if (style & WS_MINIMIZE) ShowWindow(hwnd, SW_SHOWMINIMIZED);
  else if (style & WS_MAXIMIZE) ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  else if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOW : SW_SHOWNORMAL);
  return wm.Find(hwnd) ? hwnd : 0;
}

namespace {

// Destroys a window and its descendants. WM_DESTROY reaches a parent before its children and
// WM_NCDESTROY after them, so a parent can still use its controls in the first but not in the
// second.
void DestroyTree(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  w = wm.Find(hwnd);
  if (!w) return;
  // A copy, because each child removes itself from the parent's list as it goes.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    if (Window* cw = wm.Find(c)) cw->destroying = true;
    DestroyTree(c);
  }
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  w = wm.Find(hwnd);
  if (!w) return;
  // Whatever still names the handle is cleared before the handle is freed, so that no later window
  // given the same value inherits focus, capture or another role.
  if (wm.focus == hwnd) wm.focus = 0;
  if (wm.capture == hwnd) wm.capture = 0;
  wm.CaretWindowGone(hwnd);
  if (wm.sysModal == hwnd) wm.sysModal = 0;
  if (wm.mainWindow == hwnd) wm.mainWindow = 0;
  for (auto it = wm.DCs().begin(); it != wm.DCs().end();) {
    if (it->hwnd == hwnd) {
      ::DeleteDC(it->hdc);
      it = wm.DCs().erase(it);
    } else {
      ++it;
    }
  }
  // Messages still queued for the window are dropped, or they would be dispatched to a handle that
  // is dead or reused.
  std::erase_if(wm.Queue(), [&](const MSG& m) { return m.hwnd == hwnd; });
  if (w->sysMenu) DestroyMenu(w->sysMenu);
  wm.Unlink(w);
  wm.FreeHandle(*w);
  // This must come last: it deletes the Window that the two calls above still need.
  wm.Windows().erase(hwnd);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  // Stops a second destruction from within, as when a top-level window's WM_DESTROY handler calls
  // DestroyWindow on itself.
  if (!w || (w->destroying && w->parent == 0)) return FALSE;
  w->destroying = true;
  // Owned popups go first, then the window with its children.
  std::vector<HWND> ownedWindows;
  // Handles are collected first, since destroying a window erases it from the map being walked.
  for (auto& [h, o] : wm.Windows())
    if (o->owner == hwnd) ownedWindows.push_back(h);
  for (HWND h : ownedWindows) DestroyWindow(h);
  w = wm.Find(hwnd);
  if (!w) return TRUE;
  bool top = wm.IsTopLevel(w);
  // The area and the parent are noted now, because the window won't exist once DestroyTree
  // returns.
  pixels::Rect screen = top ? wm.ShownRect(w) : wm.ScreenRect(w);
  HWND parent = w->parent;
  pixels::Rect inParent = w->rect;
  bool wasActive = wm.active == hwnd;
  if (w->visible) {
    if (top) wm.Compose(screen);
    else if (Window* p = wm.Find(parent)) wm.Invalidate(p, inParent, true);
  }
  w->visible = false;
  // If the focus is on the window or inside it, it is dropped without WM_KILLFOCUS. The climb
  // stops at the first top-level window, so focus in another window is left alone.
  if (Window* f = wm.Find(wm.focus)) {
    for (Window* x = f; x; x = wm.Find(x->parent)) {
      if (x->hwnd == hwnd) {
        wm.focus = 0;
        break;
      }
      if (wm.IsTopLevel(x)) break;
    }
  }
  DestroyTree(hwnd);
  if (wasActive) {
    // Cleared first, so the next window's WM_ACTIVATE names 0 as its predecessor and not a dead
    // handle.
    wm.active = 0;
    ActivateNext(hwnd);
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return WindowManager::Get().Find(hwnd) ? TRUE : FALSE; }
BOOL IsWindowVisible(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  return w && wm.ReallyVisible(w) ? TRUE : FALSE;
}
BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  return w && w->enabled ? TRUE : FALSE;
}
BOOL IsIconic(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  return w && w->iconic ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  return w && w->maximized ? TRUE : FALSE;
}
// Climbs the parent links, so descendants at any depth count. A window is not its own child, and
// owners are not followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  for (Window* w = wm.Find(hwnd); w && w->parent; w = wm.Find(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}
HWND GetParent(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w) return 0;
  return w->parent ? w->parent : w->owner;
}
int16_t GetDlgCtrlID(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  return w ? static_cast<int16_t>(w->id) : 0;
}
HWND GetDlgItem(HWND parent, int16_t id) {
  WindowManager& wm = WindowManager::Get();
  Window* p = wm.Find(parent);
  if (!p) return 0;
  // Looks at direct children only and returns the first match if identifiers repeat.
  for (HWND c : p->children)
    if (Window* cw = wm.Find(c); cw && cw->id == static_cast<UINT>(id)) return c;
  return 0;
}
DWORD GetWindowStyle(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w) return 0;
  DWORD s = w->style;
  if (w->visible) s |= WS_VISIBLE;
  if (!w->enabled) s |= WS_DISABLED;
  if (w->iconic) s |= WS_MINIMIZE;
  if (w->maximized) s |= WS_MAXIMIZE;
  return s;
}

namespace {

void Minimize(Window* w) {
  WindowManager& wm = WindowManager::Get();
  if (w->iconic || !wm.IsTopLevel(w)) return;
  // A maximised rectangle must not overwrite the normal one saved earlier.
  if (!w->maximized) w->restoreRect = w->rect;
  // An icon is not maximised; it remembers whether it goes back so.
  w->restoreMaximized = w->maximized;
  w->maximized = false;
  w->iconSlot = wm.FreeIconSlot();
  // Set before Place, so that the WM_SIZE it sends reports SIZE_MINIMIZED.
  w->iconic = true;
  pixels::Rect icon = wm.IconSlotRect(w->iconSlot);
  const HWND hwnd = w->hwnd;
  wm.Compose(w->rect);
  Place(w, icon);
  if ((w = wm.Find(hwnd)) != nullptr) wm.Compose(wm.ShownRect(w));
}

void Maximize(Window* w);

void Restore(Window* w) {
  WindowManager& wm = WindowManager::Get();
  if (!w->iconic && !w->maximized) return;
  // An icon goes back to the state it was minimised from. Maximising it places it from the
  // icon's rectangle, so its surface grows again, and keeps the normal rectangle to restore to.
  if (w->iconic && w->restoreMaximized) {
    Maximize(w);
    return;
  }
  // The icon's area is asked for while the window still counts as an icon.
  if (w->iconic) wm.Compose(wm.ShownRect(w));
  w->iconic = false;
  w->iconSlot = -1;
  w->maximized = false;
  w->restoreMaximized = false;
  // Place returns early when the rectangle is unchanged, so the frame is marked here.
  w->ncDirty = true;
  Place(w, w->restoreRect);
}

void Maximize(Window* w) {
  WindowManager& wm = WindowManager::Get();
  if (w->maximized && !w->iconic) return;
  // Saved only from the normal state. An icon's rectangle is not one to restore to.
  if (!w->iconic && !w->maximized) w->restoreRect = w->rect;
  display::Display& s = wm.Screen();
  MINMAXINFO mmi{};
  mmi.ptMaxSize = {static_cast<int16_t>(s.Width() + 2), static_cast<int16_t>(s.Height() + 2)};
  // The default lies one pixel outside the screen on each side: 640 by 480 gives 642 by 482 at -1,
  // -1. The program may change it in the message below.
  mmi.ptMaxPosition = {-1, -1};
  mmi.ptMaxTrackSize = mmi.ptMaxSize;
  HWND hwnd = w->hwnd;
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, PointerToLParam(&mmi));
  w = wm.Find(hwnd);
  if (!w) return;
  if (w->iconic) {
    wm.Compose(wm.ShownRect(w));
    w->iconic = false;
    w->iconSlot = -1;
  }
  w->maximized = true;
  w->restoreMaximized = false;
  w->ncDirty = true;
  Place(w, pixels::Rect::FromSize(mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y));
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int16_t cmd) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return FALSE;
  BOOL was = w->visible ? TRUE : FALSE;
  bool top = wm.IsTopLevel(w);
  // Does nothing for a visible window, so WM_SHOWWINDOW marks real changes only. It captures w by
  // reference and therefore uses the pointer looked up again after Minimize, Maximize or Restore.
  auto show = [&] {
    if (w->visible) return;
    w->visible = true;
    if (top) {
      wm.Invalidate(w, {0, 0, 0x7FFF, 0x7FFF}, true);
      std::function<void(Window*)> all = [&](Window* x) {
        x->ncDirty = true;
        for (HWND c : x->children)
          if (Window* cw = wm.Find(c)) {
            wm.Invalidate(cw, {0, 0, 0x7FFF, 0x7FFF}, true);
            all(cw);
          }
      };
      all(w);
      wm.Compose(wm.ShownRect(w));
    } else {
      wm.Invalidate(w, {0, 0, 0x7FFF, 0x7FFF}, true);
      w->ncDirty = true;
    }
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
  };
  switch (cmd) {
    case SW_HIDE:
      if (!w->visible) break;
      w->visible = false;
      if (top) wm.Compose(wm.ShownRect(w));
      else if (Window* p = wm.Find(w->parent)) wm.Invalidate(p, w->rect, true);
      // The handler may destroy the window, so the steps after this use only the handle.
      SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      if (wm.active == hwnd) ActivateNext(hwnd);
      if (IsChild(hwnd, wm.focus) || wm.focus == hwnd) wm.focus = 0;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      Minimize(w);
      if ((w = wm.Find(hwnd)) == nullptr) return was;
      show();
      // Only SW_SHOWMINIMIZED activates the icon. The other two commands pass activation on if
      // this window had it.
      if (cmd == SW_SHOWMINIMIZED) SetActiveWindow(hwnd);
      else if (wm.active == hwnd) ActivateNext(hwnd);
      break;
    case SW_SHOWMAXIMIZED:
      Maximize(w);
      if ((w = wm.Find(hwnd)) == nullptr) return was;
      show();
      SetActiveWindow(hwnd);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      // A window minimised while maximised comes back maximised here. A second call returns it to
      // its normal rectangle.
      if (w->iconic || w->maximized) Restore(w);
      if ((w = wm.Find(hwnd)) == nullptr) return was;
      show();
      if (top) SetActiveWindow(hwnd);
      break;
    case SW_SHOWNA: show(); break;
    default:  // SW_SHOW
      show();
      if (top) SetActiveWindow(hwnd);
      break;
  }
  return was;
}

// Works in a fixed order: Z-order, rectangle, hiding or showing, then activation. Each SWP_NO flag
// leaves out its own step, and the ignored arguments may hold anything.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (wm.IsTopLevel(w)) {
      wm.PlaceInZOrder(w, insertAfter);
    } else if (Window* p = wm.Find(w->parent)) {
      // Removed before it is inserted, so the handle stays in the list once and the insert
      // position is taken from the shortened list.
      std::erase(p->children, hwnd);
      p->children.insert(insertAfter == HWND_BOTTOM ? p->children.end() : p->children.begin(), hwnd);
      wm.Invalidate(w, {0, 0, 0x7FFF, 0x7FFF}, true);
    }
  }
  pixels::Rect r = w->rect;
  if (!(flags & SWP_NOMOVE)) r = pixels::Rect::FromSize(x, y, r.Width(), r.Height());
  if (!(flags & SWP_NOSIZE))
    r = pixels::Rect::FromSize(r.left, r.top, std::max<int16_t>(0, cx), std::max<int16_t>(0, cy));
  // A maximised window the program moves or sizes stays maximised, as WS_MAXIMIZE does: only a
  // restore or a minimise ends it, and the restore goes to the rectangle kept from before.
  if (!w->iconic) Place(w, r);
  if ((w = wm.Find(hwnd)) == nullptr) return TRUE;
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
  if ((w = wm.Find(hwnd)) == nullptr) return TRUE;
  if (!(flags & SWP_NOACTIVATE) && wm.IsTopLevel(w) && w->visible) SetActiveWindow(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL) {
  return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// SWP_NOACTIVATE is left out, so a visible top-level window also becomes active.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

void GetWindowRect(HWND hwnd, RECT* rect) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!rect) return;
  *rect = w ? user::ToRECT(wm.ScreenRect(w)) : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND hwnd, RECT* rect) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!rect) return;
  if (!w) {
    *rect = {0, 0, 0, 0};
    return;
  }
  pixels::Rect c = wm.ClientRect(w);
  *rect = {0, 0, static_cast<int16_t>(c.Width()), static_cast<int16_t>(c.Height())};
}

void ClientToScreen(HWND hwnd, POINT* p) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w || !p) return;
  pixels::Rect c = wm.ClientScreenRect(w);
  p->x = static_cast<int16_t>(p->x + c.left);
  p->y = static_cast<int16_t>(p->y + c.top);
}

void ScreenToClient(HWND hwnd, POINT* p) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w || !p) return;
  pixels::Rect c = wm.ClientScreenRect(w);
  p->x = static_cast<int16_t>(p->x - c.left);
  p->y = static_cast<int16_t>(p->y - c.top);
}

HWND WindowFromPoint(POINT p) {
  int16_t hit = 0;
  return WindowManager::Get().HitTest(p.x, p.y, &hit);
}

// The text goes through the window procedure, so controls and subclassed windows can handle it
// themselves. Null counts as empty text.
void SetWindowText(HWND hwnd, LPCSTR text) { SendMessage(hwnd, WM_SETTEXT, 0, PointerToLParam(text ? text : "")); }

int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t max) {
  if (!buffer || max <= 0) return 0;
  return static_cast<int16_t>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), PointerToLParam(buffer)));
}

int16_t GetWindowTextLength(HWND hwnd) { return static_cast<int16_t>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return FALSE;
  // The result tells the state before the call: TRUE if the window was disabled.
  BOOL wasDisabled = w->enabled ? FALSE : TRUE;
  bool now = enable != 0;
  if (w->enabled != now) {
    w->enabled = now;
    // A disabled window must not keep the keyboard, whether it or a descendant has the focus.
    // WM_KILLFOCUS therefore arrives before WM_ENABLE.
    if (!now && (wm.focus == hwnd || IsChild(hwnd, wm.focus))) SetFocus(0);
    SendMessage(hwnd, WM_ENABLE, now ? TRUE : FALSE, 0);
    if (Window* x = wm.Find(hwnd)) wm.Invalidate(x, {0, 0, 0x7FFF, 0x7FFF}, true);
  }
  return wasDisabled;
}

HWND SetFocus(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  HWND old = wm.focus;
  if (hwnd != 0 && !wm.Find(hwnd)) return 0;
  if (hwnd == old) return old;
  // Changed before the messages go out, so GetFocus already gives the new window inside
  // WM_KILLFOCUS.
  wm.focus = hwnd;
  if (old && wm.Find(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  // The WM_KILLFOCUS handler may have destroyed this window or moved the focus elsewhere. In
  // either case WM_SETFOCUS would be untrue.
  if (hwnd && wm.Find(hwnd) && wm.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus() { return WindowManager::Get().focus; }

// Activates the top-level window that contains hwnd and returns the one active before. An unknown
// handle changes nothing.
HWND SetActiveWindow(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  HWND old = wm.active;
  if (!w) return old;
  w = wm.TopLevelOf(w);
  hwnd = w->hwnd;
  // Done before the test below, so a window that is already active still comes to the front.
  wm.PlaceInZOrder(w, HWND_TOP);
  if (old == hwnd) return old;
  wm.active = hwnd;
  if (Window* o = wm.Find(old)) {
    o->ncDirty = true;
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(hwnd));
  }
  if ((w = wm.Find(hwnd)) == nullptr) return old;
  w->ncDirty = true;
  SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(old));
  // The focus moves into the newly active window unless it is there already.
  Window* f = wm.Find(wm.focus);
  // Skipped if a handler activated another window meanwhile. Focus on a control inside this window
  // is kept.
  if (wm.active == hwnd && (!f || wm.TopLevelOf(f) != wm.Find(hwnd))) SetFocus(hwnd);
  return old;
}

HWND GetActiveWindow() { return WindowManager::Get().active; }

HWND SetCapture(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  HWND old = wm.capture;
  // An unknown handle, 0 included, leaves the capture as it is. ReleaseCapture is what ends it.
  if (wm.Find(hwnd)) wm.capture = hwnd;
  return old;
}

void ReleaseCapture() { WindowManager::Get().capture = 0; }
HWND GetCapture() { return WindowManager::Get().capture; }

// The session holds the system-modal window for all its programs. A window of ours is also
// kept here, for one the session's heap does not hold. Another program's window (the one a
// message box of ours replaced) goes back to the session only while it lives, and 0 ends only
// our own: no program ends another's.
HWND SetSysModalWindow(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  const bool ours = wm.Find(hwnd) != nullptr;
  // Read before anything changes, as it is both the result and the window whose modal state a 0
  // would end.
  const HWND old = GetSysModalWindow();
  if (hwnd == 0) kernel::EndSessionSysModal(old);
  else kernel::SetSessionSysModal(hwnd, ours, nullptr);
  if (hwnd == 0 || ours) wm.sysModal = hwnd;
  if (ours) SetActiveWindow(hwnd);
  return old;
}

HWND GetSysModalWindow() {
  WindowManager& wm = WindowManager::Get();
  const kernel::SessionSysModal session = kernel::GetSessionSysModal();
  // The session's answer comes first. The handle kept here counts only while its window lives.
  if (session.hwnd) return session.hwnd;
  return wm.Find(wm.sysModal) ? wm.sysModal : HWND{0};
}

WNDPROC SubclassWindow(HWND hwnd, WNDPROC proc) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w || !proc) return nullptr;
  // The caller needs the old procedure to pass on, through CallWindowProc, the messages it doesn't
  // handle.
  WNDPROC old = w->proc;
  w->proc = proc;
  return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}
