#include "bench/sysinfo/system_facts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bench/measure/measurement_set.h"
#include "bench/results/observation_block.h"
#include "platform/display/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/machine/firmware.h"
#include "platform/machine/machine_config.h"
#include "platform/toolhelp/toolhelp.h"
#include "platform/user/user_layer.h"

namespace {

// A private session over a fresh Windows directory; the facts are written into a cleared
// observation block. Layer settings go into SYSTEM.INI before the session opens.
class SystemFacts : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    std::memset(&currentObservation, 0, sizeof currentObservation);
    gdi::SetDisplayMode(640, 480, 16);
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
  }
  void TearDown() override {
    user::ResetForTesting();
    session_.reset();
    machine::SetFirmwareForTesting(nullptr);
    machine::ReloadConfig();
  }

  void Layer(const char* key, const char* value) {
    WritePrivateProfileString("Layer", key, value, "SYSTEM.INI");
    home_.Reload();
  }

  void Open() { SessionTest::Open(0x0A03); }

  kernel::TestHome home_;
};

TEST_F(SystemFacts, ConfigurationFactsFromTheSessionAndSystemIni) {
  Open();
  GatherConfigurationFacts();
  const StatRecord& f = currentObservation;
  EXPECT_EQ(f.debugWindows, 0);
  EXPECT_EQ(f.dosMajor, 6);
  EXPECT_EQ(f.dosMinor, 22);
  EXPECT_STREQ(f.windowsDirectory, "C:\\WINDOWS");
  EXPECT_STREQ(f.kernelName, "\\KRNL386");  // from C:\WINDOWS\SYSTEM\KRNL386.EXE
  EXPECT_STREQ(f.shellName, "progman");
  EXPECT_STREQ(f.displayDriver, "VGA");
  EXPECT_STREQ(f.displayName, "VGA");
  EXPECT_EQ(f.screenWidth, 640);
  EXPECT_EQ(f.screenHeight, 480);
  EXPECT_EQ(f.screenColors, 16);  // no palette: the number of colours
  EXPECT_EQ(f.driverVersion, 0x030A);
  EXPECT_STREQ(f.driveNames[0], "C:");  // the drive table was refreshed
  EXPECT_STREQ(f.tempDrive, "C:");
}

TEST_F(SystemFacts, MissingOrShortSystemIniValues) {
  WritePrivateProfileString("boot", "display.drv", nullptr, "SYSTEM.INI");
  WritePrivateProfileString("boot.description", "display.drv", nullptr, "SYSTEM.INI");
  WritePrivateProfileString("boot", "shell", "sh", "SYSTEM.INI");
  Open();
  gdi::SetDisplayMode(800, 600, 256);
  GatherConfigurationFacts();
  const StatRecord& f = currentObservation;
  EXPECT_STREQ(f.displayDriver, "UNK");
  EXPECT_STREQ(f.displayName, "Unknown");
  EXPECT_STREQ(f.shellName, "sh");  // no extension to remove
  EXPECT_EQ(f.screenWidth, 800);
  EXPECT_EQ(f.screenColors, 256);  // the palette size comes first
}

TEST_F(SystemFacts, LongSystemIniValuesStayInsideTheirFields) {
  WritePrivateProfileString("boot", "shell", "averyveryverylongshell.exe", "SYSTEM.INI");
  WritePrivateProfileString("boot.description", "display.drv",
                            "A description far longer than the thirty-one characters kept", "SYSTEM.INI");
  Open();
  GatherConfigurationFacts();
  const StatRecord& f = currentObservation;
  EXPECT_STREQ(f.shellName, "averyver");  // 12 characters read, the last 4 removed
  EXPECT_EQ(std::strlen(f.displayName), 31u);
}

TEST_F(SystemFacts, ScreenAndDebugFlagAsUserReportsThem) {
  for (const char* debug : {"1", "0"}) {
    Layer("Debug", debug);
    Open();
    GatherConfigurationFacts();
    EXPECT_EQ(currentObservation.debugWindows, debug[0] - '0');
    EXPECT_EQ(currentObservation.screenWidth, 640);
    EXPECT_EQ(currentObservation.screenHeight, 480);
    EXPECT_EQ(currentObservation.screenColors, 16);
  }
}

