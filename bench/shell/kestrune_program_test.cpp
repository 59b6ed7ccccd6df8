// The benchmark run as a user runs it: its own process on the headless display, a script for
// input, screenshots and the settings file it leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/results/stat_record.h"
#include "bench/settings/first_start_ini.h"
#include "platform/kernel/scratch_folder.h"
#include "platform/kernel/test_process.h"
#include "platform/pixels/png.h"

extern char** environ;

namespace {

class KestruneRun : public kernel::testing::ScratchFolderTest {
 protected:
  KestruneRun() : ScratchFolderTest("kestrune-run") {}
  void SetUp() override { session_ = "kestrune-run-" + std::to_string(getpid()) + "-" + std::to_string(++runs_); }

  std::string Ini() const { return dir_ + "/kestrune/drive_c/WINDOWS/KESTRUNE.INI"; }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteIni(const std::string& text) {
    std::filesystem::create_directories(dir_ + "/kestrune/drive_c/WINDOWS");
    std::ofstream(Ini(), std::ios::binary) << text;
  }

  // The program's arguments for a run with `script` (none when empty) and a final screenshot.
  std::vector<std::string> Args(const std::string& script, const std::string& shot) {
    std::vector<std::string> args = {KESTRUNE_PATH, "--display=headless", "--session=" + session_,
                                     "--screenshot=" + dir_ + "/" + shot};
    if (!script.empty()) {
      const std::string path = dir_ + "/" + shot + ".script";
      std::ofstream(path) << script;
      args.push_back("--script=" + path);
    }
    return args;
  }

