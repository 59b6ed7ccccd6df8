// The caret: one a program, owned by the window that made it, inverted (XOR) on the screen over
// whatever its window shows, and blinking every GetCaretBlinkTime milliseconds while shown.
// Windows draws it into the screen itself and so has to take it off around every paint; here
// the composition of the screen lays it on last, so the window's pixels never hold it. The
// hide count still works as Windows' does, BeginPaint and EndPaint included.
#include <algorithm>

#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/profile.h"
#include "platform/machine/clock.h"
#include "platform/user/window_manager.h"

namespace user {

namespace {

constexpr int16_t kDefaultBlinkMs = 530;
// The system timer that blinks it ticks at the PC timer's 18.2 Hz: no blink comes sooner.
constexpr uint64_t kShortestBlinkMs = 55;

// The waits for input run on the machine clock in milliseconds; so does the blink.
uint64_t NowMs() { return machine::MachineClock().Nanoseconds() / 1000000u; }

}  // namespace

pixels::Rect WindowManager::CaretShowsAt() {
  if (!caret.owner || caret.hidden != 0 || !caret.on) return {};
  Window* w = Find(caret.owner);
  Window* top = TopLevelOf(w);
  if (!top || top->iconic || !ReallyVisible(w) || !HasScreen()) return {};
  pixels::Rect c = ClientScreenRect(w);
  pixels::Rect r{c.left + caret.x, c.top + caret.y, c.left + caret.x + caret.width, c.top + caret.y + caret.height};
  return r.Intersected(VisibleClientOnSurface(w).Translated({top->rect.left, top->rect.top}))
      .Intersected(Screen().Bounds());
}

// Called as `top`'s surface has been laid on the screen within `area`, before the windows above
// it: so they cover the caret where they cover its window.
void WindowManager::InvertCaret(pixels::Surface& screen, Window* top, const pixels::Rect& area) {
  if (!caret.owner || TopLevelOf(Find(caret.owner)) != top) return;
  const pixels::Rect clip = CaretShowsAt().Intersected(area);
  if (clip.IsEmpty()) return;
  HDC dc = gdi::CreateDCForSurface(screen, {0, 0}, clip);
  if (!dc) return;
  pixels::Rect c = ClientScreenRect(Find(caret.owner));
  const auto x = static_cast<int16_t>(c.left + caret.x), y = static_cast<int16_t>(c.top + caret.y);
  const auto w = static_cast<int16_t>(caret.width), h = static_cast<int16_t>(caret.height);
  if (caret.bitmap == 0) {
    PatBlt(dc, x, y, w, h, DSTINVERT);
  } else if (caret.bitmap == 1) {
    // Grey: every other pixel, in a checkerboard that keeps to the screen's grid.
    for (int32_t py = clip.top; py < clip.bottom; ++py)
      for (int32_t px = clip.left + ((clip.left + py) & 1); px < clip.right; px += 2)
        PatBlt(dc, static_cast<int16_t>(px), static_cast<int16_t>(py), 1, 1, DSTINVERT);
  } else if (HDC mem = CreateCompatibleDC(dc)) {
    // A bitmap already selected into one of the program's DCs cannot be read: nothing shows.
    if (HGDIOBJ old = SelectObject(mem, caret.bitmap)) {
      BitBlt(dc, x, y, w, h, mem, 0, 0, SRCINVERT);
      SelectObject(mem, old);
    }
    ::DeleteDC(mem);
  }
  ::DeleteDC(dc);
}

void WindowManager::SyncCaret() {
  const pixels::Rect want = CaretShowsAt();
  if (want == caret.shown) return;
  if (!caret.shown.IsEmpty()) Compose(caret.shown);
  if (!want.IsEmpty()) Compose(want);
  caret.shown = want;
}

void WindowManager::CaretWindowGone(HWND hwnd) {
  if (caret.owner == hwnd) DestroyCaret();
}

void WindowManager::ResetCaret() {
  caret = CaretState{};
  caretBlinkMs = -1;
}

namespace {

uint64_t BlinkMs() {
  return std::max<uint64_t>(kShortestBlinkMs, GetCaretBlinkTime());
}

// Shown now, and for a whole blink time from now: after ShowCaret, a move, typing.
void RestartBlink(CaretState& c) {
  c.on = true;
  c.flipAtMs = NowMs() + BlinkMs();
}

// Whether the caret blinks at all: a hidden one, or one whose window does not show, does not.
bool Blinks(WindowManager& wm) {
  const CaretState& c = wm.caret;
  if (!c.owner || c.hidden != 0) return false;
  Window* w = wm.Find(c.owner);
  Window* top = wm.TopLevelOf(w);
  return top && !top->iconic && wm.ReallyVisible(w);
}

// Milliseconds until the phase turns, or -1 when nothing blinks.
int64_t MsToFlip(WindowManager& wm) {
  if (!Blinks(wm)) return -1;
  const uint64_t now = NowMs();
  return wm.caret.flipAtMs > now ? static_cast<int64_t>(wm.caret.flipAtMs - now) : 0;
}

// Turns the phase when it is due; a program that kept no time for a while does not catch up.
bool FlipIfDue(WindowManager& wm) {
  if (!Blinks(wm)) return false;
  CaretState& c = wm.caret;
  const uint64_t now = NowMs(), blink = BlinkMs();
  if (now < c.flipAtMs) return false;
  c.on = !c.on;
  c.flipAtMs = now - c.flipAtMs < blink ? c.flipAtMs + blink : now + blink;
  return true;
}

}  // namespace

bool WindowManager::WaitBlinking(int32_t timeoutMs) {
  display::Display& s = Screen();
  const uint64_t start = NowMs();
  for (;;) {
    int64_t left = -1;
    if (timeoutMs >= 0) {
      const uint64_t end = start + static_cast<uint64_t>(timeoutMs), now = NowMs();
      left = end > now ? static_cast<int64_t>(end - now) : 0;
    }
    const int64_t toFlip = MsToFlip(*this);
    const bool forBlink = toFlip >= 0 && (left < 0 || toFlip < left);
    if (s.WaitForEvent(static_cast<int32_t>(forBlink ? toFlip : left))) return true;
    const bool flipped = FlipIfDue(*this);
    if (flipped) Flush();
    if (!forBlink || !flipped) return false;
  }
}

}  // namespace user

