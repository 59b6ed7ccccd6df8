// kstrsrm run as a user runs it: its own process, a script for input, screenshots.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/scratch_folder.h"
#include "platform/pixels/png.h"

#ifdef KSTRSRM_PATH

namespace {

class ProgramRun : public kernel::testing::ScratchFolderTest {
 protected:
  ProgramRun() : ScratchFolderTest("kstrsrm") {}
  void SetUp() override { session_ = "srm-" + std::to_string(getpid()) + "-" + std::to_string(++runs_); }
  // The command line of one run in the test's folder and session; `tag` names its files.
  std::string Command(const std::string& tag, const std::string& script) {
    std::ofstream(dir_ + "/" + tag + ".script") << script;
    return "cd '" + dir_ + "' && XDG_RUNTIME_DIR='" + dir_ + "' XDG_DATA_HOME='" + dir_ +
           "' timeout 60 '" KSTRSRM_PATH "' --display=headless --session=" + session_ + " --script=" + tag +
           ".script --screenshot=" + tag + "-end.png 2>" + tag + ".err";
  }
  int Run(const std::string& script) { return WEXITSTATUS(std::system(Command("run", script).c_str())); }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string session_;
  static inline int runs_ = 0;
};

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kDarkGrey = 0x808080;
constexpr uint32_t kCaption = 0x000080;

// Client (x, y) of the window at (50, 50): its client area starts 1 + 20 pixels in.
uint32_t ClientPixel(const pixels::Surface& s, int32_t x, int32_t y) { return s.At(51 + x, 70 + y); }

TEST_F(ProgramRun, ShowsTheSmallWindowThenTheLargeOneInCurrentAndHistoryView) {
  // The maximise box of the small window, then the large window's Current/History button.
  ASSERT_EQ(Run("wait 400\nshot small.png\nclick 152 59\nwait 400\nshot large.png\n"
                "click 171 84\nwait 400\nshot history.png\nquit\n"),
            0)
      << Read("run.err");

  pixels::Surface small = Shot("small.png");
  EXPECT_EQ(small.At(74, 55), kCaption);
  EXPECT_EQ(ClientPixel(small, 5, 35), kRed);  // the System bar starts at x = 5
  EXPECT_EQ(small.At(163, 120), 0xC0C0C0u);    // the desktop right of the 112-pixel window
  EXPECT_NE(small.At(161, 120), 0xC0C0C0u);    // its border

  pixels::Surface large = Shot("large.png");
  EXPECT_EQ(large.At(280, 55), kCaption);             // the wider caption
  EXPECT_EQ(ClientPixel(large, 58, 75), kRed);        // the System bar of the large layout
  EXPECT_EQ(ClientPixel(large, 214, 53), kDarkGrey);  // the top of the System LED frame
  EXPECT_EQ(ClientPixel(large, 38, 36), 0xC0C0C0u);   // no graph frame

  pixels::Surface history = Shot("history.png");
  EXPECT_NE(ClientPixel(history, 58, 75), kRed);
  EXPECT_EQ(ClientPixel(history, 39, 36), kDarkGrey);   // the graph's sunken frame
  EXPECT_NE(ClientPixel(history, 214, 53), kDarkGrey);  // the LED displays are gone

  // The settings were written back: every key but "Logfile Active".
  std::string ini;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
    if (e.path().filename() == "KESTRUNE.INI") ini = Read(std::filesystem::relative(e.path(), dir_).string());
  }
  EXPECT_NE(ini.find("[KstrSRM]"), std::string::npos);
  EXPECT_NE(ini.find("Test Seconds=2"), std::string::npos);
  EXPECT_NE(ini.find("Y Loc=50"), std::string::npos);
  EXPECT_EQ(ini.find("Logfile Active"), std::string::npos);
}