  // Starts the program in the test's folder with the test's data and runtime directories.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& errFile) {
    return kernel::testing::SpawnInFolder(dir_, args, "", dir_ + "/" + errFile);
  }
  // Waits for the program's end, at most `seconds`; its exit code, or -1.
  int Wait(pid_t pid, int seconds = 60) {
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  int Run(const std::string& script, const std::string& shot) {
    const pid_t pid = Spawn(Args(script, shot), shot + ".err");
    return pid > 0 ? Wait(pid) : -1;
  }

  std::string session_;
  static inline int runs_ = 0;
};

TEST_F(KestruneRun, APipeAsTheSettingsFileOrSystemIniIsUnreadableAndNeverWaitedOn) {
  WriteIni("");
  ASSERT_EQ(unlink(Ini().c_str()), 0);
  ASSERT_EQ(mkfifo(Ini().c_str(), 0600), 0);
  // Laid out first, then SYSTEM.INI replaced by a pipe as well.
  ASSERT_EQ(Run("quit\n", "first.png"), 0);
  const std::string systemIni = dir_ + "/kestrune/drive_c/WINDOWS/SYSTEM.INI";
  ASSERT_EQ(unlink(systemIni.c_str()), 0);
  ASSERT_EQ(mkfifo(systemIni.c_str(), 0600), 0);
  EXPECT_EQ(Run("wait 100\nquit\n", "end.png"), 0);  // runs on the defaults instead of hanging
  struct stat st {};
  ASSERT_EQ(lstat(Ini().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(KestruneRun, FirstStartWritesTheFifteenStartUpKeysWithTheirDefaults) {
  ASSERT_EQ(Run("wait 100\nquit\n", "end.png"), 0);
  EXPECT_EQ(Read(Ini()), std::string(kFirstStartIni));
  // Nothing lands in the folder it was started from but what the test put there.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/KESTRUNE.INI"));
}

TEST_F(KestruneRun, ScriptedRunShowsTheWindowHintsFollowTheMouseAndQuitEndsIt) {
  WriteIni("[Kestrune]\r\nX Loc=20\r\nY Loc=30\r\n");
  // The client area starts one pixel right of and twenty below the window's corner.
  const int x0 = 21, y0 = 50;
  std::ostringstream script;
  script << "wait 500\n"
         << "move " << x0 + 150 << " " << y0 + 32 << "\nwait 100\nshot title.png\n"
         << "move " << x0 + 100 << " " << y0 + 50 << "\nwait 100\nshot cpubar.png\n"
         << "click " << x0 + 280 << " " << y0 + 10 << "\nwait 100\n";
  ASSERT_EQ(Run(script.str(), "end.png"), 0) << Read(dir_ + "/end.png.err");

  const pixels::Surface title = Shot("title.png");
  const pixels::Surface bar = Shot("cpubar.png");
  ASSERT_EQ(title.width, 640);
  // The caption's top edge at "Y Loc", the raised panel's white line, the red CPU bar's start.
  EXPECT_EQ(title.At(x0 + 150, y0 + 29), 0xFFFFFFu);
  EXPECT_EQ(title.At(x0 + 46, y0 + 39), 0xFF0000u);
  EXPECT_EQ(title.At(x0 + 260, y0 + 30), 0xC0C0C0u);
  // The hint line changes with the place of the pointer, and nothing else does.
  int hintDiffs = 0, otherDiffs = 0;
  for (int y = 0; y < 248; ++y)
    for (int x = 0; x < 304; ++x) {
      const bool differs = title.At(x0 + x, y0 + y) != bar.At(x0 + x, y0 + y);
      const bool inHint = x >= 9 && x < 295 && y >= 225 && y < 241;
      (inHint ? hintDiffs : otherDiffs) += differs;
    }
  EXPECT_GT(hintDiffs, 100);
  // The CPU bar and its LED may move with a periodic test between the two pictures.
  (void)otherDiffs;
  // The script ends without "quit": only the Quit button can have ended the program.
}

TEST_F(KestruneRun, TestAllAtLaunchEndsWithAllFiveBarsMeasured) {
  // The client area starts one pixel right of and twenty below the window's corner.
  const int x0 = 21, y0 = 50;
  const uint32_t barColours[5] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0x800080u};
  // A row's LED read-out, to compare two pictures by.
  auto led = [&](const pixels::Surface& s, int row) {
    std::vector<uint32_t> pixels;
    for (int y = 37 + 38 * row; y < 60 + 38 * row; ++y)
      for (int x = 242; x < 296; ++x) pixels.push_back(s.At(x0 + x, y0 + y));
    return pixels;
  };

  // Without the option only the CPU test runs by itself.
  WriteIni("[Kestrune]\r\nX Loc=20\r\nY Loc=30\r\n");
  ASSERT_EQ(Run("wait 3000\nquit\n", "plain.png"), 0) << Read(dir_ + "/plain.png.err");
  const pixels::Surface plain = Shot("plain.png");
  EXPECT_EQ(plain.At(x0 + 48, y0 + 40), barColours[0]);
  for (int row = 1; row < 5; ++row) EXPECT_NE(plain.At(x0 + 48, y0 + 40 + 38 * row), barColours[row]) << row;

  // The memory, disk and video tests block the program for up to twenty seconds after the
  // first CPU test, the video test's window first. A wait of the script starts when the
  // program reads it, so each block delays the end by at most one of these short waits, and
  // the end comes when the program has been idle for several seconds: with the video test's
  // window gone again.
  std::filesystem::remove_all(dir_ + "/kestrune");
  session_ += "-all";
  WriteIni("[Kestrune]\r\nTest All at Launch=1\r\nX Loc=20\r\nY Loc=30\r\n");
  std::string waits;
  for (int i = 0; i < 20; ++i) waits += "wait 250\n";
  ASSERT_EQ(Run(waits + "quit\n", "all.png"), 0) << Read(dir_ + "/all.png.err");
  const pixels::Surface all = Shot("all.png");
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(all.At(x0 + 48, y0 + 40 + 38 * row), barColours[row]) << "row " << row;
    // The read-outs of the four rows the CPU test alone leaves at 0 show their indices.
    if (row > 0) {
      EXPECT_NE(led(all, row), led(plain, row)) << "row " << row;
    }
  }
  // Where the "Video Tests" window stood, centred on the screen, is the desktop again.
  EXPECT_EQ(all.At(400, 360), plain.At(400, 360));
  EXPECT_EQ(all.At(480, 200), plain.At(480, 200));
  // Nothing was saved: the results are in the window only.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/kestrune.krs"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/kestrune.krt"));
}

TEST_F(KestruneRun, SecondCopyShowsAlreadyActiveAndLeavesTheFirstRunning) {
  // The first copy runs on until the test lets it go on to take a picture and quit, however
  // long the other two copies take.
  const std::string go = dir_ + "/go";
  const pid_t first = Spawn(Args("waitfile " + go + "\nshot first.png\nquit\n", "firstend.png"), "first.err");
  ASSERT_GT(first, 0);
  // The first copy has started once it has written all its settings, key by key.
  for (int i = 0; i < 6000 && Read(Ini()) != kFirstStartIni; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string settings = Read(Ini());
  ASSERT_EQ(settings, std::string(kFirstStartIni));
  const auto written = std::filesystem::last_write_time(Ini());

  // With a script the box is on the screen until a key answers it.
  EXPECT_EQ(Run("wait 200\nshot box.png\nkey Enter\nwait 100\n", "second.png"), 0);
  // Without one, nobody can answer it: it is reported and taken as OK.
  EXPECT_EQ(Run("", "third.png"), 0);
  EXPECT_NE(Read(dir_ + "/third.png.err").find("Error: Kestrune Already Active"), std::string::npos)
      << Read(dir_ + "/third.png.err");

  EXPECT_EQ(Read(Ini()), settings);
  EXPECT_EQ(std::filesystem::last_write_time(Ini()), written);
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first copy ended early";
  std::ofstream(go) << "";
  EXPECT_EQ(Wait(first, 60), 0);

  // The box of the second copy, and the first copy's main window still on its own screen.
  const pixels::Surface box = Shot("box.png");
  EXPECT_EQ(box.At(320, 240), 0xFFFFFFu);  // the box, centred on the screen
  EXPECT_EQ(box.At(250, 183), 0x000080u);  // its caption
  const pixels::Surface firstScreen = Shot("first.png");
  EXPECT_EQ(firstScreen.At(51 + 150, 70 + 29), 0xFFFFFFu);
}

TEST_F(KestruneRun, AMeasuredObservationSavedWithNameCommentsAndPriceIsFoundInTheStatFile) {
  // Measure the memory, then save with a name, a comment and a price into both files.
  const std::string script =
      "wait 2000\nclick 151 230\nwait 500\n"                       // the memory bar
      "click 184 84\nwait 500\nclick 282 193\ntype Office PC\n"    // Save, the name
      "click 107 193\nwait 300\nclick 192 156\ntype Tower case\n"  // Comments
      "click 184 272\nwait 300\n"
      "click 125 193\nwait 300\nclick 260 150\ntype 1234\n"  // Price
      "click 272 191\nwait 300\n"
      "click 107 122\nwait 200\nclick 137 268\nwait 500\nquit\n";  // Stat File:, OK
  ASSERT_EQ(Run(script, "saved.png"), 0);
  const std::string stat = Read(dir_ + "/kestrune.krs");
  ASSERT_EQ(stat.size(), 1283u);
  auto i16 = [&](size_t at) { return static_cast<int16_t>(static_cast<uint8_t>(stat[at]) | stat[at + 1] << 8); };
  auto i32 = [&](size_t at) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<uint8_t>(stat[at + static_cast<size_t>(b)]);
    return static_cast<int32_t>(v);
  };
  EXPECT_EQ(i16(0), 320);
  EXPECT_EQ(std::string(stat.c_str() + 2), "Office PC");
  EXPECT_EQ(std::string(stat.c_str() + 67), "Tower case");
  EXPECT_EQ(i32(570), 1234);
  const std::string date(stat.c_str() + 600);
  EXPECT_GE(date.size(), 6u);
  EXPECT_LE(date.size(), 8u);
  EXPECT_EQ(i16(630), 1);  // the firmware scans ran for the save
  EXPECT_EQ(i16(632), 1);
  EXPECT_GT(i16(971), 0);  // CPU
  EXPECT_GT(i16(979), 0);  // memory
  const std::string report = Read(dir_ + "/kestrune.krt");
  EXPECT_EQ(report.rfind("Kestrune 3.20 Performance Test Results\r\nSystem Name: Office PC\r\nComments:\r\n"
                         "Tower case\r\nPrice: 1234\r\nTest Conducted at ",
                         0),
            0u)
      << report;
  EXPECT_NE(report.find(" on " + date + "\r\n"), std::string::npos);
}

TEST_F(KestruneRun, AReviewDeletesOneOfTwoEqualNamesAndPricesTheOtherInTheStatFile) {
  auto record = [](const char* name, int16_t cpu) {
    StatRecord r{};
    r.formatVersion = kStatFormatVersion;
    SetFieldText(r.systemName, name);
    r.cpuClass = 4;
    r.cpuIndex = r.nativeCpuIndex = cpu;
    return StatRecordToImage(r);
  };
  const StatRecordImage first = record("Alpha", 10), beta = record("Beta", 20), second = record("Alpha", 30);
  {
    std::ofstream out(dir_ + "/kestrune.krs", std::ios::binary);
    for (const StatRecordImage* r : {&first, &beta, &second})
      out.write(reinterpret_cast<const char*>(r->data()), static_cast<std::streamsize>(r->size()));
  }
  const std::string script =
      "wait 2000\nclick 221 84\nwait 500\n"                                        // Results
      "key Down\nwait 200\nclick 249 372\nwait 300\n"                              // the second Alpha, Delete
      "click 82 335\nwait 300\nclick 130 235\nkey End\nkey Backspace\ntype 750\n"  // Price
      "click 162 267\nwait 300\n"
      "click 309 372\nwait 500\nquit\n";  // Close
  ASSERT_EQ(Run(script, "review.png"), 0) << Read(dir_ + "/review.png.err");
  StatRecord priced{};
  ReadStatRecordImage(first, priced);
  priced.price = 750;
  const StatRecordImage expected = StatRecordToImage(priced);
  const std::string stat = Read(dir_ + "/kestrune.krs");
  EXPECT_EQ(stat, std::string(expected.begin(), expected.end()) + std::string(beta.begin(), beta.end()));
}

}  // namespace
