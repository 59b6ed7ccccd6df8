#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/x11_display.h"
#include "platform/display/xvfb_fixture.h"
#include "platform/pixels/png.h"

// Xlib after our headers: its macros must not reach them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/display/x11_test_windows.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using display::Event;
using display::EventType;

TEST(X11Keymap, MapsKeysymsToVirtualKeys) {
  const struct {
    unsigned long sym;
    uint16_t key;
  } cases[] = {
      // clang-format off
      {XK_a, 'A'},           {XK_Z, 'Z'},          {XK_5, '5'},         {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB},
      {XK_ISO_Left_Tab, VK_TAB}, {XK_Delete, VK_DELETE}, {XK_Left, VK_LEFT}, {XK_KP_Up, VK_UP},
      {XK_Prior, VK_PRIOR}, {XK_Next, VK_NEXT},  {XK_Home, VK_HOME}, {XK_End, VK_END},
      {XK_F1, VK_F1},       {XK_F12, VK_F12}, {XK_KP_7, VK_NUMPAD7}, {XK_Shift_R, VK_SHIFT},
      {XK_Control_L, VK_CONTROL}, {XK_Alt_L, VK_MENU}, {XK_space, VK_SPACE}, {XK_semicolon, VK_OEM_1},
      {XK_minus, VK_OEM_MINUS}, {XK_apostrophe, VK_OEM_7}, {XK_eacute, 0},    {XK_Super_L, 0},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(display::VirtualKeyFromKeysym(c.sym), c.key) << std::hex << c.sym;
}

TEST(X11Scale, DoublesOnlyWhenTwiceTheScreenFitsBothWays) {
  EXPECT_EQ(display::AutomaticScale(1280, 960, 640, 480), 2);
  EXPECT_EQ(display::AutomaticScale(1279, 2000, 640, 480), 1);
  EXPECT_EQ(display::AutomaticScale(2560, 959, 640, 480), 1);
  EXPECT_EQ(display::AutomaticScale(1024, 768, 640, 480), 1);
}

TEST(X11Open, FallsBackToHeadlessOnlyWhenChosenAutomatically) {
  display::DisplayOptions o;
  o.xDisplayName = ":31999";  // nobody serves it
  o.width = 64;
  o.height = 64;
  std::string err;
  auto d = display::Open(o, err);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->BackendName(), "headless");
  o.backend = display::Backend::X11Desktop;
  EXPECT_EQ(display::Open(o, err), nullptr);
  EXPECT_EQ(err, "cannot open the X display \":31999\"");
}

using display::testing::FindShownWindow;