TEST_F(ProgramRun, ASecondCopyIsRefusedAndTheFirstRunsOn) {
  // The second copy starts once the first one's window is up, and the first runs until the
  // second has gone (each wait of the shell gives up after two minutes).
  std::string first = Command("first", "shot up.png\nwaitfile second.gone\nshot first.png\nquit\n");
  std::string second = Command("second", "wait 300\nshot box.png\nkey Enter\nwait 100\nquit\n");
  std::string both = "cd '" + dir_ + "' || exit 99; (" + first +
                     ") & f=$!; n=0; until [ -e up.png ] || ! kill -0 $f 2>/dev/null || [ $n -ge 1200 ]; do sleep 0.1;"
                     " n=$((n+1)); done; (" +
                     second + "); s=$?; touch second.gone; wait $f; f=$?; exit $((s * 16 + f))";
  ASSERT_EQ(WEXITSTATUS(std::system(both.c_str())), 0) << Read("first.err") << Read("second.err");
  pixels::Surface box = Shot("box.png");
  // The second copy has no window of its own: what its screen shows is the message box.
  int boxPixels = 0;
  for (int32_t y = 0; y < box.height; ++y)
    for (int32_t x = 0; x < box.width; ++x) boxPixels += box.At(x, y) != 0xC0C0C0u;
  EXPECT_GT(boxPixels, 2000);
  pixels::Surface stillRunning = Shot("first.png");
  EXPECT_EQ(ClientPixel(stillRunning, 5, 35), kRed);
}

#ifdef HEAPDEMO_PATH
// Green pixels of the small window's GDI row: the bar's length, less the glyphs on it.
int GdiBarPixels(const pixels::Surface& s) {
  int n = 0;
  for (int32_t y = 41; y < 55; ++y)
    for (int32_t x = 5; x < 105; ++x) n += ClientPixel(s, x, y) == 0x00FF00u;
  return n;
}

TEST_F(ProgramRun, GdiGaugeRisesWhileAnotherProgramHoldsPens) {
  std::string monitor = Command("run", "wait 800\nshot before.png\nwait 3500\nshot during.png\nquit\n");
  // 800 pens of 40 bytes: about half of GDI's heap.
  std::string demo = "cd '" + dir_ + "' && XDG_RUNTIME_DIR='" + dir_ + "' XDG_DATA_HOME='" + dir_ +
                     "' '" HEAPDEMO_PATH "' --session=" + session_ + " 4 800 > demo.out 2>&1";
  // The monitor's status; the demo is waited for too, so nothing outlives the test.
  std::string both = "(" + monitor + ") & m=$!; sleep 1.5; (" + demo + ") & wait $m; s=$?; wait; exit $s";
  ASSERT_EQ(WEXITSTATUS(std::system(both.c_str())), 0) << Read("run.err") << Read("demo.out");
  int before = GdiBarPixels(Shot("before.png"));
  int during = GdiBarPixels(Shot("during.png"));
  EXPECT_GT(during, before + 300) << before << " " << during << " " << Read("demo.out");
}
#endif

#ifdef KESTRUNE_PATH
// Pixels of the kind colour in row k of the small window.
int BarPixels(const pixels::Surface& s, int16_t k, uint32_t colour) {
  int n = 0;
  for (int32_t y = 23 + 18 * k; y < 37 + 18 * k; ++y)
    for (int32_t x = 5; x < 105; ++x) n += ClientPixel(s, x, y) == colour;
  return n;
}

TEST_F(ProgramRun, AfterBothProgramsFirstStartsTheSettingsFileIsWhatWindowsWrites) {
  std::string bench = Command("bench", "quit\n");
  bench.replace(bench.find(KSTRSRM_PATH), std::string(KSTRSRM_PATH).size(), KESTRUNE_PATH);
  ASSERT_EQ(WEXITSTATUS(std::system(bench.c_str())), 0) << Read("bench.err");
  ASSERT_EQ(Run("quit\n"), 0) << Read("run.err");
  // Windows' profile writer puts a new section right after the last line, with no blank line.
  EXPECT_EQ(Read("kestrune/drive_c/WINDOWS/KESTRUNE.INI"),
            "[Kestrune]\r\nStart Iconic=0\r\niCOMP CPU Index=0\r\nTest All at Launch=0\r\nFloat on Top=0\r\n"
            "Wave Logo=1\r\nTotal BIOS Scan=0\r\nDates DD/MM/YY=0\r\nDisk Reset=1\r\nSmartDrive Commit=0\r\n"
            "Use Windows Clock=0\r\nForce Mono=0\r\nTest Seconds=2\r\nCPU Test Length (MS)=200\r\nX Loc=50\r\n"
            "Y Loc=50\r\n"
            "[KstrSRM]\r\nAlarm Enabled=1\r\nStart Iconic=0\r\nFloat on Top=1\r\nResource Accounting=1\r\n"
            "Test Seconds=2\r\nGlobal Memory Alarm=300\r\nUser Heap Alarm %=80\r\nGDI Heap Alarm %=80\r\n"
            "Menu Heap Alarm %=80\r\nString Heap Alarm %=80\r\nX Loc=50\r\nY Loc=50\r\n");
}

