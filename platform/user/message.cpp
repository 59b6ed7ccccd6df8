// The message queue, input from the display turned into messages, and DefWindowProc.
#include <algorithm>

#include "platform/user/window_manager.h"

using user::Window;
using user::WindowManager;

namespace user {

namespace {

// An hwnd of 0 matches every window's messages, and a first and last that are both 0 match every
// message number. A call with a real hwnd passes over messages posted with hwnd 0.
bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
  if (hwnd != 0 && m.hwnd != hwnd) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

WPARAM KeyState(const display::Event& e) {
  WPARAM k = 0;
  if (e.buttons & display::kLeftButtonDown) k |= MK_LBUTTON;
  if (e.buttons & display::kRightButtonDown) k |= MK_RBUTTON;
  if (e.modifiers & display::kShiftDown) k |= MK_SHIFT;
  if (e.modifiers & display::kControlDown) k |= MK_CONTROL;
  return k;
}

// Whether input for `target` may pass while a system-modal window holds the screen: only to
// that window and what it holds, and to none of ours while another program's is up.
bool PassesSysModal(const WindowManager::SysModalView& modal, WindowManager& wm, HWND target) {
  if (modal.foreign) return false;
  if (modal.own == 0) return true;
  // Climbs by parent, or by owner where there is no parent, so a popup owned by the modal window
  // passes just as its children do. A climb that ends without meeting modal.own means the target
  // lies outside it.
  for (Window* w = wm.Find(target); w; w = wm.Find(w->parent ? w->parent : w->owner)) {
    if (w->hwnd == modal.own) return true;
  }
  return false;
}

// A window takes mouse input only if it and each ancestor up to its top-level window are enabled.
// The climb stops there, so a disabled owner does not block the windows it owns.
bool EnabledChain(WindowManager& wm, HWND target) {
  for (Window* w = wm.Find(target); w; w = wm.Find(w->parent)) {
    if (!w->enabled) return false;
    if (wm.IsTopLevel(w)) break;
  }
  return true;
}

}  // namespace

// Sorts a screen point into one of the HT codes, working inwards from the outer rectangle.
// Rectangles are half-open: left and top belong to them, right and bottom do not. The order of the
// tests matters, since each one relies on the earlier ones having ruled their areas out.
int16_t WindowManager::NonClientHit(Window* w, int32_t x, int32_t y) {
  pixels::Rect outer = ScreenRect(w);
  if (x < outer.left || x >= outer.right || y < outer.top || y >= outer.bottom) return HTNOWHERE;
  // An icon has no client area to hit, so the whole of it acts as a caption and can be dragged or
  // double-clicked.
  if (w->iconic) return HTCAPTION;
  pixels::Rect c = ClientScreenRect(w);
  if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return HTCLIENT;
  if ((w->style & WS_VSCROLL) && x >= c.right && y >= c.top && y < c.bottom) return HTVSCROLL;
  // What is left of a child's frame counts as client area, so clicks there still reach the child
  // as ordinary mouse messages.
  if (!IsTopLevel(w)) return HTCLIENT;
  // WS_CAPTION is made of two style bits, so the whole mask is compared. A plain non-zero test
  // would also accept a window that has only a border.
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int32_t b = (w->style & WS_THICKFRAME) ? 4 : kBorder;
    int32_t capTop = outer.top + b, capBottom = capTop + kCaption - 1;
    if (y >= capTop && y < capBottom) {
      const int32_t box = kCaption - 1;
      int32_t lx = x - outer.left, right = outer.Width() - b;
      if ((w->style & WS_SYSMENU) && lx >= b && lx < b + box) return HTSYSMENU;
      if (w->style & WS_MAXIMIZEBOX) {
        if (lx >= right - box && lx < right) return HTMAXBUTTON;
        // Moves the right edge past the maximize box and one separating column, so the minimize
        // box is looked for to its left. For a width of 200 and b of 4, right starts at 196 and
        // drops to 195 - box. Without a maximize box, the minimize box takes the rightmost place
        // itself.
        right -= box + 1;
      }
      if ((w->style & WS_MINIMIZEBOX) && lx >= right - box && lx < right) return HTMINBUTTON;
      return HTCAPTION;
    }
  }
  return HTBORDER;
}