// A second client of the same server: it reads the window back and sends it input.
class X11Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (display::testing::FindXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed";
    server_ = std::make_unique<display::testing::XvfbServer>();
    ASSERT_TRUE(server_->Running()) << "Xvfb did not start";
    peer_ = XOpenDisplay(server_->Name().c_str());
    ASSERT_NE(peer_, nullptr);
  }
  void TearDown() override {
    displays_.clear();
    display_.reset();
    if (peer_) XCloseDisplay(peer_);
  }

  display::DisplayOptions Options(display::Backend backend, int scale, bool shm, int32_t w, int32_t h) {
    display::DisplayOptions o;
    o.backend = backend;
    o.xDisplayName = server_->Name();
    o.width = w;
    o.height = h;
    o.scale = scale;
    o.xSharedMemory = shm;
    o.desktopSession = session_;
    o.desktopColour = kDesktop;
    return o;
  }

  // A display showing one top-level window as large as its screen: on the real desktop, or
  // inside the shared one.
  void OpenDisplay(int scale, bool shm, bool shared = true, int32_t w = 160, int32_t h = 120) {
    std::string err;
    display_ =
        display::Open(Options(shared ? display::Backend::X11Desktop : display::Backend::X11, scale, shm, w, h), err);
    ASSERT_NE(display_, nullptr) << err;
    ASSERT_STREQ(display_->BackendName(), shared ? "x11-desktop" : "x11");
    ASSERT_EQ(display_->Scale(), scale);
    display_->SetHostWindows({{1, display_->Bounds(), "Screen"}}, 1);
    window_ = WaitForWindow("Screen");
    ASSERT_NE(window_, 0u);
    Window child = 0;
    XTranslateCoordinates(peer_, window_, DefaultRootWindow(peer_), 0, 0, &originX_, &originY_, &child);
  }

  // The viewable window named `name`, waited for.
  Window WaitForWindow(const char* name) {
    Window found = 0;
    WaitUntil([&] { return (found = FindWindow(DefaultRootWindow(peer_), name)) != 0; });
    return found;
  }
  Window FindWindow(Window under, const char* name) { return FindShownWindow(peer_, under, name); }

  // Pumps every open display until `done` holds or a few seconds have passed: the X server and
  // the desktop's keeper are other processes.
  bool WaitUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      XSync(peer_, False);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      Event e;
      for (display::Display* d : Open()) {
        d->WaitForEvent(10);
        while (d->PollEvent(e)) events_[d].push_back(display::Describe(e));
      }
      if (Open().empty()) usleep(10000);
    }
  }
  std::vector<display::Display*> Open() {
    std::vector<display::Display*> out;
    if (display_) out.push_back(display_.get());
    for (auto& d : displays_)
      if (d) out.push_back(d.get());
    return out;
  }

  // A window's pixels as 0x00RRGGBB.
  pixels::Surface Grab(Window w) {
    for (display::Display* d : Open()) d->Sync();
    XWindowAttributes a;
    XGetWindowAttributes(peer_, w, &a);
    XImage* img =
        XGetImage(peer_, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    pixels::Surface s(a.width, a.height);
    if (!img) return s;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) s.Row(y)[x] = static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
    XDestroyImage(img);
    return s;
  }
  pixels::Surface Grab() { return Grab(window_); }

  // Input as the server reports it: at a place in the window and on the root.
  void Send(XEvent ev, long mask) {
    ev.xany.window = window_;
    ev.xany.display = peer_;
    XSendEvent(peer_, window_, False, mask, &ev);
    XFlush(peer_);
  }
  void SendButton(int type, unsigned button, int x, int y, Time t) {
    XEvent ev{};
    ev.type = type;
    ev.xbutton.button = button;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.x_root = originX_ + x;
    ev.xbutton.y_root = originY_ + y;
    ev.xbutton.time = t;
    ev.xbutton.same_screen = True;
    Send(ev, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
  }
  void SendKey(int type, KeySym sym, unsigned state = 0) {
    XEvent ev{};
    ev.type = type;
    ev.xkey.keycode = XKeysymToKeycode(peer_, sym);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    Send(ev, type == KeyPress ? KeyPressMask : KeyReleaseMask);
  }

  // Events until `count` have come or a few seconds have passed.
  std::vector<std::string> Receive(size_t count) {
    std::vector<std::string> out;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.size() < count && std::chrono::steady_clock::now() < until) {
      display_->WaitForEvent(200);
      Event e;
      while (display_->PollEvent(e)) out.push_back(display::Describe(e));
    }
    return out;
  }

  // Events until none has come for 300 ms: the X server is another process on a busy machine.
  std::vector<std::string> Settle() {
    std::vector<std::string> out;
    Event e;
    do {
      while (display_->PollEvent(e)) out.push_back(display::Describe(e));
    } while (display_->WaitForEvent(300));
    return out;
  }

  static constexpr uint32_t kDesktop = 0x408080;
  // One shared desktop a test process: ctest runs the cases side by side on servers of their own.
  std::string session_ = "x11-test-" + std::to_string(getpid());
  std::unique_ptr<display::testing::XvfbServer> server_;
  ::Display* peer_ = nullptr;
  std::unique_ptr<display::Display> display_;
  std::vector<std::unique_ptr<display::Display>> displays_;       // more programs of the session
  std::map<display::Display*, std::vector<std::string>> events_;  // what WaitUntil took from each
  Window window_ = 0;
  int originX_ = 0, originY_ = 0;
};

class X11Display : public X11Fixture, public ::testing::WithParamInterface<std::tuple<int, bool, bool>> {};

