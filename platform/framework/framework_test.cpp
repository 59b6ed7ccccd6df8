/*
 * Drives the window framework on a test screen with a probe application and probe windows that
 * count what reaches them. A test either calls Run, with a lambda inside the idle action feeding
 * in the next step, or calls InitInstance and acts on the windows directly before pumping
 * messages. Results are read back from counters in the window object, from screen pixels and from
 * a global count of destroyed buttons, which shows when the framework frees child objects.
 */
#include "platform/framework/framework.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/headless.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"
#include "platform/user/screen_fixture.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

int g_destroyed = 0;

class TProbeButton : public TButton {
 public:
  using TButton::TButton;
  // Each probe window owns one such button, so the count tells how many sets of children have been
  // freed.
  ~TProbeButton() override { ++g_destroyed; }
};

class TProbeWindow : public TWindow {
 public:
  explicit TProbeWindow(bool failCreate = false) : TWindow(nullptr, "Probe"), failCreate_(failCreate) {
    Attr.Style = WS_OVERLAPPED | WS_BORDER | WS_SYSMENU;
    Attr.X = 10;
    Attr.Y = 10;
    Attr.W = 302;
    Attr.H = 271;
    // HWindow is still 0 in the constructor, so NewChild only stores the objects here; their
    // windows are made along with the parent's.
    button = NewChild<TProbeButton>(208, "Go", 8, 8, 60, 24, false);
    edit = NewChild<TEdit>(231, "abc", 8, 40, 108, 24, 10, false);
    combo = NewChild<TComboBox>(236, 8, 70, 150, 110, CBS_DROPDOWNLIST, 0);
    RespondToChild(208, &TProbeWindow::GoPressed);
    RespondTo(WM_RBUTTONDOWN, &TProbeWindow::RightDown);
    // Has to be registered before the window is created, since WM_CREATE arrives during creation.
    RespondTo(WM_CREATE, &TProbeWindow::Created);
  }
  const char* GetClassName() override { return "ProbeWindow"; }
  // A window refuses to be made by answering WM_CREATE with -1.
  void Created(TMessage& m) { m.Result = failCreate_ ? -1 : 0; }
  void GetWindowClass(WNDCLASS& wc) override {
    // The base fills the structure first; the brush is replaced afterwards so that the base cannot
    // overwrite it.
    TWindow::GetWindowClass(wc);
    wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
  }
  void Paint(HDC, PAINTSTRUCT& ps) override {
    ++paints;
    lastPaint = ps.rcPaint;
  }
  void GoPressed(TMessage& m) {
    // A child's response function gets whatever notification the control sends, with the code in
    // the high word of LParam, so anything but a click is filtered out.
    if (HIWORD(static_cast<DWORD>(m.LParam)) == BN_CLICKED) ++clicks;
  }
  void RightDown(TMessage&) { ++rightClicks; }

  TProbeButton* button;
  TEdit* edit;
  TComboBox* combo;
  int paints = 0;
  int clicks = 0;
  int rightClicks = 0;
  RECT lastPaint{};

 private:
  bool failCreate_;
};

class TProbeApp : public TApplication {
 public:
  TProbeApp(bool fail) : TApplication("Probe", 1, 0, nullptr, SW_SHOWNORMAL), fail_(fail) {}
  void InitMainWindow() override { MainWindow = std::make_unique<TProbeWindow>(fail_); }
  void IdleAction() override {
    // Counted before the callback runs, so the callback sees 1 on the first idle call.
    ++idles;
    if (onIdle) onIdle(*this);
  }
  int idles = 0;
  std::function<void(TProbeApp&)> onIdle;
  // The cast holds because InitMainWindow puts nothing but a TProbeWindow in MainWindow; the
  // result is null when creation failed.
  TProbeWindow* Main() { return static_cast<TProbeWindow*>(MainWindow.get()); }

 private:
  bool fail_;
};

class FrameworkTest : public user::testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The counter is global and would otherwise carry over from the test before.
    g_destroyed = 0;
  }
  void Post(display::EventType t, int32_t x, int32_t y, display::Button b = display::Button::Left) {
    user::testing::PostMouse(t, x, y, 0, 0, b);
  }
  kernel::TestHome home_;
};

TEST_F(FrameworkTest, NoMainWindowGivesTheInvalidMainWindowStatus) {
  TProbeApp app(true);
  app.Run();
  EXPECT_EQ(app.Status, EM_INVALIDMAINWINDOW);
  EXPECT_EQ(app.Status, -3);
  EXPECT_EQ(app.MainWindow, nullptr);
}

