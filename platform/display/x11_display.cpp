#include "platform/display/x11_display.h"

#include <errno.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/pixels/png.h"

// Xlib after our headers: its macros (None, Bool, Status, ...) must not reach them.
#include "platform/display/x11_desktop.h"
#include "platform/display/x11_support.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#ifdef KESTRUNE_HAVE_XSHM
#include <X11/extensions/XShm.h>
#endif

namespace display {

namespace {

using XDisplay = ::Display;

// Xlib reports protocol errors through one process-wide handler; the probes below (attaching
// shared memory) set it around one request and look at what it caught.
int g_trappedError = 0;
int TrapError(XDisplay*, XErrorEvent* e) {
  g_trappedError = e->error_code;
  return 0;
}

// Xlib ends the process when the server goes away. Once it has, no request may be made on
// the way out (closing the display would fail again, inside exit); the screen is still
// written, since that lives in our memory.
bool g_connectionLost = false;
int ConnectionLost(XDisplay*) {
  if (!g_connectionLost) {
    g_connectionLost = true;
    std::fprintf(stderr, "display: lost the connection to the X server\n");
    std::exit(1);
  }
  return 0;
}

// In the host-window mode requests on windows the window manager has taken over (restacking,
// focus before the map) may fail; such a failure changes nothing and must not end the program.
int IgnoreError(XDisplay*, XErrorEvent*) { return 0; }

int FloorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

using x11::Channel;
using x11::HintPlace;
using x11::SetFixedSize;

uint8_t Modifiers(unsigned state) {
  uint8_t m = 0;
  if (state & ShiftMask) m |= kShiftDown;
  if (state & ControlMask) m |= kControlDown;
  if (state & Mod1Mask) m |= kAltDown;
  return m;
}

class X11Display final : public Display {
 public:
  // Each top-level window an X window of its own: a child of `parent`, the root window for the
  // real desktop, the session's desktop window for the shared one.
  X11Display(XDisplay* x, int32_t width, int32_t height, int32_t scale, const x11::JoinedDesktop* desktop)
      : Display(width, height), x_(x), scale_(scale) {
    if (desktop) {
      desktop_ = desktop->desktop;
      presence_ = desktop->presence;
    }
    parent_ = desktop_ ? desktop_ : DefaultRootWindow(x_);
  }
  ~X11Display() override;

  bool Init(const DisplayOptions& options, std::string& why);
  const char* BackendName() const override { return desktop_ ? "x11-desktop" : "x11"; }
  std::string Details() const override {
    return std::string(BackendName()) + " " + DisplayString(x_) + ", scale " + std::to_string(scale_) +
           (shm_used_ ? ", shared memory" : ", no shared memory");
  }
  int32_t Scale() const override { return scale_; }
  bool ShowsHostWindows() const override { return true; }
  void SetHostWindows(const std::vector<HostWindow>& stack, uint16_t active) override;

 protected:
  void ShowRects(const std::vector<pixels::Rect>& rects) override;
  void ReadInput() override;
  int InputFd() const override { return ConnectionNumber(x_); }
  bool InputBuffered() override {
    XFlush(x_);
    return XEventsQueued(x_, QueuedAlready) > 0;
  }
  bool Live() const override { return true; }
  void RingBell() override {
    XBell(x_, 0);
    XFlush(x_);
  }
  void ShowPointerShape(PointerShape shape) override {
    cursor_ = shape == PointerShape::Wait ? waitCursor_ : arrowCursor_;
    for (auto& [id, h] : hosts_) XDefineCursor(x_, h.xw, cursor_);
    XFlush(x_);
  }
  void WarpPointer(int32_t x, int32_t y) override;

 public:
  void Sync() override {
    WaitForPutsDone();
    XSync(x_, False);
  }

 private:
  bool MakeImage(bool wantShm);
  void DropImage();
  void CopyToImage(const pixels::Rect& r);
  void WaitForPutsDone();
  void Handle(XEvent& ev);
  void HandleButton(const XButtonEvent& b, bool press);
  void HandleKey(XKeyEvent& k, bool press);
  void ReleaseHeldKeys();
  // The virtual-screen point of an event at (rootX, rootY) on the X screen. Host windows move
  // under the pointer; its root position is where it really is.
  pixels::Point EventPoint(int rootX, int rootY) const {
    return {FloorDiv(rootX - originX_, scale_), FloorDiv(rootY - originY_, scale_)};
  }
  // Where the shared desktop's corner is on the X screen, after it moved.
  void FindDesktopOrigin();

