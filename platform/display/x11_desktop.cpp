#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/display/options.h"
#include "platform/display/x11_desktop.h"
#include "platform/display/x11_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

extern char** environ;

namespace display::x11 {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// The keeper is this same executable, started again with these: then it keeps the desktop
// and never reaches the program's main.
constexpr const char* kKeeperFlag = "--x11-desktop-keeper";
constexpr const char* kKeeperEnv = "KESTRUNE_DESKTOP_KEEPER";

constexpr const char* kSessionAtom = "_KESTRUNE_DESKTOP_SESSION";  // on the desktop: whose it is
constexpr const char* kScreenAtom = "_KESTRUNE_DESKTOP_SCREEN";    // on the desktop: width, height, scale
constexpr const char* kTitle = "Kestrune Desktop";
constexpr const char* kClass = "kestrune-desktop";

// A program waits this long for a desktop, its own keeper's or one another program starts.
constexpr int kJoinSeconds = 15;
// A start that has not finished after this long is taken for dead (its program was killed).
constexpr int kStartSeconds = 8;
// A new desktop waits this long for its first program.
constexpr int kFirstJoinSeconds = 15;

Atom SlotAtom(::Display* x, const std::string& session) {
  return XInternAtom(x, ("_KESTRUNE_DESKTOP_" + session).c_str(), False);
}

// The root's property naming a session's desktop: the window (0 while its keeper starts) and
// the keeper's token.
struct Slot {
  bool present = false;
  unsigned long window = 0, token = 0;
  bool operator==(const Slot&) const = default;
};

Slot ReadSlot(::Display* x, Atom atom) {
  Slot s;
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, DefaultRootWindow(x), atom, 0, 2, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data && format == 32 && n == 2) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    s = {true, v[0] & 0xFFFFFFFFul, v[1] & 0xFFFFFFFFul};
  }
  if (data) XFree(data);
  return s;
}

void WriteSlot(::Display* x, Atom atom, unsigned long window, unsigned long token) {
  unsigned long v[2] = {window, token};
  XChangeProperty(x, DefaultRootWindow(x), atom, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(v),
                  2);
}

unsigned long NewToken() {
  std::random_device random;
  unsigned long t = 0;
  while (t == 0) t = (static_cast<unsigned long>(random()) ^ static_cast<unsigned long>(getpid())) & 0x7FFFFFFFul;
  return t;
}

// Whether `window` is the session's desktop (a window id is reused once its window is gone),
// and its screen.
bool ReadDesktop(::Display* x, Window window, const std::string& session, JoinedDesktop& out) {
  ErrorTrap trap(x);
  XWindowAttributes a;
  if (!XGetWindowAttributes(x, window, &a) || trap.Caught()) return false;
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool ours = XGetWindowProperty(x, window, XInternAtom(x, kSessionAtom, False), 0, 1024, False, XA_STRING, &type,
                                 &format, &n, &after, &data) == Success &&
              data && format == 8 && std::string(reinterpret_cast<char*>(data), n) == session;
  if (data) XFree(data);
  data = nullptr;
  if (ours)
    ours = XGetWindowProperty(x, window, XInternAtom(x, kScreenAtom, False), 0, 3, False, XA_CARDINAL, &type, &format,
                              &n, &after, &data) == Success &&
           data && format == 32 && n == 3;
  if (ours) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    out.desktop = window;
    out.width = static_cast<int32_t>(v[0]);
    out.height = static_cast<int32_t>(v[1]);
    out.scale = static_cast<int32_t>(v[2]);
    // Another client could have written anything there: only a screen this layer could make.
    ours = out.width >= kMinScreenSide && out.width <= kMaxScreenSide && out.height >= kMinScreenSide &&
           out.height <= kMaxScreenSide && out.scale >= 1 && out.scale <= kMaxScale;
  }
  if (data) XFree(data);
  return ours;
}

