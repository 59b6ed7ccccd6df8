// For tests on a private X server: the server with a window manager (or none) and the programs
// run on it, and what a second client reads of their windows and does to them. Header-only,
// beside xvfb_fixture.h; include it after the project's own headers, as Xlib's macros would
// clash with their names. The XTEST input needs X11::Xtst linked where it is used.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#if __has_include(<X11/extensions/XTest.h>)
#include <X11/extensions/XTest.h>
#define KESTRUNE_TEST_XTEST 1
#endif

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/xvfb_fixture.h"
#include "platform/pixels/surface.h"

namespace display::testing {

// A program installed in one of the system's folders (a window manager), or "".
inline std::string FindInstalledProgram(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/" + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// Whether `w` is named `title` and, where `wmClass` is given, of that WM_CLASS.
inline bool NamedAs(::Display* peer, Window w, const std::string& title, const std::string& wmClass = {}) {
  char* name = nullptr;
  if (!XFetchName(peer, w, &name) || !name) return false;
  bool match = title == name;
  XFree(name);
  if (match && !wmClass.empty()) {
    XClassHint hint{};
    match = XGetClassHint(peer, w, &hint) && hint.res_class && wmClass == hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return match;
}

// The children of `w`, bottom to top.
inline std::vector<Window> Children(::Display* peer, Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  std::vector<Window> out;
  if (!XQueryTree(peer, w, &root, &parent, &children, &n)) return out;
  out.assign(children, children + n);
  if (children) XFree(children);
  return out;
}

inline bool Viewable(::Display* peer, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(peer, w, &a) && a.map_state == IsViewable;
}

// The viewable window titled `title` (of class `wmClass` where given) at or under `under`, down
// to `depth` levels (all when negative), or 0.
inline Window FindShownWindow(::Display* peer, Window under, const std::string& title, const std::string& wmClass = {},
                              int depth = -1) {
  if (NamedAs(peer, under, title, wmClass) && Viewable(peer, under)) return under;
  if (depth == 0) return 0;
  for (Window child : Children(peer, under))
    if (Window found = FindShownWindow(peer, child, title, wmClass, depth - 1)) return found;
  return 0;
}

// The windows of `under` bottom to top, by name (unnamed ones left out).
inline std::vector<std::string> Stacking(::Display* peer, Window under) {
  std::vector<std::string> out;
  for (Window child : Children(peer, under)) {
    char* name = nullptr;
    if (XFetchName(peer, child, &name) && name) {
      out.emplace_back(name);
      XFree(name);
    }
  }
  return out;
}

// Where a window is on the screen, and its size.
struct ScreenPlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenPlace&) const = default;
};
inline ScreenPlace PlaceOnScreen(::Display* peer, Window w) {
  XWindowAttributes a{};
  XGetWindowAttributes(peer, w, &a);
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(peer, w, DefaultRootWindow(peer), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

// A property of 32-bit items (CARDINAL, ATOM, WINDOW), as unsigned values: Xlib hands them back
// in longs, sign-extended.
inline std::vector<unsigned long> Property32(::Display* peer, Window w, const char* name, Atom type) {
  Atom got = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(peer, w, XInternAtom(peer, name, False), 0, 1 << 16, False, type, &got, &format, &n, &after,
                         &data) == Success &&
      data && format == 32)
    for (unsigned long i = 0; i < n; ++i) out.push_back(reinterpret_cast<unsigned long*>(data)[i] & 0xFFFFFFFFul);
  if (data) XFree(data);
  return out;
}

// Whether _NET_WM_STATE of `w` holds `state` (such as "_NET_WM_STATE_ABOVE").
inline bool HasNetState(::Display* peer, Window w, const char* state) {
  const unsigned long want = XInternAtom(peer, state, False);
  for (unsigned long a : Property32(peer, w, "_NET_WM_STATE", XA_ATOM))
    if (a == want) return true;
  return false;
}

// Whether a window manager runs on the server: it has said which one it is (which it does once it
// has set itself up).
inline bool WindowManagerRunning(::Display* peer) {
  return Property32(peer, DefaultRootWindow(peer), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).size() == 1;
}

// A client message of `type` about `about`: to the root window for the window manager (`toRoot`),
// else to `about` itself.
inline void SendClientMessage(::Display* peer, Window about, const char* type, std::initializer_list<long> data,
                              bool toRoot) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = about;
  ev.xclient.message_type = XInternAtom(peer, type, False);
  ev.xclient.format = 32;
  int i = 0;
  for (long l : data) ev.xclient.data.l[i++] = l;
  if (toRoot) XSendEvent(peer, DefaultRootWindow(peer), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  else XSendEvent(peer, about, False, NoEventMask, &ev);
  XFlush(peer);
}

// A pointer event of the left button (ButtonPress, ButtonRelease, MotionNotify with the button
// held) sent to `w` as the server would deliver it: at (x, y) in it, (rootX, rootY) on the screen.
inline void SendPointerEvent(::Display* peer, Window w, int type, int rootX, int rootY, int x, int y) {
  XEvent ev{};
  ev.type = type;
  ev.xbutton.window = w;
  ev.xbutton.root = DefaultRootWindow(peer);
  ev.xbutton.button = Button1;
  ev.xbutton.x_root = rootX;
  ev.xbutton.y_root = rootY;
  ev.xbutton.x = x;
  ev.xbutton.y = y;
  ev.xbutton.same_screen = True;
  if (type == MotionNotify) ev.xmotion.state = Button1Mask;
  XSendEvent(peer, w, False,
             type == ButtonPress     ? ButtonPressMask
             : type == ButtonRelease ? ButtonReleaseMask
                                     : PointerMotionMask,
             &ev);
}

#ifdef KESTRUNE_TEST_XTEST
// Real input through the server's XTEST: the pointer moved to (x, y) in `w` (the root when 0),
// the left button pressed or let go, a click, a drag in even steps.
inline void FakeMove(::Display* peer, int x, int y, Window w = 0) {
  int rx = x, ry = y;
  Window child = 0;
  if (w) XTranslateCoordinates(peer, w, DefaultRootWindow(peer), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(peer, DefaultScreen(peer), rx, ry, CurrentTime);
  XFlush(peer);
}
inline void FakeButton(::Display* peer, bool down) {
  XTestFakeButtonEvent(peer, 1, down ? True : False, CurrentTime);
  XFlush(peer);
}
inline void FakeClick(::Display* peer, int x, int y, Window w = 0) {
  FakeMove(peer, x, y, w);
  FakeButton(peer, true);
  FakeButton(peer, false);
}
inline void FakeDrag(::Display* peer, int fromX, int fromY, int toX, int toY, int steps, Window w = 0) {
  FakeMove(peer, fromX, fromY, w);
  FakeButton(peer, true);
  for (int step = 1; step <= steps; ++step)
    FakeMove(peer, fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps, w);
  FakeButton(peer, false);
}
#endif

// What `w` shows in the area (x, y, width, height), the whole window when the width is 0; empty
// when it cannot be read (gone, unmapped).
inline pixels::Surface GrabPixels(::Display* peer, Window w, int x = 0, int y = 0, int width = 0, int height = 0) {
  pixels::Surface s;
  XWindowAttributes a{};
  if (!w || !XGetWindowAttributes(peer, w, &a)) return s;
  if (width == 0) {
    width = a.width;
    height = a.height;
  }
  XImage* img =
      XGetImage(peer, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!img) return s;
  s = pixels::Surface(width, height);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) s.Row(row)[col] = static_cast<uint32_t>(XGetPixel(img, col, row) & 0xFFFFFF);
  XDestroyImage(img);
  return s;
}

// Counts the bells rung on the server from the moment it is made (a program refusing a click
// rings one).
class BellWatch {
 public:
  explicit BellWatch(::Display* peer) : peer_(peer) {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    ok_ = XkbQueryExtension(peer_, &opcode, &event_, &error, &major, &minor) &&
          XkbSelectEvents(peer_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(peer_, False);
  }
  ~BellWatch() {
    if (ok_) XkbSelectEvents(peer_, XkbUseCoreKbd, XkbBellNotifyMask, 0);
  }
  BellWatch(const BellWatch&) = delete;
  BellWatch& operator=(const BellWatch&) = delete;

  bool Works() const { return ok_; }
  int Rung() {
    XSync(peer_, False);
    XEvent ev;
    while (XCheckTypedEvent(peer_, event_, &ev))
      if (reinterpret_cast<XkbEvent&>(ev).any.xkb_type == XkbBellNotify) ++rung_;
    return rung_;
  }

 private:
  ::Display* peer_;
  bool ok_ = false;
  int event_ = 0;
  int rung_ = 0;
};

// A private desktop for a test: an Xvfb, a window manager on it (or none), a connection of the
// test's own to it, a folder that is the home, data and runtime folder of the programs the test
// runs there, and those programs. All go with the object, programs first.
class PrivateDesktop {
 public:
  // Why a desktop with window manager `wm` ("" for none) cannot be had here, or "".
  static std::string Missing(const std::string& wm) {
    if (FindXvfb().empty()) return "Xvfb is not installed";
    if (!wm.empty() && FindInstalledProgram(wm.c_str()).empty()) return wm + " is not installed";
    return {};
  }

  // Starts it: false, with `error` said, when a part did not come up.
  bool Start(const char* geometry, const std::string& wm, std::string& error) {
    char folder[] = "/tmp/kestrune_desktop_XXXXXX";
    if (!mkdtemp(folder)) return (error = "no private folder"), false;
    home_ = folder;  // mode 0700: a session's runtime folder must be the user's alone
    server_ = std::make_unique<XvfbServer>(geometry);
    if (!server_->Running()) return (error = "Xvfb did not start"), false;
    peer_ = XOpenDisplay(server_->Name().c_str());
    if (!peer_) return (error = "no connection to " + server_->Name()), false;
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });  // windows go while we look
    if (!wm.empty()) {
      wm_ = std::make_unique<ChildProcess>(std::vector<std::string>{FindInstalledProgram(wm.c_str()), "--sm-disable"},
                                           Options("wm.log"));
      if (!PollUntil([&] { return wm_->Running() && (XSync(peer_, False), WindowManagerRunning(peer_)); }) ||
          !ManagesWindows())
        return (error = wm + " does not manage windows: " + Log("wm.log")), false;
    }
    return true;
  }
  ~PrivateDesktop() {
    while (!programs_.empty()) programs_.pop_back();
    wm_.reset();
    if (peer_) XCloseDisplay(peer_);
    server_.reset();
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
  }

  ::Display* Peer() const { return peer_; }
  Window Root() const { return DefaultRootWindow(peer_); }
  const std::string& Name() const { return server_->Name(); }
  const std::string& Home() const { return home_; }
  bool HasWindowManager() const { return wm_ != nullptr; }

  // Starts `args` (the program's path first) in the home, as from a terminal there: its output
  // goes to `logName` there.
  ChildProcess& Run(const std::vector<std::string>& args, const std::string& logName) {
    programs_.push_back(std::make_unique<ChildProcess>(args, Options(logName)));
    return *programs_.back();
  }
  std::string Log(const std::string& logName) const {
    std::ifstream in(home_ + "/" + logName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Polls `done` after the server has handled all we asked of it.
  bool WaitUntil(const std::function<bool()>& done, Clock::duration limit = kPatience) {
    return PollUntil([&] { return XSync(peer_, False), done(); }, limit);
  }

 private:
  ChildOptions Options(const std::string& logName) const {
    return {home_,
            {"DISPLAY=" + server_->Name(), "HOME=" + home_, "XDG_DATA_HOME=" + home_, "XDG_RUNTIME_DIR=" + home_,
             "PATH=/usr/bin:/bin"},
            home_ + "/" + logName};
  }
  // A window manager says it runs before its main loop does, and may leave requests that came
  // sooner queued until some event wakes it: a probe window is mapped, and the window manager is
  // woken until it has managed it.
  bool ManagesWindows() {
    const Window probe = XCreateSimpleWindow(peer_, Root(), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(peer_, probe);
    const bool managed = WaitUntil([&] {
      if (Viewable(peer_, probe)) return true;
      SendClientMessage(peer_, Root(), "_NET_CURRENT_DESKTOP", {}, true);  // to the one it is on
      return false;
    });
    XDestroyWindow(peer_, probe);
    XSync(peer_, False);
    return managed;
  }

  std::string home_;
  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<ChildProcess> wm_;
  ::Display* peer_ = nullptr;
  std::vector<std::unique_ptr<ChildProcess>> programs_;
};

}  // namespace display::testing