  // A top-level window of the program shown as an X window of its own.
  struct HostX {
    Window xw = 0;
    HostWindow w;
    unsigned long movedAt = 0;  // the request serial of our last move of it
  };
  HostX* HostOf(Window xw);
  void CreateHost(const HostWindow& w);
  void UpdateHost(HostX& h, const HostWindow& w);
  void SetAbove(HostX& h, bool above);
  void HostConfigured(HostX& h, const XConfigureEvent& c);
  void KeepTopmostAbove();
  bool HasAboveState(Window xw);
  // Gives the active window the keyboard, once it is on the screen.
  void GiveFocus();
  // Where the keyboard went when one of our windows lost it, asked once the events that came
  // with the loss are handled (to another of our windows, its FocusIn says so), and before any
  // input that came after it.
  void FocusLeft();

  XDisplay* x_;
  int32_t scale_;
  Window desktop_ = 0;             // the shared desktop; 0 on the real one
  Window presence_ = 0;            // this program's presence on the shared desktop
  Window parent_ = 0;              // of every host window
  int originX_ = 0, originY_ = 0;  // the parent's corner on the X screen
  std::map<uint16_t, HostX> hosts_;
  std::vector<uint16_t> hostOrder_;  // top first, as last shown
  uint16_t hostActive_ = 0;
  bool focusLeft_ = false;    // one of our windows lost the keyboard; to whom is yet to be asked
  bool focusWanted_ = false;  // the active window is to have the keyboard once it is viewable
  Cursor cursor_ = 0;
  Atom netWmState_ = 0, netWmStateAbove_ = 0, motifHints_ = 0, wmCheck_ = 0, closeAtom_ = 0;
  bool restacked_ = false;           // a window not ours was mapped or restacked
  std::vector<unsigned long> icon_;  // _NET_WM_ICON of every host window; empty for none
  GC gc_ = nullptr;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Atom wmDelete_ = 0;
  Cursor arrowCursor_ = 0;
  Cursor waitCursor_ = 0;

  XImage* image_ = nullptr;
  std::vector<uint32_t> imageStore_;  // the image's pixels when not in shared memory
  bool direct32_ = false;             // 32-bit pixels laid out as 0x00RRGGBB: rows copy as they are
  Channel red_, green_, blue_;
#ifdef KESTRUNE_HAVE_XSHM
  XShmSegmentInfo shm_{};
#endif
  bool shm_used_ = false;
  int shmCompletion_ = -1;
  int putsInFlight_ = 0;