TEST_F(FrameworkTest, LoopPaintsRunsIdleAndDispatchesByMessageAndChildIdentifier) {
  TProbeApp app(false);
  // Each idle call starts one stage, and the loop handles the resulting messages before it goes
  // idle again. Client point (20, 15) lies inside the button at (8, 8) sized 60 x 24, while (200,
  // 200) is clear of the controls and so reaches the main window itself.
  app.onIdle = [&](TProbeApp& a) {
    if (a.idles == 1) {
      // Client (0,0) of the main window is at (11, 30) on the screen.
      Post(display::EventType::ButtonDown, 11 + 20, 30 + 15);
      Post(display::EventType::ButtonUp, 11 + 20, 30 + 15);
      Post(display::EventType::ButtonDown, 11 + 200, 30 + 200, display::Button::Right);
      Post(display::EventType::ButtonUp, 11 + 200, 30 + 200, display::Button::Right);
    } else if (a.idles == 2) {
      RECT r{0, 0, 10, 10};
      InvalidateRect(a.MainWindow->HWindow, &r, TRUE);
    } else if (a.idles == 3) {
      a.MainWindow->CloseWindow();
    }
  };
  app.Run();
  EXPECT_EQ(app.Status, 0);
  ASSERT_NE(app.MainWindow, nullptr);
  EXPECT_EQ(app.Main()->clicks, 1);
  EXPECT_EQ(app.Main()->rightClicks, 1);
  EXPECT_GE(app.Main()->paints, 2);
  EXPECT_EQ(app.Main()->lastPaint, (RECT{0, 0, 10, 10}));
  // CloseWindow clears the handle, but the application still owns the window object, so its
  // counters stay readable after Run.
  EXPECT_EQ(app.MainWindow->HWindow, 0);
  // The children went with their window.
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(FrameworkTest, ControlsWrapTheirWindowsAndASecondaryWindowIsFreedWithItsWindow) {
  TProbeApp app(false);
  app.InitInstance();
  ASSERT_EQ(app.Status, 0);
  TProbeWindow* w = app.Main();
  char buf[16];
  EXPECT_EQ(w->edit->GetText(buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");
  // The indexes expected below are those of a sorted list that ignores case: a, b, C. Item 1 is
  // therefore "b", and searching for "c" from -1 finds item 2.
  for (const char* s : {"b", "C", "a"}) w->combo->AddString(s);
  EXPECT_EQ(w->combo->GetCount(), 3);
  w->combo->GetString(buf, 1);
  EXPECT_STREQ(buf, "b");
  EXPECT_EQ(w->combo->FindString("c", -1), 2);
  EXPECT_EQ(w->combo->SetSelIndex(2), 2);
  EXPECT_EQ(w->combo->GetSelIndex(), 2);
  // The edit's limit counts the terminating zero.
  SetFocus(w->edit->HWindow);
  // Puts the caret after "abc" so that typing appends. A limit of 10 leaves room for 9 characters,
  // so of the eight typed only "defghi" fits.
  SendMessage(w->edit->HWindow, EM_SETSEL, 0, static_cast<LPARAM>(MAKELONG(3, 3)));
  for (char c : std::string("defghijk")) SendMessage(w->edit->HWindow, WM_CHAR, static_cast<WPARAM>(c), 1);
  w->edit->GetText(buf, sizeof buf);
  EXPECT_STREQ(buf, "abcdefghi");

  TWindow* second = app.MakeWindow(std::make_unique<TProbeWindow>());
  ASSERT_NE(second, nullptr);
  // The handle is kept because the framework frees the object once its window is gone, after which
  // `second` must not be used.
  HWND h = second->HWindow;
  EXPECT_EQ(TWindow::FromHandle(h), second);
  DestroyWindow(h);
  MSG m;
  PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
  app.MainWindow->CloseWindow();
  app.MessageLoop();
  EXPECT_EQ(TWindow::FromHandle(h), nullptr);
  // One button from each of the two probe windows.
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(FrameworkTest, DeletingAChildDestroysItsWindow) {
  TProbeApp app(false);
  app.InitInstance();
  TProbeWindow* w = app.Main();
  // DeleteChild frees the button object, leaving w->button dangling, so the handle is copied
  // first.
  HWND b = w->button->HWindow;
  ASSERT_TRUE(IsWindow(b));
  w->DeleteChild(w->button);
  EXPECT_FALSE(IsWindow(b));
  app.MainWindow->CloseWindow();
  app.MessageLoop();
  // Still 1 after the parent closes: the deleted child is not destroyed a second time.
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(FrameworkTest, ScrollerFollowsScrollCodesWithinItsRange) {
  TProbeApp app(false);
  app.InitInstance();
  TScroller s(app.MainWindow.get(), 8, 16, 0, 20);
  s.VScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(s.YPos, 1);
  s.VScroll(SB_PAGEDOWN, 0);
  EXPECT_EQ(s.YPos, 1 + s.YPage);
  // A thumb position beyond the range is clamped, here from 99 to 20.
  s.VScroll(SB_THUMBPOSITION, 99);
  EXPECT_EQ(s.YPos, 20);
  EXPECT_EQ(GetScrollPos(app.MainWindow->HWindow, SB_VERT), 20);
  s.VScroll(SB_TOP, 0);
  EXPECT_EQ(s.YPos, 0);
}

// A table taller than its window, as a results table is: a red band at picture row 200.
class TTallTable : public TWindow {
 public:
  explicit TTallTable(TWindow* parent) : TWindow(parent, nullptr) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL;
    Attr.X = 8;
    Attr.Y = 24;
    Attr.W = 342;
    Attr.H = 134;
    Scroller = std::make_unique<TScroller>(this, 16, 16, 0, 16);
  }
  const char* GetClassName() override { return "TallTable"; }
  void Paint(HDC dc, PAINTSTRUCT& ps) override {
    // Given in picture coordinates; Paint does not subtract the scroll position itself.
    RECT band{0, 200, 100, 216};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &band, red);
    DeleteObject(red);
    lastPaint = ps.rcPaint;
  }
  RECT lastPaint{};
};

TEST_F(FrameworkTest, ScrollerMakesAChildPaintInScrolledCoordinates) {
  TProbeApp app(false);
  app.InitInstance();
  // The main window already exists, so NewChild creates the table's window at once.
  auto* table = app.MainWindow->NewChild<TTallTable>();
  auto pump = [] { user::testing::Pump(); };
  pump();
  POINT origin{0, 0};
  ClientToScreen(table->HWindow, &origin);
  const pixels::Surface& s = screen_->Screen();
  EXPECT_NE(s.At(origin.x + 50, origin.y + 120), 0xFF0000u);  // below the window's bottom yet
  int16_t lo, hi;
  GetScrollRange(table->HWindow, SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, 16);
  SendMessage(table->HWindow, WM_VSCROLL, SB_PAGEDOWN, 0);
  pump();
  // Converts picture row 200 to a client row, at 16 pixels per scroll unit: with YPos at 7, for
  // instance, the band starts at 200 - 112 = 88. The asserts make sure the whole band is within
  // the 132 visible rows before its middle is sampled.
  LONG y = 200 - table->Scroller->YPos * 16;
  ASSERT_GT(y, 0);
  ASSERT_LT(y + 16, 132);
  EXPECT_EQ(s.At(origin.x + 50, origin.y + y + 8), 0xFF0000u);
  EXPECT_EQ(table->lastPaint.top, table->Scroller->YPos * 16);  // the paint rectangle is scrolled too
}

TEST_F(FrameworkTest, TheLoopSleepsAsLongAsTheIdleActionSaysUnlessInputComes) {
  // On a test clock the display's wait moves the clock instead of sleeping.
  machine::TestClock clock;
  clock.Set(5000ull * 1000000u);
  machine::SetClockForTesting(&clock);
  TProbeApp app(false);
  std::vector<DWORD> calls;
  app.onIdle = [&](TProbeApp& a) {
    calls.push_back(GetTickCount());
    a.IdleWaitMs = 2000;
    if (calls.size() == 2) {
      // Input in the middle of a wait ends it at once.
      Post(display::EventType::MouseMove, 100, 100);
    }
    // Six calls give the five gaps measured below.
    if (calls.size() == 6) PostQuitMessage(0);
  };
  app.Run();
  // The clock is a local object, so it is uninstalled before the ASSERT, which could return from
  // the test early.
  machine::SetClockForTesting(nullptr);
  ASSERT_EQ(calls.size(), 6u);
  // After the first call the loop waited 2 s each time, except where the input woke it.
  int woken = 0;
  for (size_t i = 1; i < calls.size(); ++i) {
    const DWORD gap = calls[i] - calls[i - 1];
    if (gap < 2000) {
      ++woken;
    } else {
      EXPECT_LE(gap, 2001u) << i;
    }
  }
  EXPECT_GE(woken, 1);
  EXPECT_LE(woken, 2);  // the mouse move, and perhaps the paint it brings
}

}  // namespace
