/*
 * Drives a sorted drop-down combo box with messages, keys and mouse input, then checks its
 * selection, its open state, its scroll position and the notifications that reached the parent.
 * Make builds the combo for each test and empties the notification log last, so a test counts from
 * a finished control. Input is posted to the screen and pumped before the next check, while state
 * queries are sent straight to the control. Row counts and click points are worked out from the
 * list's rectangle and item height, so they follow the font.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/control_fixture.h"

using user_test::ControlTest;
using user_test::Notifications;

namespace {

class ComboTest : public ControlTest {
 protected:
  // A sorted drop-down list of "item 00" to "item 19" whose list shows six rows.
  HWND Make(int32_t items = 20) {
    // The height of 200 covers the field and the list beneath it, so it decides how many rows the
    // open list can show.
    HWND c = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 150, 200,
                          parent_, 227, 0, nullptr);
    // Adding from the highest number down makes the sort do the work: index N holds "item N" only
    // if insertion orders the texts. The leading zero keeps "item 02" ahead of "item 10".
    for (int32_t i = items - 1; i >= 0; --i) {
      std::string t = "item " + std::string(i < 10 ? "0" : "") + std::to_string(i);
      SendMessage(c, CB_ADDSTRING, 0, PointerToLParam(t.c_str()));
    }
    // Messages still queued from creation are handled before the log is emptied, so they cannot
    // appear in a test's counts.
    Pump();
    Notifications().clear();
    return c;
  }
  // Gives -1 while nothing is selected, as CB_ERR is -1.
  static int32_t Sel(HWND c) { return static_cast<int32_t>(SendMessage(c, CB_GETCURSEL, 0, 0)); }
  static bool Dropped(HWND c) { return SendMessage(c, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // The rectangle is in screen coordinates, which is what At and ClickAt take.
  static RECT ListRect(HWND c) {
    RECT r{};
    SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, PointerToLParam(&r));
    return r;
  }
  static int32_t ItemHeight(HWND c) { return static_cast<int32_t>(SendMessage(c, CB_GETITEMHEIGHT, 0, 0)); }
  static std::vector<WORD> Codes() {
    std::vector<WORD> codes;
    for (const auto& n : Notifications()) codes.push_back(n.code);
    return codes;
  }
  // Mouse input at screen point (x, y).
  void At(display::EventType type, int32_t x, int32_t y, uint8_t buttons) {
    display::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = display::Button::Left;
    // The buttons held once the event has happened, hence 0 for a release.
    e.buttons = buttons;
    Post(e);
    Pump();
  }
  void ClickAt(int32_t x, int32_t y) {
    At(display::EventType::ButtonDown, x, y, display::kLeftButtonDown);
    At(display::EventType::ButtonUp, x, y, 0);
  }
};

TEST_F(ComboTest, KeysChooseWhetherTheListIsOpenOrNot) {
  HWND c = Make();
  SetFocus(c);
  // Emptied again so that taking the focus leaves nothing in the log that the key sequence is
  // measured by.
  Notifications().clear();
  RECT list = ListRect(c);
  // The 2 is the list's border, one pixel above and below. Six rows give a page of 5.
  const int32_t page = (list.bottom - list.top - 2) / ItemHeight(c) - 1;  // a page keeps one row
  ASSERT_GE(page, 2);
  struct Case {
    uint16_t key;
    uint8_t mods;
    int32_t sel;
    bool dropped;
  };
  // The rows are one running script, each starting from the state the row before it left. With a
  // page of 5 the selection runs 0, 1, 19, 19, 0, 5, 5, 6, 11, 11, 11, 10, 10, 5, 4.
  const Case cases[] = {
      {VK_DOWN, 0, 0, false},
      {VK_DOWN, 0, 1, false},
      {VK_END, 0, 19, false},
      {VK_DOWN, 0, 19, false},
      {VK_HOME, 0, 0, false},
      {VK_NEXT, 0, page, false},
      {VK_F4, 0, page, true},
      {VK_DOWN, 0, page + 1, true},
      {VK_NEXT, 0, 2 * page + 1, true},
      {VK_ESCAPE, 0, 2 * page + 1, false},
      {VK_DOWN, display::kAltDown, 2 * page + 1, true},
      {VK_UP, 0, 2 * page, true},
      {VK_RETURN, 0, 2 * page, false},
      {VK_PRIOR, 0, page, false},
      {VK_UP, 0, page - 1, false},
  };
  for (const Case& k : cases) {
    Key(k.key, k.mods);
    EXPECT_EQ(Sel(c), k.sel) << "key " << k.key;
    EXPECT_EQ(Dropped(c), k.dropped) << "key " << k.key;
  }
  // A typed letter goes to the next item starting with it.
  Char('I');
  // The last key left page - 1, and since the texts all begin with "i", the search from there
  // stops at the very next item.
  EXPECT_EQ(Sel(c), page);
  const std::vector<WORD> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELENDCANCEL), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELENDOK), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_DROPDOWN), 2);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_CLOSEUP), 2);
  // Ten keys of the script change the selection and the typed letter is the eleventh; Down on the
  // last item and the keys that just open or close add nothing.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 11);
}

TEST_F(ComboTest, TheOpenListFollowsTheSelectionAndScrolls) {
  HWND c = Make();
  SendMessage(c, CB_SETCURSEL, 15, 0);
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  ASSERT_TRUE(Dropped(c));
  RECT list = ListRect(c);
  const int32_t ih = ItemHeight(c);
  // With six rows, item 15 as the last visible row puts item 10 at the top.
  const int32_t rows = (list.bottom - list.top - 2) / ih;
  ASSERT_GE(rows, 3);
  ASSERT_LT(rows, 20);
  // The selection is in view: it is the last row.
  EXPECT_EQ(GetScrollPos(GetCapture(), SB_VERT), 15 - rows + 1);
  // Item 2 lies above the rows shown, so the list has to scroll up until it is the first.
  SendMessage(c, CB_SETCURSEL, 2, 0);
  // The open list holds the mouse capture, so GetCapture yields its window.
  EXPECT_EQ(GetScrollPos(GetCapture(), SB_VERT), 2);
  // A click on the list's scroll bar scrolls it and leaves it open.
  ClickAt(list.right - 5, list.bottom - 5);
  EXPECT_TRUE(Dropped(c));
  EXPECT_EQ(GetScrollPos(GetCapture(), SB_VERT), 3);
  Shot("combo_dropped.png");
  // A click on an item chooses it and closes the list: the second row now shows item 04.
  Notifications().clear();
  // One border pixel, one whole row and half a row reach the middle of the second row; with item
  // 03 on top that is item 04.
  ClickAt(list.left + 20, list.top + 1 + ih + ih / 2);
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(Sel(c), 4);
  // The whole sequence is compared, so the order counts too: the selection change is reported
  // after the list has closed.
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(ComboTest, PressOnTheFieldDragIntoTheListAndReleaseChooses) {
  HWND c = Make();
  RECT field;
  GetWindowRect(c, &field);
  // No release follows, so the button stays down for the moves below.
  At(display::EventType::ButtonDown, field.left + 20, field.top + 5, display::kLeftButtonDown);
  ASSERT_TRUE(Dropped(c));
  RECT list = ListRect(c);
  const int32_t ih = ItemHeight(c);
  const int32_t rows = (list.bottom - list.top - 2) / ih;
  // Moving on the field scrolls nothing; into the list and past its bottom it scrolls.
  At(display::EventType::MouseMove, field.left + 20, field.top + 6, display::kLeftButtonDown);
  EXPECT_EQ(GetScrollPos(GetCapture(), SB_VERT), 0);
  At(display::EventType::MouseMove, list.left + 20, list.top + 5, display::kLeftButtonDown);
  // Three moves below the bottom edge scroll one row apiece, taking the top from 0 to 3.
  for (int i = 0; i < 3; ++i)
    At(display::EventType::MouseMove, list.left + 20, list.bottom + 4 + i, display::kLeftButtonDown);
  EXPECT_EQ(GetScrollPos(GetCapture(), SB_VERT), 3);
  // The middle of the last row: with six rows and item 3 on top, this chooses item 8.
  At(display::EventType::ButtonUp, list.left + 20, list.bottom - 1 - ih / 2, 0);
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(Sel(c), 3 + rows - 1);
  // A click away from an open list closes it and chooses nothing.
  ClickAt(field.left + 20, field.top + 5);
  ASSERT_TRUE(Dropped(c));
  // This point is inside the 400 by 300 parent but outside both the field and the list.
  ClickAt(300, 250);
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(Sel(c), 3 + rows - 1);
}

TEST_F(ComboTest, ItemDataStaysWithItsItemAndExactFindsTheWholeText) {
  HWND c = Make(3);  // item 00, item 01, item 02
  SendMessage(c, CB_SETITEMDATA, 1, 0x1234);
  SendMessage(c, CB_ADDSTRING, 0, PointerToLParam("a first"));
  // "a first" sorts ahead of "item 00", so item 01 moves from index 1 to 2 and its data must move
  // with it.
  EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 2, 0), 0x1234);
  EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 9, 0), CB_ERR);
  SendMessage(c, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 1, 0), 0x1234);
  // A start of -1 searches from the first item. The exact search ignores case but refuses the bare
  // prefix "item", which the prefix search below accepts at index 0.
  EXPECT_EQ(SendMessage(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PointerToLParam("ITEM 02")), 2);
  EXPECT_EQ(SendMessage(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PointerToLParam("item")), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_FINDSTRING, static_cast<WPARAM>(-1), PointerToLParam("item")), 0);
  SetFocus(c);
  SetFocus(parent_);
  const std::vector<WORD> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SETFOCUS), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_KILLFOCUS), 1);
}

}  // namespace