  Button lastPress_ = Button::NoButton;
  Time lastPressTime_ = 0;
  int32_t lastPressX_ = 0;
  int32_t lastPressY_ = 0;
  std::bitset<256> keysDown_;
};

bool X11Display::Init(const DisplayOptions& options, std::string& why) {
  int screen = DefaultScreen(x_);
  visual_ = DefaultVisual(x_, screen);
  depth_ = DefaultDepth(x_, screen);
  if (visual_->c_class != TrueColor) {
    why = "the X display has no true-colour visual";
    return false;
  }
  red_ = Channel(visual_->red_mask);
  green_ = Channel(visual_->green_mask);
  blue_ = Channel(visual_->blue_mask);
  wmDelete_ = XInternAtom(x_, "WM_DELETE_WINDOW", False);
  arrowCursor_ = XCreateFontCursor(x_, XC_left_ptr);
  waitCursor_ = XCreateFontCursor(x_, XC_watch);
  cursor_ = arrowCursor_;
  // Held keys repeat as presses alone, as Windows repeats WM_KEYDOWN.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(x_, True, &supported);

  // No window of our own yet: each top-level window gets one when it is shown.
  netWmState_ = XInternAtom(x_, "_NET_WM_STATE", False);
  netWmStateAbove_ = XInternAtom(x_, "_NET_WM_STATE_ABOVE", False);
  motifHints_ = XInternAtom(x_, "_MOTIF_WM_HINTS", False);
  wmCheck_ = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
  closeAtom_ = XInternAtom(x_, x11::kCloseAtom, False);
  if (desktop_) {
    // Joining selected the desktop's moves and its other programs' windows coming and going.
    FindDesktopOrigin();
  } else {
    // Other programs' windows coming and going above ours, for topmost windows to stay on top
    // where no window manager keeps them there.
    XSelectInput(x_, parent_, SubstructureNotifyMask);
    // Without its icon art the window manager shows a generic one; that is no reason to fail.
    icon_ = x11::NetWmIconFromPng(options.iconPath.empty() ? x11::FindProgramIcon() : options.iconPath);
  }
  gc_ = XCreateGC(x_, RootWindow(x_, screen), 0, nullptr);
  if (!MakeImage(options.xSharedMemory)) {
    why = "cannot make an image of the screen's size";
    return false;
  }
  XSetErrorHandler(IgnoreError);
  return true;
}

void X11Display::FindDesktopOrigin() {
  Window child = 0;
  XTranslateCoordinates(x_, desktop_, DefaultRootWindow(x_), 0, 0, &originX_, &originY_, &child);
}

bool X11Display::MakeImage(bool wantShm) {
  const unsigned w = static_cast<unsigned>(Width() * scale_), h = static_cast<unsigned>(Height() * scale_);
#ifdef KESTRUNE_HAVE_XSHM
  if (wantShm && XShmQueryExtension(x_)) {
    image_ = XShmCreateImage(x_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &shm_, w, h);
    if (image_) {
      shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * h, IPC_CREAT | 0600);
      void* addr = shm_.shmid >= 0 ? shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (addr != reinterpret_cast<void*>(-1)) {
        shm_.shmaddr = image_->data = static_cast<char*>(addr);
        shm_.readOnly = False;
        g_trappedError = 0;
        XErrorHandler old = XSetErrorHandler(TrapError);
        Status ok = XShmAttach(x_, &shm_);
        XSync(x_, False);
        XSetErrorHandler(old);
        if (ok && g_trappedError == 0) {
          shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides let go, even after a crash
          shm_used_ = true;
          shmCompletion_ = XShmGetEventBase(x_) + ShmCompletion;
        } else {
          shmdt(addr);  // a server on another machine cannot share our memory
        }
      }
      if (shm_.shmid >= 0 && !shm_used_) shmctl(shm_.shmid, IPC_RMID, nullptr);
      if (!shm_used_) {
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
      }
    }
  }
#else
  (void)wantShm;
#endif
  if (!image_) {
    imageStore_.assign(static_cast<size_t>(w) * h, 0);
    image_ = XCreateImage(x_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                          reinterpret_cast<char*>(imageStore_.data()), w, h, 32, 0);
    if (!image_) return false;
  }
  direct32_ = image_->bits_per_pixel == 32 && image_->byte_order == (ImageByteOrder(x_)) &&
              visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF;
  return true;
}

void X11Display::DropImage() {
  if (!image_) return;
  WaitForPutsDone();
#ifdef KESTRUNE_HAVE_XSHM
  if (shm_used_) {
    XShmDetach(x_, &shm_);
    XSync(x_, False);
    shmdt(shm_.shmaddr);
  }
#endif
  image_->data = nullptr;  // the pixels are ours (a vector or the shared segment)
  XDestroyImage(image_);
  image_ = nullptr;
}

X11Display::~X11Display() {
  if (g_connectionLost) {
#ifdef KESTRUNE_HAVE_XSHM
    if (shm_used_) shmdt(shm_.shmaddr);
#endif
    if (image_) image_->data = nullptr;
    return;  // the connection's memory is left to the ending process
  }
  DropImage();
  if (gc_) XFreeGC(x_, gc_);
  if (arrowCursor_) XFreeCursor(x_, arrowCursor_);
  if (waitCursor_) XFreeCursor(x_, waitCursor_);
  for (auto& [id, h] : hosts_) XDestroyWindow(x_, h.xw);
  // The presence goes last: the desktop closes when it has no child left.
  if (presence_) XDestroyWindow(x_, presence_);
  XCloseDisplay(x_);
}

void X11Display::WaitForPutsDone() {
  // The server reads a shared image after the request returns; the pixels must not change
  // under it.
  while (putsInFlight_ > 0) {
    XEvent ev;
    XIfEvent(
        x_, &ev, [](XDisplay*, XEvent* e, XPointer arg) -> Bool { return e->type == *reinterpret_cast<int*>(arg); },
        reinterpret_cast<XPointer>(&shmCompletion_));
    --putsInFlight_;
  }
}

void X11Display::CopyToImage(const pixels::Rect& r) {
  const int s = scale_;
  const pixels::Surface& src = Screen();
  if (direct32_) {
    const auto stride = static_cast<size_t>(image_->bytes_per_line);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      const uint32_t* in = src.Row(y) + r.left;
      auto* first = reinterpret_cast<uint32_t*>(image_->data + stride * static_cast<size_t>(y * s)) + r.left * s;
      if (s == 1) {
        std::memcpy(first, in, static_cast<size_t>(r.Width()) * 4);
        continue;
      }
      uint32_t* o = first;
      if (s == 2) {
        // The common factor: each pixel doubled with one 64-bit store.
        for (int32_t x = 0; x < r.Width(); ++x) {
          uint64_t pair = uint64_t{in[x]} * 0x100000001ull;
          std::memcpy(o + 2 * x, &pair, sizeof pair);
        }
      } else {
        for (int32_t x = 0; x < r.Width(); ++x)
          for (int k = 0; k < s; ++k) *o++ = in[x];
      }
      for (int k = 1; k < s; ++k)
        std::memcpy(reinterpret_cast<char*>(first) + stride * static_cast<size_t>(k), first,
                    static_cast<size_t>(r.Width() * s) * 4);
    }
    return;
  }
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint32_t* in = src.Row(y);
    for (int32_t x = r.left; x < r.right; ++x) {
      uint32_t p = in[x];
      unsigned long px = red_.From8((p >> 16) & 0xFF) | green_.From8((p >> 8) & 0xFF) | blue_.From8(p & 0xFF);
      for (int ky = 0; ky < s; ++ky)
        for (int kx = 0; kx < s; ++kx) XPutPixel(image_, x * s + kx, y * s + ky, px);
    }
  }
}