TEST_P(X11Display, ShowsPresentedPixelsScaledAndOnlyTheDirtyPart) {
  auto [scale, shm, shared] = GetParam();
  OpenDisplay(scale, shm, shared);
  pixels::Surface& s = display_->Screen();
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      s.Row(y)[x] = static_cast<uint32_t>(((x * 3) & 0xFF) << 16 | (y * 2) << 8 | ((x ^ y) & 0xFF));
  display_->Present(display_->Bounds());
  pixels::Surface shown = Grab();
  ASSERT_EQ(shown.width, s.width * scale);
  int wrong = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) wrong += shown.At(x, y) != s.At(x / scale, y / scale);
  EXPECT_EQ(wrong, 0);

  // Draw everywhere, present one part: the rest of the window keeps the old picture.
  const pixels::Surface before = s;
  for (auto& p : s.pixels) p = 0x00FF00FF;
  const pixels::Rect part{10, 20, 40, 30};
  display_->Present(part);
  shown = Grab();
  wrong = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      bool inside =
          x / scale >= part.left && x / scale < part.right && y / scale >= part.top && y / scale < part.bottom;
      uint32_t want = inside ? 0x00FF00FFu : before.At(x / scale, y / scale);
      wrong += shown.At(x, y) != want;
    }
  EXPECT_EQ(wrong, 0);
}

// Real desktop and shared desktop, each with and without shared memory.
INSTANTIATE_TEST_SUITE_P(ScaleAndTransport, X11Display,
                         ::testing::Values(std::tuple{1, true, false}, std::tuple{2, true, true},
                                           std::tuple{2, false, false}, std::tuple{3, false, true}));

TEST_F(X11Fixture, MapsMouseAndKeysBackToTheVirtualScreenAtScale2) {
  OpenDisplay(2, true);
  SendButton(ButtonPress, Button1, 101, 61, 1000);
  SendButton(ButtonRelease, Button1, 101, 61, 1050);
  SendButton(ButtonPress, Button1, 103, 62, 1200);  // a double click: soon, and near
  SendButton(ButtonRelease, Button1, 103, 62, 1250);
  SendButton(ButtonPress, Button1, 103, 62, 1300);  // a third press is a new click
  SendButton(ButtonRelease, Button1, 103, 62, 1350);
  SendButton(ButtonPress, Button3, 319, 239, 5000);
  SendButton(ButtonRelease, Button3, 400, -7, 5100);  // released outside: held to the edge
  using V = std::vector<std::string>;
  EXPECT_EQ(Receive(8), (V{"down left 50,30", "up left 50,30", "dblclick left 51,31", "up left 51,31",
                           "down left 51,31", "up left 51,31", "down right 159,119", "up right 159,0"}));

  XEvent motion{};
  motion.type = MotionNotify;
  motion.xmotion.x = 21;
  motion.xmotion.y = 41;
  motion.xmotion.x_root = originX_ + 21;
  motion.xmotion.y_root = originY_ + 41;
  motion.xmotion.same_screen = True;
  Send(motion, PointerMotionMask);
  SendKey(KeyPress, XK_a);
  SendKey(KeyRelease, XK_a);
  SendKey(KeyPress, XK_a, ShiftMask);
  SendKey(KeyPress, XK_a, ShiftMask);  // held: a repeat
  SendKey(KeyRelease, XK_a, ShiftMask);
  SendKey(KeyPress, XK_Return);
  SendKey(KeyPress, XK_Delete);
  EXPECT_EQ(Receive(12),
            (V{"move 10,20", "key-down 0x41", "char 'a'", "key-up 0x41", "key-down 0x41", "char 'A'",
               "key-down 0x41 repeat", "char 'A'", "key-up 0x41", "key-down 0x0D", "char 0x0D", "key-down 0x2E"}));
  EXPECT_EQ(display_->PointerX(), 10);
}

TEST_F(X11Fixture, RepaintsWhatAnotherWindowUncovers) {
  OpenDisplay(2, true);
  pixels::Surface& s = display_->Screen();
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) s.Row(y)[x] = static_cast<uint32_t>((x * 0x010305) ^ (y * 0x070100)) & 0xFFFFFF;
  display_->Present(display_->Bounds());
  // The server keeps no copy of covered pixels: the display must answer the exposure.
  Window cover = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 30, 30, 200, 150, 0, 0, 0xFFFFFF);
  XMapWindow(peer_, cover);
  XSync(peer_, False);
  XUnmapWindow(peer_, cover);
  XDestroyWindow(peer_, cover);
  XSync(peer_, False);
  int wrong = -1;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (wrong != 0 && std::chrono::steady_clock::now() < until) {
    display_->WaitForEvent(50);
    pixels::Surface shown = Grab();
    wrong = 0;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) wrong += shown.At(x, y) != s.At(x / 2, y / 2);
  }
  EXPECT_EQ(wrong, 0);
}

