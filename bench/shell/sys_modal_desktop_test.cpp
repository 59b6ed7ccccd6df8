// Both programs on one real desktop (a private Xvfb, with no window manager and with openbox
// where it is installed), driven by real pointer input: while the benchmark shows a
// system-modal message, a click on the monitor does nothing; once it is gone, the click works.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Xlib last: its macros must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/display/x11_test_windows.h"

namespace {

using Place = display::testing::ScreenPlace;

struct Setting {
  const char* wm;       // the window manager to run, "" for none
  const char* display;  // windows on the real desktop, or the shared virtual desktop
};

class SysModalDesktop : public ::testing::TestWithParam<Setting> {
 protected:
  void SetUp() override {
    const std::string why = display::testing::PrivateDesktop::Missing(GetParam().wm);
    if (!why.empty()) GTEST_SKIP() << why;
    std::string err;
    ASSERT_TRUE(desktop_.Start("1024x768x24", GetParam().wm, err)) << err;
    x_ = desktop_.Peer();
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(x_, &event, &error, &major, &minor));
    // Apart from each other, so that the click on the monitor lands on it.
    const std::string dir = desktop_.Home();
    std::filesystem::create_directories(dir + "/kestrune/drive_c/WINDOWS");
    std::ofstream(dir + "/kestrune/drive_c/WINDOWS/KESTRUNE.INI", std::ios::binary)
        << "[Kestrune]\r\nX Loc=20\r\nY Loc=30\r\n[KstrSRM]\r\nX Loc=400\r\nY Loc=100\r\n";
  }

  // Starts one of the programs on the test's server, with its data and session in the test's folder.
  void Run(const char* exe, const char* log) {
    desktop_.Run({exe, std::string("--display=") + GetParam().display, "--scale=1"}, log);
  }

  // The X server and the programs are other processes: their state is waited for.
  bool Until(const std::function<bool()>& done) { return desktop_.WaitUntil(done); }
  bool Shared() const { return std::string(GetParam().display) == "x11-desktop"; }

  // The viewable X window named `title`, 0 if there is none. On the real desktop a window of the
  // program's is also of its WM_CLASS.
  Window Named(const std::string& title, const char* program) {
    return display::testing::FindShownWindow(x_, DefaultRootWindow(x_), title, Shared() ? "" : program);
  }
  Window Benchmarks(const std::string& title) { return Named(title, "kestrune"); }
  Window Monitors(const std::string& title) { return Named(title, "kstrsrm"); }
  Place Where(Window w) { return display::testing::PlaceOnScreen(x_, w); }
  bool KeptAbove(Window w) { return display::testing::HasNetState(x_, w, "_NET_WM_STATE_ABOVE"); }
  // The windows beside `w` (its parent's children), bottom to top.
  std::vector<Window> Siblings(Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(x_, w, &root, &parent, &children, &n)) return {};
    if (children) XFree(children);
    return display::testing::Children(x_, parent);
  }
  // The window at the top of the stack that `w` is in: the shared desktop's, the window
  // manager's list of the real desktop, or the server's.
  Window TopBeside(Window w) {
    if (!Shared() && desktop_.HasWindowManager()) {
      const std::vector<unsigned long> stacking =
          display::testing::Property32(x_, DefaultRootWindow(x_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
      return stacking.empty() ? 0 : stacking.back();
    }
    Window top = 0;
    for (Window sibling : Siblings(w)) {
      XWindowAttributes a;
      if (XGetWindowAttributes(x_, sibling, &a) && a.map_state == IsViewable && !a.override_redirect) top = sibling;
    }
    return top;
  }
  // The names of the windows beside `w`, bottom first, for messages.
  std::string Stack(Window w) {
    std::string out;
    for (Window sibling : Siblings(w)) {
      char* name = nullptr;
      if (display::testing::Viewable(x_, sibling) && XFetchName(x_, sibling, &name) && name) {
        out += std::string(out.empty() ? "" : ", ") + name + (KeptAbove(sibling) ? " (above)" : "");
        XFree(name);
      }
    }
    return out;
  }
  // Clicks at (dx, dy) from the corner of `w`, as the pointer would.
  void Click(Window w, int dx, int dy) {
    ASSERT_NE(w, 0u);
    display::testing::FakeClick(x_, dx, dy, w);
    XSync(x_, False);
  }

  display::testing::PrivateDesktop desktop_;
  Display* x_ = nullptr;
};

TEST_P(SysModalDesktop, TheBenchmarksSystemModalMessageHoldsTheMonitorsClicksUntilItGoes) {
  Run(KSTRSRM_PATH, "monitor.log");
  ASSERT_TRUE(Until([&] { return Monitors("SRM") != 0; })) << "the monitor's small window did not show";
  Run(KESTRUNE_PATH, "kestrune.log");
  ASSERT_TRUE(Until([&] { return Benchmarks("Kestrune") != 0; })) << "the benchmark did not show";
  const Window monitor = Monitors("SRM");
  const Place small = Where(monitor);

  // Save, then the new stat file's "+": its name entry is a system-modal message window.
  Click(Benchmarks("Kestrune"), 133, 33);
  ASSERT_TRUE(Until([&] { return Benchmarks("Save Information") != 0; }));
  Click(Benchmarks("Save Information"), 135, 47);
  ASSERT_TRUE(Until([&] { return Benchmarks("New Stat File") != 0; }));
  const Window message = Benchmarks("New Stat File");
  EXPECT_TRUE(Until([&] { return KeptAbove(message); })) << "the system-modal window is kept above";
  // Above the monitor's too, which floats on top (the monitor's default).
  EXPECT_TRUE(KeptAbove(monitor));
  EXPECT_TRUE(Until([&] { return TopBeside(message) == message; })) << Stack(message);

  // The monitor's maximise box: refused while the message is up, with the bell a refused click
  // rings; that it rang says the monitor has had the click.
  display::testing::BellWatch bells(x_);
  ASSERT_TRUE(bells.Works()) << "the server has no XKB";
  Click(monitor, small.w - 10, 7);
  EXPECT_TRUE(Until([&] { return bells.Rung() > 0; })) << "the monitor did not refuse the click";
  EXPECT_NE(Monitors("SRM"), 0u);
  EXPECT_EQ(Where(monitor).w, small.w) << "the monitor took the click";

  // Cancel closes the message: the same click now makes the monitor's large window. A little
  // apart from the refused one, which it would otherwise make a double click of.
  Click(message, 91, 70);
  ASSERT_TRUE(Until([&] { return Benchmarks("New Stat File") == 0; }));
  Click(Monitors("SRM"), small.w - 10, 13);
  EXPECT_TRUE(Until([&] { return Monitors("Kestrune SRM") != 0; })) << "the monitor does not take the click";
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
