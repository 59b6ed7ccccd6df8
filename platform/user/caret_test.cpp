// The caret as programs see it: inverted over its window on the screen, blinking on the test
// clock, counted hiding, gone with its window, and the edit field's caret that follows typing
// and the focus. And a program without a shown caret never wakes for one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/script.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/machine/clock.h"
#include "platform/user/control_fixture.h"
#include "platform/user/window_manager.h"

namespace {

using user::testing::ScreenPixel;

constexpr uint32_t kWhitePx = 0xFFFFFF, kBlackPx = 0x000000;

// The colour the test window paints itself, and a check run while it paints.
COLORREF g_fill = RGB(255, 255, 255);
std::function<void()> g_duringPaint;

LRESULT FilledProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH b = CreateSolidBrush(g_fill);
    FillRect(dc, &ps.rcPaint, b);
    DeleteObject(b);
    if (g_duringPaint) g_duringPaint();
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The screen from (x0, y0) to (x1, y1): '#' black, '.' white, 'c' cyan, 'r' red, '?' other.
std::vector<std::string> Art(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  std::vector<std::string> rows;
  for (int32_t y = y0; y < y1; ++y) {
    std::string row;
    for (int32_t x = x0; x < x1; ++x) {
      uint32_t p = ScreenPixel(x, y) & 0xFFFFFF;
      row += p == kBlackPx ? '#' : p == kWhitePx ? '.' : p == 0x00FFFF ? 'c' : p == 0xFF0000 ? 'r' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Under the test clock: the waits move it instead of sleeping.
class CaretTest : public user_test::ControlTest {
 protected:
  void SetUp() override {
    machine::SetClockForTesting(&clock_);
    ControlTest::SetUp();
    g_fill = RGB(255, 255, 255);
    g_duringPaint = nullptr;
    ASSERT_NE(user::testing::RegisterTestClass("Filled", FilledProc), 0);
    // Client area at screen (20, 30), in the parent popup at (0, 0).
    w_ = CreateWindow("Filled", "", WS_CHILD | WS_VISIBLE, 20, 30, 60, 40, parent_, 0, 0, nullptr);
    Pump();
  }
  void TearDown() override {
    g_duringPaint = nullptr;
    ControlTest::TearDown();
    machine::SetClockForTesting(nullptr);
  }
  static void Wait(int32_t ms) { user::WaitForInput(ms); }
  // The caret of the window's tests: 2 x 3 at client (5, 4), so screen (25..27, 34..37).
  void MakeCaret(HBITMAP shape = 0) {
    CreateCaret(w_, shape, 2, 3);
    SetCaretPos(5, 4);
    ShowCaret(w_);
    user::FlushScreen();
  }
  static std::vector<std::string> Around() { return Art(24, 33, 28, 38); }

  machine::TestClock clock_{5'000'000'000ull};
  HWND w_ = 0;
};

const std::vector<std::string> kOn = {"....", ".##.", ".##.", ".##.", "...."};
const std::vector<std::string> kOff = {"....", "....", "....", "....", "...."};

TEST_F(CaretTest, BlinksAtTheBlinkTimeFromWhenItShowed) {
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  CreateCaret(w_, 0, 2, 3);
  SetCaretPos(5, 4);
  user::FlushScreen();
  EXPECT_EQ(Around(), kOff);  // made hidden
  ShowCaret(w_);
  user::FlushScreen();
  EXPECT_EQ(Around(), kOn);
  const std::vector<std::pair<int32_t, const std::vector<std::string>*>> steps = {
      {529, &kOn}, {1, &kOff}, {529, &kOff}, {1, &kOn}, {530, &kOff}, {530, &kOn}};
  for (const auto& [ms, want] : steps) {
    Wait(ms);
    EXPECT_EQ(Around(), *want) << "after " << ms;
  }
  // A move shows it at once and for a whole blink time.
  Wait(530);
  ASSERT_EQ(Around(), kOff);
  SetCaretPos(6, 4);
  user::FlushScreen();
  EXPECT_EQ(Around(), (std::vector<std::string>{"....", "..##", "..##", "..##", "...."}));
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 4);
  Wait(529);
  EXPECT_EQ(Around()[1], "..##");
  Wait(1);
  EXPECT_EQ(Around()[1], "....");
  // A new blink time starts afresh from now.
  SetCaretBlinkTime(200);
  EXPECT_EQ(GetCaretBlinkTime(), 200u);
  Wait(199);
  EXPECT_EQ(Around()[1], "....");
  Wait(1);
  EXPECT_EQ(Around()[1], "..##");
}

// In a Windows directory of its own, whose WIN.INI the test writes.
class CaretWinIni : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    home_ = std::make_unique<kernel::TestHome>();
    SessionTest::SetUp();
    user::testing::InstallHeadlessScreen();
  }
  void TearDown() override {
    user::ResetForTesting();
    SessionTest::TearDown();
    home_.reset();
  }
  std::unique_ptr<kernel::TestHome> home_;
};

TEST_F(CaretWinIni, TheBlinkTimeComesFromWinIni) {
  EXPECT_EQ(GetCaretBlinkTime(), 530u);  // no WIN.INI
  ASSERT_TRUE(WritePrivateProfileString("windows", "CursorBlinkRate", "250", "WIN.INI"));
  user::ResetForTesting();  // as a program started now
  EXPECT_EQ(GetCaretBlinkTime(), 250u);
}

// The window paints under the caret, in WM_PAINT and through GetDC: what shows is always its
// new pixels with the caret inverted over them once, and nothing of it once it is off.
TEST_F(CaretTest, PaintingUnderItLeavesNoStaleCaret) {
  MakeCaret();
  bool shownWhilePainting = true;
  g_duringPaint = [&] {
    user::FlushScreen();
    shownWhilePainting = ScreenPixel(25, 34) == kBlackPx;
  };
  g_fill = RGB(255, 0, 0);
  InvalidateRect(w_, nullptr, TRUE);
  Pump();
  EXPECT_FALSE(shownWhilePainting);  // BeginPaint hid it
  g_duringPaint = nullptr;
  EXPECT_EQ(Art(24, 33, 28, 38), (std::vector<std::string>{"rrrr", "rccr", "rccr", "rccr", "rrrr"}));
  Wait(530);
  EXPECT_EQ(Art(24, 33, 28, 38), (std::vector<std::string>{"rrrr", "rrrr", "rrrr", "rrrr", "rrrr"}));
  // Drawn through GetDC while it shows: the caret stays one inversion over the new pixels.
  Wait(530);
  HDC dc = GetDC(w_);
  RECT all{0, 0, 60, 40};
  FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
  ReleaseDC(w_, dc);
  user::FlushScreen();
  EXPECT_EQ(Around(), kOn);
  Wait(530);
  EXPECT_EQ(Around(), kOff);
}

TEST_F(CaretTest, HidingIsCountedAndOnlyItsOwnerHidesIt) {
  HWND other = CreateWindow("Filled", "", WS_CHILD | WS_VISIBLE, 100, 30, 20, 20, parent_, 0, 0, nullptr);
  MakeCaret();
  struct Step {
    const char* what;
    std::function<void()> call;
    bool shown;
  };
  const std::vector<Step> steps = {
      {"hide", [&] { HideCaret(w_); }, false},
      {"hide again", [&] { HideCaret(w_); }, false},
      {"one show of two hides", [&] { ShowCaret(w_); }, false},
      {"the second show", [&] { ShowCaret(w_); }, true},
      {"a show too many", [&] { ShowCaret(w_); }, true},
      {"so one hide hides it", [&] { HideCaret(w_); }, false},
      {"another window cannot show it", [&] { ShowCaret(other); }, false},
      {"0 means whichever window owns it", [&] { ShowCaret(0); }, true},
      {"another window cannot hide it", [&] { HideCaret(other); }, true},
      {"0 hides it too", [&] { HideCaret(0); }, false},
  };
  for (const Step& s : steps) {
    s.call();
    user::FlushScreen();
    EXPECT_EQ(Around(), s.shown ? kOn : kOff) << s.what;
  }
}

TEST_F(CaretTest, GoesWithItsWindowAndAnotherCaretReplacesIt) {
  HWND other = CreateWindow("Filled", "", WS_CHILD | WS_VISIBLE, 100, 30, 20, 20, parent_, 0, 0, nullptr);
  MakeCaret();
  ShowWindow(w_, SW_HIDE);
  Pump();
  EXPECT_EQ(ScreenPixel(25, 34) & 0xFFFFFF, 0xC0C0C0u);  // the parent's grey, not inverted
  ShowWindow(w_, SW_SHOW);
  Pump();
  EXPECT_EQ(Around(), kOn);
  // A caret made for another window takes the place of this one.
  CreateCaret(other, 0, 0, 0);  // a window border's width and height: one pixel
  SetCaretPos(1, 1);
  ShowCaret(other);
  user::FlushScreen();
  EXPECT_EQ(Around(), kOff);
  EXPECT_EQ(Art(100, 30, 103, 33), (std::vector<std::string>{"...", ".#.", "..."}));
  ShowCaret(w_);
  user::FlushScreen();
  EXPECT_EQ(Around(), kOff);  // w_ owns nothing now
  DestroyWindow(other);
  Pump();
  CreateCaret(w_, 0, 2, 3);
  ShowCaret(w_);  // the position went with the old caret
  user::FlushScreen();
  EXPECT_EQ(Art(20, 30, 23, 34), (std::vector<std::string>{"##.", "##.", "##.", "..."}));
  HideCaret(w_);  // hidden as the window goes, so nothing would show it but a stale owner
  DestroyWindow(w_);
  Pump();
  // A window made now may well get the old one's handle: it has no caret all the same.
  HWND again = CreateWindow("Filled", "", WS_CHILD | WS_VISIBLE, 20, 30, 60, 40, parent_, 0, 0, nullptr);
  Pump();
  ShowCaret(again);
  user::FlushScreen();
  EXPECT_EQ(ScreenPixel(20, 30) & 0xFFFFFF, kWhitePx);
}

// Windows above the caret's window cover it; the grey and bitmap shapes invert their pixels.
TEST_F(CaretTest, ShapesAndWindowsAbove) {
  MakeCaret(1);
  EXPECT_EQ(Art(24, 33, 28, 37), (std::vector<std::string>{"....", "..#.", ".#..", "..#."}));
  const uint8_t bits[6] = {0x80, 0, 0x40, 0, 0xE0, 0};  // 3 x 3, a row in a word, set bits invert
  HBITMAP shape = CreateBitmap(3, 3, 1, 1, bits);
  CreateCaret(w_, shape, 0, 0);
  SetCaretPos(5, 4);
  ShowCaret(w_);
  user::FlushScreen();
  EXPECT_EQ(Art(24, 33, 29, 38), (std::vector<std::string>{".....", ".#...", "..#..", ".###.", "....."}));
  HWND above = CreateWindow("Filled", "", WS_POPUP | WS_VISIBLE, 26, 20, 30, 30, 0, 0, 0, nullptr);
  ShowWindow(above, SW_SHOWNORMAL);
  Pump();
  EXPECT_EQ(Art(24, 33, 29, 38), (std::vector<std::string>{".....", ".#...", ".....", ".#...", "....."}));
  DestroyWindow(above);
  Pump();
  EXPECT_EQ(Art(24, 33, 29, 38), (std::vector<std::string>{".....", ".#...", "..#..", ".###.", "....."}));
  DestroyCaret();
  DeleteObject(shape);
}

// A display that notes the machine clock each time it looks for input: when a program wakes.
class WakeLog final : public display::Display {
 public:
  WakeLog() : Display(640, 480) {}
  const char* BackendName() const override { return "wake log"; }
  std::vector<uint64_t> wakes;

 protected:
  void ShowRects(const std::vector<pixels::Rect>&) override {}
  void ReadInput() override {
    const uint64_t ms = machine::MachineClock().Nanoseconds() / 1000000u;
    if (wakes.empty() || wakes.back() != ms) wakes.push_back(ms);
  }
};

TEST_F(CaretTest, AProgramWakesForItsCaretOnlyAtTheBlinkTimes) {
  auto log = std::make_unique<WakeLog>();
  WakeLog* screen = log.get();
  user::InstallDisplayForTesting(std::move(log));
  ASSERT_NE(user::testing::RegisterTestClass("Filled", FilledProc), 0);
  HWND w = CreateWindow("Filled", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
  ShowWindow(w, SW_SHOWNORMAL);
  Pump();
  auto wakesOver = [&](int32_t ms) {
    screen->wakes.clear();
    const uint64_t start = machine::MachineClock().Nanoseconds() / 1000000u;
    Wait(ms);
    std::vector<uint64_t> after;
    for (uint64_t t : screen->wakes) after.push_back(t - start);
    return after;
  };
  EXPECT_EQ(wakesOver(60000), (std::vector<uint64_t>{0, 60000}));  // no caret: one wait
  CreateCaret(w, 0, 1, 10);
  EXPECT_EQ(wakesOver(60000), (std::vector<uint64_t>{0, 60000}));  // a hidden one
  ShowCaret(w);
  EXPECT_EQ(wakesOver(2000), (std::vector<uint64_t>{0, 530, 1060, 1590, 2000}));
  // GetMessage waiting for input blinks it too, and returns when the input comes.
  display::Script script;
  ASSERT_EQ(display::ParseScript("wait 1100\nkey A\n", "caret", script), "");
  screen->SetScript(std::move(script));
  SetCaretPos(1, 1);  // its blink time starts afresh
  screen->wakes.clear();
  const uint64_t start = machine::MachineClock().Nanoseconds() / 1000000u;
  MSG m{};
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
  std::vector<uint64_t> got;
  for (uint64_t t : screen->wakes) got.push_back(t - start);
  EXPECT_EQ(got, (std::vector<uint64_t>{0, 530, 1060, 1100}));
  Pump();
  ShowWindow(w, SW_MINIMIZE);
  Pump();
  EXPECT_EQ(wakesOver(60000), (std::vector<uint64_t>{0, 60000}));  // nowhere to be seen
  ShowWindow(w, SW_RESTORE);
  Pump();
  DestroyWindow(w);
  EXPECT_EQ(wakesOver(60000), (std::vector<uint64_t>{0, 60000}));
}

// ---- the edit field's caret ----

int32_t SystemFontHeight() {
  HDC dc = GetDC(0);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(0, dc);
  return tm.tmHeight;
}

int32_t TextWidthOf(const std::string& s) {
  HDC dc = GetDC(0);
  int32_t w = LOWORD(GetTextExtent(dc, s.c_str(), static_cast<int16_t>(s.size())));
  ReleaseDC(0, dc);
  return w;
}

class EditCaretTest : public CaretTest {
 protected:
  // How many pixels of the column at client x of `edit` are black, over the caret's rows.
  static int32_t BlackInColumn(HWND edit, int32_t x, int32_t top) {
    int32_t n = 0;
    for (int32_t y = top; y < top + SystemFontHeight(); ++y) {
      POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
      ClientToScreen(edit, &p);
      n += (ScreenPixel(p.x, p.y) & 0xFFFFFF) == kBlackPx;
    }
    return n;
  }
  HWND MakeEdit(int16_t y) {
    return CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, y, 200, 24, parent_, 0, 0, nullptr);
  }
};

TEST_F(EditCaretTest, FollowsTypingAndOnlyTheFocusedFieldHasOne) {
  HWND a = MakeEdit(100), b = MakeEdit(140);
  Pump();
  const int32_t fh = SystemFontHeight(), top = (22 - fh) / 2;
  SetFocus(a);
  Pump();
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, top);
  EXPECT_EQ(BlackInColumn(a, 2, top), fh);
  EXPECT_EQ(BlackInColumn(b, 2, top), 0);
  Wait(530);
  EXPECT_EQ(BlackInColumn(a, 2, top), 0);  // blinking
  Type("ab");  // shows at once where typing goes
  const int32_t x = 2 + TextWidthOf("ab");
  GetCaretPos(&p);
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(BlackInColumn(a, x, top), fh);
  const int32_t ink = BlackInColumn(a, 2, top);  // of the 'a', the caret gone from there
  EXPECT_LT(ink, fh / 2);
  Key(VK_HOME);
  EXPECT_EQ(BlackInColumn(a, x, top), 0);
  EXPECT_EQ(BlackInColumn(a, 2, top), fh - ink);  // inverted over the letter
  Shot("edit_caret_home.png");
  SetFocus(b);
  Pump();
  EXPECT_EQ(BlackInColumn(a, x, top), 0);
  EXPECT_EQ(BlackInColumn(a, 2, top), ink);
  EXPECT_EQ(BlackInColumn(b, 2, top), fh);
  Wait(530);
  EXPECT_EQ(BlackInColumn(b, 2, top), 0);
  // Selecting with the mouse hides it until the button is let go.
  Mouse(display::EventType::ButtonDown, a, 30, 10, display::kLeftButtonDown);
  GetCaretPos(&p);
  EXPECT_EQ(BlackInColumn(a, p.x, top), 0);
  Mouse(display::EventType::ButtonUp, a, 30, 10);
  EXPECT_EQ(BlackInColumn(a, p.x, top), fh);
  EXPECT_EQ(BlackInColumn(b, 2, top), 0);
  DestroyWindow(a);  // with the focus: the caret goes too
  Pump();
  ShowCaret(0);
  user::FlushScreen();
  EXPECT_EQ(BlackInColumn(b, 2, top), 0);
}

}  // namespace