// The shared desktop as another client finds it: the root's property names it; 0 for none.
Window DesktopOf(::Display* peer, const std::string& session) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  Window w = 0;
  if (XGetWindowProperty(peer, DefaultRootWindow(peer),
                         XInternAtom(peer, ("_KESTRUNE_DESKTOP_" + session).c_str(), False), 0, 2, False, XA_CARDINAL,
                         &type, &format, &n, &after, &data) == Success &&
      data && n == 2)
    w = reinterpret_cast<unsigned long*>(data)[0];
  if (data) XFree(data);
  return w;
}

int IgnoreErrors(::Display*, XErrorEvent*) { return 0; }
bool Exists(::Display* peer, Window w) {
  XErrorHandler old = XSetErrorHandler(IgnoreErrors);
  XWindowAttributes a;
  const bool there = XGetWindowAttributes(peer, w, &a) != 0;
  XSync(peer, False);
  XSetErrorHandler(old);
  return there;
}

using display::testing::Stacking;

// Two programs of one session, each a display of its own with one window filled with its colour.
class X11SharedDesktop : public X11Fixture {
 protected:
  void OpenTwo(bool firstTopmost = false) {
    std::string err;
    auto first = display::Open(Options(display::Backend::X11Desktop, 2, true, 160, 120), err);
    ASSERT_NE(first, nullptr) << err;
    // A later program joins at the size of the desktop it finds, whatever it asked for.
    auto second = display::Open(Options(display::Backend::X11Desktop, 1, false, 320, 200), err);
    ASSERT_NE(second, nullptr) << err;
    EXPECT_EQ(second->Width(), 160);
    EXPECT_EQ(second->Height(), 120);
    EXPECT_EQ(second->Scale(), 2);
    for (auto& p : first->Screen().pixels) p = 0xC00000;
    for (auto& p : second->Screen().pixels) p = 0x0000C0;
    display::HostWindow a{1, {10, 10, 50, 40}, "First"}, b{1, {30, 20, 70, 60}, "Second"};
    a.topmost = firstTopmost;
    first->SetHostWindows({a}, 1);
    second->SetHostWindows({b}, 1);
    first->Present(first->Bounds());
    second->Present(second->Bounds());
    displays_.push_back(std::move(first));
    displays_.push_back(std::move(second));
    desktop_ = DesktopOf(peer_, session_);
    ASSERT_NE(desktop_, 0u);
    ASSERT_TRUE(WaitUntil([&] { return FindWindow(desktop_, "First") && FindWindow(desktop_, "Second"); }));
  }
  uint32_t Pixel(int x, int y) { return Grab(desktop_).At(x, y); }

  Window desktop_ = 0;
};

TEST_F(X11SharedDesktop, ProgramsOfASessionDrawIntoOneDesktopThatOutlivesTheFirst) {
  OpenTwo();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(peer_, desktop_, &a));
  EXPECT_EQ(a.width, 320);
  EXPECT_EQ(a.height, 240);
  // One picture: each program's window at its place times the scale, the later one above, the
  // desktop's colour around them.
  EXPECT_TRUE(WaitUntil([&] {
    return Pixel(2 * 15, 2 * 15) == 0xC00000 && Pixel(2 * 40, 2 * 30) == 0x0000C0 &&
           Pixel(2 * 65, 2 * 55) == 0x0000C0 && Pixel(2, 2) == kDesktop;
  })) << std::hex
      << Pixel(2 * 15, 2 * 15) << " " << Pixel(2 * 40, 2 * 30) << " " << Pixel(2, 2);

  // The program that made the desktop leaves: its window goes, the desktop and the other stay.
  displays_[0].reset();
  EXPECT_TRUE(WaitUntil([&] { return !FindWindow(desktop_, "First") && Pixel(2 * 15, 2 * 15) == kDesktop; }));
  EXPECT_EQ(DesktopOf(peer_, session_), desktop_);
  EXPECT_NE(FindWindow(desktop_, "Second"), 0u);
  // The last one leaves: so does the desktop.
  displays_[1].reset();
  EXPECT_TRUE(WaitUntil([&] { return DesktopOf(peer_, session_) == 0 && !Exists(peer_, desktop_); }));
  // And the next program starts a desktop of its own size again.
  std::string err;
  auto next = display::Open(Options(display::Backend::X11Desktop, 1, true, 200, 100), err);
  ASSERT_NE(next, nullptr) << err;
  EXPECT_EQ(next->Width(), 200);
  EXPECT_NE(DesktopOf(peer_, session_), 0u);
}

