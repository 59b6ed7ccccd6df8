/*
 * Drives the EDIT control as a user and a program would, through keys, characters, mouse events,
 * the clipboard and messages, then checks its text, selection, scroll position and notifications.
 * The table-driven cases run one keystroke script per case on a fresh field, while the EditTest
 * tests build their own fields and mix input with direct messages. Both use the parent window and
 * input helpers of ControlTest. The clipboard outlives any one field, so tests that paste fill it
 * first. The last test swaps in a display that records what is shown, and needs its own window
 * class and parent for that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/global_heap.h"
#include "platform/user/control_fixture.h"

using user_test::ControlTest;

namespace {

constexpr uint8_t kShift = display::kShiftDown, kCtrl = display::kControlDown;

// One step of a user's typing: a character, or a key with its modifiers.
struct Step {
  // A step is either a character or a key: the runner sends ch only when key is 0.
  uint16_t ch = 0;
  uint16_t key = 0;
  uint8_t mods = 0;
};
// Going through unsigned char keeps a character above 127 from being sign-extended into a 0xFFxx
// value.
Step C(char c) { return {static_cast<uint16_t>(static_cast<unsigned char>(c)), 0, 0}; }
Step K(uint16_t key, uint8_t mods = 0) { return {0, key, mods}; }
// Gives the control character that Ctrl and a letter type: 'C' becomes 3 and 'Z' becomes 26. The
// letter must be upper case for the subtraction to work.
Step Ctrl(char letter) { return {static_cast<uint16_t>(letter - 'A' + 1), 0, kCtrl}; }

struct KeyCase {
  const char* name;
  bool multiLine;
  // Counted in stored characters, so a line break costs two: "ab" under a limit of 3 has no room
  // for Enter.
  UINT limit;
  const char* typed;  // typed first
  std::vector<Step> steps;
  const char* expected;
};

class EditKeys : public ControlTest, public ::testing::WithParamInterface<KeyCase> {};

// The field takes the initial text by typing, not by SetWindowText, so the undo cases have typing
// to take back and the caret starts at the end.
TEST_P(EditKeys, EditTheTextAsTheWindowsControlDoes) {
  const KeyCase& c = GetParam();
  HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | (c.multiLine ? ES_MULTILINE : 0), 10, 10, 200,
                        c.multiLine ? 100 : 24, parent_, 5, 0, nullptr);
  // Set before any typing, so that the initial text is held to the limit as well.
  SendMessage(e, EM_LIMITTEXT, c.limit, 0);
  SetFocus(e);
  Type(c.typed);
  for (const Step& s : c.steps) {
    if (s.key) Key(s.key, s.mods);
    else Char(s.ch, s.mods);
  }
  EXPECT_EQ(Text(e), c.expected) << c.name;
}

// Each expected text follows from the caret's path. In the first case the caret is at 3 after
// "abc", two shifted lefts select 1 to 3, and 'X' replaces "bc" to give "aX". In the paste case a
// limit of 5 leaves room for two of the three copied characters, hence "abcab". In the undo case
// the initial "ab" and the steps' " cd" form one run, so a single undo empties the field.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeys,
    ::testing::Values(
        KeyCase{"shift and arrows select, typing replaces",
                false,
                30,
                "abc",
                {K(VK_LEFT, kShift), K(VK_LEFT, kShift), C('X')},
                "aX"},
        KeyCase{"ctrl+left goes to the word's start", false, 30, "one two", {K(VK_LEFT, kCtrl), C('X')}, "one Xtwo"},
        KeyCase{"ctrl+right goes to the next word",
                false,
                30,
                "one two",
                {K(VK_HOME), K(VK_RIGHT, kCtrl), C('X')},
                "one Xtwo"},
        KeyCase{"ctrl+home and ctrl+end",
                true,
                60,
                "ab\rcd",
                {K(VK_HOME, kCtrl), C('<'), K(VK_END, kCtrl), C('>')},
                "<ab\r\ncd>"},
        KeyCase{"shift+home then delete", false, 30, "abc", {K(VK_HOME, kShift), K(VK_DELETE)}, ""},
        KeyCase{"a selection collapses on a plain arrow",
                false,
                30,
                "abc",
                {K(VK_HOME, kShift), K(VK_RIGHT), C('X')},
                "aXbc"},
        KeyCase{
            "ctrl+c and ctrl+v copy", false, 30, "ab", {K(VK_HOME, kShift), Ctrl('C'), K(VK_END), Ctrl('V')}, "abab"},
        KeyCase{"ctrl+x cuts", false, 30, "abc", {K(VK_LEFT, kShift), Ctrl('X'), K(VK_HOME), Ctrl('V')}, "cab"},
        // clang-format off
        KeyCase{"shift+del cuts and shift+ins pastes", false, 30, "abc",
                {K(VK_HOME, kShift), K(VK_DELETE, kShift), K(VK_INSERT, kShift), K(VK_INSERT, kShift)}, "abcabc"},
        KeyCase{"ctrl+ins copies", false, 30, "ab", {K(VK_HOME, kShift), K(VK_INSERT, kCtrl), K(VK_END), K(VK_INSERT, kShift)},
                // clang-format on
                "abab"},
        // clang-format off
        KeyCase{"a paste takes what the limit admits", false, 5, "abc",
                {K(VK_HOME, kShift), Ctrl('C'), K(VK_END), Ctrl('V')}, "abcab"},
        // clang-format on
        KeyCase{"undo takes back a run of typing", false, 30, "ab", {C(' '), C('c'), C('d'), Ctrl('Z')}, ""},
        KeyCase{"a second undo gives it back", false, 30, "abc", {Ctrl('Z'), Ctrl('Z')}, "abc"},
        KeyCase{"undo of a delete", false, 30, "abc", {C('\b'), Ctrl('Z')}, "abc"},
        KeyCase{"right steps over a line break",
                true,
                30,
                "a\rb",
                {K(VK_HOME, kCtrl), K(VK_RIGHT), K(VK_RIGHT), C('X')},
                "a\r\nXb"},
        KeyCase{"delete at a line's end joins the next", true, 30, "a\rb", {K(VK_UP), K(VK_END), K(VK_DELETE)}, "ab"},
        KeyCase{"enter that the limit refuses", true, 3, "ab", {C('\r')}, "ab"},
        // clang-format off
        KeyCase{"down goes to the caret's place on the next line", true, 30, "abc\rx\rxyz",
                {K(VK_HOME, kCtrl), K(VK_END), K(VK_DOWN), K(VK_DOWN), C('!')}, "abc\r\nx\r\nx!yz"}),
    // clang-format on
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "ctrl+x cuts" becomes
      // "ctrl_x_cuts". They must also be unique, so two cases may not differ in punctuation alone.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

class EditTest : public ControlTest {
 protected:
  // A limit of 0 sends no EM_LIMITTEXT and leaves the control's own default in place.
  HWND Make(bool multiLine, int16_t w = 200, int16_t h = 24, UINT limit = 0) {
    HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | (multiLine ? ES_MULTILINE | WS_VSCROLL : 0),
                          10, 10, w, h, parent_, 7, 0, nullptr);
    if (limit) SendMessage(e, EM_LIMITTEXT, limit, 0);
    return e;
  }
  // The selection comes back packed, start in the low word and end in the high word. The two are
  // equal when nothing is selected.
  static DWORD Sel(HWND e) { return static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0)); }
  // Puts a copy of the text, with its terminator, on the clipboard. The block is unlocked before
  // it is handed over, and from SetClipboardData on it belongs to the clipboard, so it is not
  // freed here. The function returns void because ASSERT_TRUE needs that.
  static void SetClipboardText(const char* text) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::strlen(text) + 1));
    std::memcpy(GlobalLock(mem), text, std::strlen(text) + 1);
    GlobalUnlock(mem);
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
  }
};

// The comments field's limit of 499 holds however the 10,000 characters come.
TEST_F(EditTest, TenThousandCharactersKeepTheLimit) {
  const std::string many(10000, 'w');
  HWND e = Make(true, 292, 138, 499);
  SetWindowText(e, many.c_str());
  EXPECT_EQ(GetWindowTextLength(e), 499);

  SetWindowText(e, "");
  SetFocus(e);
  for (int i = 0; i < 10000; ++i) SendMessage(e, WM_CHAR, 'k', 1);
  EXPECT_EQ(Text(e), std::string(499, 'k'));
  // Once 499 characters are in, each of the remaining 9501 is refused and reported once.
  EXPECT_EQ(CountOf(EN_MAXTEXT), 10000 - 499);

  SetWindowText(e, "");
  SetClipboardText(many.c_str());
  // 0x16 is the character Ctrl+V types, so this pastes through the keyboard path.
  Char(0x16, kCtrl);
  EXPECT_EQ(GetWindowTextLength(e), 499);
  SendMessage(e, EM_REPLACESEL, 0, PointerToLParam(many.c_str()));
  EXPECT_EQ(GetWindowTextLength(e), 499);
  // A line break is never cut in half at the limit.
  SetWindowText(e, (std::string(498, 'a') + "\r\nb").c_str());
  // The carriage return alone would fit as character 499, but its line feed would not, so the pair
  // is dropped and the text ends at 498.
  EXPECT_EQ(Text(e), std::string(498, 'a'));
}

TEST_F(EditTest, PastedLineBreaksFitTheField) {
  HWND single = Make(false), multi = Make(true, 200, 100);
  SetClipboardText("one\ntwo\rthree\r\nfour\tfive");
  SetFocus(single);
  SendMessage(single, WM_PASTE, 0, 0);
  // A single-line field takes a paste only up to the first line break.
  EXPECT_EQ(Text(single), "one");
  SetFocus(multi);
  SendMessage(multi, WM_PASTE, 0, 0);
  // A lone line feed, a lone carriage return and a full pair each become one "\r\n", and the tab
  // is dropped.
  EXPECT_EQ(Text(multi), "one\r\ntwo\r\nthree\r\nfourfive");
  EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // The range travels in lParam, start in the low word: 0 to 3 selects "one".
  SendMessage(multi, EM_SETSEL, 0, MAKELONG(0, 3));
  SendMessage(multi, WM_COPY, 0, 0);
  SendMessage(single, WM_SETTEXT, 0, PointerToLParam(""));
  SendMessage(single, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(single), "one");
}

TEST_F(EditTest, LineMessagesAndTheSelection) {
  HWND e = Make(true, 200, 100);
  // The offsets below count both characters of a break: the lines start at 0, 7, 20 and 22, and
  // the text ends at 26.
  SetWindowText(e, "first\r\nsecond line\r\n\r\nlast");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 3, 0), 22);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 4, 0), -1);
  // EM_LINELENGTH takes a character offset, not a line number: 9 lies in "second line", and 20 is
  // the empty line.
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 9, 0), 11);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 20, 0), 0);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 22, 0), 3);
  char line[16] = {};
  // EM_GETLINE reads the buffer's size from its first word, so it must be stored there before the
  // call. The result is the number of characters copied; the check uses that length and does not
  // count on a terminator.
  uint16_t size = sizeof line;
  std::memcpy(line, &size, sizeof size);
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, PointerToLParam(line)), 11);
  EXPECT_EQ(std::string(line, 11), "second line");

  SendMessage(e, EM_SETSEL, 0, MAKELONG(7, 13));
  EXPECT_EQ(Sel(e), MAKELONG(7, 13));
  // With -1 the count is of the unselected characters on the selection's line: 11 less the 6 of
  // "second".
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 5);  // " line"
  // Neither SetWindowText nor moving the selection marks the field as modified; the replacement
  // below does.
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  SendMessage(e, EM_REPLACESEL, 0, PointerToLParam("2nd"));
  EXPECT_EQ(Text(e), "first\r\n2nd line\r\n\r\nlast");
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "first\r\nsecond line\r\n\r\nlast");
  SendMessage(e, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  // An end past the text is cut back to its length, 26.
  EXPECT_EQ(Sel(e), MAKELONG(0, 26));
  // A start of 0xFFFF, which is -1, removes the selection, leaving start and end equal.
  SendMessage(e, EM_SETSEL, 0, MAKELONG(0xFFFF, 0));
  EXPECT_EQ(LOWORD(Sel(e)), HIWORD(Sel(e)));
  EXPECT_GE(CountOf(EN_CHANGE), 2);
}

TEST_F(EditTest, MouseSetsTheCaretDragsASelectionAndDoubleClickTakesAWord) {
  HWND e = Make(false, 200, 24);
  SetWindowText(e, "alpha beta gamma");
  Click(e, 2, 10);
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Sel(e), MAKELONG(0, 0));
  // The press sets the anchor, moves with the button held extend the selection, and the release
  // ends the drag.
  Mouse(display::EventType::ButtonDown, e, 2, 10, display::kLeftButtonDown);
  Mouse(display::EventType::MouseMove, e, 198, 10, display::kLeftButtonDown);
  Mouse(display::EventType::ButtonUp, e, 198, 10);
  Shot("edit_selection.png");
  DWORD dragged = Sel(e);
  EXPECT_EQ(LOWORD(dragged), 0);
  // A loose bound, so the test doesn't depend on exact character widths.
  EXPECT_GT(HIWORD(dragged), 5);
  // Shift and a click extend from the anchor.
  Click(e, 2, 10);
  // An empty selection at 6 puts the anchor there. The shifted click lands before it, yet the
  // range is still reported in ascending order, 0 to 6.
  SendMessage(e, EM_SETSEL, 0, MAKELONG(6, 6));
  Click(e, 2, 10, kShift);
  EXPECT_EQ(Sel(e), MAKELONG(0, 6));
  // The double click arrives in place of the second press.
  POINT p{15, 10};
  // A posted display event carries screen coordinates, while the point was chosen in the field's
  // own.
  ClientToScreen(e, &p);
  Click(e, 15, 10);
  display::Event dbl;
  dbl.type = display::EventType::DoubleClick;
  dbl.button = display::Button::Left;
  dbl.buttons = display::kLeftButtonDown;
  dbl.x = p.x;
  dbl.y = p.y;
  Post(dbl);
  Mouse(display::EventType::ButtonUp, e, 15, 10);
  DWORD word = Sel(e);
  char buf[32];
  GetWindowText(e, buf, sizeof buf);
  // The word is taken without the space after it.
  EXPECT_EQ(std::string(buf).substr(LOWORD(word), HIWORD(word) - LOWORD(word)), "alpha");
}

TEST_F(EditTest, TheCaretStaysInViewOfALongLine) {
  HWND e = Make(false, 80, 24);
  SetFocus(e);
  Type(std::string(60, 'm'));
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);  // the first visible character
  Key(VK_HOME);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Dragging past the right edge scrolls the text with it.
  Mouse(display::EventType::ButtonDown, e, 5, 10, display::kLeftButtonDown);
  // x = 120 is beyond the 80-wide field. Several moves are sent so that the view and the selection
  // can advance step by step.
  for (int i = 0; i < 6; ++i) Mouse(display::EventType::MouseMove, e, 120, 10, display::kLeftButtonDown);
  Mouse(display::EventType::ButtonUp, e, 120, 10);
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_GT(HIWORD(Sel(e)), 10);
}

TEST_F(EditTest, MultiLinePagesAndLineScroll) {
  HWND e = Make(true, 200, 4 * 16 + 4);  // four rows inside the border
  std::string text;
  // Twenty lines, "0" to "19", with no break after the last, so line numbers match their text.
  for (int i = 0; i < 20; ++i) text += (i ? "\r\n" : "") + std::to_string(i);
  SetWindowText(e, text.c_str());
  SetFocus(e);
  Key(VK_NEXT);
  // -1 asks for the caret's line. A page is the four visible rows, so caret and view both go from
  // 0 to 4.
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 4);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
  Key(VK_END, kCtrl);
  // The last of 20 lines sits in the bottom row, so the first visible one is 20 - 4 = 16.
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 16);
  // The line count is signed and travels in the low word: -10 takes the view from 16 to 6, and the
  // scroll bar must follow.
  SendMessage(e, EM_LINESCROLL, 0, MAKELONG(static_cast<WORD>(-10), 0));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 6);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 6);
}

TEST_F(EditTest, ClipboardHoldsOneTextAndFreesTheOldOne) {
  // The baseline for the leak check at the end. It holds only if the clipboard is empty here,
  // since a text freed later would raise the free space above it.
  DWORD before = GetFreeSpace(0);
  SetClipboardText("first");
  SetClipboardText("second");
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_FALSE(OpenClipboard(0));  // one opener at a time
  // The handle still belongs to the clipboard, so it is locked and unlocked but not freed.
  HANDLE h = GetClipboardData(CF_TEXT);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "second");
  GlobalUnlock(h);
  EXPECT_EQ(GetClipboardData(2), 0);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // Equal free space means both blocks were released: "first" when "second" replaced it, "second"
  // by the final EmptyClipboard.
  EXPECT_EQ(GetFreeSpace(0), before);
}

}  // namespace

namespace {

// A display that keeps the union of what it was asked to show.
class ShownArea final : public display::Display {
 public:
  ShownArea() : Display(640, 480) {}
  const char* BackendName() const override { return "shown area"; }
  // Grows until the test resets it to empty, which is done before each step.
  pixels::Rect shown;

 protected:
  void ShowRects(const std::vector<pixels::Rect>& rects) override {
    // The union must treat an empty rectangle as nothing; pulling in the origin would break the
    // test's containment check.
    for (const pixels::Rect& r : rects) shown = shown.United(r);
  }
};

}  // namespace

// Typing and moving in a field shows the field again, not the whole screen: measuring text for
// the caret must not count as drawing on the screen.
TEST_F(EditTest, TypingShowsOnlyTheField) {
  auto owned = std::make_unique<ShownArea>();
  // The display takes over ownership in the next call, so this plain pointer is kept to read the
  // area afterwards.
  ShownArea* area = owned.get();
  user::InstallDisplayForTesting(std::move(owned));  // forgets the classes too
  // The parent's class must be registered again before the window can be created on the new
  // display.
  ASSERT_NE(user::testing::RegisterTestClass("ControlParent", user_test::ParentProc, LTGRAY_BRUSH), 0);
  HWND p = CreateWindow("ControlParent", "P", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
  ShowWindow(p, SW_SHOWNORMAL);
  HWND e =
      CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, 10, 10, 200, 60, p, 7, 0, nullptr);
  ASSERT_NE(e, 0);
  SetFocus(e);
  Pump();
  // Flushes the first painting of the parent and the field, so it isn't counted against the first
  // step.
  area->Present();
  // Each step changes what the field shows: text, the caret's place, a new line.
  const std::vector<std::function<void()>> steps = {[&] { Type("abc"); }, [&] { Key(VK_LEFT); }, [&] { Key(VK_HOME); },
                                                    [&] {
                                                      // The steps share one field and depend on their
                                                      // order. The caret was left at the line's start, so
                                                      // End comes first to break after "abc"; the
                                                      // following Up then has a line to return to.
                                                      Key(VK_END);
                                                      Char('\r');
                                                    },
                                                    [&] { Key(VK_UP); }};
  for (size_t i = 0; i < steps.size(); ++i) {
    area->shown = {};
    steps[i]();
    // Messages are handled before presenting, so that the step's painting is in the area being
    // checked.
    Pump();
    area->Present();
    const pixels::Rect& s = area->shown;
    // Without this check, a step that showed nothing would go unnoticed.
    EXPECT_FALSE(s.IsEmpty()) << "step " << i;
    // The field's own rectangle on the screen: 10 + 200 and 10 + 60. The union lies inside it only
    // if each shown part does.
    EXPECT_TRUE(pixels::Rect(10, 10, 210, 70).Contains(s))
        << "step " << i << ": " << s.left << "," << s.top << " " << s.right << "," << s.bottom;
  }
}
