// For tests: the benchmark started in this process on a private session, the headless screen
// and a test clock, with helpers to click, move, read pixels and read KESTRUNE.INI.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "bench/measure/clock_seams.h"
#include "bench/measure/cpu_index.h"
#include "bench/shell/bench_app.h"
#include "bench/shell/main_window.h"
#include "bench/shell/scheduler.h"
#include "platform/display/headless.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/machine/clock.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace shell_testing {

inline machine::TestClock* runningClock = nullptr;

// Pixel (x, y) of a bitmap resource as the screen holds it.
inline uint32_t ResourcePixel(const char* name, int32_t x, int32_t y) {
  const pixels::BitmapView* b = kernel::FindBitmapResource(name);
  if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return 0xDEADBEEF;
  if (!b->rgb.empty()) return b->rgb[static_cast<size_t>(y) * b->width + x];
  return b->palette[b->indices[static_cast<size_t>(y) * b->width + x]];
}

class ShellWindowTest : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    home_ = std::make_unique<kernel::TestHome>();
    machine::SetClockForTesting(&clock_);
    SessionTest::SetUp();
    scheduler = {};
    mainState = {};
    hintMessage = HintMessageState{};
    runningClock = &clock_;
    measureClockSeams.cpuLoopRan = [](CpuLoop, int32_t count) {
      runningClock->AdvancePitTicks(static_cast<uint64_t>(count) * 2);
    };
  }
  void TearDown() override {
    app_.reset();
    user::ResetForTesting();
    SessionTest::TearDown();
    machine::SetClockForTesting(nullptr);
    measureClockSeams = MeasureClockSeams{};
    home_.reset();
  }

  void Setting(const char* key, const char* value) {
    WritePrivateProfileString("Kestrune", key, value, "KESTRUNE.INI");
  }

  void Start() {
    screen_ = user::testing::InstallHeadlessScreen(640, 480);
    app_ = std::make_unique<TBenchApp>("Kestrune", NULL_HANDLE, NULL_HANDLE, nullptr, SW_SHOWNORMAL);
    app_->InitInstance();
    ASSERT_EQ(app_->Status, 0);
    main_ = static_cast<TMainWindow*>(app_->MainWindow.get());
    hwnd_ = main_->HWindow;
    Pump();
  }

  void Pump() { user::testing::Pump(); }

  // The program's window of `slot` (mainState.windows), or null.
  template <class W>
  static W* WindowIn(int16_t slot) {
    return static_cast<W*>(mainState.windows[slot].window);
  }
  // The main window's `command` (its button, or with `fromSystemMenu` its menu item), and the
  // window of `slot` it opened.
  template <class W>
  W* OpenFromMain(UINT command, int16_t slot, BOOL fromSystemMenu = FALSE) {
    main_->Command(command, fromSystemMenu);
    Pump();
    return WindowIn<W>(slot);
  }
  // `hwnd` placed at the main window's client origin (inside its one-pixel border and 20-pixel
  // caption) plus (dx, dy), `w` x `h` with its own frame, and titled `title`.
  void ExpectBesideMainWindow(HWND hwnd, int32_t dx, int32_t dy, int32_t w, int32_t h, const char* title) const {
    SCOPED_TRACE(title);
    RECT outer, mainOuter;
    GetWindowRect(hwnd, &outer);
    GetWindowRect(hwnd_, &mainOuter);
    EXPECT_EQ(outer.left, mainOuter.left + 1 + dx);
    EXPECT_EQ(outer.top, mainOuter.top + 20 + dy);
    EXPECT_EQ(outer.right - outer.left, w);
    EXPECT_EQ(outer.bottom - outer.top, h);
    char text[32];
    GetWindowText(hwnd, text, sizeof text);
    EXPECT_STREQ(text, title);
  }
  void Idle() {
    app_->IdleAction();
    Pump();
  }
  void Advance(uint64_t ms) { clock_.Advance(ms * 1'000'000); }

  // Screen position of a window's client point.
  static POINT OnScreen(HWND hwnd, int32_t x, int32_t y) {
    POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    ClientToScreen(hwnd, &p);
    return p;
  }
  // Left-button input at a client point: queued only, or queued and handled.
  void QueueInput(HWND hwnd, display::EventType type, int32_t x, int32_t y) {
    const POINT p = OnScreen(hwnd, x, y);
    display::Event e;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    e.button = display::Button::Left;
    screen_->PostInput(e);
  }
  void Input(HWND hwnd, display::EventType type, int32_t x, int32_t y) {
    QueueInput(hwnd, type, x, y);
    Pump();
  }
  void MouseTo(HWND hwnd, int32_t x, int32_t y) { Input(hwnd, display::EventType::MouseMove, x, y); }
  void Click(HWND hwnd, int32_t x, int32_t y) {
    Input(hwnd, display::EventType::ButtonDown, x, y);
    Input(hwnd, display::EventType::ButtonUp, x, y);
  }
  // A window of another program's kind, shown at (x, y) on the screen, w x h with its border.
  TWindow* OtherWindow(int16_t x, int16_t y, int16_t w, int16_t h) {
    auto other = std::make_unique<TWindow>(nullptr, "Other");
    other->Attr = {WS_POPUP | WS_VISIBLE | WS_BORDER, x, y, w, h};
    return app_->MakeWindow(std::move(other));
  }
  // A place in a window's client area and the hint the main window's line shows with the mouse
  // there; each in turn.
  struct HintPlace {
    int32_t x, y;
    const char* hint;
  };
  void ExpectHintsAt(HWND hwnd, std::initializer_list<HintPlace> places) {
    for (const HintPlace& p : places) {
      MouseTo(hwnd, p.x, p.y);
      EXPECT_STREQ(mainState.currentHint, p.hint) << p.x << "," << p.y;
    }
  }
  // A pixel of a window's client area as the screen shows it.
  uint32_t Pixel(HWND hwnd, int32_t x, int32_t y) const {
    const POINT p = OnScreen(hwnd, x, y);
    return screen_->Screen().At(p.x, p.y);
  }
  // The pixels of a w x h area at (x, y) of `hwnd` that differ from the bitmap `name`.
  int BitmapMismatches(HWND hwnd, int32_t x, int32_t y, int32_t w, int32_t h, const char* name) const {
    int wrong = 0;
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i) wrong += Pixel(hwnd, x + i, y + j) != ResourcePixel(name, i, j);
    return wrong;
  }

  std::string IniText() const {
    std::ifstream in(home_->windows() + "/KESTRUNE.INI", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<kernel::TestHome> home_;
  machine::TestClock clock_{10'000'000'000ull};
  display::HeadlessDisplay* screen_ = nullptr;
  std::unique_ptr<TBenchApp> app_;
  TMainWindow* main_ = nullptr;
  HWND hwnd_ = 0;
};

}  // namespace shell_testing
