// The main window's five small buttons and the windows they open, in this process: a private
// session over fixture firmware, the headless screen and a test clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "bench/measure/clock_seams.h"
#include "bench/results/observation_block.h"
#include "bench/shell/bench_app.h"
#include "bench/shell/main_window.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/startup.h"
#include "bench/sysinfo/bios_scan.h"
#include "platform/display/headless.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/machine/clock.h"
#include "platform/machine/firmware.h"
#include "platform/user/user_layer.h"
#include "platform/user/test_screen.h"

namespace {

machine::TestClock* runningClock = nullptr;

HCURSOR CurrentCursor() {
  const HCURSOR cursor = SetCursor(0);
  SetCursor(cursor);
  return cursor;
}

std::string scanTrace;
HCURSOR cursorInScan = 0;

class InfoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    firmware_ = std::make_unique<machine::Firmware>();
    firmware_->romBios.fill(0xFF);
    firmware_->videoBios.fill(0xFF);
    Put(firmware_->romBios, 0x0100, "Dell System 486/33 Phoenix ROM BIOS");
    Put(firmware_->romBios, 0x4000, "Compaq");
    Put(firmware_->romBios, 0xFFF5, "07/14/94");
    Put(firmware_->videoBios, 0x0100, "Tseng Labs ET4000 SuperVGA Ver 8.00");
    machine::SetFirmwareForTesting(firmware_.get());
    home_ = std::make_unique<kernel::TestHome>();
    machine::SetClockForTesting(&clock_);
    std::memset(&currentObservation, 0, sizeof currentObservation);
    scheduler = {};
    mainState = {};
    runningClock = &clock_;
    measureClockSeams.cpuLoopRan = [](CpuLoop, int32_t count) { runningClock->AdvancePitTicks(static_cast<uint64_t>(count) * 2); };
    scanTrace.clear();
    cursorInScan = 0;
    biosScanStarted = [] {
      scanTrace += 'S';
      cursorInScan = CurrentCursor();
    };
  }
  void TearDown() override {
    app_.reset();
    user::ResetForTesting();
    session_.reset();
    machine::SetClockForTesting(nullptr);
    machine::SetFirmwareForTesting(nullptr);
    measureClockSeams = MeasureClockSeams{};
    biosScanStarted = nullptr;
    home_.reset();
  }

  static void Put(machine::FirmwareImage& image, size_t at, const char* text) {
    std::memcpy(image.data() + at, text, std::strlen(text) + 1);
  }

  // The session copies the firmware as it opens: fixtures are changed before.
  void Start() {
    options_.name = kernel::testing::UniqueName("info");
    options_.arenaBytes = 2u * 1024 * 1024;
    std::string error;
    session_ = kernel::Session::Open(options_, &error);
    ASSERT_TRUE(session_) << error;
    kernel::Session::MakeCurrent(session_.get());
    screen_ = user::testing::InstallHeadlessScreen(640, 480);
    app_ = std::make_unique<TBenchApp>("Kestrune", NULL_HANDLE, NULL_HANDLE, nullptr, SW_SHOWNORMAL);
    app_->InitInstance();
    ASSERT_EQ(app_->Status, 0);
    main_ = static_cast<TMainWindow*>(app_->MainWindow.get());
    hwnd_ = main_->HWindow;
    Pump();
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    origin_ = origin;
  }
  void Pump() { user::testing::Pump(); }
  void Input(display::EventType type, int32_t x, int32_t y) {
    display::Event e;
    e.type = type;
    e.x = origin_.x + x;
    e.y = origin_.y + y;
    e.button = display::Button::Left;
    screen_->PostInput(e);
    Pump();
  }
  void Click(int32_t x, int32_t y) {
    Input(display::EventType::ButtonDown, x, y);
    Input(display::EventType::ButtonUp, x, y);
  }

  std::unique_ptr<machine::Firmware> firmware_;
  kernel::testing::RuntimeDir runtime_;
  std::unique_ptr<kernel::TestHome> home_;
  machine::TestClock clock_;
  kernel::SessionOptions options_;
  std::unique_ptr<kernel::Session> session_;
  std::unique_ptr<TBenchApp> app_;
  display::HeadlessDisplay* screen_ = nullptr;
  TMainWindow* main_ = nullptr;
  HWND hwnd_ = 0;
  POINT origin_{0, 0};
};

// The small buttons' centres: CPU, video, disk, memory, windows.
constexpr POINT kCpuButton = {22, 50}, kVideoButton = {22, 88};

TEST_F(InfoWindows, TheBiosDateIsReadAtStartAndTheScansOnlyWhenTheirButtonIsPressed) {
  Start();
  EXPECT_STREQ(currentObservation.biosDate, "07/14/94");
  EXPECT_EQ(scanTrace, "");
  EXPECT_EQ(currentObservation.biosScanned, 0);
  const HCURSOR arrow = CurrentCursor();
  ASSERT_NE(arrow, waitCursor);

  Click(kCpuButton.x, kCpuButton.y);
  EXPECT_EQ(scanTrace, "S");
  EXPECT_EQ(cursorInScan, waitCursor);
  EXPECT_EQ(CurrentCursor(), arrow);
  EXPECT_EQ(currentObservation.biosScanned, 1);
  EXPECT_EQ(currentObservation.videoBiosScanned, 0);
  EXPECT_STREQ(currentObservation.biosMaker, "Dell");
  EXPECT_STREQ(currentObservation.biosName, "Phoenix");

  cursorInScan = 0;
  Click(kVideoButton.x, kVideoButton.y);
  EXPECT_EQ(scanTrace, "SS");
  EXPECT_EQ(cursorInScan, waitCursor);
  EXPECT_EQ(CurrentCursor(), arrow);
  EXPECT_STREQ(currentObservation.videoBiosMaker, "Tseng");
  EXPECT_STREQ(currentObservation.videoModel, "SuperVGA");
  EXPECT_STREQ(currentObservation.videoVersion, "8.00");
}

TEST_F(InfoWindows, TheScanExtentIsTheSettingOfTheMoment) {
  Put(firmware_->romBios, 0x0100, "Dell System 486/33 ROM BIOS         ");
  WritePrivateProfileString("Kestrune", "Total BIOS Scan", "1", "KESTRUNE.INI");
  Start();
  Click(kCpuButton.x, kCpuButton.y);
  Click(kCpuButton.x, kCpuButton.y);
  EXPECT_EQ(scanTrace, "S");  // once an observation
  EXPECT_STREQ(currentObservation.biosMaker, "Dell");
  EXPECT_STREQ(currentObservation.biosName, "Compaq");  // at F000h:4000h, read by the full scan only
}

}  // namespace
