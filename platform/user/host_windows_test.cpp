// Windows on the real desktop: each top-level window an X window of its own, under a private
// Xvfb, with no window manager and (where it is installed) with openbox.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/display/xvfb_fixture.h"
#include "platform/kernel/test_session.h"
#include "platform/pixels/png.h"
#include "platform/user/test_screen.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/display/x11_test_windows.h"

namespace {

std::vector<UINT> g_messages;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_messages.push_back(message);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using display::testing::FindInstalledProgram;

using display::testing::WindowManagerProcess;

using Geometry = display::testing::ScreenPlace;

// param: the window manager to run, or "" for none.
class HostWindows : public kernel::testing::SessionTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (display::testing::FindXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string wmName = GetParam();
    if (!wmName.empty() && FindInstalledProgram(wmName.c_str()).empty()) GTEST_SKIP() << wmName << " is not installed";
    server_ = std::make_unique<display::testing::XvfbServer>("1024x768x24");
    ASSERT_TRUE(server_->Running());
    peer_ = XOpenDisplay(server_->Name().c_str());
    ASSERT_NE(peer_, nullptr);
    if (!wmName.empty()) {
      wm_ = std::make_unique<WindowManagerProcess>(FindInstalledProgram(wmName.c_str()), server_->Name());
      // Ready once it says which window manager runs (after it has set itself up).
      auto ready = [&] { return display::testing::WindowManagerRunning(peer_); };
      for (int i = 0; i < 1000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_TRUE(ready()) << wmName << " did not start";
      // Openbox sets that before its main loop: requests that reach it sooner wait in its queue
      // until the next event wakes it.
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    SessionTest::SetUp();
    display::DisplayOptions o;
    o.backend = display::Backend::X11;
    o.xDisplayName = server_->Name();
    o.scale = 1;
    // Icon art of its own, so that what reaches _NET_WM_ICON can be told from anything else.
    pixels::Surface art(3, 2);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) art.Row(y)[x] = 0x102030u * static_cast<uint32_t>(1 + x + 3 * y);
    // One file a test process: ctest runs these cases side by side, and each removes its own.
    iconPath_ = ::testing::TempDir() + "host_windows_icon_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(pixels::WritePng(iconPath_, art));
    o.iconPath = iconPath_;
    std::string err;
    auto d = display::Open(o, err);
    ASSERT_NE(d, nullptr) << err;
    ASSERT_TRUE(d->ShowsHostWindows());
    screen_ = d.get();
    user::InstallDisplayForTesting(std::move(d));
    g_messages.clear();
    ASSERT_NE(user::testing::RegisterTestClass("HostTest", RecordingProc), 0);
  }
  void TearDown() override {
    if (!iconPath_.empty()) unlink(iconPath_.c_str());
    // The X display goes before its server does.
    if (screen_) user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(64, 64));
    if (screen_) user::ResetForTesting();
    if (screen_) SessionTest::TearDown();
    wm_.reset();
    if (peer_) XCloseDisplay(peer_);
  }

  HWND Make(const char* title, int16_t x, int16_t y, int16_t w, int16_t h) {
    HWND hwnd = CreateWindow("HostTest", title, WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER, x, y, w, h, 0,
                             0, 0, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
  }

  // Pumps until `done` holds or a few seconds have passed: the X server and the window
  // manager are other processes.
  bool PumpUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      user::testing::Pump();
      screen_->Sync();
      XSync(peer_, False);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      user::WaitForInput(50);
    }
  }

  // The X window showing `hwnd`: the viewable one whose name is its title.
  Window XWindowOf(const char* title) {
    return display::testing::FindShownWindow(peer_, DefaultRootWindow(peer_), title);
  }
  Geometry Where(Window w) { return display::testing::PlaceOnScreen(peer_, w); }
  void SaveRoot(const std::string& path) {
    XWindowAttributes a{};
    XGetWindowAttributes(peer_, DefaultRootWindow(peer_), &a);
    XImage* img = XGetImage(peer_, DefaultRootWindow(peer_), 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!img) return;
    pixels::Surface s(a.width, a.height);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) s.Row(y)[x] = static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
    XDestroyImage(img);
    pixels::WritePng(path, s);
  }
  uint32_t RootPixel(int x, int y) {
    XImage* img = XGetImage(peer_, DefaultRootWindow(peer_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xDEADBEEF;
    auto p = static_cast<uint32_t>(XGetPixel(img, 0, 0) & 0xFFFFFF);
    XDestroyImage(img);
    return p;
  }

  std::unique_ptr<display::testing::XvfbServer> server_;
  std::unique_ptr<WindowManagerProcess> wm_;
  std::string iconPath_;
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
  for (Window xw : {xa, xb}) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(peer_, xw, XInternAtom(peer_, "_NET_WM_ICON", False), 0, 64, False, XA_CARDINAL, &type,
                                 &format, &n, &after, &data),
              Success);
    std::vector<unsigned long> icon;
    // Xlib hands 32-bit items back in longs, sign-extended.
    for (unsigned long i = 0; data && i < n; ++i)
      icon.push_back(reinterpret_cast<unsigned long*>(data)[i] & 0xFFFFFFFFul);
    if (data) XFree(data);
    std::vector<unsigned long> want{3, 2};
    for (uint32_t i = 1; i <= 6; ++i) want.push_back(0xFF000000ul | (0x102030u * i));
    EXPECT_EQ(format, 32);
    EXPECT_EQ(icon, want);
  }
  // The root window as the user sees it, for looking at.
  SaveRoot(std::string("host_windows_") + (*GetParam() ? GetParam() : "none") + ".png");
  (void)a;
  (void)b;
}

