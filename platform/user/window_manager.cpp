/*
 * Holds the program's windows by handle and turns changes to them into pixels on the display.
 * Placing and invalidating windows draws nothing at once: dirty areas collect in a window's update
 * rectangle or in pendingCompose_, and Flush later paints the frames and has Recompose lay the
 * top-level surfaces over the desktop, back to front. Windows name their parent, owner and
 * children by HWND and are looked up through Find, so a link to a window that is gone reads as
 * null. The display itself opens on the first call of Screen.
 */
#include "platform/user/window_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/entry.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/session.h"
#include "platform/kernel/session_sys_modal.h"
#include "platform/kernel/system_heaps.h"

namespace user {

namespace {
// Bytes of a window record in USER's heap before the class's extra bytes, as Windows 3.1's.
constexpr UINT kWindowRecordBytes = 0x40;
}  // namespace

// The cast to unsigned char matters: toupper is undefined for negative values, which a signed char
// above 0x7F would give.
std::string UpperCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

pixels::Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
// Narrows each edge to the 16 bits of a RECT, so coordinates must lie in -32768..32767; 40000
// would come out as -25536.
RECT ToRECT(const pixels::Rect& r) {
  return {static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right),
          static_cast<int16_t>(r.bottom)};
}

WindowManager& WindowManager::Get() {
  static WindowManager instance;
  static bool registered = false;
  // The flag is set before the registration, so a call of Get from inside RegisterBuiltinClasses
  // returns the instance instead of registering again.
  if (!registered) {
    registered = true;
    RegisterBuiltinClasses(instance);
  }
  return instance;
}