void X11Display::ShowRects(const std::vector<pixels::Rect>& rects) {
  if (rects.empty()) return;
  WaitForPutsDone();
  const int s = scale_;
  // Each window shows the screen's pixels inside its rectangle.
  for (const pixels::Rect& r : rects) {
    CopyToImage(r);
    for (auto& [id, h] : hosts_) {
      const pixels::Rect part = r.Intersected(h.w.rect);
      if (part.IsEmpty()) continue;
      const int sx = part.left * s, sy = part.top * s;
      const int dx = (part.left - h.w.rect.left) * s, dy = (part.top - h.w.rect.top) * s;
      const auto w = static_cast<unsigned>(part.Width() * s), ht = static_cast<unsigned>(part.Height() * s);
#ifdef KESTRUNE_HAVE_XSHM
      if (shm_used_) {
        XShmPutImage(x_, h.xw, gc_, image_, sx, sy, dx, dy, w, ht, True);
        ++putsInFlight_;
        continue;
      }
#endif
      XPutImage(x_, h.xw, gc_, image_, sx, sy, dx, dy, w, ht);
    }
  }
  XFlush(x_);
}

void X11Display::ReadInput() {
  while (XPending(x_) > 0) {
    XEvent ev;
    XNextEvent(x_, &ev);
    Handle(ev);
  }
  if (restacked_) {
    restacked_ = false;
    KeepTopmostAbove();
  }
  FocusLeft();
  Present();  // what was exposed
}

void X11Display::FocusLeft() {
  if (!focusLeft_) return;
  focusLeft_ = false;
  Window to = 0;
  int revert = 0;
  XGetInputFocus(x_, &to, &revert);
  if (hostActive_ != 0 && !HostOf(to)) {
    // Another program has the keyboard: our active window shows an inactive caption.
    Event e;
    e.type = EventType::WindowDeactivated;
    e.window = hostActive_;
    hostActive_ = 0;
    Deliver(e);
  }
}

X11Display::HostX* X11Display::HostOf(Window xw) {
  for (auto& [id, h] : hosts_)
    if (h.xw == xw) return &h;
  return nullptr;
}

