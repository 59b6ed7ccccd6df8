// Windows on the real desktop: each top-level window an X window of its own, under a private
// Xvfb, with no window manager and (where it is installed) with openbox.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/kernel/test_session.h"
#include "platform/pixels/png.h"
#include "platform/user/test_screen.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/display/x11_test_windows.h"

namespace {

std::vector<UINT> g_messages;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_messages.push_back(message);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using Geometry = display::testing::ScreenPlace;

// param: the window manager to run, or "" for none.
class HostWindows : public kernel::testing::SessionTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    const std::string why = display::testing::PrivateDesktop::Missing(GetParam());
    if (!why.empty()) GTEST_SKIP() << why;
    std::string err;
    ASSERT_TRUE(desktop_.Start("1024x768x24", GetParam(), err)) << err;
    peer_ = desktop_.Peer();
    SessionTest::SetUp();
    display::DisplayOptions o;
    o.backend = display::Backend::X11;
    o.xDisplayName = desktop_.Name();
    o.scale = 1;
    // Icon art of its own, so that what reaches _NET_WM_ICON can be told from anything else.
    pixels::Surface art(3, 2);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) art.Row(y)[x] = 0x102030u * static_cast<uint32_t>(1 + x + 3 * y);
    o.iconPath = desktop_.Home() + "/icon.png";
    ASSERT_TRUE(pixels::WritePng(o.iconPath, art));
    std::string openErr;
    auto d = display::Open(o, openErr);
    ASSERT_NE(d, nullptr) << openErr;
    ASSERT_TRUE(d->ShowsHostWindows());
    screen_ = d.get();
    user::InstallDisplayForTesting(std::move(d));
    g_messages.clear();
    ASSERT_NE(user::testing::RegisterTestClass("HostTest", RecordingProc), 0);
  }
  void TearDown() override {
    // The X display goes before its server does.
    if (screen_) user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(64, 64));
    if (screen_) user::ResetForTesting();
    if (screen_) SessionTest::TearDown();
  }

  HWND Make(const char* title, int16_t x, int16_t y, int16_t w, int16_t h) {
    HWND hwnd = CreateWindow("HostTest", title, WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER, x, y, w, h, 0,
                             0, 0, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
  }

  // The X window titled `title`, once it shows at (x, y); 0 if it does not.
  Window ShownAt(const char* title, int x, int y) {
    Window xw = 0;
    return PumpUntil([&] { return (xw = XWindowOf(title)) != 0 && Where(xw).x == x && Where(xw).y == y; }) ? xw : 0;
  }

  // Pumps until `done` holds: the X server and the window manager are other processes.
  bool PumpUntil(const std::function<bool()>& done) {
    return display::testing::PollUntil(
        [&] {
          user::testing::Pump();
          screen_->Sync();
          XSync(peer_, False);
          return done();
        },
        display::testing::kPatience, [] { user::WaitForInput(50); });
  }

  // The X window showing `hwnd`: the viewable one whose name is its title.
  Window XWindowOf(const char* title) {
    return display::testing::FindShownWindow(peer_, DefaultRootWindow(peer_), title);
  }
  Geometry Where(Window w) { return display::testing::PlaceOnScreen(peer_, w); }
  uint32_t RootPixel(int x, int y) {
    const pixels::Surface s = display::testing::GrabPixels(peer_, DefaultRootWindow(peer_), x, y, 1, 1);
    return s.width == 1 ? s.At(0, 0) : 0xDEADBEEF;
  }
  // A click of the left button at (x, y) of `w`, which is at (left, top) on the screen.
  void SendClick(Window w, int left, int top, int x, int y) {
    for (int type : {ButtonPress, ButtonRelease})
      display::testing::SendPointerEvent(peer_, w, type, left + x, top + y, x, y);
    XFlush(peer_);
  }
  // Another program's green window at (200, 150), 300 x 200, placed there by its user.
  Window MapOtherProgramsWindow() {
    XSetWindowAttributes attrs{};
    attrs.background_pixel = 0x00FF00;
    const Window other = XCreateWindow(peer_, DefaultRootWindow(peer_), 200, 150, 300, 200, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWBackPixel, &attrs);
    XStoreName(peer_, other, "Other");
    XSizeHints* place = XAllocSizeHints();
    place->flags = USPosition;  // where it was put, not where the window manager would
    place->x = 200;
    place->y = 150;
    XSetWMNormalHints(peer_, other, place);
    XFree(place);
    XMapRaised(peer_, other);
    return other;
  }

  display::testing::PrivateDesktop desktop_;
  ::Display* peer_ = nullptr;
  display::Display* screen_ = nullptr;
};