TEST_F(ProgramRun, GaugesMoveWhileTheBenchmarkRunsAndComeBackWhenItEnds) {
  // Each shot waits for the benchmark's state, not for a time, so that a loaded machine or the
  // sanitizers only make the run slower: "before" comes ahead of its start, "during" two and a
  // half seconds after its first screenshot (samples come every second), "after" as long after
  // it has gone.
  std::string monitor = Command("run",
                                "wait 600\nshot before.png\nwaitfile bench-up.png\nwait 2500\nshot during.png\n"
                                "waitfile bench.gone\nwait 2500\nshot after.png\nquit\n");
  std::filesystem::create_directories(dir_ + "/kestrune/drive_c/WINDOWS");
  std::ofstream(dir_ + "/kestrune/drive_c/WINDOWS/KESTRUNE.INI") << "[KstrSRM]\r\nTest Seconds=1\r\n";
  std::string bench = Command("bench", "shot bench-up.png\nwaitfile during.png\nquit\n");
  bench.replace(bench.find(KSTRSRM_PATH), std::string(KSTRSRM_PATH).size(), KESTRUNE_PATH);
  for (std::string* c : {&monitor, &bench}) c->replace(c->find("timeout 60"), 10, "timeout 600");
  // Whichever program ends first, the other's waits are released, so that a failure ends the
  // run; the shell's own wait gives up after two minutes. The checks below then fail.
  std::string both =
      "cd '" + dir_ + "' || exit 99; (" + monitor +
      "; s=$?; touch during.png; exit $s) & m=$!; n=0; until [ -e before.png ] || ! kill -0 $m 2>/dev/null"
      " || [ $n -ge 1200 ]; do sleep 0.1; n=$((n+1)); done; (" +
      bench + "); b=$?; touch bench-up.png bench.gone; wait $m; s=$?; exit $((s * 16 + b))";
  ASSERT_EQ(WEXITSTATUS(std::system(both.c_str())), 0) << Read("run.err") << Read("bench.err");
  pixels::Surface before = Shot("before.png"), during = Shot("during.png"), after = Shot("after.png");
  // Its windows, menus and GDI objects fill the heaps the monitor watches, and are given back.
  EXPECT_GT(BarPixels(during, 1, 0x00FF00), BarPixels(before, 1, 0x00FF00) + 50);
  EXPECT_GT(BarPixels(during, 2, 0x0000FF), BarPixels(before, 2, 0x0000FF) + 20);
  EXPECT_EQ(BarPixels(after, 1, 0x00FF00), BarPixels(before, 1, 0x00FF00));
  EXPECT_EQ(BarPixels(after, 2, 0x0000FF), BarPixels(before, 2, 0x0000FF));
}

