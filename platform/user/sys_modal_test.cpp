// A system-modal window of one program takes the input of every program of the session: two
// processes, one session. Program A (a forked child) holds a system-modal window; program B
// (this process) gets nothing from its clicks and keys meanwhile, but goes on painting.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/display/headless.h"
#include "platform/kernel/test_session.h"
#include "platform/user/test_screen.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"

namespace {

struct Logged {
  HWND hwnd;
  UINT message;
};
std::vector<Logged> g_log;

LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_log.push_back({hwnd, message});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int Count(UINT message, HWND hwnd) {
  int n = 0;
  for (const Logged& l : g_log) n += l.message == message && l.hwnd == hwnd;
  return n;
}

enum Command : char { kDestroy = 'd', kAgain = 'a' };

class SysModalAcrossPrograms : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    screen_ = user::testing::InstallHeadlessScreen(640, 480);
    g_log.clear();
    ASSERT_NE(user::testing::RegisterTestClass("SysModalTest", LoggingProc), 0);
    // Forked before this program has windows: the child is a program of its own.
    ASSERT_EQ(pipe(toA_), 0);
    ASSERT_EQ(pipe(fromA_), 0);
    a_ = fork();
    if (a_ == 0) _exit(ProgramA());
    close(toA_[0]);
    close(fromA_[1]);
  }
  void TearDown() override {
    if (a_ > 0) {
      kill(a_, SIGKILL);
      waitpid(a_, nullptr, 0);
    }
    close(toA_[1]);
    close(fromA_[0]);
    user::ResetForTesting();
    SessionTest::TearDown();
  }

  // Program A: a window that it makes system-modal, and the commands of the test.
  int ProgramA() {
    close(toA_[1]);
    close(fromA_[0]);
    kernel::SessionOptions o = options_;
    o.create = false;
    auto s = kernel::Session::Open(o, nullptr);
    kernel::Session::TaskStart t;
    if (!s || !s->StartTask("PROGA", "proga.exe", &t)) return 1;
    kernel::Session::MakeCurrent(s.get());
    user::testing::InstallHeadlessScreen(640, 480);  // forgets the classes too
    if (!user::testing::RegisterTestClass("SysModalTest", LoggingProc)) return 1;
    auto modal = [] {
      HWND a = CreateWindow("SysModalTest", "A", WS_POPUP | WS_CAPTION | WS_BORDER, 400, 300, 200, 100, 0, 0, 0, nullptr);
      ShowWindow(a, SW_SHOWNORMAL);
      SetSysModalWindow(a);
      return a;
    };
    HWND a = modal();
    for (;;) {
      if (write(fromA_[1], &a, sizeof a) != sizeof a) return 1;
      char c = 0;
      if (read(toA_[0], &c, 1) != 1) return 0;
      if (c == kDestroy) {
        DestroyWindow(a);
        a = 0;
      } else {
        a = modal();
      }
    }
  }
  HWND Tell(Command c) {
    EXPECT_EQ(write(toA_[1], &c, 1), 1);
    return Answer();
  }
  HWND Answer() {
    HWND a = 0xFFFF;
    EXPECT_EQ(read(fromA_[0], &a, sizeof a), static_cast<ssize_t>(sizeof a));
    return a;
  }

  HWND Make(const char* title, int16_t x) {
    HWND h = CreateWindow("SysModalTest", title, WS_OVERLAPPED | WS_SYSMENU | WS_BORDER, x, 0, 200, 150, 0, 0, 0,
                          nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    return h;
  }
  // What reaches B: a click on b2's client area, a key, and the window manager activating b2.
  void Use(HWND b2) {
    user::testing::MouseTo(300, 80);
    user::testing::Click(300, 80);
    user::testing::Key(VK_RETURN);
    user::testing::Char('x');
    display::Event activated;
    activated.type = display::EventType::WindowActivated;
    activated.window = b2;
    user::testing::Input(activated);
  }

  display::HeadlessDisplay* screen_ = nullptr;
  int toA_[2] = {-1, -1}, fromA_[2] = {-1, -1};
  pid_t a_ = -1;
};