TEST_P(HostWindows, AMoveByTheWindowManagerReachesTheProgram) {
  HWND b = Make("Beta", 400, 200, 162, 101);
  Window xb = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xb = XWindowOf("Beta")) != 0; }));
  ASSERT_TRUE(PumpUntil([&] { return Where(xb).x == 400; }));
  g_messages.clear();
  // As a window manager's move reaches a client: the window ends up elsewhere.
  if (std::string(GetParam()).empty()) {
    XMoveWindow(peer_, xb, 300, 150);
  } else {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xb;
    ev.xclient.message_type = XInternAtom(peer_, "_NET_MOVERESIZE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (1 << 8) | (1 << 9) | (2 << 12);  // x and y, from a pager
    ev.xclient.data.l[1] = 300;
    ev.xclient.data.l[2] = 150;
    XSendEvent(peer_, DefaultRootWindow(peer_), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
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
  const Atom state = XInternAtom(peer_, "_NET_WM_STATE", False),
             above = XInternAtom(peer_, "_NET_WM_STATE_ABOVE", False);
  EXPECT_TRUE(PumpUntil([&] {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(peer_, xb, state, 0, 16, False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
        data) {
      for (unsigned long i = 0; i < n; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == above;
      XFree(data);
    }
    return found;
  }));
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
  Window xb = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xb = XWindowOf("Beta")) != 0; }));
  ASSERT_TRUE(PumpUntil([&] { return Where(xb).x == 400; }));
  g_messages.clear();
  // The pointer's root position is what counts: the window moves under it.
  auto send = [&](int type, int rootX, int rootY) {
    XEvent ev{};
    ev.type = type;
    ev.xany.window = xb;
    ev.xbutton.window = xb;
    ev.xbutton.root = DefaultRootWindow(peer_);
    ev.xbutton.button = Button1;
    ev.xbutton.x_root = rootX;
    ev.xbutton.y_root = rootY;
    ev.xbutton.x = rootX - 400;
    ev.xbutton.y = rootY - 200;
    ev.xbutton.same_screen = True;
    if (type == MotionNotify) ev.xmotion.state = Button1Mask;
    XSendEvent(peer_, xb, False,
               type == ButtonPress     ? ButtonPressMask
               : type == ButtonRelease ? ButtonReleaseMask
                                       : PointerMotionMask,
               &ev);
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
  Window xb = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xb = XWindowOf("Beta")) != 0; }));
  ASSERT_TRUE(PumpUntil([&] { return Where(xb).x == 100 && GetActiveWindow() == b; }));
  const pixels::Surface& s = screen_->Screen();
  const int captionX = 125, captionY = 105, overlapX = 240, overlapY = 180;
  ASSERT_NE(s.At(captionX, captionY), 0xFFFFFFu) << "an active caption";
  // Another program's window, over part of ours, takes the keyboard.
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
  // A window manager may give it the keyboard as it maps it.
  g_messages.clear();
  XMapRaised(peer_, other);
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
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent ev{};
    ev.type = type;
    ev.xbutton.window = xb;
    ev.xbutton.root = DefaultRootWindow(peer_);
    ev.xbutton.button = Button1;
    ev.xbutton.x_root = 130;
    ev.xbutton.y_root = 150;
    ev.xbutton.x = 30;
    ev.xbutton.y = 50;
    ev.xbutton.same_screen = True;
    XSendEvent(peer_, xb, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
  }
  XFlush(peer_);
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
  Window xb = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xb = XWindowOf("Beta")) != 0; }));
  ASSERT_TRUE(PumpUntil([&] { return Where(xb).x == 100; }));
  const pixels::Surface& s = screen_->Screen();
  const int overlapX = 240, overlapY = 180;
  // Another program's window over ours, raised once more as a click on it would.
  XSetWindowAttributes attrs{};
  attrs.background_pixel = 0x00FF00;
  const Window other = XCreateWindow(peer_, DefaultRootWindow(peer_), 200, 150, 300, 200, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWBackPixel, &attrs);
  XStoreName(peer_, other, "Other");
  XSizeHints* place = XAllocSizeHints();
  place->flags = USPosition;
  place->x = 200;
  place->y = 150;
  XSetWMNormalHints(peer_, other, place);
  XFree(place);
  XMapRaised(peer_, other);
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
