/*
 * Checks how a fresh Windows directory is laid out and how the [Layer] settings in its SYSTEM.INI
 * are read. Each test that touches files works in its own TestHome. ReadLayerConfig shows the file
 * as it is at that moment, while tests that edit the file and then look at cached values or at the
 * laid-out files call Reload first.
 */
#include "platform/kernel/layer_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/windows_dir.h"

namespace kernel {
namespace {

// -1 tells a missing file from an empty one, which the swap file test depends on.
off_t SizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(WindowsDirectory, IsLaidOutOnFirstUseUnderTheDataHome) {
  TestHome home;
  const LayerConfig& c = CurrentLayerConfig();
  EXPECT_EQ(c.windowsDirectory, home.windows());
  EXPECT_EQ(c.driveC, home.dir() + "/kestrune/drive_c");
  const char* files[] = {"SETUP.EXE",         "WINHELP.EXE",     "WINFILE.EXE",
                         "SYSTEM/WIN386.EXE", "SYSTEM/USER.EXE", "SYSTEM/GDI.EXE"};
  for (const char* f : files) {
    std::string content = Slurp(home.windows() + "/" + f);
    EXPECT_GT(content.size(), 100000u) << f;
    EXPECT_EQ(content.substr(0, 2), "MZ") << f;
  }
  struct stat st {};
  EXPECT_EQ(stat((home.windows() + "/TEMP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  char buf[32];
  // The empty default makes a missing key fail the comparison instead of passing unnoticed.
  GetPrivateProfileString("Boot", "shell", "", buf, sizeof buf, "SYSTEM.INI");
  EXPECT_STREQ(buf, "progman.exe");
  GetPrivateProfileString("Boot", "display.drv", "", buf, sizeof buf, "SYSTEM.INI");
  EXPECT_STREQ(buf, "vga.drv");
  GetPrivateProfileString("boot.description", "display.drv", "", buf, sizeof buf, "SYSTEM.INI");
  EXPECT_STREQ(buf, "VGA");
}

TEST(WindowsDirectory, StandInsAreDeterministicAndNeverRewritten) {
  // The content depends on the name: equal arguments give equal bytes, another name gives others.
  EXPECT_EQ(StandInProgram("USER.EXE", 4096), StandInProgram("USER.EXE", 4096));
  EXPECT_NE(StandInProgram("USER.EXE", 4096), StandInProgram("GDI.EXE", 4096));
  TestHome home;
  std::string setup = home.windows() + "/SETUP.EXE";
  { std::ofstream(setup, std::ios::binary) << "mine"; }
  // The temporary stream closes at the end of the statement, so the text is on disk before Reload
  // lays the directory out again. Files already there have to survive that.
  std::ofstream(home.windows() + "/SYSTEM.INI", std::ios::binary) << "[Layer]\nArenaKB=8192\n";
  home.Reload();
  EXPECT_EQ(Slurp(setup), "mine");
  EXPECT_EQ(Slurp(home.windows() + "/SYSTEM.INI"), "[Layer]\nArenaKB=8192\n");
}

TEST(LayerConfig, DefaultsWhenTheSettingsAreAsLaidOut) {
  TestHome home;
  LayerConfig c = ReadLayerConfig();
  // An untouched LayerConfig supplies the expected arena size, so a new default needs no change on
  // that line.
  LayerConfig d;
  EXPECT_EQ(c.arenaBytes, d.arenaBytes);
  EXPECT_EQ(c.windowsVersion, 0x0A03);
  EXPECT_TRUE(c.enhancedMode);
  EXPECT_TRUE(c.protectedMode);
  EXPECT_EQ(c.dosVersion, 0x0616);
  EXPECT_EQ(c.colors, 16);
  EXPECT_FALSE(c.debugWindows);
  // The processor and screen values stay unset rather than merely equal to some setting, since
  // other code decides on them later.
  EXPECT_EQ(c.cpu, CpuSetting::Host);
  // The screen's size is left to the display: 640x480, or the X screen's for host windows.
  EXPECT_FALSE(c.screenSizeSet);
  EXPECT_EQ(c.screenWidth, 640);
  EXPECT_EQ(c.screenHeight, 480);
}

TEST(LayerConfig, APipeAsSystemIniGivesTheDefaultsWithoutWaiting) {
  TestHome home;
  std::string ini = home.windows() + "/SYSTEM.INI";
  // mkfifo fails if the path exists, so the laid-out file has to go first.
  ASSERT_EQ(unlink(ini.c_str()), 0);
  ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
  // A plain blocking open of a pipe without a writer would hang here; returning at all is half of
  // the test.
  LayerConfig c = ReadLayerConfig();
  EXPECT_EQ(c.arenaBytes, LayerConfig{}.arenaBytes);
  char shell[16];
  // The default is in capitals, while the laid-out file says progman.exe, so the result shows that
  // the default was used.
  GetPrivateProfileString("boot", "shell", "PROGMAN.EXE", shell, sizeof shell, "SYSTEM.INI");
  EXPECT_STREQ(shell, "PROGMAN.EXE");
}

// `check` is a plain function pointer, so the lambdas in the table cannot capture anything.
struct SettingCase {
  const char* key;
  const char* value;
  void (*check)(const LayerConfig&);
};

TEST(LayerConfig, ReadsEachSettingAndRejectsNonsense) {
  // Usable values expect their own result and bad ones the default: ArenaKB=12 is below the
  // minimum of 1024 and gives 16 MB, and WindowsVersion=9.9 reads as 9.90, which is not a version
  // on offer.
  const SettingCase cases[] = {
      {"ArenaKB", "8192", [](const LayerConfig& c) { EXPECT_EQ(c.arenaBytes, 8192u * 1024); }},
      {"ArenaKB", "12", [](const LayerConfig& c) { EXPECT_EQ(c.arenaBytes, 16u << 20); }},
      {"SwapFileKB", "4096", [](const LayerConfig& c) { EXPECT_EQ(c.swapFileKB, 4096u); }},
      {"WindowsVersion", "3.00", [](const LayerConfig& c) { EXPECT_EQ(c.windowsVersion, 0x0003); }},
      {"WindowsVersion", "3.1", [](const LayerConfig& c) { EXPECT_EQ(c.windowsVersion, 0x0A03); }},
      {"WindowsVersion", "9.9", [](const LayerConfig& c) { EXPECT_EQ(c.windowsVersion, 0x0A03); }},
      // clang-format off
      {"Mode", "standard", [](const LayerConfig& c) { EXPECT_FALSE(c.enhancedMode); EXPECT_TRUE(c.protectedMode); }},
      {"Mode", "Real", [](const LayerConfig& c) { EXPECT_FALSE(c.enhancedMode); EXPECT_FALSE(c.protectedMode); }},
      // clang-format on
      {"DosVersion", "5.0", [](const LayerConfig& c) { EXPECT_EQ(c.dosVersion, 0x0500); }},
      {"DosVersion", "x", [](const LayerConfig& c) { EXPECT_EQ(c.dosVersion, 0x0616); }},
      {"Colors", "256", [](const LayerConfig& c) { EXPECT_EQ(c.colors, 256); }},
      {"Colors", "17", [](const LayerConfig& c) { EXPECT_EQ(c.colors, 16); }},
      // clang-format off
      {"ScreenWidth", "1024", [](const LayerConfig& c) { EXPECT_EQ(c.screenWidth, 1024); EXPECT_TRUE(c.screenSizeSet); }},
      {"CPU", "386", [](const LayerConfig& c) { EXPECT_EQ(c.cpu, CpuSetting::Cpu386); EXPECT_TRUE(c.enhancedMode); }},
      {"CPU", "286", [](const LayerConfig& c) { EXPECT_EQ(c.cpu, CpuSetting::Cpu286); EXPECT_FALSE(c.enhancedMode); }},
      // clang-format on
      {"Coprocessor", "No", [](const LayerConfig& c) { EXPECT_EQ(c.fpu, FpuSetting::Absent); }},
      {"Debug", "1", [](const LayerConfig& c) { EXPECT_TRUE(c.debugWindows); }},
  };
  // One home serves all the cases, so each has to clean up after itself.
  TestHome home;
  for (const auto& sc : cases) {
    ASSERT_TRUE(WritePrivateProfileString("Layer", sc.key, sc.value, "SYSTEM.INI"));
    // Names the failing setting, as the checks themselves only show the field.
    SCOPED_TRACE(std::string(sc.key) + "=" + sc.value);
    // Read directly, without the cache, so no reload is needed between cases.
    sc.check(ReadLayerConfig());
    // A null value removes the key. Left behind, Mode=Real would turn off enhanced mode and break
    // the later CPU=386 case.
    WritePrivateProfileString("Layer", sc.key, nullptr, "SYSTEM.INI");
  }
}

TEST(LayerConfig, SwapFileExistsAtItsConfiguredSize) {
  TestHome home;
  std::string par = home.dir() + "/kestrune/drive_c/386SPART.PAR";
  // The default size is 0, and then there is no file at all.
  EXPECT_EQ(SizeOf(par), -1);
  WritePrivateProfileString("Layer", "SwapFileKB", "2048", "SYSTEM.INI");
  home.Reload();
  EXPECT_EQ(SwapFileKB(), 2048u);
  // The setting is in KB: 2048 makes a file of 2097152 bytes.
  EXPECT_EQ(SizeOf(par), 2048 * 1024);
  WritePrivateProfileString("Layer", "SwapFileKB", "0", "SYSTEM.INI");
  home.Reload();
  // Setting the size back to 0 has to delete the file, not just empty it.
  EXPECT_EQ(SizeOf(par), -1);
}

}  // namespace
}  // namespace kernel
