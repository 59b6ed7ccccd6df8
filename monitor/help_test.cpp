// The monitor's help file as the build makes it: its index and its options page open, for the
// contexts the monitor asks for, in the viewer SYSTEM.INI names (here a stand-in that records
// what it was asked).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "monitor/monitor_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MonitorHelpTest : public monitor_testing::MonitorTest {};

TEST_F(MonitorHelpTest, TheIndexAndTheOptionsContextOpenTheirPages) {
  const std::string folder = home_.windows() + "/KSTRSRM.HLP";
  fs::copy(KSTRSRM_HELP_DIR, folder, fs::copy_options::recursive);
  const std::string record = home_.dir() + "/asked.txt";
  const std::string script = home_.dir() + "/viewer.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record << "'\n";
  chmod(script.c_str(), 0755);
  WritePrivateProfileString("Layer", "HelpViewer", script.c_str(), "SYSTEM.INI");

  const struct {
    UINT command;
    DWORD context;
    const char* page;
    const char* title;
  } kContexts[] = {
      {HELP_INDEX, 0, "index.html", "<title>Kestrune SRM Help - Kestrune SRM Help</title>"},
      {HELP_CONTEXT, 2, "context-2.html", "<title>SRM Options - Kestrune SRM Help</title>"},
  };
  std::string expected;
  size_t lines = 0;
  for (const auto& c : kContexts) {
    EXPECT_EQ(WinHelp(0, "KSTRSRM.HLP", c.command, c.context), TRUE) << c.page;
    expected += folder + "/" + c.page + "\n";
    ++lines;
    std::string asked;
    for (int i = 0; i < 500; ++i) {
      asked = ReadText(record);
      if (static_cast<size_t>(std::count(asked.begin(), asked.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(asked, expected);
    EXPECT_NE(ReadText(folder + "/" + c.page).find(c.title), std::string::npos) << c.page;
  }
}

}  // namespace