void X11Display::Handle(XEvent& ev) {
  const int s = scale_;
  HostX* host = HostOf(ev.xany.window);
  switch (ev.type) {
    case Expose: {
      if (!host) break;
      const XExposeEvent& e = ev.xexpose;
      const pixels::Rect r{FloorDiv(e.x, s), FloorDiv(e.y, s), FloorDiv(e.x + e.width + s - 1, s),
                           FloorDiv(e.y + e.height + s - 1, s)};
      MarkDirty(r.Translated({host->w.rect.left, host->w.rect.top}));
      break;
    }
    case ConfigureNotify:
      if (host) HostConfigured(*host, ev.xconfigure);
      if (desktop_ && ev.xconfigure.window == desktop_) FindDesktopOrigin();
      if (ev.xconfigure.event != ev.xconfigure.window && !HostOf(ev.xconfigure.window)) restacked_ = true;
      break;
    case ReparentNotify:
      if (desktop_ && ev.xreparent.window == desktop_) FindDesktopOrigin();  // a window manager framed it
      break;
    case DestroyNotify:
      if (desktop_ && ev.xdestroywindow.window == desktop_) {
        // Its keeper was ended: our windows went with it, and nothing is left to show them in.
        std::fprintf(stderr, "display: the shared desktop was closed\n");
        std::exit(1);
      }
      break;
    case MapNotify:
      if (ev.xmap.event != ev.xmap.window && !HostOf(ev.xmap.window)) restacked_ = true;
      if (focusWanted_ && ev.xmap.event == ev.xmap.window && (host || ev.xmap.window == desktop_)) GiveFocus();
      break;
    case FocusIn:
      if (host && ev.xfocus.detail != NotifyPointer && ev.xfocus.detail != NotifyInferior &&
          host->w.id != hostActive_) {
        hostActive_ = host->w.id;
        Event e;
        e.type = EventType::WindowActivated;
        e.window = host->w.id;
        Deliver(e);
      }
      break;
    case ButtonPress:
    case ButtonRelease:
      // A click that came after the keyboard went elsewhere activates again.
      FocusLeft();
      HandleButton(ev.xbutton, ev.type == ButtonPress);
      break;
    case MotionNotify: {
      Event e;
      e.type = EventType::MouseMove;
      const pixels::Point p = EventPoint(ev.xmotion.x_root, ev.xmotion.y_root);
      e.x = p.x;
      e.y = p.y;
      e.modifiers = Modifiers(ev.xmotion.state);
      DeliverMotion(e);
      break;
    }
    case KeyPress:
    case KeyRelease:
      FocusLeft();
      HandleKey(ev.xkey, ev.type == KeyPress);
      break;
    case FocusOut:
      // Keys released while another window has the keyboard would otherwise stay down for ever.
      if (ev.xfocus.detail != NotifyPointer) ReleaseHeldKeys();
      // Where it went is asked later (FocusLeft); a grab (a window manager's switcher) gives it
      // back.
      if (host && ev.xfocus.detail != NotifyPointer && ev.xfocus.detail != NotifyInferior &&
          ev.xfocus.mode != NotifyGrab)
        focusLeft_ = true;
      break;
    case ClientMessage:
      if (presence_ && ev.xclient.window == presence_ && ev.xclient.message_type == closeAtom_) {
        // The user closed the shared desktop: this program closes as its main window would.
        Event e;
        e.type = EventType::Quit;
        Deliver(e);
      } else if (host && ev.xclient.format == 32 && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete_) {
        Event e;
        e.type = EventType::WindowClosed;
        e.window = host->w.id;
        Deliver(e);
      }
      break;
    default:
      if (ev.type == shmCompletion_ && putsInFlight_ > 0) --putsInFlight_;
      break;
  }
}

void X11Display::HandleButton(const XButtonEvent& b, bool press) {
  Button which = b.button == Button1 ? Button::Left : b.button == Button3 ? Button::Right : Button::NoButton;
  if (which == Button::NoButton) return;  // the middle button and the wheel have no Windows 3.1 message here
  Event e;
  e.button = which;
  const pixels::Point p = EventPoint(b.x_root, b.y_root);
  e.x = p.x;
  e.y = p.y;
  e.modifiers = Modifiers(b.state);
  if (!press) {
    e.type = EventType::ButtonUp;
  } else {
    const int half = kDoubleClickDistance / 2;
    bool dbl = lastPress_ == which && b.time - lastPressTime_ <= kDoubleClickMs &&
               std::abs(e.x - lastPressX_) <= half && std::abs(e.y - lastPressY_) <= half;
    e.type = dbl ? EventType::DoubleClick : EventType::ButtonDown;
    // A third press starts a new click, not a second double click.
    lastPress_ = dbl ? Button::NoButton : which;
    lastPressTime_ = b.time;
    lastPressX_ = e.x;
    lastPressY_ = e.y;
  }
  Deliver(e);
}

void X11Display::HandleKey(XKeyEvent& k, bool press) {
  char text[8];
  KeySym sym = NoSymbol;
  int n = XLookupString(&k, text, sizeof text, &sym, nullptr);
  // The key's own symbol, whatever shift does to it, except on the keypad where Num Lock
  // decides between digits and movement.
  KeySym base = XLookupKeysym(&k, 0);
  bool keypad = sym >= XK_KP_Space && sym <= XK_KP_9;
  uint16_t code = VirtualKeyFromKeysym(keypad ? sym : base);
  if (code == 0) code = VirtualKeyFromKeysym(sym);

  Event e;
  e.key = code;
  e.modifiers = Modifiers(k.state);
  if (!press) {
    if (code == 0) return;
    keysDown_.reset(code);
    e.type = EventType::KeyUp;
    Deliver(e);
    return;
  }
  if (code != 0) {
    e.type = EventType::KeyDown;
    e.repeat = keysDown_.test(code);
    keysDown_.set(code);
    Deliver(e);
  }
  auto c = static_cast<unsigned char>(text[0]);
  // Delete types nothing on Windows; Alt combinations are menu keys, not characters.
  if (n == 1 && c != 0x7F && code != VK_DELETE && !(k.state & Mod1Mask)) {
    Event ch;
    ch.type = EventType::Char;
    ch.ch = c;
    ch.modifiers = e.modifiers;
    Deliver(ch);
  }
}

