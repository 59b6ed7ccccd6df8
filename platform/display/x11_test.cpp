#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/x11_display.h"
#include "platform/display/xvfb_fixture.h"
#include "platform/pixels/png.h"

// Xlib after our headers: its macros must not reach them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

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
    display_.reset();
    if (peer_) XCloseDisplay(peer_);
  }

  void OpenDisplay(int scale, bool shm, int32_t w = 160, int32_t h = 120) {
    display::DisplayOptions o;
    o.backend = display::Backend::X11Desktop;
    o.xDisplayName = server_->Name();
    o.width = w;
    o.height = h;
    o.scale = scale;
    o.xSharedMemory = shm;
    std::string err;
    display_ = display::Open(o, err);
    ASSERT_NE(display_, nullptr) << err;
    ASSERT_STREQ(display_->BackendName(), "x11-desktop");
    ASSERT_EQ(display_->Scale(), scale);
    window_ = FindWindow(static_cast<unsigned>(w * scale), static_cast<unsigned>(h * scale));
    ASSERT_NE(window_, 0u);
  }

  Window FindWindow(unsigned w, unsigned h) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(peer_, DefaultRootWindow(peer_), &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(peer_, children[i], &a) && a.map_state == IsViewable &&
            static_cast<unsigned>(a.width) == w && static_cast<unsigned>(a.height) == h)
          found = children[i];
      }
      XFree(children);
    }
    return found;
  }

  // The window's pixels as 0x00RRGGBB.
  pixels::Surface Grab() {
    display_->Sync();
    XWindowAttributes a;
    XGetWindowAttributes(peer_, window_, &a);
    XImage* img = XGetImage(peer_, window_, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
    pixels::Surface s(a.width, a.height);
    if (!img) return s;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) s.Row(y)[x] = static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
    XDestroyImage(img);
    return s;
  }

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

  std::unique_ptr<display::testing::XvfbServer> server_;
  ::Display* peer_ = nullptr;
  std::unique_ptr<display::Display> display_;
  Window window_ = 0;
};

class X11Display : public X11Fixture, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(X11Display, ShowsPresentedPixelsScaledAndOnlyTheDirtyPart) {
  auto [scale, shm] = GetParam();
  OpenDisplay(scale, shm);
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

INSTANTIATE_TEST_SUITE_P(ScaleAndTransport, X11Display,
                         ::testing::Values(std::tuple{1, true}, std::tuple{2, true}, std::tuple{2, false},
                                           std::tuple{3, false}));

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

  XEvent close{};
  close.type = ClientMessage;
  close.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
  Send(close, NoEventMask);
  EXPECT_EQ(Receive(1), V{"quit"});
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
  pixels::Surface& s = d->Screen();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) s.Row(y)[x] = static_cast<uint32_t>((x * 4) << 16 | (y * 4) << 8 | ((x + y) * 2));
  d->Present(d->Bounds());
  d->Sync();
  ::Display* peer = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(peer, nullptr);
  ASSERT_EQ(DefaultDepth(peer, DefaultScreen(peer)), 16);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  XQueryTree(peer, DefaultRootWindow(peer), &root, &parent, &children, &n);
  ASSERT_EQ(n, 1u);
  XImage* img = XGetImage(peer, children[0], 0, 0, 128, 128, AllPlanes, ZPixmap);
  XFree(children);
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
        o.backend = display::Backend::X11Desktop;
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

TEST_F(X11Fixture, TitleAndPointerReachTheWindow) {
  OpenDisplay(2, true);
  display_->SetTitle("Caf\xE9 Monitor");  // Latin-1, as Windows text is
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(peer_, window_, &name));
  EXPECT_STREQ(name, "Caf\xE9 Monitor");
  XFree(name);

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