TEST_F(X11SharedDesktop, ClosingTheDesktopAsksEveryProgramToClose) {
  OpenTwo();
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = desktop_;
  close.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
  XSendEvent(peer_, desktop_, False, NoEventMask, &close);  // as a window manager sends it
  XFlush(peer_);
  auto quit = [&](display::Display* d) {
    const auto& got = events_[d];
    return std::find(got.begin(), got.end(), "quit") != got.end();
  };
  EXPECT_TRUE(WaitUntil([&] { return quit(displays_[0].get()) && quit(displays_[1].get()); }));
  // Until they do, the desktop stays.
  EXPECT_TRUE(Exists(peer_, desktop_));
}

TEST_F(X11SharedDesktop, ATopmostWindowStaysAboveTheOtherProgramsWindows) {
  OpenTwo(true);
  // The second program's window came later, above; the first puts its topmost one back on top.
  EXPECT_TRUE(WaitUntil([&] { return Stacking(peer_, desktop_) == std::vector<std::string>{"Second", "First"}; }));
  EXPECT_TRUE(WaitUntil([&] { return Pixel(2 * 40, 2 * 30) == 0xC00000; }));
  // Raised again, as a click on it raises it.
  XRaiseWindow(peer_, FindWindow(desktop_, "Second"));
  XFlush(peer_);
  EXPECT_TRUE(WaitUntil([&] { return Stacking(peer_, desktop_) == std::vector<std::string>{"Second", "First"}; }));
}

TEST_F(X11SharedDesktop, ASlotNamingNoDesktopOfTheSessionIsNotTrusted) {
  const Atom slot = XInternAtom(peer_, ("_KESTRUNE_DESKTOP_" + session_).c_str(), False);
  const Atom owner = XInternAtom(peer_, "_KESTRUNE_DESKTOP_SESSION", False);
  const Atom screen = XInternAtom(peer_, "_KESTRUNE_DESKTOP_SCREEN", False);
  struct Case {
    const char* what;
    std::string session;
    unsigned long size[3];
  };
  for (const Case& c :
       {Case{"a window that is gone", "", {}}, Case{"another session's", "other", {200, 100, 1}},
        Case{"an impossible screen", session_, {100000, 100, 1}}, Case{"a scale of none", session_, {200, 100, 0}}}) {
    Window fake = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 0, 0, 10, 10, 0, 0, 0);
    if (c.session.empty()) {
      XDestroyWindow(peer_, fake);
    } else {
      XChangeProperty(peer_, fake, owner, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(c.session.data()), static_cast<int>(c.session.size()));
      XChangeProperty(peer_, fake, screen, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(c.size), 3);
    }
    unsigned long named[2] = {fake, 1};
    XChangeProperty(peer_, DefaultRootWindow(peer_), slot, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(named), 2);
    XSync(peer_, False);
    std::string err;
    auto d = display::Open(Options(display::Backend::X11Desktop, 1, true, 160, 120), err);
    ASSERT_NE(d, nullptr) << c.what << ": " << err;
    EXPECT_EQ(d->Width(), 160) << c.what;
    const Window desktop = DesktopOf(peer_, session_);
    EXPECT_NE(desktop, fake) << c.what;
    EXPECT_NE(desktop, 0u) << c.what;
    d.reset();
    EXPECT_TRUE(WaitUntil([&] { return !Exists(peer_, desktop); })) << c.what;
    if (!c.session.empty()) XDestroyWindow(peer_, fake);
  }
}