void X11Display::ReleaseHeldKeys() {
  for (size_t code = 0; code < keysDown_.size(); ++code) {
    if (!keysDown_.test(code)) continue;
    Event e;
    e.type = EventType::KeyUp;
    e.key = static_cast<uint16_t>(code);
    Deliver(e);
  }
  keysDown_.reset();
}

void X11Display::WarpPointer(int32_t x, int32_t y) {
  // Only a pointer already over one of our windows is moved: the user's pointer elsewhere is
  // theirs.
  Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (!XQueryPointer(x_, parent_, &root, &child, &rx, &ry, &wx, &wy, &mask)) return;
  const pixels::Point at{FloorDiv(wx, scale_), FloorDiv(wy, scale_)};
  bool over = false;
  for (auto& [id, h] : hosts_) over = over || h.w.rect.Contains(at);
  if (!over) return;
  XWarpPointer(x_, None, parent_, 0, 0, 0, 0, x * scale_ + scale_ / 2, y * scale_ + scale_ / 2);
  XSync(x_, False);  // the pointer is there when the call returns, for every client that asks
}

void X11Display::CreateHost(const HostWindow& w) {
  const int s = scale_;
  XSetWindowAttributes attrs{};
  attrs.background_pixmap = None;
  // Inside the shared desktop no window manager comes between.
  attrs.override_redirect = w.popup && !desktop_ ? True : False;
  attrs.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | StructureNotifyMask | FocusChangeMask;
  const auto width = static_cast<unsigned>(std::max(1, w.rect.Width() * s));
  const auto height = static_cast<unsigned>(std::max(1, w.rect.Height() * s));
  Window xw = XCreateWindow(x_, parent_, w.rect.left * s, w.rect.top * s, width, height, 0, depth_, InputOutput,
                            visual_, CWBackPixmap | CWOverrideRedirect | CWEventMask, &attrs);
  if (!xw) return;
  HostX& h = hosts_[w.id];
  h.xw = xw;
  h.w = w;
  if (!desktop_) {
    // Our own frame is drawn inside: the window manager adds none, and keeps our place and size.
    struct {
      unsigned long flags, functions, decorations;
      long inputMode;
      unsigned long status;
    } motif{2, 0, 0, 0, 0};  // MWM_HINTS_DECORATIONS: none
    XChangeProperty(x_, xw, motifHints_, motifHints_, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&motif), 5);
    const HintPlace at{w.rect.left * s, w.rect.top * s};
    SetFixedSize(x_, xw, static_cast<int>(width), static_cast<int>(height), &at);
    x11::SetInputAndClass(x_, xw, program_invocation_short_name);
    XSetWMProtocols(x_, xw, &wmDelete_, 1);
    if (auto o = hosts_.find(w.owner); o != hosts_.end() && o->second.xw) XSetTransientForHint(x_, xw, o->second.xw);
    x11::SetNetWmIcon(x_, xw, icon_);
  }
  x11::SetNames(x_, xw, w.title);
  if (w.topmost) {
    // Asked for before the map, as the window manager reads it then; on the shared desktop the
    // other programs read it.
    XChangeProperty(x_, xw, netWmState_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&netWmStateAbove_), 1);
  }
  XDefineCursor(x_, xw, cursor_);
  h.movedAt = NextRequest(x_);
  XMapWindow(x_, xw);
}

void X11Display::SetAbove(HostX& h, bool above) {
  if (!desktop_) {
    // A mapped window asks the window manager; without one the property alone is harmless.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = h.xw;
    ev.xclient.message_type = netWmState_;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    ev.xclient.data.l[1] = static_cast<long>(netWmStateAbove_);
    ev.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  }
  if (above) {
    XChangeProperty(x_, h.xw, netWmState_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&netWmStateAbove_), 1);
  } else {
    XDeleteProperty(x_, h.xw, netWmState_);
  }
}