TEST_F(ProgramRun, TheLogFollowsTheBenchmarkStartingAndEnding) {
  // Logging and accounting on, a sample a second; the benchmark runs its tests at launch.
  std::filesystem::create_directories(dir_ + "/kestrune/drive_c/WINDOWS");
  std::ofstream(dir_ + "/kestrune/drive_c/WINDOWS/KESTRUNE.INI")
      << "[KstrSRM]\r\nTest Seconds=1\r\nLogfile Active=1\r\nResource Accounting=1\r\n"
         "[Kestrune]\r\nTest All at Launch=1\r\n";
  // Each step waits for a condition rather than for a time, so that a loaded machine or the
  // sanitizers only make it slower: the benchmark starts once the monitor has logged two
  // samples; it quits when the log has reported its task and two samples have followed its
  // window's first screenshot; the monitor quits one sample after the one that reports its
  // end. Each wait gives up after two minutes; the checks below then say what was missing.
  std::string monitor = Command("run", "waitfile monitor.quit\nquit\n");
  std::string bench = Command("bench", "shot bench-up.png\nwaitfile bench.quit\nquit\n");
  bench.replace(bench.find(KSTRSRM_PATH), std::string(KSTRSRM_PATH).size(), KESTRUNE_PATH);
  for (std::string* c : {&monitor, &bench}) c->replace(c->find("timeout 60"), 10, "timeout 600");
  // Also ends when the program that should bring the condition (`pid`) has gone.
  auto until = [](const std::string& test, const char* pid = "$m") {
    return "n=0; until " + test + " || ! kill -0 " + pid +
           " 2>/dev/null || [ $n -ge 1200 ]; do sleep 0.1; n=$((n+1)); done; ";
  };
  // The entry lines of the log, and whether a task line naming the benchmark begins with `label`.
  const std::string entries =
      "entries() { awk '/^..:..:../{c++} END{print c+0}' KSTRSRM.LOG 2>/dev/null || echo 0; }; ";
  auto reported = [](const std::string& label) { return "grep -q '^" + label + ".*KESTRUNE' KSTRSRM.LOG 2>/dev/null"; };
  std::string both = "cd '" + dir_ + "' || exit 99; " + entries + "(" + monitor + ") & m=$!; " +
                     until("[ $(entries) -ge 2 ]") + "(" + bench + ") & b=$!; " + until(reported("New Tasks: "), "$b") +
                     until("[ -e bench-up.png ]", "$b") + "k=$(entries); " + until("[ $(entries) -ge $((k + 2)) ]") +
                     "touch bench.quit; wait $b; b=$?; " + until(reported("End Tasks: ")) + "k=$(entries); " +
                     until("[ $(entries) -ge $((k + 1)) ]") + "touch monitor.quit; wait $m; s=$?; exit $((s * 16 + b))";
  ASSERT_EQ(WEXITSTATUS(std::system(both.c_str())), 0) << Read("run.err") << Read("bench.err");

  const std::string log = Read("KSTRSRM.LOG");
  ASSERT_EQ(log.rfind("Kestrune SRM 3.10 Log File\r\n\r\nTime      Memory", 0), 0u) << log;
  // The GDI and User used amounts of each entry, and where the task lines stand.
  std::vector<std::pair<int, int>> used;
  size_t started = 0, ended = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("New Tasks: ", 0) == 0 && line.find("KESTRUNE") != std::string::npos) started = used.size();
    if (line.rfind("End Tasks: ", 0) == 0 && line.find("KESTRUNE") != std::string::npos) ended = used.size();
    if (line.size() < 10 || line[2] != ':' || line[5] != ':') continue;
    int figures[10];
    int n = 0;
    for (size_t at = 10; n < 10 && at < line.size();) {
      size_t end = 0;
      figures[n++] = std::stoi(line.substr(at), &end);
      at += end;
      while (at < line.size() && (line[at] == '%' || line[at] == ' ')) ++at;
    }
    ASSERT_EQ(n, 10) << line;
    used.emplace_back(figures[3], figures[5]);
  }
  ASSERT_GT(started, 0u) << log;
  ASSERT_GT(ended, started) << log;
  ASSERT_LT(ended, used.size()) << log;
  // The heaps rise while it runs (its task may be there a sample before its window) and come
  // back when it has gone.
  std::pair<int, int> most = used[0];
  for (size_t i = started - 1; i < ended; ++i) {
    most.first = std::max(most.first, used[i].first);
    most.second = std::max(most.second, used[i].second);
  }
  EXPECT_GT(most.first, used[0].first + 1000) << log;
  EXPECT_GT(most.second, used[0].second + 500) << log;
  EXPECT_EQ(used[ended - 1].first, used[0].first) << log;
  EXPECT_EQ(used[ended - 1].second, used[0].second) << log;
}
#endif

}  // namespace

#endif