TEST_F(SystemFacts, BiosDateFromTheRomAtFFF5) {
  static machine::Firmware firmware{};
  std::memcpy(firmware.romBios.data() + 0xFFF5, "07/14/94", 8);
  firmware.romBios[0xFFFD] = 0xFC;
  machine::SetFirmwareForTesting(&firmware);
  Open();
  ReadBiosDate();
  EXPECT_STREQ(currentObservation.biosDate, "07/14/94");
}

TEST_F(SystemFacts, EnhancedModeAddsTheSwapFileToTheMemoryInUse) {
  Layer("CPU", "486");
  Layer("Coprocessor", "Yes");
  options_.swapFileKB = 8192;  // 2048 pages of 4096 bytes
  Open();
  GatherMachineFacts();
  const StatRecord& f = currentObservation;
  const machine::MachineConfig& c = machine::CurrentConfig();
  EXPECT_EQ(f.baseMemoryKb, c.baseMemoryKB);
  EXPECT_EQ(f.extendedMemoryKb, c.extendedMemoryKB);
  EXPECT_EQ(f.memorySizeIndex, ComputeMemorySizeIndex(f.baseMemoryKb + f.extendedMemoryKb));
  EXPECT_STREQ(f.windowsModeName, "Enhanced");
  EXPECT_EQ(f.swapFileKb, 8192);
  EXPECT_EQ(f.windowsVersion, 0x0A03);
  EXPECT_EQ(f.cpuClass, 4);
  EXPECT_EQ(f.hasFpu, 1);
  EXPECT_GT(f.cpuMhz, 0);
  int32_t expected = f.baseMemoryKb + f.extendedMemoryKb + 8192 - static_cast<int32_t>(GetFreeSpace(0) / 1024) - 738;
  EXPECT_EQ(f.memoryInUseKb, expected > 0 ? expected : 0);
}

TEST_F(SystemFacts, StandardModeTakesTheSwapFileOnC) {
  Layer("Mode", "Standard");
  Layer("CPU", "286");
  Layer("Coprocessor", "No");
  {
    std::ofstream swap(home_.dir() + "/kestrune/drive_c/386SPART.PAR", std::ios::binary);
    swap << std::string(5 * 1024 + 100, 'x');
  }
  Open();
  GatherMachineFacts();
  const StatRecord& f = currentObservation;
  EXPECT_STREQ(f.windowsModeName, "Standard");
  EXPECT_EQ(f.swapFileKb, 5);
  EXPECT_EQ(f.cpuClass, 2);
  EXPECT_EQ(f.hasFpu, 0);
  int32_t expected = f.baseMemoryKb + f.extendedMemoryKb - static_cast<int32_t>(GetFreeSpace(0) / 1024) - 738;
  EXPECT_EQ(f.memoryInUseKb, expected > 0 ? expected : 0);  // the swap file not counted
}

TEST_F(SystemFacts, ModeNamesAndProcessorClasses) {
  struct Case {
    const char* mode;
    const char* cpu;
    const char* modeName;
    int16_t cpuClass;
  } cases[] = {
      {"Real", "8086", "Real", 0},        {"Real", "186", "Real", 1},          {"Standard", "386", "Standard", 3},
      {"Enhanced", "386", "Enhanced", 3}, {"Enhanced", "None", "Enhanced", 5},
  };
  for (const Case& c : cases) {
    Layer("Mode", c.mode);
    Layer("CPU", c.cpu);
    std::memset(&currentObservation, 0, sizeof currentObservation);
    GatherMachineFacts();
    EXPECT_STREQ(currentObservation.windowsModeName, c.modeName) << c.mode;
    EXPECT_EQ(currentObservation.cpuClass, c.cpuClass) << c.cpu;
    EXPECT_GE(currentObservation.cpuMhz, 0);
  }
}

TEST_F(SystemFacts, NegativeCmosMemoryWordsAreReplaced) {
  machine::MachineConfig c = machine::CurrentConfig();
  c.baseMemoryKB = 0x8000;
  c.extendedMemoryKB = 0x9000;
  machine::SetConfigForTesting(c);
  machine::ResetMachineForTesting();
  Open();
  GatherMachineFacts();
  EXPECT_EQ(currentObservation.baseMemoryKb, 0x8000);  // the BIOS's count of interrupt 12h
  EXPECT_EQ(currentObservation.extendedMemoryKb, 4096);
}

}  // namespace