void X11Display::UpdateHost(HostX& h, const HostWindow& w) {
  const int s = scale_;
  if (w.rect != h.w.rect) {
    const auto width = static_cast<unsigned>(std::max(1, w.rect.Width() * s));
    const auto height = static_cast<unsigned>(std::max(1, w.rect.Height() * s));
    if (!desktop_ && (w.rect.Width() != h.w.rect.Width() || w.rect.Height() != h.w.rect.Height())) {
      const HintPlace at{w.rect.left * s, w.rect.top * s};
      SetFixedSize(x_, h.xw, static_cast<int>(width), static_cast<int>(height), &at);
    }
    h.movedAt = NextRequest(x_);
    XMoveResizeWindow(x_, h.xw, w.rect.left * s, w.rect.top * s, width, height);
  }
  if (w.title != h.w.title) x11::SetNames(x_, h.xw, w.title);
  if (w.topmost != h.w.topmost) {
    SetAbove(h, w.topmost);
    // Without a window manager nothing else would lift it over what already stands above it
    // (a system-modal window under another program's topmost one).
    if (w.topmost) XRaiseWindow(x_, h.xw);
  }
  h.w = w;
}

void X11Display::HostConfigured(HostX& h, const XConfigureEvent& c) {
  // Only what the server did after our last move of it: earlier events say where it was.
  if (c.serial < h.movedAt) return;
  Window child = 0;
  int px = 0, py = 0;
  if (!XTranslateCoordinates(x_, h.xw, parent_, 0, 0, &px, &py, &child)) return;
  const pixels::Point at{FloorDiv(px, scale_), FloorDiv(py, scale_)};
  if (at.x == h.w.rect.left && at.y == h.w.rect.top) return;
  // The window manager (or the user through it) moved it: the program is told, and follows.
  h.w.rect = h.w.rect.Translated({at.x - h.w.rect.left, at.y - h.w.rect.top});
  Event e;
  e.type = EventType::WindowMoved;
  e.window = h.w.id;
  e.x = at.x;
  e.y = at.y;
  Deliver(e);
}

bool X11Display::HasAboveState(Window xw) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool above = false;
  if (XGetWindowProperty(x_, xw, netWmState_, 0, 32, False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
      data && format == 32) {
    for (unsigned long i = 0; i < n; ++i) above = above || reinterpret_cast<Atom*>(data)[i] == netWmStateAbove_;
  }
  if (data) XFree(data);
  return above;
}

void X11Display::KeepTopmostAbove() {
  if (!desktop_) {
    // A window manager keeps _NET_WM_STATE_ABOVE windows above the rest itself.
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty(x_, DefaultRootWindow(x_), wmCheck_, 0, 1, False, XA_WINDOW, &type, &format,
                                            &n, &after, &data) == Success &&
                         n == 1;
    if (data) XFree(data);
    if (managed) return;
  }
  Window rootOut = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x_, parent_, &rootOut, &parent, &children, &count)) return;
  // Bottom to top: is any ordinary window of another program above one of our topmost ones?
  // Another program's window of the above band (its topmost or system-modal one) is where ours
  // stop: among those the order stays as it came, as a window manager keeps it. Only our
  // system-modal window goes above any other window.
  bool below = false, covered = false, modalCovered = false;
  Window limit = 0;
  HostX* modal = nullptr;
  for (unsigned i = 0; i < count; ++i) {
    if (HostX* h = HostOf(children[i])) {
      below = below || (h->w.topmost && !h->w.iconic);
      if (h->w.systemModal) modal = h;
      continue;
    }
    XWindowAttributes a;
    if (!below || !XGetWindowAttributes(x_, children[i], &a) || a.map_state != IsViewable || a.override_redirect)
      continue;
    if (modal) modalCovered = true;
    if (!HasAboveState(children[i])) covered = true;
    else if (!limit) limit = children[i];
  }
  if (children) XFree(children);
  if (!covered && !modalCovered) return;
  for (auto id = hostOrder_.rbegin(); id != hostOrder_.rend() && covered; ++id) {
    auto it = hosts_.find(*id);
    if (it == hosts_.end() || !it->second.w.topmost) continue;
    if (!limit) {
      XRaiseWindow(x_, it->second.xw);
      continue;
    }
    XWindowChanges under{};
    under.sibling = limit;
    under.stack_mode = Below;
    XConfigureWindow(x_, it->second.xw, CWSibling | CWStackMode, &under);
  }
  if (modal) XRaiseWindow(x_, modal->xw);
  XFlush(x_);
}