// Finds the deepest visible window under a screen point and gives its hit code in *hit. With no
// window there it returns 0 and leaves HTNOWHERE. Disabled windows are found too; TranslateEvent
// turns their input away afterwards.
HWND WindowManager::HitTest(int32_t x, int32_t y, int16_t* hit) {
  *hit = HTNOWHERE;
  for (HWND h : zorder_) {
    Window* w = Find(h);
    if (!w || !w->visible || x < w->rect.left || x >= w->rect.right || y < w->rect.top || y >= w->rect.bottom) continue;
    // Down into the child under the point, topmost sibling first.
    for (bool descended = true; descended && !w->iconic;) {
      // Each pass goes down one level and runs again only if a child was entered. A point on a
      // window's frame, outside its client area, ends the search at that window.
      descended = false;
      pixels::Rect c = ClientScreenRect(w);
      if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) break;
      for (HWND ch : w->children) {
        Window* cw = Find(ch);
        if (!cw || !cw->visible) continue;
        pixels::Rect r = ScreenRect(cw);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
          w = cw;
          descended = true;
          break;
        }
      }
    }
    *hit = NonClientHit(w, x, y);
    return w->hwnd;
  }
  return 0;
}

// What the host's window system did to one of our top-level windows.
void WindowManager::HostWindowEvent(const display::Event& e) {
  using display::EventType;
  // Events for handles no longer known, or for child windows, are dropped here.
  Window* w = Find(e.window);
  if (!w || !IsTopLevel(w)) return;
  const HWND hwnd = w->hwnd;
  const SysModalView modal = SysModalNow();
  // While a system-modal window is up, only it may be activated or closed from outside.
  const bool open = !modal.foreign && (!modal.own || modal.own == hwnd);
  switch (e.type) {
    case EventType::WindowMoved:
      // Moved by the window manager: the program sees WM_MOVE as for any other move.
      if (!w->iconic && !w->maximized && (e.x != w->rect.left || e.y != w->rect.top))
        SetWindowPos(hwnd, 0, static_cast<int16_t>(e.x), static_cast<int16_t>(e.y), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case EventType::WindowActivated:
      // A disabled window, such as the owner of an open message box, is not made active even if
      // the host picks it.
      if (hwnd != active && w->enabled && open) SetActiveWindow(hwnd);
      break;
    case EventType::WindowDeactivated:
      // Another program's window was activated: ours keeps its place but loses the caption's
      // colour and the keyboard until it is clicked or the window manager gives it back.
      if (hwnd == active) {
        // Cleared before WM_ACTIVATE is sent, so a handler that looks at the active window already
        // finds none.
        active = 0;
        w->ncDirty = true;
        SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        SetFocus(0);
      }
      break;
    case EventType::WindowClosed:
      // Posted rather than sent, so the close waits its turn behind messages already queued.
      // DefWindowProc turns it into WM_CLOSE, which the program may handle in its own way.
      if (open) Post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    default: break;
  }
}

// Turns one display event into posted messages. The pointer position, time, modifiers and buttons
// are recorded first, for every kind of event, because GetMessagePos, GetMessageTime and
// GetKeyState answer from them. Keys then go to the focus window, and mouse input to the capture
// window or the one under the pointer.
void WindowManager::TranslateEvent(const display::Event& e) {
  using display::EventType;
  lastMessagePos = {static_cast<int16_t>(e.x), static_cast<int16_t>(e.y)};
  lastMessageTime = e.time;
  lastModifiers = e.modifiers;
  lastButtons = e.buttons;
  if (e.type == EventType::Quit) {
    // As closing the main window does.
    if (Find(mainWindow)) Post(mainWindow, WM_CLOSE, 0, 0);
    else PostQuitMessage(0);
    return;
  }
  if (e.type == EventType::WindowMoved || e.type == EventType::WindowActivated || e.type == EventType::WindowClosed ||
      e.type == EventType::WindowDeactivated) {
    HostWindowEvent(e);
    return;
  }
  if (e.type == EventType::KeyDown || e.type == EventType::KeyUp || e.type == EventType::Char) {
    // Keys fall back to the active window when the focus handle no longer names a window.
    HWND target = Find(focus) ? focus : active;
    const SysModalView modal = SysModalNow();
    if (modal.foreign) return;  // keys are another program's now
    // Keys meant for a window outside the system-modal one are sent to the modal window instead of
    // being lost. Mouse input in the same position is dropped further down.
    if (modal.own && !PassesSysModal(modal, *this, target)) target = modal.own;
    if (!Find(target)) return;
    bool alt = (e.modifiers & display::kAltDown) != 0;
    if (e.type == EventType::Char) {
      Post(target, WM_CHAR, e.ch, 1);
    } else if (e.type == EventType::KeyDown) {
      // The low word is the repeat count, here 1, and bit 30 says the key was already down. A
      // first press gives 1, an auto-repeat 0x40000001.
      LPARAM lp = 1 | (e.repeat ? (1 << 30) : 0);
      Post(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, e.key, lp);
    } else {
      // Bits 30 and 31 are both set on a release: the key was down before and is now going up,
      // giving 0xC0000001.
      Post(target, alt ? WM_SYSKEYUP : WM_KEYUP, e.key, static_cast<LPARAM>(1 | (3u << 30)));
    }
    return;
  }
  // Stays HTCLIENT while a window holds the capture, so that window gets client mouse messages
  // wherever the pointer is, even over its own frame or outside it.
  int16_t hit = HTCLIENT;
  HWND target = capture;
  // A capture whose window has been destroyed is given up here, and the pointer is hit-tested as
  // usual.
  if (!Find(target)) {
    capture = 0;
    target = HitTest(e.x, e.y, &hit);
  }
  if (!target) return;
  bool press = e.type == EventType::ButtonDown || e.type == EventType::DoubleClick;
  // Input for a blocked or disabled window is discarded. Only a press sounds the bell; moves and
  // releases would otherwise ring it continually.
  if (!PassesSysModal(SysModalNow(), *this, target) || !EnabledChain(*this, target)) {
    if (press) Screen().Bell();
    return;
  }
  Window* w = Find(target);
  pixels::Rect c = ClientScreenRect(w);
  // Client coordinates, x in the low word and y in the high word. Under capture they may be
  // negative: a pointer at 90 with the client edge at 100 gives -10, stored as 0xFFF6, which reads
  // back as -10 only when taken as a signed 16-bit value.
  LPARAM clientPos = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(e.x - c.left), static_cast<WORD>(e.y - c.top)));
  LPARAM screenPos = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(e.x), static_cast<WORD>(e.y)));
  WPARAM keys = KeyState(e);
  bool left = e.button == display::Button::Left;
  switch (e.type) {
    case EventType::MouseMove:
      // Moves over a caption, frame or scroll bar post nothing. The class cursor is set only
      // without capture, so a capturing window keeps the cursor it chose.
      if (hit == HTCLIENT) {
        if (capture == 0 && w->cls->wc.hCursor) SetCursor(w->cls->wc.hCursor);
        Post(target, WM_MOUSEMOVE, keys, clientPos);
      }
      break;
    case EventType::ButtonDown:
    case EventType::DoubleClick: {
      Window* top = TopLevelOf(w);
      if (top && top->hwnd != active && capture == 0) SetActiveWindow(top->hwnd);
      // Activation can run window procedures, and one of them may destroy the target. It is looked
      // up again because w is used below.
      if (!Find(target)) return;
      bool dbl = e.type == EventType::DoubleClick;
      bool classDbl = (w->cls->wc.style & CS_DBLCLKS) != 0;
      if (hit == HTCLIENT) {
        // Only classes with CS_DBLCLKS get the double-click message; for others the second press
        // arrives as another plain button-down. A button other than the left is reported as the
        // right one.
        UINT m = left ? (dbl && classDbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                      : (dbl && classDbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
        Post(target, m, keys, clientPos);
      } else if (left && hit != HTNOWHERE) {
        // Frame clicks carry the hit code in wParam and screen coordinates in lParam, which is
        // what DefWindowProc expects. The double-click form does not depend on CS_DBLCLKS here,
        // and a right press on the frame posts nothing.
        Post(target, dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), screenPos);
      }
      break;
    }
    case EventType::ButtonUp:
      if (hit == HTCLIENT) Post(target, left ? WM_LBUTTONUP : WM_RBUTTONUP, keys, clientPos);
      break;
    default: break;
  }
}