TEST_F(SysModalAcrossPrograms, InputToBIsRefusedWhileAsWindowLasts) {
  const HWND a = Answer();
  ASSERT_NE(a, 0);
  ASSERT_NE(a, 0xFFFF);
  const HWND b1 = Make("B1", 0), b2 = Make("B2", 210);
  EXPECT_NE(b1, a);
  EXPECT_NE(b2, a);
  SetActiveWindow(b1);
  SetFocus(b1);
  user::testing::Pump();
  EXPECT_EQ(GetSysModalWindow(), a);
  g_log.clear();

  const uint32_t bells = screen_->BellCount();
  Use(b2);
  EXPECT_EQ(Count(WM_MOUSEMOVE, b2), 0);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, b2), 0);
  EXPECT_EQ(Count(WM_LBUTTONUP, b2), 0);
  EXPECT_EQ(Count(WM_KEYDOWN, b1), 0);
  EXPECT_EQ(Count(WM_CHAR, b1), 0);
  EXPECT_EQ(GetActiveWindow(), b1) << "a refused click or activation activates nothing";
  EXPECT_EQ(screen_->BellCount(), bells + 1) << "the click is answered with the bell";
  // Only input is held: painting goes on.
  InvalidateRect(b2, nullptr, TRUE);
  user::testing::Pump();
  EXPECT_EQ(Count(WM_PAINT, b2), 1);

  // A's window goes: B takes input again, at once.
  EXPECT_EQ(Tell(kDestroy), 0);
  EXPECT_EQ(GetSysModalWindow(), 0);
  g_log.clear();
  Use(b2);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, b2), 1);
  EXPECT_EQ(Count(WM_KEYDOWN, b2), 1);
  EXPECT_EQ(Count(WM_CHAR, b2), 1);
  EXPECT_EQ(GetActiveWindow(), b2);
  EXPECT_EQ(screen_->BellCount(), bells + 1);
}

TEST_F(SysModalAcrossPrograms, ADeadProgramsSystemModalWindowHoldsNothing) {
  ASSERT_NE(Answer(), 0);
  const HWND b = Make("B", 210);
  user::testing::Pump();
  g_log.clear();
  user::testing::Click(300, 80);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, b), 0);
  // Killed with its window up: nothing of it is left to hold B's input.
  kill(a_, SIGKILL);
  waitpid(a_, nullptr, 0);
  a_ = -1;
  user::testing::Click(300, 80);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, b), 1);
  EXPECT_EQ(GetSysModalWindow(), 0);
}

TEST_F(SysModalAcrossPrograms, BsOwnSystemModalWindowTakesOverAndGivesBack) {
  const HWND a = Answer();
  const HWND b = Make("B", 0);
  // A message box of B's, as on a timer while A's window is up: B's window takes the input...
  const HWND previous = SetSysModalWindow(b);
  EXPECT_EQ(previous, a);
  EXPECT_EQ(GetSysModalWindow(), b);
  g_log.clear();
  user::testing::Click(100, 80);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, b), 1);
  // ...and A's is system-modal again once B's is done.
  SetSysModalWindow(previous);
  EXPECT_EQ(GetSysModalWindow(), a);
  user::testing::Click(100, 80);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, b), 1);
  // Ending it is A's alone: B's SetSysModalWindow(0) leaves A's window in place.
  SetSysModalWindow(0);
  EXPECT_EQ(GetSysModalWindow(), a);
  EXPECT_EQ(Tell(kDestroy), 0);
  EXPECT_EQ(GetSysModalWindow(), 0);
  const HWND again = Tell(kAgain);
  EXPECT_EQ(GetSysModalWindow(), again);
}

}  // namespace