void X11Display::GiveFocus() {
  auto it = hosts_.find(hostActive_);
  if (it == hosts_.end()) {
    focusWanted_ = false;
    return;
  }
  // A window not on the screen yet (a window manager maps it, or the shared desktop, in its own
  // time) cannot have the keyboard: it is given when the map comes.
  XWindowAttributes a;
  if (!XGetWindowAttributes(x_, it->second.xw, &a) || a.map_state != IsViewable) return;
  XSetInputFocus(x_, it->second.xw, RevertToParent, CurrentTime);
  focusWanted_ = false;
}

void X11Display::SetHostWindows(const std::vector<HostWindow>& stack, uint16_t active) {
  bool changed = false;
  for (auto it = hosts_.begin(); it != hosts_.end();) {
    const bool kept = std::any_of(stack.begin(), stack.end(), [&](const HostWindow& w) { return w.id == it->first; });
    if (kept) {
      ++it;
      continue;
    }
    XDestroyWindow(x_, it->second.xw);
    it = hosts_.erase(it);
    changed = true;
  }
  // Bottom first, so that an owner exists before what it owns.
  for (auto w = stack.rbegin(); w != stack.rend(); ++w) {
    auto it = hosts_.find(w->id);
    if (it == hosts_.end()) {
      CreateHost(*w);
      changed = true;
    } else if (!(it->second.w == *w)) {
      UpdateHost(it->second, *w);
      changed = true;
    }
  }
  std::vector<uint16_t> order;
  for (const HostWindow& w : stack) order.push_back(w.id);
  bool raised = false;
  if (order != hostOrder_) {
    // Raised bottom to top: the window manager sees each as a request to come to the front.
    for (auto id = order.rbegin(); id != order.rend(); ++id)
      if (auto it = hosts_.find(*id); it != hosts_.end()) XRaiseWindow(x_, it->second.xw);
    hostOrder_ = order;
    changed = raised = true;
  }
  if (active != hostActive_) {
    hostActive_ = active;
    // Activated here (a click, the program's own call): it comes above other programs'
    // windows, with what stands above it among ours. The X side's own activations (the
    // window manager's) have raised it already and set hostActive_ on the way in.
    if (auto at = std::find(order.begin(), order.end(), active); at != order.end() && !raised) {
      for (auto id = std::make_reverse_iterator(at + 1); id != order.rend(); ++id)
        if (auto it = hosts_.find(*id); it != hosts_.end()) XRaiseWindow(x_, it->second.xw);
    }
    focusWanted_ = true;
    GiveFocus();
    changed = true;
  }
  if (changed) XFlush(x_);
}

}  // namespace

std::unique_ptr<Display> OpenX11(const DisplayOptions& options, std::string& why) {
  const char* name = options.xDisplayName.empty() ? nullptr : options.xDisplayName.c_str();
  XSetIOErrorHandler(ConnectionLost);
  XDisplay* x = XOpenDisplay(name);
  if (!x) {
    const char* shown = name ? name : std::getenv("DISPLAY");
    why = std::string("cannot open the X display \"") + (shown ? shown : "") + "\"";
    return nullptr;
  }
  int screen = DefaultScreen(x);
  int32_t scale = options.scale > 0 ? options.scale
                                    : AutomaticScale(DisplayWidth(x, screen), DisplayHeight(x, screen), options.width,
                                                     options.height);
  int32_t width = options.width, height = options.height;
  if (options.backend == Backend::X11 && options.sizeFromHost) {
    // The windows share the user's desktop, so the virtual screen is all of it.
    width = std::clamp(DisplayWidth(x, screen) / scale, kMinScreenSide, kMaxScreenSide);
    height = std::clamp(DisplayHeight(x, screen) / scale, kMinScreenSide, kMaxScreenSide);
  }
  x11::JoinedDesktop desktop;
  if (options.backend == Backend::X11Desktop) {
    x11::DesktopRequest request;
    request.displayName = DisplayString(x);
    request.session = options.desktopSession.empty() ? "kestrune-" + std::to_string(geteuid()) + "-" + DisplayString(x)
                                                     : options.desktopSession;
    request.width = width;
    request.height = height;
    request.scale = scale;
    request.colour = options.desktopColour;
    request.iconPath = options.iconPath.empty() ? x11::FindProgramIcon() : options.iconPath;
    if (!x11::JoinDesktop(x, request, desktop, why)) {
      XCloseDisplay(x);
      return nullptr;
    }
    // A later program joins at the size of the desktop it finds.
    width = desktop.width;
    height = desktop.height;
    scale = desktop.scale;
  }
  auto d = std::make_unique<X11Display>(x, width, height, scale, desktop.desktop ? &desktop : nullptr);
  if (!d->Init(options, why)) return nullptr;  // the destructor closes the connection
  return d;
}

}  // namespace display