TEST_F(X11SharedDesktop, ADesktopDestroyedUnderAProgramEndsItWithAMessage) {
  const std::string name = server_->Name(), session = session_;
  EXPECT_EXIT(
      {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();  // the exit from inside the event loop is the point of the test
#endif
        std::string err;
        auto d = display::Open(Options(display::Backend::X11Desktop, 1, true, 160, 120), err);
        if (!d) std::_Exit(3);
        d->SetHostWindows({{1, d->Bounds(), "Screen"}}, 1);
        ::Display* other = XOpenDisplay(name.c_str());
        if (!other) std::_Exit(4);
        XKillClient(other, DesktopOf(other, session));  // the keeper ended by force
        XSync(other, False);
        for (;;) d->WaitForEvent(1000);
      },
      ::testing::ExitedWithCode(1), "the shared desktop was closed");
}

TEST_F(X11SharedDesktop, PointerAndMovesCountFromTheDesktopsCorner) {
  OpenDisplay(2, true);
  const Window desktop = DesktopOf(peer_, session_);
  ASSERT_NE(desktop, 0u);
  // The desktop moves on the X screen: the virtual screen's points stay where they were.
  XMoveWindow(peer_, desktop, 100, 60);
  XSync(peer_, False);
  originX_ = 100;
  originY_ = 60;
  SendButton(ButtonPress, Button1, 41, 21, 1000);
  SendButton(ButtonRelease, Button1, 41, 21, 1050);
  using V = std::vector<std::string>;
  EXPECT_EQ(Receive(2), (V{"down left 20,10", "up left 20,10"}));
  // A window moved inside the desktop by someone else: the program is told where it went.
  XMoveWindow(peer_, window_, 40, 20);
  XFlush(peer_);
  EXPECT_EQ(Receive(1), V{"window-moved 0001 20,10"});
}

