// Both programs on the shared desktop (--display=x11-desktop), as a user runs them: under a
// private Xvfb, with no window manager and with openbox, driven by real input (XTEST) and read
// back from the X server.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/pixels/png.h"

#if defined(KESTRUNE_PATH) && defined(KSTRSRM_PATH) && defined(KESTRUNE_HAVE_XTEST)

// Xlib last: its macros must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/display/x11_test_windows.h"

namespace {

constexpr uint32_t kDesktopGrey = 0xC0C0C0;
constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kBlack = 0x000000;

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) { return o << b.w << "x" << b.h << "+" << b.x << "+" << b.y; }

using display::testing::ChildProcess;

// param: the window manager to run, or "" for none.
class SharedDesktop : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    wmName_ = GetParam();
    const std::string why = display::testing::PrivateDesktop::Missing(wmName_);
    if (!why.empty()) GTEST_SKIP() << why;
    std::string err;
    ASSERT_TRUE(desktop_.Start("1024x768x24", wmName_, err)) << err;
    peer_ = desktop_.Peer();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(peer_, &event, &error, &major, &minor)) GTEST_SKIP() << "the server has no XTEST";
  }

  // A program of ours, started in the test's home as from a terminal there.
  ChildProcess& Start(const char* exe) {
    return desktop_.Run({exe, "--display=x11-desktop", "--scale=1"},
                        std::filesystem::path(exe).filename().string() + ".out");
  }
  // Starts the benchmark, then the monitor, each once its window is on the desktop.
  void StartBoth() {
    benchmark_ = &Start(KESTRUNE_PATH);
    ASSERT_TRUE(WaitUntil([&] { return Child("Kestrune") != 0; })) << Log("kestrune");
    monitor_ = &Start(KSTRSRM_PATH);
    ASSERT_TRUE(WaitUntil([&] { return Child("SRM") != 0; })) << Log("kstrsrm");
  }
  std::string Log(const char* program) { return desktop_.Log(std::string(program) + ".out"); }

  // The server and the programs are other processes.
  bool WaitUntil(const std::function<bool()>& done) { return desktop_.WaitUntil(done); }

  Window Desktop() {
    return display::testing::FindShownWindow(peer_, DefaultRootWindow(peer_), "Kestrune Desktop", "kestrune-desktop");
  }
  // A program's top-level window: a child of the desktop.
  Window Child(const char* name) {
    const Window desktop = Desktop();
    return desktop ? display::testing::FindShownWindow(peer_, desktop, name, {}, 1) : 0;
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
  pixels::Surface Grab() { return display::testing::GrabPixels(peer_, Desktop()); }
  // How many pixels of the active caption's colour a window's caption row shows.
  static int ActiveCaptionPixels(const pixels::Surface& s, int left, int right, int y) {
    int n = 0;
    for (int x = left; x < right && x < s.width; ++x) n += y < s.height && s.At(x, y) == kActiveCaption;
    return n;
  }

  // Real input at a place on the desktop.
  void Click(int x, int y) { display::testing::FakeClick(peer_, x, y, Desktop()); }

  // The benchmark's own record of where its window is.
  std::string BenchmarkSetting(const std::string& key) {
    std::ifstream in(desktop_.Home() + "/kestrune/drive_c/WINDOWS/KESTRUNE.INI");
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
  display::testing::PrivateDesktop desktop_;
  ::Display* peer_ = nullptr;
  ChildProcess* benchmark_ = nullptr;
  ChildProcess* monitor_ = nullptr;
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
  display::testing::FakeDrag(peer_, 250, 60, 310, 90, 6, Desktop());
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
  benchmark_->Stop();
  EXPECT_TRUE(WaitUntil([&] { return Child("Kestrune") == 0; }));
  EXPECT_EQ(Desktop(), desktop);
  EXPECT_NE(Child("SRM"), 0u);
  monitor_->Stop();
  EXPECT_TRUE(WaitUntil([&] { return Desktop() == 0; }));
}

TEST_P(SharedDesktop, ClosingTheDesktopClosesBothPrograms) {
  ASSERT_NO_FATAL_FAILURE(StartBoth());
  const Window desktop = Desktop();
  if (wmName_.empty()) {
    // What a window manager sends when its close button is pressed.
    display::testing::SendClientMessage(peer_, desktop, "WM_PROTOCOLS",
                                        {static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False))}, false);
  } else {
    // A pager's or task bar's request that the window manager close it.
    display::testing::SendClientMessage(peer_, desktop, "_NET_CLOSE_WINDOW", {0, 2}, true);
  }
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
