/*
 * These tests run the settings code against a real profile file and compare both the global record
 * and the keys left in the section. Each test gets a fresh fixture with its own home_ and a zeroed
 * monitorSettings, then seeds the file or the record, makes one call and reads the section back.
 */
#include "monitor/monitor_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/test_profile.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"

namespace {

using kit::testing::KeyValues;

class MonitorSettingsTest : public ::testing::Test {
 protected:
  // The record is global and outlives a test, so it is cleared lest an earlier test's values hide
  // a missing read.
  void SetUp() override { monitorSettings = MonitorSettings{}; }

  // Seeds the file directly, without the code under test; it must come before the load.
  static void Put(const char* key, const char* value) {
    WritePrivateProfileString(kMonitorSettingsSection, key, value, kMonitorSettingsFile);
  }

  static KeyValues Section() { return kit::testing::SectionKeys(kMonitorSettingsSection, kMonitorSettingsFile); }

  kernel::TestHome home_;
};

TEST_F(MonitorSettingsTest, FirstStartWritesTwelveDefaultsInTableOrder) {
  LoadMonitorSettings();
  const KeyValues expected = {
      // clang-format off
      {"Alarm Enabled", "1"},        {"Start Iconic", "0"},        {"Float on Top", "1"},
      {"Resource Accounting", "1"},  {"Test Seconds", "2"},        {"Global Memory Alarm", "300"},
      {"User Heap Alarm %", "80"},   {"GDI Heap Alarm %", "80"},   {"Menu Heap Alarm %", "80"},
      {"String Heap Alarm %", "80"}, {"X Loc", "50"},              {"Y Loc", "50"},
      // clang-format on
  };
  EXPECT_EQ(Section(), expected);
  // Logfile Active is absent from the expected keys because loading reads it without writing it,
  // so its default shows only in memory.
  EXPECT_EQ(monitorSettings.logfileActive, 0);
  EXPECT_EQ(monitorSettings.alarmEnabled, 1);
  EXPECT_EQ(monitorSettings.testSeconds, 2);
  EXPECT_EQ(monitorSettings.globalMemoryAlarm, 300);
}

TEST_F(MonitorSettingsTest, StoredValuesAreUsedAsTheyAreAndLogfileActiveStaysTheUsers) {
  Put("Test Seconds", "7");             // not in the dialog's list: used as it is
  Put("Global Memory Alarm", "40000");  // above 32767: held as a negative 16-bit value
  Put("Logfile Active", "1");
  Put("Y Loc", "-20");
  LoadMonitorSettings();
  EXPECT_EQ(monitorSettings.testSeconds, 7);
  // 40000 - 65536 = -25536.
  EXPECT_EQ(monitorSettings.globalMemoryAlarm, -25536);
  EXPECT_EQ(monitorSettings.logfileActive, 1);
  EXPECT_EQ(monitorSettings.yLoc, -20);

  KeyValues keys = Section();
  auto value = [&](const std::string& key) {
    for (auto& [k, v] : keys)
      if (k == key) return v;
    // A marker tells a missing key from one with an empty value.
    return std::string("(absent)");
  };
  EXPECT_EQ(value("Test Seconds"), "7");
  EXPECT_EQ(value("Global Memory Alarm"), "-25536");
  EXPECT_EQ(value("Logfile Active"), "1");
  // Twelve keys come from the load and the thirteenth is the Logfile Active put there above.
  EXPECT_EQ(keys.size(), 13u);
}

TEST_F(MonitorSettingsTest, OptionsSaveWritesItsNineKeysOnly) {
  // The fields go in declaration order. Start Iconic, Logfile Active and the two positions are
  // nonzero, so that writing any of them would add a key to the empty section and fail the
  // comparison.
  monitorSettings = MonitorSettings{0, 1, 0, 0, 1, 30, 1200, 55, 60, 65, 70, 123, 456};
  SaveMonitorOptions();
  const KeyValues expected = {
      {"Alarm Enabled", "0"},     {"Resource Accounting", "0"},    {"Float on Top", "0"},
      {"Test Seconds", "30"},     {"Global Memory Alarm", "1200"}, {"User Heap Alarm %", "55"},
      {"GDI Heap Alarm %", "60"}, {"Menu Heap Alarm %", "65"},     {"String Heap Alarm %", "70"},
  };
  EXPECT_EQ(Section(), expected);
}

}  // namespace
