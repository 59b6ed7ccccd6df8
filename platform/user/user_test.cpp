/*
 * Drives the window system through its Windows-style calls on a headless 640 by 480 screen and
 * checks the messages sent, the rectangles reported and the pixels drawn. Input goes into the
 * screen's queue in screen coordinates and takes effect when a pump, or a modal loop inside the
 * call under test, reads it. The window procedures append to one global log, which fixtures empty
 * at the start and tests empty again just before the step they measure. Many positions are written
 * as sums of frame parts: a border of 1, a caption of 19, caption boxes and menu items of 18.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "platform/display/script.h"
#include "platform/pixels/png.h"

#include "platform/display/headless.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/user/screen_fixture.h"
#include "platform/user/test_screen.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

namespace {

// One message as the window procedure received it. The parameters are kept raw, so an lParam that
// pointed to a structure must not be followed later: the sender's structure may be gone by then.
struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Shared by the window procedures in this code and not tied to one window, so checks filter by
// handle or start from an emptied log.
std::vector<Logged> g_log;

// Logs before the default handling runs, so messages which that handling sends in turn appear
// after the one that caused them.
LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_log.push_back({hwnd, message, wParam, lParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A handle of 0 counts the message for whichever window got it. Each comparison adds 0 or 1 to the
// sum.
int Count(UINT message, HWND hwnd = 0) {
  int n = 0;
  for (auto& l : g_log) n += l.message == message && (hwnd == 0 || l.hwnd == hwnd);
  return n;
}

// Base of the tests here: a screen, an empty log and a registered class whose procedure logs.
// Derived fixtures must run this SetUp before they add classes of their own.
class UserTest : public user::testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The log is global and outlives a test, so entries of the previous test would otherwise be
    // counted in this one.
    g_log.clear();
    ASSERT_NE(user::testing::RegisterTestClass("TestWindow", LoggingProc), 0);
  }
  // The position and size are those of the outer rectangle. With the default style the client is 2
  // narrower and 21 lower than that: 202 by 121 gives 200 by 100.
  HWND MakeWindow(const char* title, int16_t x, int16_t y, int16_t w, int16_t h,
                  DWORD style = WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER) {
    HWND hwnd = CreateWindow("TestWindow", title, style, x, y, w, h, 0, 0, 0, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
  }
  // Runs every message now waiting, paints included.
  void Pump() {
    // The flag is set and never cleared here, so a quit seen by one pump is still known after
    // later ones.
    if (!user::testing::Pump()) quit_ = true;
  }
  // Handles the event at once. A step that enters a loop of its own, such as an open menu or a
  // drag, must instead have its later events posted before the pump, or the loop finds nothing to
  // read.
  void Input(display::EventType type, int32_t x, int32_t y, display::Button b = display::Button::Left) {
    user::testing::PostMouse(type, x, y, 0, 0, b);
    Pump();
  }
  // The press is handled completely before the release is posted, so whatever the press began,
  // such as mouse capture, has to last from one pump to the next.
  void Click(int32_t x, int32_t y) {
    Input(display::EventType::ButtonDown, x, y);
    Input(display::EventType::ButtonUp, x, y);
  }
  // Screen pixels are 0xRRGGBB, unlike the value made by RGB(), which holds red in its low byte:
  // RGB(255, 0, 0) is read back here as 0xFF0000.
  uint32_t Pixel(int32_t x, int32_t y) { return screen_->Screen().At(x, y); }

  kernel::TestHome home_;
  bool quit_ = false;
};

TEST_F(UserTest, CaptionedWindowHasClientAtOneTwentyAndItsRecordInUsersHeap) {
  WORD heap = kernel::SystemHeaps().user;
  // Measured after SetUp has registered the class, so the difference seen below comes from the
  // window and not from its class.
  UINT before = kernel::LocalCountFree(heap);
  HWND h = MakeWindow("A", 10, 10, 202, 121);
  ASSERT_NE(h, 0);
  EXPECT_LT(kernel::LocalCountFree(heap), before);
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  EXPECT_EQ(wr, (RECT{10, 10, 212, 131}));
  // 202 less two borders is 200; 121 less two borders and the caption of 19 is 100.
  EXPECT_EQ(cr, (RECT{0, 0, 200, 100}));
  POINT p{0, 0};
  ClientToScreen(h, &p);
  // The client starts inside the border and below the caption: 10 + 1 = 11 across and 10 + 1 + 19
  // = 30 down.
  EXPECT_EQ(p, (POINT{11, 30}));
  EXPECT_GE(Count(WM_CREATE, h), 1);
  EXPECT_GE(Count(WM_GETMINMAXINFO, h), 1);
  DestroyWindow(h);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(Count(WM_DESTROY, h), 1);
  // Equality, not just a rise: whatever the window took from the heap must be given back when it
  // is destroyed.
  EXPECT_EQ(kernel::LocalCountFree(heap), before);
}

TEST_F(UserTest, DestroyingAParentDestroysItsChildrenFirst) {
  HWND parent = MakeWindow("P", 0, 0, 200, 150);
  // For a child window the menu argument carries the control's identifier, here 7, which is what
  // GetDlgItem looks for.
  HWND child = CreateWindow("TestWindow", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, parent, 7, 0, nullptr);
  ASSERT_NE(child, 0);
  EXPECT_EQ(GetDlgItem(parent, 7), child);
  g_log.clear();
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(child));
  // WM_NCDESTROY is the last message a window receives, so its order in the log is the order in
  // which the windows finished going away.
  std::vector<std::pair<HWND, UINT>> order;
  for (auto& l : g_log)
    if (l.message == WM_NCDESTROY) order.push_back({l.hwnd, l.message});
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].first, child);
}

TEST_F(UserTest, TopmostBandStaysAboveNormalWindows) {
  // The two windows overlap from 50 to 100 both ways, so the point (60, 60) tells which of them is
  // on top.
  HWND a = MakeWindow("A", 0, 0, 100, 100);
  HWND b = MakeWindow("B", 50, 50, 100, 100);
  // The zeros are no position or size: SWP_NOMOVE and SWP_NOSIZE make the call ignore them and
  // change the stacking alone.
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Activating B raises it only to the top of the normal band.
  SetActiveWindow(b);
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), a);
  // Leaving the topmost band puts A at the top of the normal windows, still over B, so B has to be
  // raised by a call of its own.
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), b);
  Pump();
  // B's caption is drawn over A where they overlap.
  EXPECT_EQ(Pixel(72, 55), 0x000080u);
}

TEST_F(UserTest, OwnedPopupStaysAboveItsTopmostOwner) {
  HWND main = MakeWindow("Main", 0, 0, 300, 200);
  SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // With WS_POPUP the parent argument names an owner: the coordinates stay those of the screen,
  // GetParent returns the owner, and the popup is destroyed together with it.
  HWND help = CreateWindow("TestWindow", "Context Help", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 40, 252, 58, main, 0, 0,
                           nullptr);
  ASSERT_NE(help, 0);
  EXPECT_EQ(WindowFromPoint(POINT{30, 50}), help);
  EXPECT_EQ(GetParent(help), main);
  // Activation raises the owner within its band. The popup has to be carried along, or the point
  // (30, 50), which lies in both windows, would now hit the owner.
  SetActiveWindow(main);
  EXPECT_EQ(WindowFromPoint(POINT{30, 50}), help);
  DestroyWindow(main);
  EXPECT_FALSE(IsWindow(help));
}

TEST_F(UserTest, PaintsOnlyAfterInvalidationAndErasesWithTheClassBrush) {
  HWND h = MakeWindow("P", 0, 0, 102, 71);
  Pump();
  // Showing a window may paint it more than once, so the count is kept as a base and later checks
  // compare with it.
  int paints = Count(WM_PAINT, h);
  EXPECT_GE(paints, 1);
  EXPECT_EQ(Pixel(50, 50), 0xFFFFFFu);
  Pump();
  EXPECT_EQ(Count(WM_PAINT, h), paints);
  RECT r{10, 10, 20, 20};
  // FALSE asks for no erasing: the pump must bring one more WM_PAINT and leave the WM_ERASEBKGND
  // count as it was.
  InvalidateRect(h, &r, FALSE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
  // The update rectangle comes back in client coordinates, the same ones InvalidateRect took.
  EXPECT_EQ(u, r);
  int erases = Count(WM_ERASEBKGND, h);
  Pump();
  EXPECT_EQ(Count(WM_PAINT, h), paints + 1);
  EXPECT_EQ(Count(WM_ERASEBKGND, h), erases);
  // Painting has validated the window, so no update area is left and the call reports FALSE.
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
  InvalidateRect(h, nullptr, TRUE);
  // Validating before the pump withdraws the pending paint, so the count below stays at one more
  // than the base.
  ValidateRect(h, nullptr);
  Pump();
  EXPECT_EQ(Count(WM_PAINT, h), paints + 1);
}

TEST_F(UserTest, DrawingOutsidePaintReachesTheScreenButNotThroughAWindowAbove) {
  HWND below = MakeWindow("Below", 0, 0, 202, 121);
  HWND above = MakeWindow("Above", 100, 0, 202, 121);
  Pump();
  // Draws straight onto the window with no WM_PAINT involved; the fill covers the whole client,
  // including the part hidden from column 100 on.
  HDC dc = GetDC(below);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 200, 100};
  FillRect(dc, &all, red);
  ReleaseDC(below, dc);
  DeleteObject(red);
  // Needed before reading pixels: the drawing is expected on the screen after a pump, not the
  // moment FillRect returns.
  Pump();
  EXPECT_EQ(Pixel(50, 60), 0xFF0000u);
  EXPECT_EQ(Pixel(150, 60), 0xFFFFFFu);  // the window above keeps its own white
  (void)above;
}

TEST_F(UserTest, OneWindowCanBeWrittenToAPicture) {
  HWND h = MakeWindow("Shot", 30, 40, 102, 71);
  Pump();
  std::string path = dir_.path() + "/w.png";
  ASSERT_TRUE(user::ScreenshotWindow(h, path));
  pixels::Surface s;
  ASSERT_TRUE(pixels::ReadPng(path, s));
  // The picture is the outer rectangle, 102 by 71, and its coordinates count from the window's own
  // corner, not from the screen position (30, 40).
  EXPECT_EQ(s.width, 102);
  EXPECT_EQ(s.height, 71);
  EXPECT_EQ(s.At(0, 0), 0u);           // the frame
  EXPECT_EQ(s.At(50, 40), 0xFFFFFFu);  // the client
  // A handle that belongs to no window must make the call fail.
  EXPECT_FALSE(user::ScreenshotWindow(0x1234, path));
}

TEST_F(UserTest, SystemMenuBoxOpensTheMenuAndItsItemsSendSysCommand) {
  HWND h = MakeWindow("M", 100, 100, 202, 121);
  HMENU menu = GetSystemMenu(h, FALSE);
  ASSERT_NE(menu, 0);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, 201, "&About");
  // Taken after both appends, so the 11 expected below are nine standard entries and the two added
  // here.
  int items = GetMenuItemCount(menu);
  Pump();
  // Press on the system-menu box, then release on the last item of the popup.
  user::testing::PostMouse(display::EventType::ButtonDown, 105, 105);
  user::testing::PostMouse(display::EventType::ButtonUp, 105, 105);  // released on the box itself: the menu stays open
  // From the caption's lower edge at 120: 2 to the first item, seven text items of 18, two
  // separators of 9, the appended separator of 9, then 5 rows into the new item. That gives 280,
  // inside its rows 275 to 292.
  const int32_t pickY = 120 + 2 + 7 * 18 + 2 * 9 + 9 + 5;            // the item after the appended separator
  user::testing::PostMouse(display::EventType::ButtonDown, 130, pickY);
  user::testing::PostMouse(display::EventType::ButtonUp, 130, pickY);
  // The events posted above are still unread, so emptying the log here loses none of their
  // messages.
  g_log.clear();
  Pump();
  EXPECT_EQ(items, 11);
  bool sawAbout = false;
  for (auto& l : g_log) sawAbout = sawAbout || (l.message == WM_SYSCOMMAND && l.wParam == 201);
  EXPECT_TRUE(sawAbout);
  char text[32];
  // The returned length counts the ampersand: "&About" is six characters.
  EXPECT_EQ(GetMenuString(menu, 201, text, sizeof text, MF_BYCOMMAND), 6);
  EXPECT_STREQ(text, "&About");
}

TEST_F(UserTest, AnIconsTitleStaysWholeOnTheScreenAndGoesWithTheIcon) {
  const std::string title = "Kestrune SRM";  // wider than the icon's spacing
  // A title's pixels as the system font draws it, unclipped, and its width.
  auto inkOf = [](const std::string& text, int32_t* width = nullptr) {
    // A white surface apart from the screen and roomy enough for the text, so the count of black
    // pixels is that of an unclipped title.
    pixels::Surface alone(200, 20, 0xFFFFFF);
    HDC probe = gdi::CreateDCForSurface(alone, {0, 0}, {0, 0, 200, 20});
    user::DrawTextLine(probe, 0, 0, text, RGB(0, 0, 0));
    if (width) *width = user::TextWidth(probe, text);
    DeleteDC(probe);
    return static_cast<int32_t>(std::count(alone.pixels.begin(), alone.pixels.end(), 0u));
  };
  int32_t width = 0;
  const int32_t ink = inkOf(title, &width);
  // Were the title no wider than the icon spacing, a title cut at that spacing would pass
  // unnoticed.
  ASSERT_GT(width, user::kIconSpacing);

  HWND h = MakeWindow(title.c_str(), 100, 100, 202, 121);
  Pump();
  ShowWindow(h, SW_MINIMIZE);
  Pump();
  RECT icon;
  GetWindowRect(h, &icon);
  ASSERT_LT(icon.left + (user::kIconSize - width) / 2, 0);  // centred, it would start off the screen
  // Counts black pixels in the 18 rows starting two below the icon, over the full screen width,
  // and finds the leftmost one, or -1 if there is none. It works as long as nothing else black
  // stands in that strip.
  auto inkBelow = [&] {
    int32_t n = 0, first = -1;
    for (int32_t y = icon.bottom + 2; y < icon.bottom + 20; ++y)
      for (int32_t x = 0; x < 640; ++x)
        if (Pixel(x, y) == 0) {
          ++n;
          if (first < 0 || x < first) first = x;
        }
    return std::pair{n, first};
  };
  auto [shown, first] = inkBelow();
  EXPECT_EQ(shown, ink);  // every pixel of it
  EXPECT_GE(first, 0);
  EXPECT_LE(first, 1);  // moved right just enough

  SetWindowText(h, "SRM");  // a new title replaces the old one whole
  Pump();
  // The pair's first member is the number of pixels, not the leftmost column that the name `first`
  // was bound to above.
  EXPECT_EQ(inkBelow().first, inkOf("SRM"));
  ShowWindow(h, SW_RESTORE);
  Pump();
  EXPECT_EQ(inkBelow().first, 0);  // restored, no title is left behind
}

TEST_F(UserTest, MinimizeBoxMakesAnIconThatPaintsItselfAndDoubleClickRestores) {
  HWND h = MakeWindow("Icon", 100, 100, 202, 121);
  Pump();
  // The right edge is at 302; less the border of 1 and half a box of 18, this is column 292, the
  // middle of the last box.
  Click(100 + 202 - 1 - 9, 105);  // the minimise box at the caption's right end
  EXPECT_TRUE(IsIconic(h));
  RECT cr, wr;
  GetClientRect(h, &cr);
  GetWindowRect(h, &wr);
  EXPECT_EQ(cr, (RECT{0, 0, 36, 36}));
  // The icon is placed near the bottom of the screen, which is 480 high.
  EXPECT_GT(wr.top, 400);
  bool minimized = false;
  for (auto& l : g_log) minimized = minimized || (l.message == WM_SYSCOMMAND && l.wParam == SC_MINIMIZE);
  EXPECT_TRUE(minimized);
  g_log.clear();
  InvalidateRect(h, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Count(WM_PAINT, h), 1);
  // A double click arrives as four events: press, release, a DoubleClick in place of the second
  // press, and a release. They are queued together, so the first click cannot be handled on its
  // own before the rest are there.
  for (auto t : {display::EventType::ButtonDown, display::EventType::ButtonUp, display::EventType::DoubleClick,
                 display::EventType::ButtonUp})
    user::testing::PostMouse(t, wr.left + 5, wr.top + 5);
  Pump();
  EXPECT_FALSE(IsIconic(h));
  GetWindowRect(h, &wr);
  // Restoring brings back the old outer rectangle: 100 + 202 = 302 and 100 + 121 = 221.
  EXPECT_EQ(wr, (RECT{100, 100, 302, 221}));
}

// Logs WM_DRAWITEM in a form of its own: wParam holds the action and lParam the state, copied out
// while the sender's structure is still valid. Checks on this message must read those fields that
// way. Other messages go to the plain logging procedure.
LRESULT DrawItemProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* d = static_cast<DRAWITEMSTRUCT*>(LParamToPointer(lParam));
    g_log.push_back({hwnd, message, static_cast<WPARAM>(d->itemAction), static_cast<LPARAM>(d->itemState)});
    return TRUE;
  }
  return LoggingProc(hwnd, message, wParam, lParam);
}

TEST_F(UserTest, OwnerDrawnButtonClicksOnlyWhenReleasedInside) {
  user::testing::RegisterTestClass("Owner", DrawItemProc, LTGRAY_BRUSH);
  HWND p = CreateWindow("Owner", "O", WS_OVERLAPPED | WS_BORDER, 0, 0, 300, 200, 0, 0, 0, nullptr);
  ShowWindow(p, SW_SHOWNORMAL);
  HWND b = CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 40, 30, p, 208, 0, nullptr);
  Pump();
  // WM_COMMAND carries the control's identifier in wParam and the notification code in the high
  // word of lParam. The log is not emptied between the two attempts below, so this is a running
  // total.
  auto clicks = [&] {
    int n = 0;
    for (auto& l : g_log) n += l.message == WM_COMMAND && l.wParam == 208 && HIWORD(l.lParam) == BN_CLICKED;
    return n;
  };
  bool drewEntire = false;
  for (auto& l : g_log) drewEntire = drewEntire || (l.message == WM_DRAWITEM && (l.wParam & ODA_DRAWENTIRE));
  EXPECT_TRUE(drewEntire);
  g_log.clear();
  // The button spans 11 to 51 across and 30 to 60 down on the screen, its parent's client origin
  // being (1, 20), so (21, 40) is inside it.
  Input(display::EventType::ButtonDown, 1 + 20, 20 + 20);
  // Capture makes a release outside the button still reach it, which lets the button decide
  // whether the press counts as a click.
  EXPECT_EQ(GetCapture(), b);
  bool selected = false;
  for (auto& l : g_log)
    selected = selected || (l.message == WM_DRAWITEM && (l.wParam & ODA_SELECT) && (l.lParam & ODS_SELECTED));
  EXPECT_TRUE(selected);
  Input(display::EventType::ButtonUp, 1 + 20, 20 + 20);
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(GetCapture(), 0);
  Input(display::EventType::ButtonDown, 1 + 20, 20 + 20);
  Input(display::EventType::MouseMove, 200, 150);
  Input(display::EventType::ButtonUp, 200, 150);
  // Still the one click from before: the pointer had left the button when it was released at (200,
  // 150).
  EXPECT_EQ(clicks(), 1);
}

// One typing run: the keys go into an empty edit control in order, and the text it then holds is
// compared with what is expected, line ends written as carriage return and line feed.
struct EditCase {
  const char* name;
  bool multiLine;
  UINT limit;
  std::vector<uint16_t> keys;  // characters below 0x100, virtual keys as 0x100 + code
  const char* expected;
};

class EditBehaviour : public UserTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditBehaviour, TypingAndEditingKeys) {
  const EditCase& c = GetParam();
  HWND p = MakeWindow("E", 0, 0, 300, 200);
  HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | (c.multiLine ? ES_MULTILINE : 0), 10, 10, 200,
                        c.multiLine ? 100 : 24, p, 5, 0, nullptr);
  SendMessage(e, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
  // The posted key events name no window; they go to the one with the focus.
  SetFocus(e);
  for (uint16_t k : c.keys) {
    display::Event ev{};
    // Undoes the coding of the key lists: 0x125 becomes a KeyDown of 0x25, VK_LEFT, while 'a'
    // stays below 0x100 and becomes a Char event.
    if (k >= 0x100) {
      ev.type = display::EventType::KeyDown;
      ev.key = static_cast<uint16_t>(k - 0x100);
    } else {
      ev.type = display::EventType::Char;
      ev.ch = k;
    }
    screen_->PostInput(ev);
  }
  Pump();
  char buf[128];
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf, c.expected) << c.name;
  EXPECT_GE(Count(WM_COMMAND, p), 1);
}

// Lifts a virtual key out of the character range so both fit in one list. Without this, VK_LEFT,
// 0x25, could not be told from the character '%'.
constexpr uint16_t K(uint16_t vk) { return static_cast<uint16_t>(0x100 + vk); }

// In the last case the caret stands after "c", in column 1 of the second line; Up keeps the
// column, so "x" lands between "a" and "b". The backspace that joins lines has to remove both
// characters of the line end, not one.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditBehaviour,
    ::testing::Values(EditCase{"typing", false, 30, {'a', 'b', 'c'}, "abc"},
                      EditCase{"limit", false, 3, {'a', 'b', 'c', 'd'}, "abc"},
                      EditCase{"backspace", false, 30, {'a', 'b', '\b', 'c'}, "ac"},
                      EditCase{"home then delete", false, 30, {'a', 'b', K(VK_HOME), K(VK_DELETE)}, "b"},
                      EditCase{"left insert", false, 30, {'a', 'c', K(VK_LEFT), 'b'}, "abc"},
                      EditCase{"end", false, 30, {'a', K(VK_HOME), K(VK_END), 'z'}, "az"},
                      EditCase{"enter ignored in single line", false, 30, {'a', '\r', 'b'}, "ab"},
                      EditCase{"enter in multi-line", true, 30, {'a', '\r', 'b'}, "a\r\nb"},
                      EditCase{"backspace joins lines", true, 30, {'a', '\r', '\b', 'b'}, "ab"},
                      EditCase{"up moves a line", true, 30, {'a', 'b', '\r', 'c', K(VK_UP), 'x'}, "axb\r\nc"}));

TEST_F(UserTest, MultiLineEditScrollsItsLinesWithItsScrollBar) {
  HWND p = MakeWindow("E", 0, 0, 320, 200);
  // The control is too low for the six lines typed below, which is what gives its scroll bar a
  // range above zero.
  HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | WS_VSCROLL, 10, 10, 292, 56, p,
                        237, 0, nullptr);
  SetFocus(e);
  // Sent rather than posted, so each character has been handled when the call returns and no pump
  // is needed. Each '\r' starts a new line.
  for (char c : std::string("1\r2\r3\r4\r5\r6")) SendMessage(e, WM_CHAR, static_cast<WPARAM>(c), 1);
  int16_t lo = 0, hi = 0;
  GetScrollRange(e, SB_VERT, &lo, &hi);
  EXPECT_GT(hi, 0);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), hi);  // the caret's line is in view: the last
  SendMessage(e, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
  SendMessage(e, WM_VSCROLL, SB_LINEDOWN, 0);
  // Positions are counted in lines, so one line down from the top is position 1.
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 1);
}

TEST_F(UserTest, ComboSortsWithoutCaseFindsAndNotifies) {
  HWND p = MakeWindow("C", 0, 0, 300, 250);
  HWND c = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 150, 110, p, 236,
                        0, nullptr);
  for (const char* s : {"beta", "Alpha", "gamma", "alpha2", "Delta"})
    SendMessage(c, CB_ADDSTRING, 0, PointerToLParam(s));
  std::vector<std::string> got;
  char buf[32];
  for (int i = 0; i < SendMessage(c, CB_GETCOUNT, 0, 0); ++i) {
    SendMessage(c, CB_GETLBTEXT, static_cast<WPARAM>(i), PointerToLParam(buf));
    got.push_back(buf);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "alpha2", "beta", "Delta", "gamma"}));
  // The search takes a prefix in either case, and a start of -1 begins at the first item: "DEL"
  // finds "Delta" at index 3.
  EXPECT_EQ(SendMessage(c, CB_FINDSTRING, static_cast<WPARAM>(-1), PointerToLParam("DEL")), 3);
  EXPECT_EQ(SendMessage(c, CB_FINDSTRING, static_cast<WPARAM>(-1), PointerToLParam("zz")), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_GETLBTEXTLEN, 1, 0), 6);
  // Only indexes 0 to 4 exist here, so 9 is refused.
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 2, 0), 2);
  // Returns the number of items left. "beta", chosen at index 2, moves down to index 1, and the
  // selection has to follow the item and not keep its old number.
  EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  // Open the list with a click and choose its first item.
  Pump();
  g_log.clear();
  RECT r;
  // Read while the list is closed, so the bottom edge is that of the field. The list opens right
  // beneath it, and five rows lower is the first item.
  GetWindowRect(c, &r);
  Click(r.left + 10, r.top + 5);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  Click(r.left + 10, r.bottom + 5);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
  bool changed = false;
  for (auto& l : g_log) changed = changed || (l.message == WM_COMMAND && HIWORD(l.lParam) == CBN_SELCHANGE);
  EXPECT_TRUE(changed);
  SendMessage(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(UserTest, SystemModalWindowTakesAllInput) {
  HWND a = MakeWindow("A", 0, 0, 200, 150);
  HWND m = MakeWindow("Modal", 300, 0, 200, 150);
  SetSysModalWindow(m);
  Pump();
  g_log.clear();
  // The bell counter runs on, so it is read before the click and compared, not expected to have a
  // fixed value.
  uint32_t bells = screen_->BellCount();
  Click(50, 80);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, a), 0);
  EXPECT_GT(screen_->BellCount(), bells);
  Click(350, 80);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, m), 1);
  // A handle of 0 ends the modal state.
  SetSysModalWindow(0);
  Click(50, 80);
  // One, not two: the click refused earlier was dropped and is not delivered late once the modal
  // state has ended.
  EXPECT_EQ(Count(WM_LBUTTONDOWN, a), 1);
}

TEST_F(UserTest, MessageBoxOnHeadlessWithNoScriptReturnsOkAtOnce) {
  testing::internal::CaptureStderr();
  // Nobody could answer a box here, so the call must not wait. The caption and text go to the
  // error output joined by a colon, which is why that output is captured first.
  EXPECT_EQ(MessageBox(0, "Kestrune SRM Already Active", "Error", MB_ICONHAND), IDOK);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: Kestrune SRM Already Active"), std::string::npos);
}

TEST_F(UserTest, ScriptQuitClosesTheMainWindow) {
  HWND h = MakeWindow("Main", 0, 0, 200, 150);
  display::Event q{};
  q.type = display::EventType::Quit;
  screen_->PostInput(q);
  Pump();
  // A quit from the display reaches the window as WM_CLOSE, so a program gets its chance to react;
  // the default handling then destroys the window.
  EXPECT_GE(Count(WM_CLOSE, h), 1);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(UserTest, AltF4ClosesTheActiveWindow) {
  HWND h = MakeWindow("Main", 0, 0, 200, 150);
  display::Event e{};
  e.type = display::EventType::KeyDown;
  e.key = VK_F4;
  // Alt travels as a modifier on the F4 event; no separate press of Alt is posted.
  e.modifiers = display::kAltDown;
  screen_->PostInput(e);
  Pump();
  EXPECT_EQ(Count(WM_CLOSE, h), 1);
  EXPECT_FALSE(IsWindow(h));
}

// Keys as a user presses them, all queued before any is handled (menus and moves read them in
// loops of their own).
void PressKeys(std::initializer_list<std::pair<uint16_t, uint8_t>> keys) {
  for (auto [key, modifiers] : keys) user::testing::PostKey(key, modifiers);
}

TEST_F(UserTest, SystemMenuMoveAndSizeFollowTheArrowKeys) {
  constexpr uint8_t kAlt = display::kAltDown;
  constexpr DWORD kPlain = WS_OVERLAPPED | WS_SYSMENU | WS_BORDER;
  // `after` is the outer rectangle expected once the keys are handled, for a window that starts at
  // (100, 100) and measures 202 by 121.
  struct Case {
    const char* name;
    DWORD style;
    std::initializer_list<std::pair<uint16_t, uint8_t>> keys;
    RECT after;
  };
  // A move adds 8 for each arrow: three rights and one down give (124, 108). In sizing, the first
  // arrow in a direction only picks the edge, so three rights widen by 16 to 318 and two downs
  // lengthen by 8 to 229. In the left-edge case 14 rights ask for 100 + 112 = 212, but the edge
  // stops at 202, where the width is 100.
  const Case cases[] = {
      {"move: eight pixels a press, Enter places",
       kPlain,
       {{VK_SPACE, kAlt}, {'M', 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
       {124, 108, 326, 229}},
      {"move: Esc leaves it",
       kPlain,
       {{VK_SPACE, kAlt}, {'M', 0}, {VK_LEFT, 0}, {VK_UP, 0}, {VK_ESCAPE, 0}},
       {100, 100, 302, 221}},
      // clang-format off
      {"size: the first arrow picks the edge, one across makes a corner", kPlain | WS_THICKFRAME,
       {{VK_SPACE, kAlt}, {'S', 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_DOWN, 0},
        // clang-format on
        {VK_RETURN, 0}},
       {100, 100, 318, 229}},
      // clang-format off
      {"size: the left edge stops at the smallest width", kPlain | WS_THICKFRAME,
       {{VK_SPACE, kAlt}, {'S', 0}, {VK_LEFT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0},
        {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0},
        {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}},
       // clang-format on
       {202, 100, 302, 221}},
      {"size: greyed without a sizing border",
       kPlain,
       {{VK_SPACE, kAlt}, {'S', 0}, {VK_ESCAPE, 0}},
       {100, 100, 302, 221}},
  };
  for (const Case& c : cases) {
    HWND h = MakeWindow("Moved", 100, 100, 202, 121, c.style);
    Pump();
    // Kept for the cases that change nothing: the outline drawn during a move or a sizing must
    // leave no pixel behind.
    const std::vector<uint32_t> before = screen_->Screen().pixels;
    g_log.clear();
    PressKeys(c.keys);
    Pump();
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, c.after) << c.name;
    // Worked out from the final rectangle, so the message counts fit each case without a table of
    // their own. Sizing by the left edge changes both.
    const bool moved = r.left != 100 || r.top != 100, sized = r.right - r.left != 202 || r.bottom - r.top != 121;
    EXPECT_EQ(Count(WM_MOVE, h), moved ? 1 : 0) << c.name;  // once, when it is placed
    EXPECT_EQ(Count(WM_SIZE, h), sized ? 1 : 0) << c.name;
    if (!moved && !sized) {
      EXPECT_EQ(screen_->Screen().pixels, before) << c.name << ": the outline is gone";
    }
    // Each case starts on an empty screen; a leftover window could take the next case's keys or
    // show in its saved pixels.
    DestroyWindow(h);
    Pump();
  }
}

TEST_F(UserTest, SystemMenuMoveFollowsThePointerUntilAClick) {
  HWND h = MakeWindow("Moved", 100, 100, 202, 121);
  Pump();
  // Queued ahead of the pointer events, so the move has already begun when they are read.
  PressKeys({{VK_SPACE, display::kAltDown}, {'M', 0}});
  // The pointer starts on the caption's middle; a move of (30, 10) from there, then a click.
  user::testing::PostMouse(display::EventType::MouseMove, 201 + 30, 109 + 10, 0, 0, display::Button::NoButton);
  user::testing::PostMouse(display::EventType::ButtonDown, 201 + 30, 109 + 10);
  user::testing::PostMouse(display::EventType::ButtonUp, 201 + 30, 109 + 10);
  Pump();
  RECT r;
  GetWindowRect(h, &r);
  // The window shifts by the distance from the caption's middle, (201, 109), to the click at (231,
  // 119): 30 across and 10 down.
  EXPECT_EQ(r, (RECT{130, 110, 332, 231}));
}

// Positions throughout these tests are built from the border of 1 and the caption of 19. If either
// value changes, those sums have to change with it.
TEST_F(UserTest, MetricsOfTheWindows31Look) {
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
}

TEST_F(UserTest, LoadBitmapMakesMonochromeAndColourBitmapsFromResources) {
  struct Case {
    const char* name;
    bool mono;
  };
  for (Case c : {Case{"MONO", true}, Case{"pal8", false}, Case{"RGB24", false}}) {
    // The stored bitmap serves as the measure for width and height, so the sizes need not be
    // written down here.
    const pixels::BitmapView* view = kernel::FindBitmapResource(c.name);
    ASSERT_NE(view, nullptr) << c.name;
    HBITMAP b = LoadBitmap(1, c.name);
    ASSERT_NE(b, 0) << c.name;
    BITMAP bm{};
    ASSERT_EQ(GetObject(b, sizeof bm, &bm), static_cast<int16_t>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, view->width) << c.name;
    EXPECT_EQ(bm.bmHeight, view->height) << c.name;
    // Holds both ways: one bit per pixel for the monochrome resource, more than that for the
    // colour ones.
    EXPECT_EQ(bm.bmPlanes * bm.bmBitsPixel == 1, c.mono) << c.name;
    const pixels::Surface* px = gdi::BitmapPixels(b);
    ASSERT_NE(px, nullptr);
    if (c.mono) {
      for (uint32_t p : px->pixels) ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << c.name;
    }
    DeleteObject(b);
  }
  EXPECT_EQ(LoadBitmap(1, "NOSUCH"), 0);
}

// Fills in the maximised size and place and then still passes the message on, so the log has it
// and the default handling runs with these values in place. Maximised, the window spans (30, 40)
// to (320, 329).
LRESULT MinMaxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO) {
    auto* mmi = static_cast<MINMAXINFO*>(LParamToPointer(lParam));
    mmi->ptMaxSize = {290, 289};
    mmi->ptMaxPosition = {30, 40};
  }
  return LoggingProc(hwnd, message, wParam, lParam);
}

TEST_F(UserTest, MaximizeUsesTheSizeAndPlaceFromGetMinMaxInfoAndRestoreGoesBack) {
  user::testing::RegisterTestClass("MinMax", MinMaxProc);
  HWND h = CreateWindow("MinMax", "M", WS_OVERLAPPED | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 100,
                        100, 112, 135, 0, 0, 0, nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  Pump();
  // The maximise box is the last one before the right border, with its middle at column 202.
  Click(100 + 112 - 1 - 9, 105);  // the maximise box
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{30, 40, 320, 329}));
  EXPECT_TRUE(IsZoomed(h));
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{100, 100, 212, 235}));
  // WM_MOVE carries the client's origin on the screen.
  g_log.clear();
  MoveWindow(h, 50, 60, 112, 135, TRUE);
  ASSERT_EQ(Count(WM_MOVE, h), 1);
  for (auto& l : g_log) {
    if (l.message == WM_MOVE) {
      // The window goes to (50, 60), and its client starts 1 to the right and 20 below that.
      EXPECT_EQ(l.lParam, static_cast<LPARAM>(MAKELONG(51, 80)));
    }
  }
}

TEST_F(UserTest, DraggingTheCaptionMovesTheWindow) {
  HWND h = MakeWindow("Drag", 100, 100, 202, 121);
  Pump();
  for (auto [t, x, y] :
       {std::tuple{display::EventType::ButtonDown, 200, 108}, std::tuple{display::EventType::MouseMove, 230, 140},
        std::tuple{display::EventType::ButtonUp, 250, 158}}) {
    user::testing::PostMouse(t, x, y);
  }
  Pump();
  RECT r;
  GetWindowRect(h, &r);
  // The release decides the place: from (200, 108) to (250, 158) is 50 both ways, not the 30 and
  // 32 reached by the move in between.
  EXPECT_EQ(r, (RECT{150, 150, 352, 271}));
  EXPECT_GE(Count(WM_MOVE, h), 1);
}

// A version number with the major part in the low byte, so 0x0A03 is 3.10 and 0x0003 is 3.0, and
// whether menus then have heaps of their own.
struct HeapCase {
  uint16_t version;
  bool menuHeap;
};

class MenuHeaps : public UserTest, public ::testing::WithParamInterface<HeapCase> {};

TEST_P(MenuHeaps, MenuRecordsAndTextsGoWhereTheWindowsVersionKeepsThem) {
  // SetUp has already opened a session and a screen. The reset drops the windows and classes of
  // that session before another version is opened, and the class must then be registered again.
  user::ResetForTesting();
  Open(GetParam().version);
  screen_ = user::testing::InstallHeadlessScreen(640, 480);
  WNDCLASS wc{};
  wc.lpfnWndProc = LoggingProc;
  wc.lpszClassName = "TestWindow";
  RegisterClass(&wc);
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  // With heaps of their own, menu records and menu texts go to two different ones; otherwise both
  // share the heap used for windows.
  WORD menuHeap = GetParam().menuHeap ? heaps.menu : heaps.user;
  WORD textHeap = GetParam().menuHeap ? heaps.string : heaps.user;
  ASSERT_NE(menuHeap, 0);
  HWND h = MakeWindow("M", 0, 0, 200, 100);
  HMENU menu = GetSystemMenu(h, FALSE);
  ASSERT_NE(menu, 0);
  // The menu handle is itself a handle in that heap, so locking it there gives the record; a
  // record kept elsewhere would not be found.
  auto* rec = static_cast<const uint8_t*>(kernel::LocalLockOn(menuHeap, menu));
  ASSERT_NE(rec, nullptr);
  // Puts a 16-bit word together from bytes 4 and 5, the low byte first.
  EXPECT_EQ(rec[4] | (rec[5] << 8), 0x554D);
  kernel::LocalUnlockOn(menuHeap, menu);
  UINT before = kernel::LocalCountFree(textHeap);
  AppendMenu(menu, MF_STRING, 201, "&About Kestrune SRM");
  EXPECT_LT(kernel::LocalCountFree(textHeap), before);
  DestroyWindow(h);
  // The system menu belongs to its window: once the window is destroyed, the handle must no longer
  // lock.
  EXPECT_EQ(kernel::LocalLockOn(menuHeap, menu), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, MenuHeaps, ::testing::Values(HeapCase{0x0A03, true}, HeapCase{0x0003, false}));

TEST_F(UserTest, SetCursorPosMovesThePointerAndAMouseMoveFollows) {
  HWND h = MakeWindow("C", 0, 0, 202, 121);
  Pump();
  g_log.clear();
  SetCursorPos(51, 40);
  Pump();
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{51, 40}));
  ASSERT_EQ(Count(WM_MOUSEMOVE, h), 1);
  // The move must be the last message logged. Its point is in client coordinates: (51, 40) less
  // the client origin (1, 20).
  EXPECT_EQ(g_log.back().lParam, static_cast<LPARAM>(MAKELONG(50, 20)));
  SetCursor(LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(screen_->GetPointerShape(), display::PointerShape::Wait);
  SetCursor(LoadCursor(0, IDC_ARROW));
  EXPECT_EQ(screen_->GetPointerShape(), display::PointerShape::Arrow);
}

TEST_F(UserTest, ComboDirListsMatchingShortNames) {
  std::string dir = dir_.path() + "/files";
  std::filesystem::create_directories(dir + "/SUB");
  // Two names match and fit the short form of eight characters and three. "long name" and
  // "toolongname" are longer than eight, and notes.txt has another extension.
  for (const char* n : {"KESTRUNE.KRS", "other.krs", "notes.txt", "long name.krs", "toolongname.krs"})
    std::ofstream(dir + "/" + n) << "x";
  HWND p = MakeWindow("D", 0, 0, 300, 200);
  HWND c = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 150, 110, p, 227,
                        0, nullptr);
  std::string pattern = dir + "/*.KRS";
  // A host path is no DOS path: the listing goes through the current directory instead.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  LRESULT last = SendMessage(c, CB_DIR, DDL_READWRITE, PointerToLParam("*.KRS"));
  // The current directory belongs to the whole process, so it is put back right after the call and
  // before any check.
  std::filesystem::current_path(old);
  // The result is the index of the last name added, so 1 means two names.
  EXPECT_EQ(last, 1);
  char buf[32];
  SendMessage(c, CB_GETLBTEXT, 0, PointerToLParam(buf));
  // The file on disk is in capitals; the list shows names in lower case.
  EXPECT_STREQ(buf, "kestrune.krs");
  SendMessage(c, CB_GETLBTEXT, 1, PointerToLParam(buf));
  EXPECT_STREQ(buf, "other.krs");
  EXPECT_EQ(SendMessage(c, CB_DIR, 0, PointerToLParam("Q:\\NOWHERE\\*.KRS")), CB_ERR);
  // With DDL_DIRECTORY the subdirectories follow, bracketed.
  SendMessage(c, CB_RESETCONTENT, 0, 0);
  std::filesystem::current_path(dir);
  SendMessage(c, CB_DIR, DDL_DIRECTORY, PointerToLParam("*.KRS"));
  std::filesystem::current_path(old);
  // Two files and one subdirectory: the flag adds directories to the matching files and does not
  // replace them.
  ASSERT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 3);
  SendMessage(c, CB_GETLBTEXT, 0, PointerToLParam(buf));
  EXPECT_STREQ(buf, "[sub]");  // the sorted list compares lower case, where '[' comes first
}

// Leaves the closing SB_ENDSCROLL out of the log so that each click shows as one code. It answers
// WM_VSCROLL itself and moves nothing, so the thumb stays where the test put it.
LRESULT ScrollProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL && wParam != SB_ENDSCROLL) g_log.push_back({hwnd, message, wParam, lParam});
  return message == WM_VSCROLL ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(UserTest, VerticalScrollBarClicksSendTheirScrollCodes) {
  user::testing::RegisterTestClass("Scrolled", ScrollProc);
  HWND h = CreateWindow("Scrolled", "S", WS_OVERLAPPED | WS_BORDER | WS_VSCROLL, 0, 0, 218, 221, 0, 0, 0, nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  SetScrollRange(h, SB_VERT, 0, 10, FALSE);
  SetScrollPos(h, SB_VERT, 0, TRUE);
  // Returns the position from before the call, 0; the 40 asked for is cut to the end of the range,
  // 10.
  EXPECT_EQ(SetScrollPos(h, SB_VERT, 40, TRUE), 0);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 10);  // held inside the range
  // Back to the top, so the thumb is above the shaft position clicked later.
  SetScrollPos(h, SB_VERT, 0, TRUE);
  RECT cr;
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 200);
  Pump();
  // The bar takes the 16 columns right of the client: 1 for the border, 200 for the client, then 8
  // to the bar's middle.
  int32_t x = 1 + 200 + 8;
  g_log.clear();
  Click(x, 20 + 5);    // the up arrow
  Click(x, 220 - 6);   // the down arrow
  Click(x, 20 + 150);  // the shaft below the thumb
  std::vector<WPARAM> codes;
  for (auto& l : g_log)
    if (l.message == WM_VSCROLL) codes.push_back(l.wParam);
  EXPECT_EQ(codes, (std::vector<WPARAM>{SB_LINEUP, SB_LINEDOWN, SB_PAGEDOWN}));
}

TEST_F(UserTest, MessageBoxWithAScriptLeftIsARealBoxAnsweredByItsOkButton) {
  HWND owner = MakeWindow("Owner", 0, 0, 300, 200);
  Pump();
  display::Script script;
  std::string error = display::ParseScript("wait 50\nshot " + dir_.path() + "/box.png\nclick 320 283\n", "t", script);
  ASSERT_EQ(error, "");
  // Set before the call, because MessageBox does not return until its box is answered; the
  // script's click at (320, 283) does that.
  screen_->SetScript(std::move(script));
  EXPECT_EQ(MessageBox(owner, "WINHELP.EXE not found, check path", "Error", MB_OK | MB_ICONEXCLAMATION), IDOK);
  // A modal box disables its owner while it is open, so the owner must be enabled again when the
  // call returns.
  EXPECT_TRUE(IsWindowEnabled(owner));
  pixels::Surface shot;
  ASSERT_TRUE(pixels::ReadPng(dir_.path() + "/box.png", shot));
  EXPECT_EQ(shot.At(320, 190), 0x000080u);  // the box's caption, centred on the screen
}

}  // namespace

namespace {

// The standard system-menu items in their order, and each one's state when the menu opened.
constexpr UINT kSysItems[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};
// Emptied and refilled at each opening, so after several menus it describes the latest one.
std::vector<UINT> g_statesAtOpen;

// Reads the states before passing the message on, so the greying must be done by the time
// WM_INITMENU is sent. Going on through the min-max procedure gives the class its maximised
// rectangle, and the log still gets its entry.
LRESULT MenuStateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITMENU) {
    g_statesAtOpen.clear();
    for (UINT id : kSysItems) g_statesAtOpen.push_back(GetMenuState(static_cast<HMENU>(wParam), id, MF_BYCOMMAND));
  }
  return MinMaxProc(hwnd, message, wParam, lParam);
}

// There is no sizing border in this set; cases that need the Size item enabled add WS_THICKFRAME.
constexpr DWORD kBoxes = WS_OVERLAPPED | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Adds to the base fixture a window class that records menu states and has a fixed maximised
// rectangle, with helpers that work the caption boxes and the system menu as a user would.
class WindowStates : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    g_statesAtOpen.clear();
    ASSERT_NE(user::testing::RegisterTestClass("States", MenuStateProc), 0);
  }
  // At 100,100 and 112 x 135; maximised it is at 30,40 and 290 x 289.
  HWND Make(DWORD style = kBoxes) {
    HWND h = CreateWindow("States", "S", style, 100, 100, 112, 135, 0, 0, 0, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    Pump();
    return h;
  }
  RECT Outer(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }
  void Post(display::EventType type, int32_t x, int32_t y) { user::testing::PostMouse(type, x, y); }
  void PostEscape() {
    display::Event e{};
    e.type = display::EventType::KeyDown;
    e.key = VK_ESCAPE;
    screen_->PostInput(e);
  }
  // Opens the system menu from its box and clicks the standard item `index`; a greyed item
  // leaves the menu open, so Escape closes it after.
  void PickSystemItem(HWND h, int32_t index) {
    // Taken afresh on each call, so the clicks land properly whether the window is normal or
    // maximised.
    RECT r = Outer(h);
    Post(display::EventType::ButtonDown, r.left + 5, r.top + 5);
    Post(display::EventType::ButtonUp, r.left + 5, r.top + 5);
    // The middle of an item: below the caption of 19 and the border of 1, 2 to the first item, 18
    // for each item above, and half an item. For a window at row 100, index 4 gives 203.
    int32_t itemY = r.top + 19 + 1 + 2 + 18 * index + 9;
    Post(display::EventType::ButtonDown, r.left + 30, itemY);
    Post(display::EventType::ButtonUp, r.left + 30, itemY);
    PostEscape();
    // Emptied after posting but before pumping, so the log then holds what this one choice caused.
    g_log.clear();
    Pump();
  }
  std::vector<UINT> SysCommands() {
    std::vector<UINT> seen;
    for (auto& l : g_log)
      if (l.message == WM_SYSCOMMAND) seen.push_back(static_cast<UINT>(l.wParam));
    return seen;
  }
  // The maximise box's pixels: the rightmost caption box.
  std::vector<uint32_t> MaxBox(HWND h) {
    RECT r = Outer(h);
    std::vector<uint32_t> px;
    // Covers 18 by 18 pixels just inside the top and right borders. Comparing the copies shows
    // whether the arrow in the box has changed.
    for (int32_t y = r.top + 1; y < r.top + 19; ++y)
      for (int32_t x = r.right - 1 - 18; x < r.right - 1; ++x) px.push_back(Pixel(x, y));
    return px;
  }
};

TEST_F(WindowStates, ProgramResizeOfAMaximisedWindowKeepsItMaximisedUntilRestored) {
  HWND h = Make();
  std::vector<uint32_t> maximiseArrow = MaxBox(h);
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Pump();
  std::vector<uint32_t> restoreArrow = MaxBox(h);
  EXPECT_NE(restoreArrow, maximiseArrow);

  g_log.clear();
  MoveWindow(h, 30, 40, 290, 289 + 80, TRUE);
  Pump();
  // 80 rows longer than the maximised height: 40 + 369 = 409.
  EXPECT_EQ(Outer(h), (RECT{30, 40, 320, 409}));
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_TRUE(GetWindowStyle(h) & WS_MAXIMIZE);
  bool sizedMaximised = false;
  for (auto& l : g_log) sizedMaximised = sizedMaximised || (l.message == WM_SIZE && l.wParam == SIZE_MAXIMIZED);
  EXPECT_TRUE(sizedMaximised);
  EXPECT_EQ(MaxBox(h), restoreArrow);
  // Setting the size back with SetWindowPos must not end the maximised state either.
  SetWindowPos(h, 0, 0, 0, 290, 289, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(IsZoomed(h));

  // The box restores, to the rectangle from before the maximise.
  g_log.clear();
  // The window's right edge is now at 320, so the box's middle is at column 310. The same box that
  // maximises must send SC_RESTORE here.
  Click(320 - 1 - 9, 45);
  EXPECT_EQ(SysCommands(), std::vector<UINT>{SC_RESTORE});
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(Outer(h), (RECT{100, 100, 212, 235}));
  EXPECT_EQ(MaxBox(h), maximiseArrow);
}

struct MenuStateCase {
  const char* name;
  DWORD style;
  int16_t show;              // the state the window is put in before the menu opens
  std::vector<UINT> states;  // Restore, Move, Size, Minimize, Maximize
};
// GoogleTest finds this by argument type and uses it to print the parameter; without it, failures
// would show the raw bytes of the structure.
void PrintTo(const MenuStateCase& c, std::ostream* os) { *os << c.name; }

class SystemMenuStates : public WindowStates, public ::testing::WithParamInterface<MenuStateCase> {};

TEST_P(SystemMenuStates, ItemsAreGreyedForTheStateWhenTheMenuOpens) {
  const MenuStateCase& c = GetParam();
  HWND h = Make(c.style);
  ShowWindow(h, c.show);
  Pump();
  if (IsIconic(h)) {
    // An icon has no box; its menu opens where it stands.
    PostEscape();
    RECT r = Outer(h);
    // The Escape is posted before this call because the menu reads input in its own loop and would
    // otherwise have nothing to close it.
    user::TrackSystemMenu(user::WindowManager::Get().Find(h), r.left, r.top - 100);
  } else {
    PickSystemItem(h, 7);  // the separator: only opens and closes the menu
  }
  EXPECT_EQ(g_statesAtOpen, c.states);
}

constexpr UINT G = MF_GRAYED;
// The states follow both style and show state. Maximised leaves Restore and Minimize enabled; an
// icon leaves Restore, Move and Maximize. Test names may hold only letters, digits and
// underscores, so the case names have no spaces.
INSTANTIATE_TEST_SUITE_P(
    States, SystemMenuStates,
    ::testing::Values(MenuStateCase{"Normal", kBoxes, SW_SHOWNORMAL, {G, 0, G, 0, 0}},
                      MenuStateCase{"NormalSizing", kBoxes | WS_THICKFRAME, SW_SHOWNORMAL, {G, 0, 0, 0, 0}},
                      MenuStateCase{"NoBoxes", WS_OVERLAPPED | WS_BORDER | WS_SYSMENU, SW_SHOWNORMAL, {G, 0, G, G, G}},
                      MenuStateCase{"Maximised", kBoxes | WS_THICKFRAME, SW_SHOWMAXIMIZED, {0, G, G, 0, G}},
                      MenuStateCase{"Iconic", kBoxes | WS_THICKFRAME, SW_SHOWMINIMIZED, {0, 0, G, G, 0}}),
    [](const ::testing::TestParamInfo<MenuStateCase>& info) { return std::string(info.param.name); });

TEST_F(WindowStates, GreyedSystemItemSendsNothingAndTheStatesFollowTheWindow) {
  HWND h = Make();
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Pump();
  PickSystemItem(h, 4);  // Maximize, greyed
  // The SC_MAXIMIZE sent above is not seen here, because picking an item empties the log before
  // pumping.
  EXPECT_TRUE(SysCommands().empty());
  EXPECT_TRUE(IsZoomed(h));
  PickSystemItem(h, 0);  // Restore
  EXPECT_EQ(SysCommands(), std::vector<UINT>{SC_RESTORE});
  EXPECT_EQ(Outer(h), (RECT{100, 100, 212, 235}));
  PickSystemItem(h, 0);  // Restore, greyed now
  EXPECT_TRUE(SysCommands().empty());
  PickSystemItem(h, 4);  // Maximize
  EXPECT_EQ(SysCommands(), std::vector<UINT>{SC_MAXIMIZE});
  EXPECT_TRUE(IsZoomed(h));
  // The program's own changes to the menu still hold.
  HMENU menu = GetSystemMenu(h, FALSE);
  // Returns the state from before the change, here enabled, or -1 when the menu has no such item.
  EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_GRAYED), static_cast<int16_t>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_GRAYED), -1);
  // For an unknown item GetMenuState returns an unsigned 16-bit -1, so the comparison is with
  // 0xFFFF.
  EXPECT_EQ(GetMenuState(menu, 0x1234, MF_BYCOMMAND), 0xFFFFu);
}

struct IconCase {
  const char* name;
  bool fromMaximised;
};
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class IconRestore : public WindowStates, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconRestore, IconGoesBackToTheStateItCameFromAtItsFullSize) {
  HWND h = Make();
  if (GetParam().fromMaximised) SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  // Either (100, 100, 212, 235) or the maximised (30, 40, 320, 329); the icon must come back to
  // this one.
  RECT before = Outer(h);
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  ASSERT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));  // an icon is not maximised
  EXPECT_FALSE(GetWindowStyle(h) & WS_MAXIMIZE);

  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_EQ(IsZoomed(h) != FALSE, GetParam().fromMaximised);
  EXPECT_EQ(Outer(h), before);
  // Painted across all of it: the surface grew back with the window.
  InvalidateRect(h, nullptr, TRUE);
  Pump();
  // The last client pixel, just inside the lower right border. The next check looks near the upper
  // left, two rows below the client's first.
  EXPECT_EQ(Pixel(before.right - 2, before.bottom - 2), 0xFFFFFFu);
  EXPECT_EQ(Pixel(before.left + 2, before.top + 22), 0xFFFFFFu);

  // From maximised, the next restore goes to the rectangle kept from before the maximise.
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(Outer(h), (RECT{100, 100, 212, 235}));
  EXPECT_EQ(Pixel(210, 233), 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(From, IconRestore, ::testing::Values(IconCase{"Normal", false}, IconCase{"Maximised", true}),
                         [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

}  // namespace
