// For tests on a private X server: what a second client reads of the windows the programs show
// there, and a window manager run beside them. Header-only, beside xvfb_fixture.h; include it
// after the project's own headers, as Xlib's macros would clash with their names.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace display::testing {

// A program installed in one of the system's folders (a window manager), or "".
inline std::string FindInstalledProgram(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/" + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// The viewable window titled `title` at or under `under`, or 0.
inline Window FindShownWindow(::Display* peer, Window under, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(peer, under, &name) && name) {
    const bool match = title == name;
    XFree(name);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(peer, under, &a) && a.map_state == IsViewable) return under;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(peer, under, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = FindShownWindow(peer, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

// The windows of `under` bottom to top, by name (unnamed ones left out).
inline std::vector<std::string> Stacking(::Display* peer, Window under) {
  std::vector<std::string> out;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(peer, under, &root, &parent, &children, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    char* name = nullptr;
    if (XFetchName(peer, children[i], &name) && name) {
      out.emplace_back(name);
      XFree(name);
    }
  }
  if (children) XFree(children);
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

// Whether a window manager runs on the server: it has said which one it is (which it does once it
// has set itself up).
inline bool WindowManagerRunning(::Display* peer) {
  const Atom check = XInternAtom(peer, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const bool set = XGetWindowProperty(peer, DefaultRootWindow(peer), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                      &after, &data) == Success &&
                   n == 1;
  if (data) XFree(data);
  return set;
}

// A window manager (`exe`, an openbox-like program) on `display` while the object lives.
class WindowManagerProcess {
 public:
  WindowManagerProcess(const std::string& exe, const std::string& display) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execl(exe.c_str(), exe.c_str(), "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~WindowManagerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  WindowManagerProcess(const WindowManagerProcess&) = delete;
  WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace display::testing