TEST_P(HostWindows, EachTopLevelWindowIsAnXWindowAtItsPlaceShowingItsPixels) {
  HWND a = Make("Alpha", 20, 30, 202, 121);
  HWND b = Make("Beta", 400, 200, 162, 101);
  Window xa = 0, xb = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xa = XWindowOf("Alpha")) && (xb = XWindowOf("Beta")); }));
  ASSERT_TRUE(PumpUntil([&] {
    Geometry ga = Where(xa), gb = Where(xb);
    return ga.x == 20 && ga.y == 30 && ga.w == 202 && ga.h == 121 && gb.x == 400 && gb.y == 200;
  }));
  // The root window shows what the virtual screen holds there: each window's caption and client.
  const pixels::Surface& s = screen_->Screen();
  for (auto [x, y] : {std::pair{25, 35}, std::pair{100, 100}, std::pair{410, 205}, std::pair{450, 260}})
    EXPECT_TRUE(PumpUntil([&] { return RootPixel(x, y) == s.At(x, y); })) << x << "," << y;
  // Our frame is drawn inside: the window manager adds none.
  EXPECT_EQ(Where(xa).w, 202);
  // The program's icon art, for the window manager's task list and switcher: width, height,
  // then opaque ARGB pixels row by row.
  std::vector<unsigned long> want{3, 2};
  for (uint32_t i = 1; i <= 6; ++i) want.push_back(0xFF000000ul | (0x102030u * i));
  for (Window xw : {xa, xb}) EXPECT_EQ(display::testing::Property32(peer_, xw, "_NET_WM_ICON", XA_CARDINAL), want);
  // The root window as the user sees it, for looking at.
  pixels::WritePng(std::string("host_windows_") + (*GetParam() ? GetParam() : "none") + ".png",
                   display::testing::GrabPixels(peer_, DefaultRootWindow(peer_)));
  (void)a;
  (void)b;
}

TEST_P(HostWindows, AMoveByTheWindowManagerReachesTheProgram) {
  HWND b = Make("Beta", 400, 200, 162, 101);
  const Window xb = ShownAt("Beta", 400, 200);
  ASSERT_NE(xb, 0u);
  g_messages.clear();
  // As a window manager's move reaches a client: the window ends up elsewhere.
  if (std::string(GetParam()).empty()) {
    XMoveWindow(peer_, xb, 300, 150);
  } else {
    // x and y, from a pager
    display::testing::SendClientMessage(peer_, xb, "_NET_MOVERESIZE_WINDOW",
                                        {(1 << 8) | (1 << 9) | (2 << 12), 300, 150}, true);
  }
  XFlush(peer_);
  RECT r{};
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(b, &r);
    return r.left == 300 && r.top == 150;
  })) << r.left
      << "," << r.top << " window " << IsWindow(b) << " x " << Where(xb).x << "," << Where(xb).y;
  EXPECT_NE(std::count(g_messages.begin(), g_messages.end(), WM_MOVE), 0);
}

TEST_P(HostWindows, ProgramMovesTopmostAndIconsFollowOnTheXSide) {
  HWND b = Make("Beta", 400, 200, 162, 101);
  Window xb = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xb = XWindowOf("Beta")) != 0; }));
  SetWindowPos(b, 0, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(PumpUntil([&] { return Where(xb).x == 100 && Where(xb).y == 120; }));
  // HWND_TOPMOST is _NET_WM_STATE_ABOVE.
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(PumpUntil([&] { return display::testing::HasNetState(peer_, xb, "_NET_WM_STATE_ABOVE"); }));
  // An icon is a small window at its place, its title beneath it; restored, the window is back.
  ShowWindow(b, SW_MINIMIZE);
  RECT icon;
  GetWindowRect(b, &icon);
  EXPECT_TRUE(PumpUntil([&] {
    Geometry g = Where(xb);
    return g.y == icon.top && g.h > user::kIconSize && g.w >= user::kIconSize;
  }));
  ShowWindow(b, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] {
    Geometry g = Where(xb);
    return g.x == 100 && g.y == 120 && g.w == 162 && g.h == 101;
  }));
}

