/*
 * Checks the report as a person would read it, by searching the text and JSON output for fragments
 * that must appear rather than comparing whole layouts.
 */
#include "platform/kernel/machine_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"

namespace kernel {
namespace {

TEST(MachineReport, ShowsWhatTheProgramsWillSee) {
  TestHome home;
  // Both settings must be in place before Reload, since the report is expected to show them:
  // ArenaKB 4096 comes back as "extended 4096 KB" and as extendedKb in the JSON.
  WritePrivateProfileString("Layer", "ArenaKB", "4096", "SYSTEM.INI");
  WritePrivateProfileString("Layer", "Mode", "Standard", "SYSTEM.INI");
  home.Reload();
  std::ostringstream text;
  PrintMachineReport(text, false);
  const std::string t = text.str();
  for (const char* want : {"C:  fixed", "temporary files on C:", "date at FFF5h: ", "base 640 KB, extended 4096 KB",
                           "Windows 3.10, DOS 6.22, mode Standard", "WF_STANDARD", "C:\\WINDOWS = "})
    EXPECT_NE(t.find(want), std::string::npos) << want << "\n" << t;
  std::ostringstream json;
  PrintMachineReport(json, true);
  const std::string j = json.str();
  for (const char* want :
       {"\"extendedKb\": 4096", "\"mode\": \"Standard\"", "\"name\": \"C:\"", "\"dosVersion\": \"6.22\""})
    EXPECT_NE(j.find(want), std::string::npos) << want << "\n" << j;
  EXPECT_EQ(j.front(), '{');
  // The closing brace is the last character but one, because a line end follows it.
  EXPECT_EQ(j[j.size() - 2], '}');
}

}  // namespace
}  // namespace kernel