// Hands out a display event without going through TranslateEvent, so no message is posted and the
// recorded key and pointer state stays as it was. It can return false after the wait, so callers
// such as TrackMove must loop.
bool WindowManager::NextRawEvent(display::Event& e, int32_t timeoutMs) {
  Flush();
  display::Display& s = Screen();
  if (s.PollEvent(e)) return true;
  WaitBlinking(timeoutMs);
  return s.PollEvent(e);
}

// Returns true at once if a message, a quit or a paint is pending, and otherwise waits for input.
// Nothing is taken from the queue.
bool WindowManager::WaitForInput(int32_t timeoutMs) {
  Flush();
  if (!queue_.empty() || quitPosted || NextToPaint()) return true;
  return WaitBlinking(timeoutMs);
}

namespace {

// One step of GetMessage/PeekMessage: posted messages, WM_QUIT, input, then WM_PAINT.
bool Fetch(MSG* out, HWND hwnd, UINT first, UINT last, bool remove, bool wait) {
  WindowManager& wm = WindowManager::Get();
  display::Display& s = wm.Screen();
  for (bool fedScript = false;;) {
    auto& q = wm.Queue();
    auto it = std::find_if(q.begin(), q.end(), [&](const MSG& m) { return Matches(m, hwnd, first, last); });
    if (it != q.end()) {
      *out = *it;
      // The message was copied out first, since erasing makes the iterator invalid.
      if (remove) q.erase(it);
      return true;
    }
    // Reached only when no posted message matches, so those are delivered before WM_QUIT. The
    // window and range filters are not applied to it: a filtered call receives it too.
    if (wm.quitPosted) {
      *out = MSG{0, WM_QUIT, static_cast<WPARAM>(wm.quitCode), 0, wm.lastMessageTime, wm.lastMessagePos};
      // A peek without removal leaves the flag set, and the next call reports WM_QUIT again.
      if (remove) wm.quitPosted = false;
      return true;
    }
    display::Event e;
    // Input one event at a time, so that a modal loop started by one event sees the next.
    if (s.PollEvent(e)) {
      // Goes back to the queue, because the event may have posted something that matches or may
      // have posted nothing.
      wm.TranslateEvent(e);
      continue;
    }
    // WM_PAINT is made on the spot, not taken from the queue, so it comes after all other input
    // and `remove` has no effect on it.
    if (Window* p = wm.NextToPaint(); p && Matches(MSG{p->hwnd, WM_PAINT, 0, 0, 0, {}}, hwnd, first, last)) {
      *out = MSG{p->hwnd, WM_PAINT, 0, 0, wm.lastMessageTime, wm.lastMessagePos};
      return true;
    }
    wm.Flush();
    if (!fedScript) {
      // Lets the display show what changed and play the script lines now due.
      fedScript = true;
      wm.WaitBlinking(0);
      continue;
    }
    // PeekMessage gives up here, having looked through everything once more after the zero-length
    // wait.
    if (!wait) return false;
    wm.WaitBlinking(-1);
    // After a real wait the next idle pass makes its zero-length wait again before blocking.
    fedScript = false;
  }
}

}  // namespace