void WindowManager::OpenScreen() {
  const kernel::LayerConfig& config = kernel::CurrentLayerConfig();
  display::DisplayOptions options;
  options.width = config.screenWidth;
  options.height = config.screenHeight;
  // The host may choose the size only when the configuration did not set one.
  options.sizeFromHost = !config.screenSizeSet;
  options.colors = config.colors;
  // The programs of one session share one desktop window on x11-desktop.
  if (kernel::Session* session = kernel::Session::Current())
    options.desktopSession = session->path().substr(session->path().find_last_of('/') + 1);
  options.desktopColour = kDesktopColour;
  std::vector<std::string> args;
  for (const char* name : {"display", "screen", "colors", "scale", "screenshot", "script"}) {
    // Only options that were given become arguments, in the "--name=value" form the parser reads;
    // for the others the values set above stand.
    if (kernel::HasLayerOption(name)) args.push_back(std::string("--") + name + "=" + kernel::LayerOption(name));
  }
  std::string error = display::ParseDisplayOptions(args, options);
  if (!error.empty()) {
    // A bad layer option is refused before anything runs, as an unknown option is.
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  std::unique_ptr<display::Display> d = display::Open(options, error);
  if (!d && (options.backend == display::Backend::X11 || options.backend == display::Backend::X11Desktop)) {
    // Only a server that does not answer falls back to memory; the script and screenshot stay.
    display::DisplayOptions fallback = options;
    fallback.backend = display::Backend::Headless;
    std::string why;
    d = display::Open(fallback, why);
    if (d) std::fprintf(stderr, "cannot open the display: %s; drawing to memory instead\n", error.c_str());
    else error = why;
  }
  if (!d) {
    // What is left is a bad option: a script that cannot be read or does not fit, a screenshot
    // that cannot be written, a scale out of range. Running on without it would never end.
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  // The size must be read before the display is moved into Install, which leaves d empty.
  gdi::SetDisplayMode(static_cast<int16_t>(d->Width()), static_cast<int16_t>(d->Height()), options.colors);
  display::Install(std::move(d));
  // The whole screen is queued, so the first Flush draws the desktop even before any window
  // exists.
  pendingCompose_.push_back(display::Current()->Bounds());
  // The --screenshot file is written when the display closes, after the program has ended.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] { display::Shutdown(); });
  }
}

// Opening can end the process on a bad option. Code that must not cause an opening asks HasScreen
// first, as Post and Flush do.
display::Display& WindowManager::Screen() {
  if (!display::Current()) OpenScreen();
  return *display::Current();
}

// Puts in a ready-made display without reading the layer options; the colours of the current
// display mode are kept and only the size follows the new display.
void WindowManager::InstallScreen(std::unique_ptr<display::Display> d) {
  gdi::SetDisplayMode(static_cast<int16_t>(d->Width()), static_cast<int16_t>(d->Height()),
                      gdi::GetDisplayMode().colors);
  display::Install(std::move(d));
  pendingCompose_.push_back(display::Current()->Bounds());
}

// Order matters here: records go back to USER's heap while the windows can still be found, and DCs
// are deleted before the windows whose surfaces they draw on.
void WindowManager::Reset() {
  std::vector<HWND> all;
  for (auto& [h, w] : windows_) all.push_back(h);
  for (HWND h : all) {
    Window* w = Find(h);
    if (!w) continue;
    FreeHandle(*w);
  }
  for (auto& e : dcs_) ::DeleteDC(e.hdc);
  dcs_.clear();
  windows_.clear();
  zorder_.clear();
  queue_.clear();
  pendingCompose_.clear();
  focus = active = capture = sysModal = 0;
  mainWindow = 0;
  quitPosted = false;
  quitCode = 0;
  inMenu = false;
  clipboardText = 0;  // its block went with the session
  clipboardOpen = false;
  ResetCaret();
  ResetMenus();
  // Built-in classes stay, because Get registers them only once in the life of the process. This
  // comes after windows_ is cleared, since each window points at its class.
  for (auto it = classes_.begin(); it != classes_.end();) {
    if (it->second->builtin) ++it;
    else it = classes_.erase(it);
  }
}

Window* WindowManager::Find(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Another program's system-modal window takes precedence over this one's. Otherwise the session's
// handle is preferred to the local sysModal, and a handle whose window no longer exists counts as
// none.
WindowManager::SysModalView WindowManager::SysModalNow() {
  const kernel::SessionSysModal session = kernel::GetSessionSysModal();
  if (session.foreign()) return {0, true};
  const HWND own = session.hwnd ? session.hwnd : sysModal;
  return {Find(own) ? own : HWND{0}, false};
}

// Returns w itself when it is top-level, and null when w is null or a parent on the way up is
// gone.
Window* WindowManager::TopLevelOf(Window* w) {
  while (w && !IsTopLevel(w)) w = Find(w->parent);
  return w;
}

// Lookup ignores case by upper-casing the name, so keys of classes_ must be stored in upper case.
ClassInfo* WindowManager::FindClass(const std::string& name) {
  auto it = classes_.find(UpperCase(name));
  return it == classes_.end() ? nullptr : it->second.get();
}

// The record's heap handle doubles as the window handle. A result of 0 means no window can be
// made; a nonzero result with record 0 is a fallback handle that owns no heap block.
HWND WindowManager::NewHandle(UINT extraBytes, HLOCAL& record) {
  record = 0;
  WORD heap = kernel::SystemHeaps().user;
  if (heap != 0) {
    record = kernel::LocalAllocOn(heap, 0x0040 /* LMEM_ZEROINIT */, kWindowRecordBytes + extraBytes);
    if (record == 0) return 0;  // USER's heap is full: no window, as on Windows
    if (windows_.count(record) == 0) return record;
    kernel::LocalFreeOn(heap, record);  // a handle of another session's life; fall through
    record = 0;
  }
  // Steps through multiples of 4 from 0x2000, skipping handles in use. After 0xFFFC the 16-bit sum
  // wraps to 0, which the lower bound turns back into 0x2000.
  do {
    nextFallbackHandle_ = static_cast<uint16_t>(nextFallbackHandle_ + 4);
    if (nextFallbackHandle_ < 0x2000) nextFallbackHandle_ = 0x2000;
  } while (windows_.count(nextFallbackHandle_) != 0);
  return nextFallbackHandle_;
}

// Gives up the system-modal state and the heap record but leaves the window in windows_, which the
// caller must clear. Zeroing record keeps a second call from freeing the block twice.
void WindowManager::FreeHandle(Window& w) {
  kernel::EndSessionSysModal(w.hwnd);
  WORD heap = kernel::SystemHeaps().user;
  if (w.record != 0 && heap != 0) kernel::LocalFreeOn(heap, w.record);
  w.record = 0;
}

// ---- geometry ----

pixels::Rect WindowManager::ClientRect(Window* w) {
  pixels::Rect outer{0, 0, w->rect.Width(), w->rect.Height()};
  // An icon has no frame, so its client area is the whole rectangle.
  if (w->iconic) return outer;
  pixels::Rect c = outer;
  if (w->style & WS_THICKFRAME) {
    c = {c.left + 4, c.top + 4, c.right - 4, c.bottom - 4};
  } else if (w->style & (WS_BORDER | WS_DLGFRAME)) {
    c = {c.left + kBorder, c.top + kBorder, c.right - kBorder, c.bottom - kBorder};
  }
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain nonzero
  // test would give every bordered window a caption. A 200 x 100 window with caption, sizing
  // border and scroll bar gets the client (4, 23, 180, 96).
  if ((w->style & WS_CAPTION) == WS_CAPTION) c.top += kCaption;
  if (w->style & WS_VSCROLL) c.right -= kScrollWidth - 1;
  // A window smaller than its frame gets an empty client area, never one of negative size.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// Recurses with ClientScreenRect up the parent chain, since a child's rectangle is relative to its
// parent's client area. With that area at (104, 123), a child at (10, 10, 60, 30) is at (114, 133,
// 164, 153) on the screen.
pixels::Rect WindowManager::ScreenRect(Window* w) {
  if (IsTopLevel(w)) return w->rect;
  Window* p = Find(w->parent);
  if (!p) return w->rect;
  pixels::Rect pc = ClientScreenRect(p);
  return {pc.left + w->rect.left, pc.top + w->rect.top, pc.left + w->rect.right, pc.top + w->rect.bottom};
}

pixels::Rect WindowManager::ClientScreenRect(Window* w) {
  pixels::Rect s = ScreenRect(w);
  pixels::Rect c = ClientRect(w);
  return {s.left + c.left, s.top + c.top, s.left + c.right, s.top + c.bottom};
}

pixels::Rect WindowManager::VisibleClientOnSurface(Window* w) {
  Window* top = TopLevelOf(w);
  if (!top) return {};
  // Surfaces start at the top-level window's outer corner, so subtracting that corner turns screen
  // coordinates into surface coordinates.
  pixels::Rect origin = top->rect;
  auto toSurface = [&](pixels::Rect r) {
    return pixels::Rect{r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top};
  };
  pixels::Rect clip = toSurface(ClientScreenRect(w));
  // Clips by the client area of each ancestor up to and including the top-level one. A top-level w
  // skips the loop: its parent does not clip it.
  for (Window* p = Find(w->parent); p && !IsTopLevel(w); p = Find(p->parent)) {
    clip = clip.Intersected(toSurface(ClientScreenRect(p)));
    if (IsTopLevel(p)) break;
  }
  return clip.Intersected({0, 0, origin.Width(), origin.Height()});
}

// Every window from w up to its top-level must be visible; a chain broken by a missing parent
// counts as not visible.
bool WindowManager::ReallyVisible(Window* w) {
  for (; w; w = Find(w->parent)) {
    if (!w->visible) return false;
    if (IsTopLevel(w)) return true;
  }
  return false;
}

// ---- z-order ----

void WindowManager::Insert(Window* w) {
  if (IsTopLevel(w)) {
    // The place at the bottom is provisional: PlaceInZOrder takes the handle out again and puts it
    // at the top of its band.
    zorder_.push_back(w->hwnd);
    PlaceInZOrder(w, HWND_TOP);
  } else if (Window* p = Find(w->parent)) {
    p->children.push_back(w->hwnd);  // later siblings lie below, as CreateWindow places them
  }
}

// Finds the list by the window's style and parent, so call it before either changes. It queues no
// composition for the area the window leaves.
void WindowManager::Unlink(Window* w) {
  if (IsTopLevel(w)) {
    std::erase(zorder_, w->hwnd);
  } else if (Window* p = Find(w->parent)) {
    std::erase(p->children, w->hwnd);
  }
}

// zorder_ runs from top to bottom with the topmost windows first, and each case below picks an
// index and sets the topmost flag to match that band. Child windows are ignored.
void WindowManager::PlaceInZOrder(Window* w, HWND insertAfter) {
  if (!IsTopLevel(w)) return;
  // Taken out first, so the indices worked out below count only the other windows.
  std::erase(zorder_, w->hwnd);
  // Index of the first window below the topmost band: 2 when two topmost windows lead the list.
  auto normalStart = [&] {
    size_t i = 0;
    while (i < zorder_.size() && Find(zorder_[i]) && Find(zorder_[i])->topmost) ++i;
    return i;
  };
  size_t at = 0;
  if (insertAfter == HWND_TOPMOST) {
    w->topmost = true;
    at = 0;
  } else if (insertAfter == HWND_NOTOPMOST) {
    w->topmost = false;
    at = normalStart();
  } else if (insertAfter == HWND_TOP) {
    at = w->topmost ? 0 : normalStart();
  } else if (insertAfter == HWND_BOTTOM) {
    w->topmost = false;
    at = zorder_.size();
  } else {
    auto it = std::find(zorder_.begin(), zorder_.end(), insertAfter);
    // An unknown handle lands here, and so does w itself, as it was just removed; the window then
    // goes to the top of its own band.
    if (it == zorder_.end()) {
      at = w->topmost ? 0 : normalStart();
    } else {
      at = static_cast<size_t>(it - zorder_.begin()) + 1;
      // The window joins the band of the one it follows, so placing it behind a topmost window
      // makes it topmost too.
      w->topmost = Find(insertAfter)->topmost;
    }
  }
  zorder_.insert(zorder_.begin() + static_cast<std::ptrdiff_t>(at), w->hwnd);
  // An owned window never goes beneath its owner, whatever band it asked for.
  if (Window* owner = Find(w->owner)) {
    auto wi = std::find(zorder_.begin(), zorder_.end(), w->hwnd);
    auto oi = std::find(zorder_.begin(), zorder_.end(), owner->hwnd);
    if (oi != zorder_.end() && oi < wi) {
      zorder_.erase(wi);
      // The owner is searched for again because the erase invalidated the iterators. With owner O
      // and window W, the order O, X, W becomes W, O, X.
      zorder_.insert(std::find(zorder_.begin(), zorder_.end(), owner->hwnd), w->hwnd);
      w->topmost = w->topmost || owner->topmost;
    }
  }
  RaiseOwned(w);
  pendingCompose_.push_back(w->rect);
}

// Windows owned by `w` stay directly above it, in the same band.
void WindowManager::RaiseOwned(Window* w) {
  // Collected before anything moves, because the second loop edits zorder_ and would upset a walk
  // over it.
  std::vector<Window*> owned;
  for (HWND h : zorder_) {
    Window* o = Find(h);
    if (o && o->owner == w->hwnd && o != w) owned.push_back(o);
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    Window* o = *it;
    std::erase(zorder_, o->hwnd);
    auto pos = std::find(zorder_.begin(), zorder_.end(), w->hwnd);
    o->topmost = o->topmost || w->topmost;
    zorder_.insert(pos, o->hwnd);
    pendingCompose_.push_back(o->rect);
  }
}

pixels::Rect WindowManager::IconSlotRect(int32_t slot) {
  display::Display& s = Screen();
  // At least one icon a row, so a screen narrower than the spacing does not divide by zero below.
  int32_t perRow = std::max(1, s.Width() / kIconSpacing);
  int32_t col = slot % perRow;
  int32_t row = slot / perRow;
  int32_t x = col * kIconSpacing + (kIconSpacing - kIconSize) / 2;
  // Rows fill from the bottom up. On 640 x 480 a row holds 8 icons, so slot 9 is column 1 of row
  // 1, at x = 76 + 20 = 96 and y = 480 - 132 + 4 = 352.
  int32_t y = s.Height() - (row + 1) * (kIconSize + 30) + 4;
  return pixels::Rect::FromSize(x, y, kIconSize, kIconSize);
}

pixels::Rect WindowManager::IconTitleRect(const pixels::Rect& icon, const std::string& text) {
  if (text.empty()) return {};
  // An estimate of 8 pixels a character, used only when no DC can be had for measuring.
  int32_t width = static_cast<int32_t>(text.size()) * 8;
  if (HDC dc = GetDC(0)) {
    width = TextWidth(dc, text);
    ReleaseDC(0, dc);
  }
  // Centred under the icon, and moved sideways where that would leave the screen, as Windows
  // keeps an icon's title in view.
  const int32_t screenWidth = Screen().Width();
  int32_t left = icon.left + (kIconSize - width) / 2;
  // The outer max wins, so a title wider than the screen starts at its left edge. For an icon at x
  // = 20 and a title 100 wide, 20 - 32 = -12 becomes 0.
  left = std::max(0, std::min(left, screenWidth - width));
  return {left, icon.bottom + 2, left + width, icon.bottom + 20};
}

pixels::Rect WindowManager::ShownRect(const Window* w) {
  pixels::Rect r = ScreenRect(const_cast<Window*>(w));
  if (w->iconic) r = r.United(IconTitleRect(w->rect, w->text));
  return r;
}

// Gives the lowest slot no icon holds. Only iconic windows count, so a restored window's slot is
// free again, and the search ends because the windows are finite in number.
int32_t WindowManager::FreeIconSlot() {
  for (int32_t slot = 0;; ++slot) {
    bool used = false;
    for (auto& [h, w] : windows_) used = used || (w->iconic && w->iconSlot == slot);
    if (!used) return slot;
  }
}

// ---- painting ----

void WindowManager::Invalidate(Window* w, const pixels::Rect& r, bool erase) {
  pixels::Rect c = ClientRect(w);
  pixels::Rect bounds{0, 0, c.Width(), c.Height()};
  pixels::Rect part = r.Intersected(bounds);
  if (part.IsEmpty()) return;
  // One rectangle holds the whole update, so two distant parts also take in what lies between. The
  // erase request sticks: a later call without it does not cancel it.
  w->update = w->update.United(part);
  w->erase = w->erase || erase;
}

void WindowManager::InvalidateScreen(const pixels::Rect& r) {
  for (auto& [h, w] : windows_) {
    pixels::Rect c = ClientScreenRect(w.get());
    pixels::Rect part = c.Intersected(r);
    if (part.IsEmpty()) continue;
    // Handed over in client coordinates, as Invalidate expects. Hidden windows are marked too, and
    // NextToPaint passes over them until they are shown.
    Invalidate(w.get(), {part.left - c.left, part.top - c.top, part.right - c.left, part.bottom - c.top}, true);
    w->ncDirty = true;
  }
  pendingCompose_.push_back(r);
}

// Searches from the top window down and returns the first with something to paint, or null. The
// window's update must be emptied before the next call, or the same window is returned again.
Window* WindowManager::NextToPaint() {
  // Parents before children, so that a child paints over what its parent drew beneath it.
  std::function<Window*(Window*)> visit = [&](Window* w) -> Window* {
    // A hidden window hides its whole subtree, so its children are not looked at.
    if (!w->visible) return nullptr;
    if (!w->update.IsEmpty()) return w;
    // An icon can itself need painting, but its children do not show.
    if (w->iconic) return nullptr;
    for (HWND c : w->children) {
      if (Window* cw = Find(c)) {
        if (Window* found = visit(cw)) return found;
      }
    }
    return nullptr;
  };
  for (HWND h : zorder_) {
    if (Window* w = Find(h)) {
      if (Window* found = visit(w)) return found;
    }
  }
  return nullptr;
}

void WindowManager::SurfaceResized(Window* w) {
  if (IsTopLevel(w)) {
    if (!w->surface) w->surface = std::make_unique<pixels::Surface>();
    // A new size resets the pixels to white; a move alone keeps them.
    if (w->surface->width != w->rect.Width() || w->surface->height != w->rect.Height()) {
      // Assigned in place: DCs still out hold a reference to this object.
      *w->surface = pixels::Surface(std::max(0, w->rect.Width()), std::max(0, w->rect.Height()), 0xFFFFFF);
    }
  }
  // Needed for children as well: they have no surface, but their DCs draw at a place on the
  // top-level's surface that changes with them.
  UpdateDCs(w);
}

void WindowManager::Recompose(const pixels::Rect& area) {
  display::Display& s = Screen();
  pixels::Rect r = area.Intersected(s.Bounds());
  if (r.IsEmpty()) return;
  pixels::Surface& screen = s.Screen();
  // Through GDI, so that the desktop's colour is mapped to the display mode as all drawing is.
  if (HDC dc = gdi::CreateDCForSurface(screen, {0, 0}, r)) {
    FillSolid(dc, r, RGB(GetRValue(kDesktopColourRef), GetGValue(kDesktopColourRef), GetBValue(kDesktopColourRef)));
    ::DeleteDC(dc);
  } else {
    gdi::FillPixels(screen, r, kDesktopColour);
  }
  // Icon titles sit on the desktop beneath their icons.
  for (auto& [h, w] : windows_) {
    if (!w->iconic || !w->visible || w->text.empty()) continue;
    const pixels::Rect label = IconTitleRect(w->rect, w->text);
    if (label.Intersected(r).IsEmpty()) continue;
    HDC dc = gdi::CreateDCForSurface(screen, {0, 0}, r);
    if (!dc) continue;
    DrawTextLine(dc, label.left, label.top, w->text, RGB(0, 0, 0));
    ::DeleteDC(dc);
  }
  // Bottom window first, so those above overwrite it.
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    Window* w = Find(*it);
    if (!w || !w->visible || !w->surface) continue;
    pixels::Rect part = w->rect.Intersected(r);
    if (part.IsEmpty()) continue;
    gdi::CopyPixels(screen, part, *w->surface, {part.left - w->rect.left, part.top - w->rect.top});
    // Inverted straight after its own window is copied, so windows higher up still cover the
    // caret.
    InvertCaret(screen, w, part);
  }
  s.MarkDirty(r);
}

void WindowManager::Flush() {
  for (auto& [h, w] : windows_) {
    // Frames are painted before composing, so that the surfaces copied below already hold them.
    // Windows not visible keep their ncDirty mark until they are shown.
    if (w->ncDirty && ReallyVisible(w.get())) PaintNonClient(w.get());
  }
  // Must come before the queue is taken, as it may add the caret's old and new places to it.
  SyncCaret();
  if (!pendingCompose_.empty()) {
    std::vector<pixels::Rect> rects;
    // Swapped out so that areas queued during Recompose wait for the next Flush and cannot disturb
    // the loop over rects.
    rects.swap(pendingCompose_);
    // Beyond 16 areas a single pass over their bounding rectangle replaces the many separate ones.
    if (rects.size() > 16) {
      pixels::Rect all;
      for (auto& r : rects) all = all.United(r);
      rects = {all};
    }
    for (auto& r : rects) Recompose(r);
  }
  // HasScreen is asked first because Screen would open a display just to answer the question.
  if (HasScreen() && Screen().ShowsHostWindows()) ShowHostWindows();
}

void WindowManager::ShowHostWindows() {
  std::vector<display::HostWindow> stack;
  const HWND sysModalShown = SysModalNow().own;
  for (HWND h : zorder_) {
    Window* w = Find(h);
    if (!w || !w->visible || !w->surface) continue;
    display::HostWindow hw;
    hw.id = h;
    hw.rect = ShownRect(w);
    hw.title = w->text;
    // The owner may be a child window, but only top-level windows are in this list, so its
    // top-level stands in for it.
    if (Window* o = Find(w->owner)) hw.owner = TopLevelOf(o)->hwnd;
    // Menus and drop-down lists have no caption; the window manager leaves them alone.
    hw.popup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION && !w->iconic;
    // The system-modal window stays above the other programs' windows, topmost ones too.
    hw.systemModal = h == sysModalShown && !w->iconic;
    hw.topmost = w->topmost || hw.systemModal;
    hw.iconic = w->iconic;
    stack.push_back(std::move(hw));
  }
  // The list goes over in z-order, top first, with the active window beside it.
  Screen().SetHostWindows(stack, active);
}

void WindowManager::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a display the time is 0, since asking for the clock would open one. The position is
  // that of lastMessagePos, not read afresh.
  MSG m{hwnd, message, wParam, lParam, HasScreen() ? static_cast<DWORD>(Screen().Now()) : 0, lastMessagePos};
  queue_.push_back(m);
}

}  // namespace user