TEST_P(HostWindows, ADragOfOurCaptionMovesTheXWindowAndTheProgramSeesIt) {
  HWND b = Make("Beta", 400, 200, 162, 101);
  const Window xb = ShownAt("Beta", 400, 200);
  ASSERT_NE(xb, 0u);
  g_messages.clear();
  // The pointer's root position is what counts: the window moves under it.
  auto send = [&](int type, int rootX, int rootY) {
    display::testing::SendPointerEvent(peer_, xb, type, rootX, rootY, rootX - 400, rootY - 200);
  };
  send(ButtonPress, 460, 209);
  send(MotionNotify, 400, 179);
  send(ButtonRelease, 400, 179);
  XFlush(peer_);
  RECT r{};
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(b, &r);
    return r.left == 340 && r.top == 170 && Where(xb).x == 340 && Where(xb).y == 170;
  })) << r.left
      << "," << r.top;
  EXPECT_NE(std::count(g_messages.begin(), g_messages.end(), WM_MOVE), 0);
}

TEST_P(HostWindows, AnotherProgramsWindowTakesTheActiveCaptionAndAClickBringsOursBackAbove) {
  HWND b = Make("Beta", 100, 100, 162, 101);
  const Window xb = ShownAt("Beta", 100, 100);
  ASSERT_NE(xb, 0u);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == b; }));
  const pixels::Surface& s = screen_->Screen();
  const int captionX = 125, captionY = 105, overlapX = 240, overlapY = 180;
  ASSERT_NE(s.At(captionX, captionY), 0xFFFFFFu) << "an active caption";
  // Another program's window, over part of ours, takes the keyboard.
  // A window manager may give it the keyboard as it maps it.
  g_messages.clear();
  const Window other = MapOtherProgramsWindow();
  ASSERT_TRUE(PumpUntil([&] { return XWindowOf("Other") != 0; }));
  XSetInputFocus(peer_, other, RevertToParent, CurrentTime);
  XFlush(peer_);
  EXPECT_TRUE(PumpUntil([&] {
    return GetActiveWindow() == 0 && GetFocus() == 0 && RootPixel(captionX, captionY) == 0xFFFFFFu &&
           RootPixel(overlapX, overlapY) == 0x00FF00u;
  })) << std::hex
      << RootPixel(captionX, captionY) << " " << RootPixel(overlapX, overlapY);
  EXPECT_NE(std::count(g_messages.begin(), g_messages.end(), WM_ACTIVATE), 0);
  // A click in ours activates it and brings it above the other program's window.
  SendClick(xb, 100, 100, 30, 50);
  g_messages.clear();
  EXPECT_TRUE(PumpUntil([&] {
    return GetActiveWindow() == b && RootPixel(overlapX, overlapY) == s.At(overlapX, overlapY) &&
           RootPixel(captionX, captionY) == s.At(captionX, captionY) && s.At(captionX, captionY) != 0xFFFFFFu;
  })) << std::hex
      << RootPixel(captionX, captionY) << " " << RootPixel(overlapX, overlapY);
  // And has the keyboard on the X side too.
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(peer_, &focused, &revert);
  EXPECT_EQ(focused, xb);
  XDestroyWindow(peer_, other);
}

TEST_P(HostWindows, ATopmostWindowStaysAboveAnotherProgramsRaisedWindow) {
  HWND b = Make("Beta", 100, 100, 162, 101);
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const Window xb = ShownAt("Beta", 100, 100);
  ASSERT_NE(xb, 0u);
  const pixels::Surface& s = screen_->Screen();
  const int overlapX = 240, overlapY = 180;
  // Another program's window over ours, raised once more as a click on it would.
  const Window other = MapOtherProgramsWindow();
  ASSERT_TRUE(PumpUntil([&] { return XWindowOf("Other") != 0; }));
  XRaiseWindow(peer_, other);
  XFlush(peer_);
  // Ours shows where both are; the other's shows beside it.
  EXPECT_TRUE(PumpUntil([&] {
    return RootPixel(overlapX, overlapY) == s.At(overlapX, overlapY) && RootPixel(400, 300) == 0x00FF00u;
  })) << std::hex
      << RootPixel(overlapX, overlapY) << " " << RootPixel(400, 300);
  XDestroyWindow(peer_, other);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, HostWindows, ::testing::Values("", "openbox"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param).empty() ? std::string("NoWindowManager") : std::string(p.param);
                         });

}  // namespace
