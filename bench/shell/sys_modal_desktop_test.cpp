// Both programs on one real desktop (a private Xvfb, with no window manager and with openbox
// where it is installed), driven by real pointer input: while the benchmark shows a
// system-modal message, a click on the monitor does nothing; once it is gone, the click works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/xvfb_fixture.h"
#include "platform/kernel/test_process.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/display/x11_test_windows.h"

extern char** environ;

namespace {

using display::testing::FindInstalledProgram;

// Windows come and go while the test looks at them: a vanished one is no failure of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

using Place = display::testing::ScreenPlace;

struct Setting {
  const char* wm;       // the window manager to run, "" for none
  const char* display;  // windows on the real desktop, or the shared virtual desktop
};

class SysModalDesktop : public ::testing::TestWithParam<Setting> {
 protected:
  void SetUp() override {
    if (display::testing::FindXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string wm = GetParam().wm;
    if (!wm.empty() && FindInstalledProgram(wm.c_str()).empty()) GTEST_SKIP() << wm << " is not installed";
    server_ = std::make_unique<display::testing::XvfbServer>("1024x768x24");
    ASSERT_TRUE(server_->Running());
    x_ = XOpenDisplay(server_->Name().c_str());
    ASSERT_NE(x_, nullptr);
    XSetErrorHandler(IgnoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(x_, &event, &error, &major, &minor));
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrune-desk-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    if (!wm.empty()) {
      pids_.push_back(Spawn({FindInstalledProgram(wm.c_str()), "--sm-disable"}, "wm.err"));
      ASSERT_TRUE(Until([&] { return Managed(); })) << wm << " did not start";
      // Openbox says so before its main loop runs.
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    // Apart from each other, so that the click on the monitor lands on it.
    std::filesystem::create_directories(dir_ + "/kestrune/drive_c/WINDOWS");
    std::ofstream(dir_ + "/kestrune/drive_c/WINDOWS/KESTRUNE.INI", std::ios::binary)
        << "[Kestrune]\r\nX Loc=20\r\nY Loc=30\r\n[KstrSRM]\r\nX Loc=400\r\nY Loc=100\r\n";
  }
  void TearDown() override {
    for (auto it = pids_.rbegin(); it != pids_.rend(); ++it) {
      if (*it <= 0) continue;
      kill(*it, SIGTERM);
      waitpid(*it, nullptr, 0);
    }
    if (x_) XCloseDisplay(x_);
    server_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // Starts a program on the test's server, in the test's folder, with its data and session there.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& errFile) {
    return kernel::testing::SpawnInFolder(dir_, args, "/dev/null", dir_ + "/" + errFile,
                                          {"DISPLAY=" + server_->Name()});
  }

  // The X server and the programs are other processes: their state is waited for.
  bool Until(const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);;) {
      XSync(x_, False);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  bool Managed() { return display::testing::WindowManagerRunning(x_); }

  // The viewable X window named `title`, 0 if there is none.
  Window Named(const std::string& title) { return display::testing::FindShownWindow(x_, DefaultRootWindow(x_), title); }
  Place Where(Window w) { return display::testing::PlaceOnScreen(x_, w); }
  bool KeptAbove(Window w) {
    const Atom state = XInternAtom(x_, "_NET_WM_STATE", False), above = XInternAtom(x_, "_NET_WM_STATE_ABOVE", False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(x_, w, state, 0, 32, False, XA_ATOM, &type, &format, &n, &after, &data) == Success && data)
      for (unsigned long i = 0; i < n; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == above;
    if (data) XFree(data);
    return found;
  }
  // The window at the top of the stack that `w` is in: the shared desktop's, the window
  // manager's list of the real desktop, or the server's.
  Window TopBeside(Window w) {
    Window top = 0, root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    const bool shared = std::string(GetParam().display) == "x11-desktop";
    if (!shared && Managed()) {
      const Atom stacking = XInternAtom(x_, "_NET_CLIENT_LIST_STACKING", False);
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x_, DefaultRootWindow(x_), stacking, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                             &after, &data) == Success &&
          data && count > 0)
        top = reinterpret_cast<Window*>(data)[count - 1];
      if (data) XFree(data);
      return top;
    }
    if (!XQueryTree(x_, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (!XQueryTree(x_, parent, &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable && !a.override_redirect)
        top = children[i];
    }
    if (children) XFree(children);
    return top;
  }
  // The names of the windows beside `w`, bottom first, for messages.
  std::string Stack(Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    std::string out;
    if (!XQueryTree(x_, w, &root, &parent, &children, &n)) return out;
    if (children) XFree(children);
    if (!XQueryTree(x_, parent, &root, &parent, &children, &n)) return out;
    for (unsigned i = 0; i < n; ++i) {
      char* name = nullptr;
      XWindowAttributes a;
      if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable &&
          XFetchName(x_, children[i], &name) && name) {
        out += std::string(out.empty() ? "" : ", ") + name + (KeptAbove(children[i]) ? " (above)" : "");
        XFree(name);
      }
    }
    if (children) XFree(children);
    return out;
  }
  // Clicks at (dx, dy) from the corner of the window named `title`, as the pointer would.
  void Click(const std::string& title, int dx, int dy) {
    const Window w = Named(title);
    ASSERT_NE(w, 0u) << title;
    const Place p = Where(w);
    XTestFakeMotionEvent(x_, DefaultScreen(x_), p.x + dx, p.y + dy, CurrentTime);
    XTestFakeButtonEvent(x_, 1, True, CurrentTime);
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XSync(x_, False);
  }

  std::unique_ptr<display::testing::XvfbServer> server_;
  Display* x_ = nullptr;
  std::string dir_;
  std::vector<pid_t> pids_;
};

TEST_P(SysModalDesktop, TheBenchmarksSystemModalMessageHoldsTheMonitorsClicksUntilItGoes) {
  const std::string display = std::string("--display=") + GetParam().display;
  pids_.push_back(Spawn({KSTRSRM_PATH, display, "--scale=1"}, "monitor.err"));
  ASSERT_TRUE(Until([&] { return Named("SRM") != 0; })) << "the monitor's small window did not show";
  pids_.push_back(Spawn({KESTRUNE_PATH, display, "--scale=1"}, "kestrune.err"));
  ASSERT_TRUE(Until([&] { return Named("Kestrune") != 0; })) << "the benchmark did not show";
  const Window monitor = Named("SRM");
  const Place small = Where(monitor);

  // Save, then the new stat file's "+": its name entry is a system-modal message window.
  Click("Kestrune", 133, 33);
  ASSERT_TRUE(Until([&] { return Named("Save Information") != 0; }));
  Click("Save Information", 135, 47);
  ASSERT_TRUE(Until([&] { return Named("New Stat File") != 0; }));
  const Window message = Named("New Stat File");
  EXPECT_TRUE(Until([&] { return KeptAbove(message); })) << "the system-modal window is kept above";
  // Above the monitor's too, which floats on top (the monitor's default).
  EXPECT_TRUE(KeptAbove(monitor));
  EXPECT_TRUE(Until([&] { return TopBeside(message) == message; })) << Stack(message);

  // The monitor's maximise box: refused while the message is up.
  Click("SRM", small.w - 10, 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  XSync(x_, False);
  EXPECT_NE(Named("SRM"), 0u);
  EXPECT_EQ(Where(monitor).w, small.w) << "the monitor took the click";

  // Cancel closes the message: the same click now makes the monitor's large window.
  Click("New Stat File", 91, 70);
  ASSERT_TRUE(Until([&] { return Named("New Stat File") == 0; }));
  Click("SRM", small.w - 10, 10);
  EXPECT_TRUE(Until([&] { return Named("Kestrune SRM") != 0; })) << "the monitor does not take the click";
  EXPECT_GT(Where(monitor).w, small.w);
}

INSTANTIATE_TEST_SUITE_P(Desktops, SysModalDesktop,
                         ::testing::Values(Setting{"", "x11"}, Setting{"openbox", "x11"}, Setting{"", "x11-desktop"},
                                           Setting{"openbox", "x11-desktop"}),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                           std::string name =
                               std::string(*info.param.wm ? info.param.wm : "none") + "_" + info.param.display;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
