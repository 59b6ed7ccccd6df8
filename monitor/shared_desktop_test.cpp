// Both programs on the shared desktop (--display=x11-desktop), as a user runs them: under a
// private Xvfb, with no window manager and with openbox, driven by real input (XTEST) and read
// back from the X server.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/xvfb_fixture.h"
#include "platform/pixels/png.h"

#if defined(KESTRUNE_PATH) && defined(KSTRSRM_PATH) && defined(KESTRUNE_HAVE_XTEST)

// Xlib last: its macros must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "platform/display/x11_test_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kDesktopGrey = 0xC0C0C0;
constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kBlack = 0x000000;

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) { return o << b.w << "x" << b.h << "+" << b.x << "+" << b.y; }

using display::testing::FindInstalledProgram;

// A program of ours, started in the test's home as from a terminal there.
class Program {
 public:
  Program(const char* exe, const std::string& display, const std::string& home) {
    const std::string log = home + "/" + std::filesystem::path(exe).filename().string() + ".out";
    const std::vector<std::string> env{"DISPLAY=" + display, "HOME=" + home, "XDG_DATA_HOME=" + home,
                                       "XDG_RUNTIME_DIR=" + home, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      if (chdir(home.c_str()) != 0) _exit(126);
      execle(exe, exe, "--display=x11-desktop", "--scale=1", static_cast<char*>(nullptr), envp.data());
      _exit(127);
    }
  }
  ~Program() { End(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Ends it as the system does at a logout (SIGTERM), and waits for it.
  void End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    WaitForExit(std::chrono::seconds(30));
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  // Whether it ended by itself within `limit`, and how.
  bool WaitForExit(Clock::duration limit, int* status = nullptr) {
    const auto until = Clock::now() + limit;
    while (pid_ > 0) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        pid_ = -1;
        if (status) *status = st;
        return true;
      }
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

using display::testing::WindowManagerProcess;

// param: the window manager to run, or "" for none.
class SharedDesktop : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (display::testing::FindXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed";
    wmName_ = GetParam();
    if (!wmName_.empty() && FindInstalledProgram(wmName_.c_str()).empty())
      GTEST_SKIP() << wmName_ << " is not installed";
    server_ = std::make_unique<display::testing::XvfbServer>("1024x768x24");
    ASSERT_TRUE(server_->Running());
    peer_ = XOpenDisplay(server_->Name().c_str());
    ASSERT_NE(peer_, nullptr);
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });  // windows go while we look
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(peer_, &event, &error, &major, &minor)) GTEST_SKIP() << "the server has no XTEST";
    if (!wmName_.empty()) {
      wm_ = std::make_unique<WindowManagerProcess>(FindInstalledProgram(wmName_.c_str()), server_->Name());
      ASSERT_TRUE(WaitUntil([&] { return display::testing::WindowManagerRunning(peer_); }))
          << wmName_ << " did not start";
      // It says so before its main loop, and may leave requests that came sooner queued until
      // some event wakes it: a window of ours is mapped, and it is woken until it has managed it.
      const Window probe = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 0, 0, 10, 10, 0, 0, 0);
      XMapWindow(peer_, probe);
      ASSERT_TRUE(WaitUntil([&] {
        XWindowAttributes a{};
        if (XGetWindowAttributes(peer_, probe, &a) && a.map_state == IsViewable) return true;
        XEvent wake{};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = DefaultRootWindow(peer_);
        wake.xclient.message_type = XInternAtom(peer_, "_NET_CURRENT_DESKTOP", False);  // to the one it is on
        wake.xclient.format = 32;
        XSendEvent(peer_, DefaultRootWindow(peer_), False, SubstructureRedirectMask | SubstructureNotifyMask, &wake);
        return false;
      })) << wmName_
          << " does not manage windows";
      XDestroyWindow(peer_, probe);
    }
    char folder[] = "/tmp/shared_desktop_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    home_ = folder;  // mode 0700: the session's runtime folder must be the user's alone
  }
  void TearDown() override {
    programs_.clear();
    wm_.reset();
    if (peer_) XCloseDisplay(peer_);
    server_.reset();
    if (!home_.empty()) std::filesystem::remove_all(home_);
  }

  Program& Start(const char* exe) {
    programs_.push_back(std::make_unique<Program>(exe, server_->Name(), home_));
    return *programs_.back();
  }
  // Starts the benchmark, then the monitor, each once its window is on the desktop.
  void StartBoth() {
    benchmark_ = &Start(KESTRUNE_PATH);
    ASSERT_TRUE(WaitUntil([&] { return Child("Kestrune") != 0; })) << Log("kestrune");
    monitor_ = &Start(KSTRSRM_PATH);
    ASSERT_TRUE(WaitUntil([&] { return Child("SRM") != 0; })) << Log("kstrsrm");
  }
  std::string Log(const char* program) {
    std::ifstream in(home_ + "/" + program + ".out");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Polls `done` (the server and the programs are other processes) for up to half a minute: a
  // program's first start on a machine busy with other tests can take many seconds.
  bool WaitUntil(const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::seconds(30);
    for (;;) {
      XSync(peer_, False);
      if (done()) return true;
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The viewable window named `name` at or under `under`, or 0.
  Window Find(Window under, const char* name) { return display::testing::FindShownWindow(peer_, under, name); }
  Window Desktop() { return Find(DefaultRootWindow(peer_), "Kestrune Desktop"); }
  // A program's top-level window: a child of the desktop.
  Window Child(const char* name) {
    const Window desktop = Desktop();
    if (!desktop) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(peer_, desktop, &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes a;
        if (XFetchName(peer_, children[i], &title) && title) {
          if (std::string(title) == name && XGetWindowAttributes(peer_, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
          XFree(title);
        }
      }
      if (children) XFree(children);
    }
    return found;
  }
  // Its place on the desktop.
  Box Where(Window w) {
    XWindowAttributes a{};
    if (!w || !XGetWindowAttributes(peer_, w, &a)) return {};
    return {a.x, a.y, a.width, a.height};
  }
  // The desktop's children bottom to top, by name.
  std::vector<std::string> Stacking() { return display::testing::Stacking(peer_, Desktop()); }

  // The desktop window as the user sees it.
  pixels::Surface Grab() {
    const Window desktop = Desktop();
    XWindowAttributes a{};
    pixels::Surface s;
    if (!desktop || !XGetWindowAttributes(peer_, desktop, &a)) return s;
    XImage* img = XGetImage(peer_, desktop, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
    if (!img) return s;
    s = pixels::Surface(a.width, a.height);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) s.Row(y)[x] = static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
    XDestroyImage(img);
    return s;
  }
  // How many pixels of the active caption's colour a window's caption row shows.
  static int ActiveCaptionPixels(const pixels::Surface& s, int left, int right, int y) {
    int n = 0;
    for (int x = left; x < right && x < s.width; ++x) n += y < s.height && s.At(x, y) == kActiveCaption;
    return n;
  }

  // Real input: the pointer moved to a place on the desktop, the left button pressed there.
  void MoveTo(int x, int y) {
    Window child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(peer_, Desktop(), DefaultRootWindow(peer_), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(peer_, DefaultScreen(peer_), rx, ry, CurrentTime);
    XFlush(peer_);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(peer_, 1, down ? True : False, CurrentTime);
    XFlush(peer_);
  }
  void Click(int x, int y) {
    MoveTo(x, y);
    Button(true);
    Button(false);
  }

  // The benchmark's own record of where its window is.
  std::string BenchmarkSetting(const std::string& key) {
    std::ifstream in(home_ + "/kestrune/drive_c/WINDOWS/KESTRUNE.INI");
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '[') inSection = line == "[Kestrune]";
      if (inSection && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
  }

  void Save(const pixels::Surface& s, const char* what) {
    pixels::WritePng(std::string("shared_desktop_") + what + "_" + (wmName_.empty() ? "none" : wmName_) + ".png", s);
  }

  std::string wmName_;
  std::unique_ptr<display::testing::XvfbServer> server_;
  std::unique_ptr<WindowManagerProcess> wm_;
  ::Display* peer_ = nullptr;
  std::string home_;
  std::vector<std::unique_ptr<Program>> programs_;
  Program* benchmark_ = nullptr;
  Program* monitor_ = nullptr;
};

// The benchmark's main window and the monitor's small one, both at (50, 50) by default.
const Box kBenchmark{50, 50, 306, 269};
const Box kMonitor{50, 50, 112, 134};

TEST_P(SharedDesktop, BothProgramsDrawIntoOneDesktopWindow) {
  ASSERT_NO_FATAL_FAILURE(StartBoth());
  EXPECT_EQ(Where(Desktop()).w, 640);
  EXPECT_EQ(Where(Desktop()).h, 480);
  EXPECT_TRUE(WaitUntil([&] { return Where(Child("Kestrune")) == kBenchmark; })) << Where(Child("Kestrune"));
  EXPECT_TRUE(WaitUntil([&] { return Where(Child("SRM")) == kMonitor; })) << Where(Child("SRM"));
  // One picture: the monitor, started last, active and floating on top; the benchmark's frame
  // and inactive caption around it; the desktop's grey elsewhere.
  pixels::Surface shot;
  EXPECT_TRUE(WaitUntil([&] {
    shot = Grab();
    return shot.width == 640 && ActiveCaptionPixels(shot, 70, 140, 60) > 20 &&
           ActiveCaptionPixels(shot, 165, 340, 60) == 0 && shot.At(355, 200) == kBlack && shot.At(200, 318) == kBlack &&
           shot.At(161, 120) == kBlack && shot.At(500, 400) == kDesktopGrey;
  }));
  Save(shot, "both");
  EXPECT_EQ(Stacking().back(), "SRM");
}

TEST_P(SharedDesktop, AClickActivatesTheBenchmarkAndTheFloatingMonitorStaysAboveIt) {
  ASSERT_NO_FATAL_FAILURE(StartBoth());
  ASSERT_TRUE(WaitUntil([&] { return ActiveCaptionPixels(Grab(), 70, 140, 60) > 20; }));
  Click(250, 60);  // the benchmark's caption, beside the monitor
  pixels::Surface shot;
  EXPECT_TRUE(WaitUntil([&] {
    shot = Grab();
    const std::vector<std::string> order = Stacking();
    return ActiveCaptionPixels(shot, 165, 340, 60) > 20 && ActiveCaptionPixels(shot, 70, 140, 60) == 0 &&
           !order.empty() && order.back() == "SRM" && shot.At(161, 120) == kBlack;
  })) << "stacking ends with "
      << (Stacking().empty() ? "" : Stacking().back()) << " focus " <<
      [&] {
        Window f = 0;
        int r = 0;
        XGetInputFocus(peer_, &f, &r);
        return f;
      }()
      << " bench " << Child("Kestrune") << " srm " << Child("SRM") << " desk " << Desktop();
  Save(shot, "clicked");
}

TEST_P(SharedDesktop, ADragOfTheBenchmarksCaptionMovesItAndTheBenchmarkKeepsThePlace) {
  ASSERT_NO_FATAL_FAILURE(StartBoth());
  MoveTo(250, 60);
  Button(true);
  for (int step = 1; step <= 6; ++step) MoveTo(250 + 10 * step, 60 + 5 * step);
  Button(false);
  EXPECT_TRUE(WaitUntil([&] {
    return Where(Child("Kestrune")) == Box{110, 80, 306, 269};
  })) << Where(Child("Kestrune"));
  // The program saw the move: it writes its window's place as it goes.
  EXPECT_TRUE(WaitUntil([&] { return BenchmarkSetting("X Loc") == "110" && BenchmarkSetting("Y Loc") == "80"; }))
      << BenchmarkSetting("X Loc") << "," << BenchmarkSetting("Y Loc");
  EXPECT_EQ(Where(Child("SRM")), kMonitor);
}

TEST_P(SharedDesktop, TheBenchmarkMinimisesToAnIconAndComesBack) {
  benchmark_ = &Start(KESTRUNE_PATH);
  ASSERT_TRUE(WaitUntil([&] { return Where(Child("Kestrune")) == kBenchmark; })) << Log("kestrune");
  Click(kBenchmark.x + kBenchmark.w - 10, kBenchmark.y + 10);  // the minimise box
  Box icon;
  EXPECT_TRUE(WaitUntil([&] {
    icon = Where(Child("Kestrune"));
    return icon.w < 100 && icon.h < 100 && icon.y > 400;  // at the foot of the desktop
  })) << icon;
  // A double click on the icon restores it.
  Click(icon.x + icon.w / 2, icon.y + 10);
  Click(icon.x + icon.w / 2, icon.y + 10);
  EXPECT_TRUE(WaitUntil([&] { return Where(Child("Kestrune")) == kBenchmark; })) << Where(Child("Kestrune"));
}

TEST_P(SharedDesktop, TheDesktopOutlivesTheProgramThatMadeItAndGoesWithTheLast) {
  ASSERT_NO_FATAL_FAILURE(StartBoth());
  const Window desktop = Desktop();
  benchmark_->End();
  EXPECT_TRUE(WaitUntil([&] { return Child("Kestrune") == 0; }));
  EXPECT_EQ(Desktop(), desktop);
  EXPECT_NE(Child("SRM"), 0u);
  monitor_->End();
  EXPECT_TRUE(WaitUntil([&] { return Desktop() == 0; }));
}

TEST_P(SharedDesktop, ClosingTheDesktopClosesBothPrograms) {
  ASSERT_NO_FATAL_FAILURE(StartBoth());
  const Window desktop = Desktop();
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.format = 32;
  if (wmName_.empty()) {
    // What a window manager sends when its close button is pressed.
    ev.xclient.window = desktop;
    ev.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
    XSendEvent(peer_, desktop, False, NoEventMask, &ev);
  } else {
    // A pager's or task bar's request that the window manager close it.
    ev.xclient.window = desktop;
    ev.xclient.message_type = XInternAtom(peer_, "_NET_CLOSE_WINDOW", False);
    ev.xclient.data.l[1] = 2;
    XSendEvent(peer_, DefaultRootWindow(peer_), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  }
  XFlush(peer_);
  int benchmarkStatus = -1, monitorStatus = -1;
  EXPECT_TRUE(benchmark_->WaitForExit(std::chrono::seconds(30), &benchmarkStatus)) << Log("kestrune");
  EXPECT_TRUE(monitor_->WaitForExit(std::chrono::seconds(30), &monitorStatus)) << Log("kstrsrm");
  EXPECT_TRUE(WIFEXITED(benchmarkStatus) && WEXITSTATUS(benchmarkStatus) == 0) << benchmarkStatus;
  EXPECT_TRUE(WIFEXITED(monitorStatus) && WEXITSTATUS(monitorStatus) == 0) << monitorStatus;
  EXPECT_TRUE(WaitUntil([&] { return Desktop() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SharedDesktop, ::testing::Values("", "openbox"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param).empty() ? std::string("NoWindowManager") : std::string(p.param);
                         });

}  // namespace

#endif
