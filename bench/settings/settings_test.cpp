/*
 * Checks the settings against a real KESTRUNE.INI in a temporary Windows directory. The tests
 * plant keys with Put, run a load or save function, then compare the global benchSettings and the
 * file, either as ordered key and value pairs or as raw bytes. Since benchSettings outlives a
 * test, it is zeroed before each one.
 */
#include "bench/settings/settings.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/settings/first_start_ini.h"
#include "kit/test_profile.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"

namespace {

using kit::testing::KeyValues;

// Each test gets its own Windows directory, so KESTRUNE.INI starts absent.
class SettingsTest : public ::testing::Test {
 protected:
  // Zeroes are not the defaults, so a default seen after a load must have come from that load.
  void SetUp() override { benchSettings = BenchSettings{}; }

  // Binary mode keeps the "\r\n" line ends for the byte comparison. A missing file gives an empty
  // string.
  std::string IniText() const {
    std::ifstream in(home_.windows() + "/KESTRUNE.INI", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Stores the text as given, so a test can plant a value before the load parses it.
  static void Put(const char* key, const char* value) {
    WritePrivateProfileString(kSettingsSection, key, value, kSettingsFile);
  }

  // The section's keys in file order, with their values.
  static KeyValues Section() { return kit::testing::SectionKeys(kSettingsSection, kSettingsFile); }

  kernel::TestHome home_;
};

// Compared as a sequence, so a change in the order of the writes fails the test as surely as a
// changed value.
const KeyValues kStartupCopyOfDefaults = {
    {"Start Iconic", "0"},           {"iCOMP CPU Index", "0"}, {"Test All at Launch", "0"},
    {"Float on Top", "0"},           {"Wave Logo", "1"},       {"Total BIOS Scan", "0"},
    {"Dates DD/MM/YY", "0"},         {"Disk Reset", "1"},      {"SmartDrive Commit", "0"},
    {"Use Windows Clock", "0"},      {"Force Mono", "0"},      {"Test Seconds", "2"},
    {"CPU Test Length (MS)", "200"}, {"X Loc", "50"},          {"Y Loc", "50"},
};

TEST_F(SettingsTest, FirstStartRunsOnDefaultsAndWritesTheFifteenKeys) {
  LoadBenchSettings();
  const BenchSettings& s = benchSettings;
  EXPECT_EQ(s.waveLogo, 1);
  EXPECT_EQ(s.diskReset, 1);
  EXPECT_EQ(s.longTests, 1);
  EXPECT_EQ(s.testSeconds, 2);
  EXPECT_EQ(s.cpuTestLengthMs, 200);
  EXPECT_EQ(s.windowX, 50);
  EXPECT_EQ(s.windowY, 50);
  const int16_t loops[] = {s.krsLoops, s.i2ILoops, s.i2LLoops,  s.i2FLoops, s.i2NFLoops, s.i3ILoops, s.i3SXLLoops,
                           s.i3LLoops, s.i3FLoops, s.i3NFLoops, s.i4ILoops, s.i4LLoops,  s.i4FLoops, s.i4NFLoops};
  // Listed in the same order as loops above; the index in a failure message counts from 0, so 5 is
  // i3ILoops.
  const int16_t defaults[] = {1070, 1530, 420, 130, 40, 1530, 420, 365, 130, 40, 1315, 360, 130, 32};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(loops[i], defaults[i]) << "loop count " << i;
  EXPECT_EQ(Section(), kStartupCopyOfDefaults);
  EXPECT_EQ(IniText(), std::string(kFirstStartIni));
}

TEST_F(SettingsTest, SecondStartLeavesTheFileAsTheFirstWroteIt) {
  LoadBenchSettings();
  std::string first = IniText();
  // Wiping the global makes the second load take its values from the file or the defaults, not
  // from what the first load left in memory.
  benchSettings = BenchSettings{};
  LoadBenchSettings();
  EXPECT_EQ(IniText(), first);
  EXPECT_EQ(benchSettings.waveLogo, 1);
  EXPECT_EQ(benchSettings.testSeconds, 2);
}

// The cases cover a tuned count overriding an explicit 286 count, an explicit 1530 and a missing
// key both leaving 1600 alone, and a tuned count replacing the 286 default.
TEST_F(SettingsTest, TunedI3ILoopsAlsoServesThe286) {
  struct Case {
    const char* i3;
    const char* i2;
    int16_t i3ILoops;
    int16_t i2ILoops;
  } cases[] = {{"1200", "1600", 1200, 1200},
               {"1530", "1600", 1530, 1600},
               {nullptr, "1600", 1530, 1600},
               {"1200", nullptr, 1200, 1200}};
  for (auto c : cases) {
    // A null key removes the whole section. Without this, counts planted by one case would still
    // be there in the next, and the nullptr cases would not test a missing key.
    WritePrivateProfileString(kSettingsSection, nullptr, nullptr, kSettingsFile);  // clear the section
    if (c.i3) Put("I3ILoops", c.i3);
    if (c.i2) Put("I2ILoops", c.i2);
    LoadBenchSettings();
    EXPECT_EQ(benchSettings.i3ILoops, c.i3ILoops) << (c.i3 ? c.i3 : "-");
    EXPECT_EQ(benchSettings.i2ILoops, c.i2ILoops) << (c.i2 ? c.i2 : "-");
  }
}

// Covers a key outside the start-up copy, a value above the signed 16-bit range, a negative value
// and a plain flag in one load.
TEST_F(SettingsTest, ValuesInTheFileAreUsedAndWrittenBackAsRead) {
  Put("Long Tests", "0");
  Put("Test Seconds", "40000");  // widened with a zero high word
  Put("X Loc", "-20");
  Put("Use Windows Clock", "1");
  Put("KRSLoops", "5000");
  LoadBenchSettings();
  EXPECT_EQ(benchSettings.longTests, 0);
  EXPECT_EQ(benchSettings.testSeconds, 40000);
  EXPECT_EQ(benchSettings.windowX, -20);
  EXPECT_EQ(benchSettings.useWindowsClock, 1);
  EXPECT_EQ(benchSettings.krsLoops, 5000);
  KeyValues keys = Section();
  // Fifteen start-up keys plus "Long Tests" and "KRSLoops", which the load leaves in place; the
  // other three planted keys are among the fifteen.
  ASSERT_EQ(keys.size(), 17u);
  EXPECT_EQ(keys[0], (std::pair<std::string, std::string>{"Long Tests", "0"}));
  EXPECT_EQ(keys[1], (std::pair<std::string, std::string>{"Test Seconds", "40000"}));
  // Still fifth, as planted: writing back existing keys neither moves them nor puts new ones in
  // between.
  EXPECT_EQ(keys[4], (std::pair<std::string, std::string>{"KRSLoops", "5000"}));
}

TEST_F(SettingsTest, WindowPositionIsWrittenAsTheWindowOrigin) {
  LoadBenchSettings();
  struct Case {
    int16_t x, y;
    const char* xLoc;
    const char* yLoc;
  } cases[] = {{101, 71, "100", "51"}, {1, 20, "0", "0"}, {0, 0, "-1", "-20"}, {-32768, -32768, "-32768", "-32768"}};
  // (101, 71) less the border and caption gives (100, 51). The last case would fall below the
  // 16-bit range, so both coordinates stay at -32768.
  for (auto c : cases) {
    SaveWindowPosition(c.x, c.y);
    char x[16], y[16];
    GetPrivateProfileString(kSettingsSection, "X Loc", "", x, sizeof x, kSettingsFile);
    GetPrivateProfileString(kSettingsSection, "Y Loc", "", y, sizeof y, kSettingsFile);
    EXPECT_STREQ(x, c.xLoc) << c.x;
    EXPECT_STREQ(y, c.yLoc) << c.y;
    EXPECT_EQ(benchSettings.windowX, std::stoi(c.xLoc));
    EXPECT_EQ(benchSettings.windowY, std::stoi(c.yLoc));
  }
}

// No load runs first, so the fields not set here are written as 0 and the file holds just the
// eight option keys.
TEST_F(SettingsTest, OptionsAreWrittenInTheDialogsOrder) {
  benchSettings.useWindowsClock = 1;
  benchSettings.icompCpuIndex = 1;
  benchSettings.forceMono = -1;
  // Too large for 16 bits, which shows that the number is written at its full width.
  benchSettings.testSeconds = 70000;
  benchSettings.cpuTestLengthMs = 500;
  SaveOptionSettings();
  const KeyValues expected = {{"Use Windows Clock", "1"}, {"iCOMP CPU Index", "1"},       {"Test All at Launch", "0"},
                              {"Float on Top", "0"},      {"Force Mono", "-1"},           {"Total BIOS Scan", "0"},
                              {"Test Seconds", "70000"},  {"CPU Test Length (MS)", "500"}};
  EXPECT_EQ(Section(), expected);
}

}  // namespace