using user::Window;
using user::WindowManager;

void CreateCaret(HWND hwnd, HBITMAP bitmap, int16_t width, int16_t height) {
  WindowManager& wm = WindowManager::Get();
  if (!wm.Find(hwnd)) return;
  int32_t w = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  int32_t h = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  if (bitmap > 1) {
    BITMAP bm{};
    if (GetObject(bitmap, sizeof bm, &bm) == 0) return;  // not a bitmap: the old caret stays
    w = bm.bmWidth;
    h = bm.bmHeight;
  }
  DestroyCaret();  // whichever window had it
  user::CaretState& c = wm.caret;
  c.owner = hwnd;
  c.bitmap = bitmap;
  c.x = c.y = 0;
  c.width = w;
  c.height = h;
  c.hidden = 1;
  c.on = false;
}

void DestroyCaret() {
  WindowManager& wm = WindowManager::Get();
  user::CaretState& c = wm.caret;
  if (!c.owner) return;
  c.owner = 0;
  c.bitmap = 0;
  c.hidden = 0;
  c.on = false;
}

void HideCaret(HWND hwnd) {
  user::CaretState& c = WindowManager::Get().caret;
  if (!c.owner || (hwnd != 0 && hwnd != c.owner)) return;
  ++c.hidden;
}

void ShowCaret(HWND hwnd) {
  user::CaretState& c = WindowManager::Get().caret;
  if (!c.owner || (hwnd != 0 && hwnd != c.owner) || c.hidden == 0) return;
  if (--c.hidden == 0) user::RestartBlink(c);
}

void SetCaretPos(int16_t x, int16_t y) {
  user::CaretState& c = WindowManager::Get().caret;
  if (!c.owner || (c.x == x && c.y == y)) return;
  c.x = x;
  c.y = y;
  if (c.hidden == 0) user::RestartBlink(c);
}

void GetCaretPos(POINT* point) {
  if (!point) return;
  const user::CaretState& c = WindowManager::Get().caret;
  *point = {static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)};
}

void SetCaretBlinkTime(UINT ms) {
  WindowManager& wm = WindowManager::Get();
  wm.caretBlinkMs = ms;
  // As on Windows, setting it starts the blink time afresh, the phase kept.
  if (wm.caret.owner && wm.caret.hidden == 0) wm.caret.flipAtMs = user::NowMs() + user::BlinkMs();
}

UINT GetCaretBlinkTime() {
  WindowManager& wm = WindowManager::Get();
  if (wm.caretBlinkMs < 0)
    wm.caretBlinkMs = GetPrivateProfileInt("windows", "CursorBlinkRate", user::kDefaultBlinkMs, "WIN.INI");
  return static_cast<UINT>(wm.caretBlinkMs);
}