TEST(X11Open, HostWindowsTakeTheXScreensSizeOverTheScaleUnlessAScreenIsGiven) {
  if (display::testing::FindXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed";
  display::testing::XvfbServer server("1600x1000x24");
  ASSERT_TRUE(server.Running());
  struct Case {
    display::Backend backend;
    bool fromHost;
    int32_t scale;
    int32_t width, height;
  };
  for (const Case& c :
       {Case{display::Backend::X11, true, 1, 1600, 1000}, Case{display::Backend::X11, true, 3, 533, 333},
        // Automatic: 1600x1000 holds 640x480 twice over.
        Case{display::Backend::X11, true, 0, 800, 500}, Case{display::Backend::X11, false, 1, 640, 480},
        // One window showing the whole screen keeps the size asked for.
        Case{display::Backend::X11Desktop, true, 1, 640, 480}, Case{display::Backend::Headless, true, 1, 640, 480}}) {
    display::DisplayOptions o;
    o.backend = c.backend;
    o.xDisplayName = server.Name();
    o.sizeFromHost = c.fromHost;
    o.scale = c.scale;
    std::string err;
    auto d = display::Open(o, err);
    ASSERT_NE(d, nullptr) << err;
    EXPECT_EQ(d->Width(), c.width) << d->Details();
    EXPECT_EQ(d->Height(), c.height) << d->Details();
  }
  // --screen wins over the X screen.
  display::DisplayOptions o;
  o.sizeFromHost = true;
  const std::vector<std::string> args{"--screen=800x600"};
  ASSERT_EQ(display::ParseDisplayOptions(args, o), "");
  EXPECT_FALSE(o.sizeFromHost);
}

TEST(X11Depth16, ConvertsPixelsToTheServersFormat) {
  if (display::testing::FindXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed";
  display::testing::XvfbServer server("800x600x16");
  ASSERT_TRUE(server.Running());
  display::DisplayOptions o;
  o.backend = display::Backend::X11Desktop;
  o.xDisplayName = server.Name();
  o.width = 64;
  o.height = 64;
  o.scale = 2;
  std::string err;
  auto d = display::Open(o, err);
  ASSERT_NE(d, nullptr) << err;
  d->SetHostWindows({{1, d->Bounds(), "Screen"}}, 1);
  pixels::Surface& s = d->Screen();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) s.Row(y)[x] = static_cast<uint32_t>((x * 4) << 16 | (y * 4) << 8 | ((x + y) * 2));
  d->Present(d->Bounds());
  d->Sync();
  ::Display* peer = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(peer, nullptr);
  ASSERT_EQ(DefaultDepth(peer, DefaultScreen(peer)), 16);
  const Window shown = FindShownWindow(peer, DefaultRootWindow(peer), "Screen");
  ASSERT_NE(shown, 0u);
  XImage* img = XGetImage(peer, shown, 0, 0, 128, 128, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  int wrong = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      uint32_t p = s.At(x / 2, y / 2);
      unsigned long want = ((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 | ((p >> 3) & 0x1F);
      wrong += XGetPixel(img, x, y) != want;
    }
  EXPECT_EQ(wrong, 0);
  XDestroyImage(img);
  XCloseDisplay(peer);
}

TEST(X11Connection, LossEndsTheProgramWithAMessageAndStillWritesTheScreenshot) {
  if (display::testing::FindXvfb().empty()) GTEST_SKIP() << "Xvfb is not installed";
  const std::string shot =
      (std::filesystem::temp_directory_path() / ("x11_lost_" + std::to_string(getpid()) + ".png")).string();
  std::filesystem::remove(shot);
  EXPECT_EXIT(
      {
#if defined(__SANITIZE_ADDRESS__)
        // Xlib's client-side copies of the GC and the shared image cannot be given back once
        // the server is gone; the exit that follows is the point of the test.
        __lsan_disable();
#endif
        display::testing::XvfbServer server;
        display::DisplayOptions o;
        o.backend = display::Backend::X11;
        o.xDisplayName = server.Name();
        o.width = 64;
        o.height = 64;
        o.screenshotPath = shot;
        std::string err;
        auto d = display::Open(o, err);
        if (!d) std::_Exit(3);
        d->Screen().Row(5)[6] = 0xABCDEF;
        display::Install(std::move(d));
        server.Stop();
        for (;;) display::Current()->WaitForEvent(1000);
      },
      ::testing::ExitedWithCode(1), "lost the connection to the X server");
  pixels::Surface png;
  ASSERT_TRUE(pixels::ReadPng(shot, png));
  EXPECT_EQ(png.At(6, 5), 0xABCDEFu);
  std::filesystem::remove(shot);
}

TEST_F(X11Fixture, ThePointerIsMovedOnlyWhenItIsOverOurWindow) {
  OpenDisplay(2, true);
  auto pointer = [&] {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(peer_, window_, &root, &child, &rx, &ry, &wx, &wy, &mask);
    return std::pair{wx, wy};
  };
  XWarpPointer(peer_, None, DefaultRootWindow(peer_), 0, 0, 0, 0, 1000, 900);  // off the window
  XSync(peer_, False);
  display_->SetPointer(10, 10);
  EXPECT_EQ(pointer(), (std::pair{1000, 900}));  // the user's pointer elsewhere is left alone
  EXPECT_EQ(display_->PointerX(), 10);
  XWarpPointer(peer_, None, window_, 0, 0, 0, 0, 5, 5);
  XSync(peer_, False);
  Settle();
  display_->SetPointer(40, 30);
  EXPECT_EQ(pointer(), (std::pair{81, 61}));
  // The motion the server reports for the warp is the move already delivered, not a new one.
  EXPECT_EQ(Settle(), std::vector<std::string>{"move 40,30"});
}

TEST_F(X11Fixture, AutomaticChoiceTakesAServerThatAnswers) {
  display::DisplayOptions o;
  o.xDisplayName = server_->Name();
  o.width = 64;
  o.height = 64;
  std::string err;
  auto d = display::Open(o, err);
  ASSERT_NE(d, nullptr) << err;
  EXPECT_STREQ(d->BackendName(), "x11");
  EXPECT_EQ(d->Scale(), 2);  // 1280x1024 holds twice 64x64
}

TEST_F(X11Fixture, ScriptsPlayOnTheX11DisplayToo) {
  OpenDisplay(1, true);
  display::Script script;
  ASSERT_EQ(display::ParseScript("click 12 13\nquit\n", "t", script), "");
  display_->SetScript(std::move(script));
  EXPECT_EQ(Receive(4), (std::vector<std::string>{"move 12,13", "down left 12,13", "up left 12,13", "quit"}));
  EXPECT_TRUE(display_->ScriptExhausted());
}

}  // namespace