// Waits until the slot's property changes or `until` comes; the connection has nothing else
// selected yet.
void WaitForSlotChange(::Display* x, Atom atom, Clock::time_point until) {
  for (;;) {
    while (XPending(x) > 0) {
      XEvent ev;
      XNextEvent(x, &ev);
      if (ev.type == PropertyNotify && ev.xproperty.atom == atom) return;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    pollfd p{ConnectionNumber(x), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

// Starts the keeper, detached from this program (its own session, not our child, no file of
// ours open), and waits for its first line: "ok", or why it could not make the desktop.
bool StartKeeper(const DesktopRequest& request, unsigned long token, std::string& why) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    why = "cannot start the shared desktop: the program's own file cannot be found";
    return false;
  }
  exe[n] = 0;
  // Everything is made before the fork: the child only calls what is safe there.
  const std::vector<std::string> args{std::string(program_invocation_short_name) + " (desktop)",
                                      kKeeperFlag,
                                      request.displayName,
                                      request.session,
                                      std::to_string(request.width),
                                      std::to_string(request.height),
                                      std::to_string(request.scale),
                                      std::to_string(request.colour),
                                      std::to_string(token),
                                      request.iconPath};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string marker = std::string(kKeeperEnv) + "=1";
  std::vector<char*> envp;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, kKeeperEnv, std::strlen(kKeeperEnv)) != 0) envp.push_back(*e);
  envp.push_back(const_cast<char*>(marker.c_str()));
  envp.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    why = std::string("cannot start the shared desktop: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    // Its own session, so that the terminal's Ctrl+C for this program leaves the desktop to
    // the others; and a grandchild, so that it is nobody's child to wait for.
    setsid();
    if (fork() != 0) _exit(0);
    const int report = fcntl(fds[1], F_DUPFD, 10);
    const int null = open("/dev/null", O_RDWR);
    if (report < 0 || null < 0) _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    dup2(report, 3);
    close_range(4, ~0u, 0);
    if (chdir("/") != 0) _exit(127);  // it keeps no folder of the program's busy
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(exe, argv.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    why = std::string("cannot start the shared desktop: ") + std::strerror(errno);
    return false;
  }
  waitpid(child, nullptr, 0);
  std::string line;
  const auto until = Clock::now() + seconds(kJoinSeconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{fds[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    line.push_back(c);
  }
  close(fds[0]);
  if (line == "ok") return true;
  why = line.empty() ? "the shared desktop's keeper did not start" : line;
  return false;
}

// The keeper: owns the desktop window, closes it when no program of the session is left.
class Keeper {
 public:
  int Run(char** argv);

 private:
  void Report(const std::string& line) {
    const std::string text = line + "\n";
    if (write(report_, text.data(), text.size()) < 0) {
    }
  }
  bool Publish();
  void CloseIfEmpty();
  void AskProgramsToClose();
  void PassFocusOn();

  ::Display* x_ = nullptr;
  Window root_ = 0, desktop_ = 0;
  Window lastFocused_ = 0;  // the window inside that last had the keyboard
  Atom slot_ = 0, wmDelete_ = 0, close_ = 0;
  unsigned long token_ = 0;
  int report_ = 3;
};

int Keeper::Run(char** argv) {
  const std::string displayName = argv[2], session = argv[3], iconPath = argv[9];
  const int width = std::atoi(argv[4]), height = std::atoi(argv[5]), scale = std::atoi(argv[6]);
  const auto colour = static_cast<uint32_t>(std::strtoul(argv[7], nullptr, 10));
  token_ = std::strtoul(argv[8], nullptr, 10);
  x_ = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!x_) {
    Report("cannot open the X display \"" + displayName + "\" for the shared desktop");
    return 1;
  }
  // The server gone, nothing is left to keep; a child that went meanwhile is no fault.
  XSetIOErrorHandler([](::Display*) -> int { _exit(0); });
  XSetErrorHandler([](::Display*, XErrorEvent*) -> int { return 0; });
  root_ = DefaultRootWindow(x_);
  slot_ = SlotAtom(x_, session);
  wmDelete_ = XInternAtom(x_, "WM_DELETE_WINDOW", False);
  close_ = XInternAtom(x_, kCloseAtom, False);
  const int screen = DefaultScreen(x_);
  Visual* visual = DefaultVisual(x_, screen);
  XSetWindowAttributes attrs{};
  attrs.background_pixel = visual->c_class == TrueColor ? PixelOf(visual, colour) : WhitePixel(x_, screen);
  attrs.event_mask = SubstructureNotifyMask | StructureNotifyMask | FocusChangeMask;
  attrs.cursor = XCreateFontCursor(x_, XC_left_ptr);
  const int w = width * scale, h = height * scale;
  desktop_ = XCreateWindow(x_, root_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWBackPixel | CWEventMask | CWCursor, &attrs);
  SetFixedSize(x_, desktop_, w, h);
  SetInputAndClass(x_, desktop_, kClass);
  SetNames(x_, desktop_, kTitle);
  SetNetWmIcon(x_, desktop_, NetWmIconFromPng(iconPath));
  XSetWMProtocols(x_, desktop_, &wmDelete_, 1);
  XChangeProperty(x_, desktop_, XInternAtom(x_, kSessionAtom, False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(session.data()), static_cast<int>(session.size()));
  unsigned long size[3] = {static_cast<unsigned long>(width), static_cast<unsigned long>(height),
                           static_cast<unsigned long>(scale)};
  XChangeProperty(x_, desktop_, XInternAtom(x_, kScreenAtom, False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(size), 3);
  XMapWindow(x_, desktop_);
  if (!Publish()) {
    XDestroyWindow(x_, desktop_);
    XSync(x_, False);
    Report("another program started the session's shared desktop meanwhile");
    return 1;
  }
  Report("ok");
  close(report_);

  bool joined = false;
  const auto firstBy = Clock::now() + seconds(kFirstJoinSeconds);
  for (;;) {
    while (XPending(x_) > 0) {
      XEvent ev;
      XNextEvent(x_, &ev);
      switch (ev.type) {
        case CreateNotify:
          if (ev.xcreatewindow.parent == desktop_) joined = true;
          break;
        case MapNotify:
          // The desktop had the keyboard before any window inside could take it.
          if (ev.xmap.event == desktop_ && ev.xmap.window != desktop_) PassFocusOn();
          break;
        case DestroyNotify:
          if (ev.xdestroywindow.window == desktop_) _exit(0);  // killed by someone
          if (ev.xdestroywindow.event == desktop_) CloseIfEmpty();
          break;
        case ClientMessage:
          if (ev.xclient.window == desktop_ && ev.xclient.format == 32 &&
              static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete_)
            AskProgramsToClose();
          break;
        case FocusIn:
          if (ev.xfocus.window != desktop_ || ev.xfocus.mode == NotifyGrab) break;
          if (ev.xfocus.detail == NotifyVirtual || ev.xfocus.detail == NotifyNonlinearVirtual) {
            // A window inside took the keyboard: it is the one to have it back.
            int revert = 0;
            XGetInputFocus(x_, &lastFocused_, &revert);
          } else if (ev.xfocus.detail == NotifyAncestor || ev.xfocus.detail == NotifyNonlinear ||
                     ev.xfocus.detail == NotifyInferior) {
            PassFocusOn();  // the keyboard given to the desktop itself
          }
          break;
        default: break;
      }
    }
    int timeout = -1;
    if (!joined) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(firstBy - Clock::now()).count();
      if (left <= 0) {
        CloseIfEmpty();  // the program that started it never came
        joined = true;
        continue;
      }
      timeout = static_cast<int>(left);
    }
    pollfd p{ConnectionNumber(x_), POLLIN, 0};
    poll(&p, 1, timeout);
  }
}

bool Keeper::Publish() {
  // Only over our own start: one that waited too long may have been taken over.
  XGrabServer(x_);
  const Slot s = ReadSlot(x_, slot_);
  const bool ours = s.present && s.window == 0 && s.token == token_;
  if (ours) WriteSlot(x_, slot_, desktop_, token_);
  XUngrabServer(x_);
  XSync(x_, False);
  return ours;
}

void Keeper::CloseIfEmpty() {
  // Under a grab, so that no program can join between the count and the close.
  XGrabServer(x_);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  const bool empty = XQueryTree(x_, desktop_, &root, &parent, &children, &n) && n == 0;
  if (children) XFree(children);
  if (empty) {
    const Slot s = ReadSlot(x_, slot_);
    if (s.present && s.window == desktop_ && s.token == token_) XDeleteProperty(x_, root_, slot_);
    XDestroyWindow(x_, desktop_);
  }
  XUngrabServer(x_);
  XSync(x_, False);
  if (!empty) return;
  XCloseDisplay(x_);
  _exit(0);
}

void Keeper::AskProgramsToClose() {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(x_, desktop_, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_, children[i], &a) || a.c_class != InputOnly) continue;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = children[i];
    ev.xclient.message_type = close_;
    ev.xclient.format = 32;
    XSendEvent(x_, children[i], False, NoEventMask, &ev);  // to the program that made it
  }
  if (children) XFree(children);
  XFlush(x_);
}

void Keeper::PassFocusOn() {
  // The window manager gave the desktop the keyboard, or the window that had it went. The
  // window inside that had it last gets it back, else the top one; but a click on another
  // window activates that one, which takes the keyboard itself.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x_, &focus, &revert);
  if (focus != desktop_) return;
  auto shown = [&](Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XWindowAttributes a;
    const bool inside = w && XQueryTree(x_, w, &root, &parent, &children, &n) && parent == desktop_;
    if (children) XFree(children);
    return inside && XGetWindowAttributes(x_, w, &a) && a.c_class == InputOutput && a.map_state == IsViewable;
  };
  Window root = 0, under = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  Window to = 0;
  if (XQueryPointer(x_, desktop_, &root, &under, &rx, &ry, &wx, &wy, &mask) &&
      (mask & (Button1Mask | Button2Mask | Button3Mask)) && shown(under)) {
    if (under != lastFocused_) return;
    to = under;
  } else if (shown(lastFocused_)) {
    to = lastFocused_;
  } else {
    Window parent = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(x_, desktop_, &root, &parent, &children, &n))
      for (unsigned i = n; i-- > 0 && !to;)
        if (shown(children[i])) to = children[i];
    if (children) XFree(children);
  }
  if (!to) return;
  XSetInputFocus(x_, to, RevertToParent, CurrentTime);
  XFlush(x_);
}