// Runs messages until `done` becomes true. It is a reference because a window procedure called
// from DispatchMessage sets it, as MessageBoxProc does with its box. WM_QUIT ends the loop early
// and is posted again with the same code, so that the loop outside sees it too; `done` may then
// still be false.
void ModalLoop(const bool& done) {
  while (!done) {
    MSG m;
    if (!GetMessage(&m, 0, 0, 0)) {
      PostQuitMessage(static_cast<int16_t>(m.wParam));
      return;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Drags a window with the mouse until a button is released. Each position is the starting corner
// plus the pointer's distance from the press, so rounding or missed moves do not add up: a left
// edge of 50 pressed at 60 and dragged to 75 goes to 65. Raw events are read, so keys and other
// input during the drag are dropped.
void TrackMove(Window* w, int32_t startX, int32_t startY) {
  WindowManager& wm = WindowManager::Get();
  HWND hwnd = w->hwnd;
  pixels::Rect start = w->rect;
  display::Event e;
  for (;;) {
    if (!wm.NextRawEvent(e, -1)) continue;
    if (e.type == display::EventType::MouseMove || e.type == display::EventType::ButtonUp) {
      // Looked up by handle for each event, because the window may have been destroyed since the
      // last one and w would then dangle.
      Window* x = wm.Find(hwnd);
      if (!x) return;
      int16_t nx = static_cast<int16_t>(start.left + e.x - startX);
      int16_t ny = static_cast<int16_t>(start.top + e.y - startY);
      if (nx != x->rect.left || ny != x->rect.top)
        SetWindowPos(hwnd, 0, nx, ny, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (e.type == display::EventType::ButtonUp) return;
    } else if (e.type == display::EventType::Quit) {
      // Raw events bypass TranslateEvent, so a quit has to be turned into WM_CLOSE here or it
      // would be lost.
      wm.Post(wm.mainWindow, WM_CLOSE, 0, 0);
      return;
    }
  }
}

}  // namespace user

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  MSG m{};
  // The result can be ignored: with waiting on, Fetch returns only once it has a message.
  user::Fetch(&m, hwnd, first, last, true, true);
  if (msg) *msg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

// Returns at once with FALSE, leaving *msg untouched, when nothing matches. WM_QUIT counts as a
// message and gives TRUE, unlike in GetMessage.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  MSG m{};
  if (!user::Fetch(&m, hwnd, first, last, (remove & PM_REMOVE) != 0, false)) return FALSE;
  if (msg) *msg = m;
  return TRUE;
}

// The display delivers typed characters as events of their own, queued after their key.
BOOL TranslateMessage(const MSG* msg) {
  return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  // Messages posted to no window have no procedure to go to, so a program must pick them out of
  // its own loop.
  if (!msg || msg->hwnd == 0) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Calls the window procedure directly, ahead of anything queued, and returns its result. The
// procedure may destroy the window, so callers must look a Window pointer up again before further
// use. An unknown handle gives 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowManager& wm = WindowManager::Get();
  if (hwnd != 0 && !wm.Find(hwnd)) return FALSE;
  wm.Post(hwnd, message, wParam, lParam);
  return TRUE;
}

// Sets a flag instead of queueing a message, which is how Fetch can deliver the remaining posted
// messages first. A second call replaces the exit code.
void PostQuitMessage(int16_t exitCode) {
  WindowManager& wm = WindowManager::Get();
  wm.quitPosted = true;
  wm.quitCode = exitCode;
}

void WaitMessage() {
  WindowManager& wm = WindowManager::Get();
  while (!wm.WaitForInput(-1)) {
  }
}

// Answers from the state recorded with the last translated event, not from the keyboard at this
// moment. A key that is down gives 0x8000, negative as a signed 16-bit value. Keys other than the
// five below are reported as up.
int16_t GetKeyState(int16_t vk) {
  WindowManager& wm = WindowManager::Get();
  bool down = false;
  switch (vk) {
    case VK_SHIFT: down = wm.lastModifiers & display::kShiftDown; break;
    case VK_CONTROL: down = wm.lastModifiers & display::kControlDown; break;
    case VK_MENU: down = wm.lastModifiers & display::kAltDown; break;
    case VK_LBUTTON: down = wm.lastButtons & display::kLeftButtonDown; break;
    case VK_RBUTTON: down = wm.lastButtons & display::kRightButtonDown; break;
    default: break;
  }
  return down ? static_cast<int16_t>(0x8000) : 0;
}

DWORD GetMessagePos() {
  POINT p = WindowManager::Get().lastMessagePos;
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LONG GetMessageTime() { return static_cast<LONG>(WindowManager::Get().lastMessageTime); }

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->wc.hbrBackground;
      // Returning 0 tells the caller that the background was not erased.
      if (!brush) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(static_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the BeginPaint and EndPaint pair marks the window as painted.
      // Without it WM_PAINT would keep coming back.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: {
      const char* text = static_cast<const char*>(LParamToPointer(lParam));
      if (w->iconic && w->visible) wm.Compose(wm.ShownRect(w));  // the old title goes
      w->text = text ? text : "";
      // The area is worked out again, since an icon's new title may cover a different part of the
      // screen.
      if (w->iconic && w->visible) wm.Compose(wm.ShownRect(w));
      if (wm.IsTopLevel(w)) {
        w->ncDirty = true;
        if (hwnd == wm.mainWindow) wm.Screen().SetTitle(w->text);
      }
      return 1;
    }
    case WM_GETTEXT: {
      char* buf = static_cast<char*>(LParamToPointer(lParam));
      // wParam is the buffer size including the terminator. Zero is turned away first because
      // wParam - 1u would wrap to a huge count. With "Hello" and a size of 4, three characters and
      // the zero are written and 3 is returned.
      if (!buf || wParam == 0) return 0;
      size_t n = std::min<size_t>(w->text.size(), wParam - 1u);
      std::copy_n(w->text.data(), n, buf);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_NCHITTEST:
      // Each half goes through int16_t to keep its sign, as screen positions left of or above the
      // origin are negative.
      return wm.NonClientHit(w, static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                             static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam))));
    case WM_NCLBUTTONDOWN: {
      int32_t x = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
      int32_t y = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)));
      switch (static_cast<int16_t>(wParam)) {
        case HTCAPTION:
          if (!w->maximized) user::TrackMove(w, x, y);
          return 0;
        case HTSYSMENU: {
          pixels::Rect outer = wm.ScreenRect(w);
          UINT id = user::TrackSystemMenu(w, outer.left + 1, outer.top + user::kCaption);
          // The menu runs its own input loop, in which the window may go away, so the handle is
          // checked before the command is sent.
          if (id != 0 && wm.Find(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(id), lParam);
          return 0;
        }
        case HTMINBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); return 0;
        case HTMAXBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam); return 0;
        case HTVSCROLL: {
          pixels::Rect c = wm.ClientScreenRect(w);
          user::VScrollClick(w, y - c.top, {c.right, c.top - 1, c.right + user::kScrollWidth - 1, c.bottom + 1});
          return 0;
        }
        default: return 0;
      }
    }
    case WM_NCLBUTTONDBLCLK:
      // Tested first because an icon reports HTCAPTION everywhere, and would otherwise be
      // maximized instead of restored.
      if (w->iconic) SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
      else if (static_cast<int16_t>(wParam) == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      else if (static_cast<int16_t>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes a top-level window, as its system menu says; Alt+Space opens that menu.
      if (wParam == VK_F4 && wm.IsTopLevel(w)) {
        // The close may destroy the window: nothing of it is touched afterwards.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      if (Window* top = wm.TopLevelOf(w); wParam == VK_SPACE && top && (top->style & WS_SYSMENU)) {
        // Kept apart from the pointer, which may no longer be valid once the menu returns. The
        // top-level window is used, so Alt+Space also works while a child has the focus.
        const HWND topHwnd = top->hwnd;
        pixels::Rect outer = wm.ScreenRect(top);
        UINT id = user::TrackSystemMenu(top, outer.left + 1, outer.top + user::kCaption, true);
        if (id != 0 && wm.Find(topHwnd)) SendMessage(topHwnd, WM_SYSCOMMAND, static_cast<WPARAM>(id), 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system, so they are masked off:
      // 0xF063 is handled as 0xF060, SC_CLOSE.
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        // Goes through WM_CLOSE so that the window's own procedure can ask or refuse; only the
        // default handling destroys the window.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MOVE: user::TrackKeyboardMoveSize(w, false); return 0;
        case SC_SIZE: user::TrackKeyboardMoveSize(w, true); return 0;
        default: return 0;
      }
    default: return 0;
  }
}