// Before main: the keeper started by StartKeeper runs here and never returns.
__attribute__((constructor)) void RunKeeperIfAsked(int argc, char** argv, char**) {
  if (argc != 10 || std::strcmp(argv[1], kKeeperFlag) != 0) return;
  const char* marker = std::getenv(kKeeperEnv);
  if (!marker || std::strcmp(marker, "1") != 0) return;
  unsetenv(kKeeperEnv);
  Keeper keeper;
  _exit(keeper.Run(argv));
}

}  // namespace

bool JoinDesktop(::Display* x, const DesktopRequest& request, JoinedDesktop& out, std::string& why) {
  const Window root = DefaultRootWindow(x);
  const Atom slotAtom = SlotAtom(x, request.session);
  XSelectInput(x, root, PropertyChangeMask);
  const auto deadline = Clock::now() + seconds(kJoinSeconds);
  Slot waitedFor;
  Clock::time_point waitingSince = Clock::now();
  int started = 0;
  bool joined = false;
  why.clear();
  while (!joined && why.empty()) {
    // Under a grab: the keeper closes an empty desktop under one too, so that a program never
    // joins a desktop on its way out.
    XGrabServer(x);
    const Slot slot = ReadSlot(x, slotAtom);
    JoinedDesktop found;
    if (slot.present && slot.window != 0 && ReadDesktop(x, slot.window, request.session, found)) {
      found.presence = XCreateWindow(x, found.desktop, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
      // The desktop's moves, and its other programs' windows coming and going.
      XSelectInput(x, found.desktop, StructureNotifyMask | SubstructureNotifyMask);
      XUngrabServer(x);
      XSync(x, False);
      out = found;
      joined = true;
      break;
    }
    const bool starting = slot.present && slot.window == 0;
    if (starting && !(slot == waitedFor)) {
      waitedFor = slot;
      waitingSince = Clock::now();
    }
    const bool stalled = starting && Clock::now() - waitingSince >= seconds(kStartSeconds);
    // None yet, one whose window is gone, or a start that never finished: ours to start.
    if ((!starting || stalled) && started < 2) {
      ++started;
      const unsigned long token = NewToken();
      WriteSlot(x, slotAtom, 0, token);
      XUngrabServer(x);
      XFlush(x);
      if (StartKeeper(request, token, why)) continue;
      // Nobody waits on a start that failed.
      XGrabServer(x);
      if (ReadSlot(x, slotAtom) == Slot{true, 0, token}) XDeleteProperty(x, root, slotAtom);
      XUngrabServer(x);
      break;
    }
    XUngrabServer(x);
    XFlush(x);
    if (Clock::now() >= deadline) {
      why = "the session's shared desktop did not come up";
      break;
    }
    // Until the slot changes, or a start waited for is to be taken over.
    auto until = deadline;
    if (starting && waitingSince + seconds(kStartSeconds) > Clock::now())
      until = std::min(deadline, waitingSince + seconds(kStartSeconds));
    WaitForSlotChange(x, slotAtom, until);
  }
  XSelectInput(x, root, NoEventMask);
  XSync(x, False);
  return joined;
}

}  // namespace display::x11
