/*
 * Drives the detailed GDI window on a headless screen and checks its effects on pixels, on the
 * shared record and on the main window. The fixture builds a main window and a setup whose
 * pointers lead back to fixture members, so a test can watch the open flag, the object pointer and
 * the hint change. Open creates the window and pumps messages, which brings the first paint and,
 * unless a review is active, the timed run on a stepped clock. Picture tests draw the expected
 * content on a canvas of their own and compare it with the screen through Mismatches.
 */
#include "bench/video/gdi_test_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/results/review_state.h"
#include "bench/video/gdi_results_table.h"
#include "bench/video/gdi_scores.h"
#include "bench/video/rand15.h"
#include "bench/video/video_test_support.h"
#include "kit/bitmap_text.h"
#include "kit/kit_state.h"
#include "kit/test_canvas.h"
#include "platform/display/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/test_session.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

// The three channels are equal, so the value serves both as a COLORREF and as a screen pixel,
// whatever order the channels are stored in.
constexpr uint32_t kLightGrey = 0x00C0C0C0;
constexpr RECT kHintLine = {9, 225, 295, 241};

display::HeadlessDisplay* g_screen = nullptr;

// A global, because helpFailed is a plain function pointer: the lambda given to it cannot capture
// the fixture.
int32_t g_helpFailures = 0;
const char kTitle[] = "Kestrune 3.20";

HBITMAP Picture(int32_t width, int32_t height, uint32_t colour) {
  return kit_test::MakeBitmap(width, height, {0x000000, colour}, [](int32_t x, int32_t y) { return (x + y) % 3 == 0; });
}

class GdiTestWindowTest : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    g_screen = user::testing::InstallHeadlessScreen(640, 480);
    video_test::StartSecondSteps(g_screen);
    g_helpFailures = 0;
    // This generator state and reviewActive are globals that outlive a test, so each test starts
    // them from the same values.
    rand15State = 1;
    reviewActive = 0;
    charSetBitmap = LoadBitmap(NULL_HANDLE, "STRCHARS");
    ASSERT_NE(charSetBitmap, 0);

    main_ = std::make_unique<TWindow>(nullptr, "Main");
    main_->Attr = {WS_OVERLAPPED | WS_CAPTION, 0, 0, 306, 269, 0, nullptr};
    ASSERT_TRUE(main_->Create());
    hint_ = kTitle;

    // The handle is copied here, so the main window has to be created before this point.
    setup_.mainWindow = main_->HWindow;
    setup_.hintTarget = &hint_;
    // The default hint and the starting hint are the same pointer, which lets tests compare hint_
    // with kTitle by address.
    setup_.defaultHint = kTitle;
    setup_.hintRect = kHintLine;
    setup_.largeBitmap = Picture(350, 250, 0x000080);
    setup_.ballBitmap = Picture(64, 64, 0xFF0000);
    setup_.cubeBitmap = Picture(64, 64, 0x00FF00);
    setup_.pyramidBitmap = Picture(64, 64, 0x0000FF);
    setup_.open = &open_;
    setup_.object = &object_;
    setup_.reviewWindow = &review_;
    setup_.helpFailed = [] { ++g_helpFailures; };
    // A stepped clock in place of real time makes the measured rates the same on each run, so they
    // can be compared exactly.
    setup_.tickCount = video_test::SecondSteps;
    setup_.block = &block_;
  }
  void TearDown() override {
    // The tested window goes first: its destructor may still write to the hint and flag and
    // invalidate the main window's hint line. The bitmaps follow once no window is left to draw
    // with them.
    window_.reset();
    reviewWindow_.reset();
    main_.reset();
    for (HBITMAP b : {setup_.largeBitmap, setup_.ballBitmap, setup_.cubeBitmap, setup_.pyramidBitmap}) DeleteObject(b);
    DeleteObject(charSetBitmap);
    charSetBitmap = 0;
    reviewActive = 0;
    user::ResetForTesting();
    SessionTest::TearDown();
  }
  void Pump() { user::testing::Pump(); }
  void Open() {
    window_ = std::make_unique<TGdiTestWindow>(main_.get(), "Detailed GDI Analysis", setup_);
    ASSERT_TRUE(window_->Create());
    Pump();
  }
  void MouseTo(int32_t x, int32_t y) {
    display::Event e;
    e.type = display::EventType::MouseMove;
    e.x = x;
    e.y = y;
    g_screen->PostInput(e);
    Pump();
  }
  // Where a window's client area starts on the screen.
  static POINT ClientOrigin(HWND hwnd) {
    POINT p{0, 0};
    ClientToScreen(hwnd, &p);
    return p;
  }
  // Pixels of the w x h area at client (x, y) of `hwnd` unlike `expected` at (x + dx, y + dy).
  int32_t Mismatches(HWND hwnd, int32_t x, int32_t y, int32_t w, int32_t h, const kit_test::Canvas& expected,
                     int32_t dx = 0, int32_t dy = 0) const {
    const POINT o = ClientOrigin(hwnd);
    int32_t wrong = 0;
    // Each differing pixel is counted, but only the first adds a failure message, because wrong++
    // is 0 just once. Callers therefore compare the count with 0 without flooding the log.
    for (int32_t j = y; j < y + h; ++j)
      for (int32_t i = x; i < x + w; ++i)
        if (g_screen->Screen().At(o.x + i, o.y + j) != expected.At(i + dx, j + dy) && wrong++ == 0)
          ADD_FAILURE() << "first at " << i << ", " << j << ": " << std::hex << g_screen->Screen().At(o.x + i, o.y + j)
                        << " instead of " << expected.At(i + dx, j + dy);
    return wrong;
  }

  std::unique_ptr<TWindow> main_;
  std::unique_ptr<TWindow> reviewWindow_;
  std::unique_ptr<TGdiTestWindow> window_;
  GdiTestSetup setup_;
  StatRecord block_{};
  LPCSTR hint_ = nullptr;
  BOOL open_ = FALSE;
  TWindow* object_ = nullptr;
  TWindow* review_ = nullptr;
};

TEST_F(GdiTestWindowTest, IsCentredWithA358By258ClientAreaAndKnownToTheMainWindowWhileItExists) {
  Open();
  RECT outer, client;
  GetWindowRect(window_->HWindow, &outer);
  GetClientRect(window_->HWindow, &client);
  // The frame adds 2 columns and 21 rows to the client area: 502 - 142 = 360 against 358, and 400
  // - 121 = 279 against 258.
  EXPECT_EQ(outer, (RECT{142, 121, 502, 400}));
  EXPECT_EQ(client, (RECT{0, 0, 358, 258}));
  char title[32];
  GetWindowText(window_->HWindow, title, sizeof title);
  EXPECT_STREQ(title, "Detailed GDI Analysis");
  EXPECT_STREQ(window_->hintText, "Detailed Video Test Results");
  EXPECT_TRUE(open_);
  EXPECT_EQ(object_, window_.get());

  // Stands for a pointer that has been over the window, so the return to the default hint can be
  // seen. Validating the main window clears earlier marks, leaving the update rectangle below to
  // the closing alone.
  hint_ = window_->hintText;
  ValidateRect(main_->HWindow, nullptr);
  const HWND hwnd = window_->HWindow;
  // Destroys only the window; the C++ object lives on until TearDown. The checks that follow thus
  // show the work done on WM_DESTROY, before the destructor runs.
  DestroyWindow(hwnd);
  EXPECT_FALSE(open_);
  EXPECT_EQ(object_, nullptr);
  EXPECT_EQ(hint_, kTitle);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(main_->HWindow, &update, FALSE));
  EXPECT_EQ(update, kHintLine);
}

TEST_F(GdiTestWindowTest, TheFirstPaintRunsTheTestAndEveryPaintShowsTheResults) {
  SetCursorPos(300, 300);
  Open();
  // Every loop read the clock at its start, once a second of its window, and once too late.
  EXPECT_EQ(video_test::secondReadings, 92 + 2 * 18);
  EXPECT_EQ(window_->testDone, 1);
  // Ten pixels left of and above the outer corner at (142, 121). Afterwards the pointer is back at
  // (300, 300).
  EXPECT_EQ(video_test::pointerDuringTest.x, 132);
  EXPECT_EQ(video_test::pointerDuringTest.y, 111);
  EXPECT_EQ(g_screen->PointerX(), 300);
  EXPECT_EQ(g_screen->PointerY(), 300);
  // One iteration a second: each rate is the calls of one iteration.
  const double calls[kGdiOperations] = {4, 1000, 1000, 0, 10, 15, 130, 4, 30, 4, 1000, 1000, 400, 15, 8, 4, 4, 400};
  // The array follows slot order, not the table's row order. LineTo has a 0 there only to hold its
  // place, as its rate is no whole count and is checked on its own below.
  for (int16_t slot = 0; slot < kGdiOperations; ++slot)
    if (slot != kGdiLineTo) {
      EXPECT_EQ(block_.gdiRates[slot], calls[slot]) << slot;
    }
  // 60 x 1.06 = 63.6; since 0.06 has no exact binary form, the comparison allows a few units in
  // the last place.
  EXPECT_DOUBLE_EQ(block_.gdiRates[kGdiLineTo], 60 * (60.0 / 1000 + 1));
  const GdiIndices indices = ComputeGdiIndices(block_.gdiRates);
  EXPECT_EQ(block_.gdiOverallIndex, indices.overall);
  EXPECT_EQ(block_.gdiWordProcessingIndex, indices.wordProcessing);
  EXPECT_GT(block_.gdiOverallIndex, 0);

  // The controls came at the end of the first paint; the drawing area was painted grey.
  ASSERT_EQ(window_->controlsMade, 1);
  ASSERT_NE(window_->okButton, nullptr);
  ASSERT_NE(window_->helpButton, nullptr);
  ASSERT_NE(window_->table, nullptr);
  RECT r;
  GetWindowRect(window_->okButton->HWindow, &r);
  // The client area starts at (143, 141), one column and 20 rows inside the outer corner, and
  // child positions count from there.
  EXPECT_EQ(r, (RECT{143 + 87, 141 + 220, 143 + 87 + 48, 141 + 220 + 28}));
  GetWindowRect(window_->helpButton->HWindow, &r);
  EXPECT_EQ(r, (RECT{143 + 222, 141 + 220, 143 + 222 + 48, 141 + 220 + 28}));
  GetWindowRect(window_->table->HWindow, &r);
  EXPECT_EQ(r, (RECT{143 + 8, 141 + 24, 143 + 8 + 342, 141 + 24 + 134}));
  EXPECT_EQ(GetWindowStyle(window_->table->HWindow) & (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL),
            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL);
  const POINT o = ClientOrigin(window_->HWindow);
  for (int32_t x = 4; x < 354; ++x) {
    // These rows lie between the table's lower edge, 24 + 134 = 158, and the first index line at
    // 166. No text or control covers them, so they show whether the operations' drawing was wiped.
    for (int32_t y = 159; y < 165; ++y)
      ASSERT_EQ(g_screen->Screen().At(o.x + x, o.y + y), kLightGrey) << x << ", " << y;
  }

  // Later paints draw the results again and run nothing; every pen, brush and DC goes back.
  const TBitmapButton* ok = window_->okButton;
  // Taken after the first paint, when the controls already exist. An object left behind by the
  // repaint would make the second reading smaller.
  const WORD gdiFree = LOWORD(GetHeapSpaces(GetModuleHandle("GDI")));
  InvalidateRect(window_->HWindow, nullptr, TRUE);
  Pump();
  // Still the 92 + 36 readings of the first paint, so the repaint timed nothing.
  EXPECT_EQ(video_test::secondReadings, 128);
  EXPECT_EQ(window_->okButton, ok);
  EXPECT_EQ(LOWORD(GetHeapSpaces(GetModuleHandle("GDI"))), gdiFree);
}

// What the table's rows draw: the lines, the name, the rate ending at 262 and the index at 316.
void DrawExpectedTable(const kit_test::Canvas& c, const double (&rates)[kGdiRateSlots]) {
  // The slots are written out as numbers instead of being taken from kGdiTableRows, so a row tied
  // to the wrong slot shows up as a pixel difference.
  const struct {
    const char* name;
    int16_t slot;
  } rows[18] = {
      {"BitBlt", 0},        {"Ellipse", 7},        {"Polygon", 9},   {"LineTo", 3},        {"ExtTextOut", 5},
      {"Rectangle", 8},     {"InvalidateRect", 4}, {"MoveTo", 2},    {"TextOut", 13},      {"SelectObject", 1},
      {"Chord", 15},        {"Pie", 16},           {"Arc", 14},      {"GetCharWidth", 17}, {"SetTextJustification", 10},
      {"SetTextColor", 12}, {"SetPixel", 6},       {"SetBkMode", 11}};
  // Its own memory DC: the character set can be selected into one DC at a time.
  const HDC mem = CreateCompatibleDC(c.dc());
  // The table draws its lines with the pen its DC comes with, black in a fresh DC; the canvas is
  // set to the same one.
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  MoveTo(c.dc(), 170, 0);
  LineTo(c.dc(), 170, 400);
  MoveTo(c.dc(), 272, 0);
  LineTo(c.dc(), 272, 400);
  for (int16_t r = 0; r < 18; ++r) {
    const auto y = static_cast<int16_t>(2 + 16 * r);
    const double rate = rates[rows[r].slot];
    const double index = rate * 130 / kGdiReferenceRates[rows[r].slot];
    DrawBitmapText(rows[r].name, 4, y, c.dc(), mem, FALSE, FALSE);
    // A plain cast is enough for the rates used here, which are positive and far below the
    // nine-digit limit. Only the index needs its cap: 1234567.8 x 130 / 80 is about two million
    // and is drawn as 9999.
    DrawNumber(static_cast<int32_t>(rate), 262, y, c.dc(), mem, TRUE, "");
    DrawNumber(index > 9999 ? 9999 : static_cast<int32_t>(index), 316, y, c.dc(), mem, TRUE, "");
  }
  DeleteDC(mem);
}

TEST_F(GdiTestWindowTest, DuringAReviewTheStoredRatesAreShownRowByRowAndNoTestRuns) {
  reviewActive = 1;
  for (int16_t slot = 0; slot < kGdiOperations; ++slot) block_.gdiRates[slot] = kGdiReferenceRates[slot];
  block_.gdiRates[kGdiBitBlt] = 1234567.8;  // shown as 1,234,567; its index beyond the column, as 9,999
  block_.gdiRates[kGdiSelectObject] = 89600;
  block_.gdiRates[kGdiSetBkMode] = 4321;
  // Deliberately unlike what the rates would give, so an index stored during the review would be
  // noticed.
  block_.gdiOverallIndex = 77;  // the indices it was saved with stay
  Open();
  EXPECT_EQ(video_test::secondReadings, 0);
  EXPECT_EQ(window_->testDone, 1);
  EXPECT_EQ(block_.gdiOverallIndex, 77);
  EXPECT_EQ(block_.gdiRates[kGdiBitBlt], 1234567.8);

  const HWND table = window_->table->HWindow;
  RECT client;
  GetClientRect(table, &client);
  ASSERT_EQ(client.bottom, 132);
  ASSERT_GT(client.right, 316);
  const POINT o = ClientOrigin(table);
  // The background is sampled from the screen at (1, 1), a spot left of the names at x = 4 and
  // above the first row at y = 2.
  kit_test::Canvas expected(client.right, 400, g_screen->Screen().At(o.x + 1, o.y + 1));
  // The canvas holds the full content, 400 pixels high, so the same picture serves for both scroll
  // positions: the lower view needs rows 256 to 387.
  DrawExpectedTable(expected, block_.gdiRates);
  EXPECT_EQ(Mismatches(table, 0, 0, client.right, client.bottom, expected), 0);

  // Scrolled to the bottom, 16 rows of 16 pixels on: the SetBkMode row and the lines show.
  SendMessage(table, WM_VSCROLL, SB_BOTTOM, 0);
  Pump();
  // The position counts units of 16 pixels, hence the offset of 256 in the next comparison. The
  // last row, drawn at 2 + 16 x 17 = 274, then appears 18 pixels below the top.
  EXPECT_EQ(window_->table->Scroller->YPos, 16);
  EXPECT_EQ(Mismatches(table, 0, 0, client.right, client.bottom, expected, 0, 256), 0);
  // On the lowest visible row the separator at 170 must still differ from the pixel beside it,
  // which proves that the lines reach the end of the scrolled view.
  EXPECT_NE(g_screen->Screen().At(o.x + 170, o.y + 131), g_screen->Screen().At(o.x + 171, o.y + 131));
}

TEST_F(GdiTestWindowTest, HeadingsAndTheIndexBlockShowTheIndicesOfTheRatesTruncated) {
  reviewActive = 1;
  for (int16_t slot = 0; slot < kGdiOperations; ++slot) block_.gdiRates[slot] = kGdiReferenceRates[slot];
  // With SelectObject at twice its reference the five indices become about 168.2, 156.4, 208.7,
  // 169.2 and 221.5, and the expected lines below hold their whole parts. The record's own index
  // fields are still 0, so the numbers on the screen can only come from the rates.
  block_.gdiRates[kGdiSelectObject] = 89600;
  Open();
  kit_test::Canvas expected(358, 258, kLightGrey);
  SetBkColor(expected.dc(), kLightGrey);
  const struct {
    const char* text;
    int16_t x, y;
    int32_t value;  // drawn ending at valueX when not negative
    int16_t valueX;
  } lines[] = {
      {"GDI Operation", 13, 8, -1, 0},     {"Ops/Sec", 215, 8, -1, 0},          {"Index", 293, 8, -1, 0},
      {"Overall    :", 13, 166, 168, 142}, {"Word Proc. :", 13, 182, 156, 142}, {"CAD/Draw   :", 190, 182, 208, 320},
      {"Spreadsheet:", 13, 198, 169, 142}, {"Paint      :", 190, 198, 221, 320}};
  const HDC mem = CreateCompatibleDC(expected.dc());
  for (const auto& l : lines) {
    DrawBitmapText(l.text, l.x, l.y, expected.dc(), mem, FALSE, FALSE);
    if (l.value >= 0) DrawNumber(l.value, l.valueX, l.y, expected.dc(), mem, TRUE, "");
  }
  DeleteDC(mem);
  // The two strips leave out the child windows: the first ends where the table starts at 24, the
  // second runs from 160 to 215, below the table and above the buttons at 220.
  EXPECT_EQ(Mismatches(window_->HWindow, 4, 4, 350, 20, expected), 0);
  EXPECT_EQ(Mismatches(window_->HWindow, 4, 160, 350, 56, expected), 0);
}

TEST_F(GdiTestWindowTest, HintsFollowThePointerBetweenTheTableAndTheWindow) {
  Open();
  const POINT w = ClientOrigin(window_->HWindow);
  // Opening the window may have marked the main window, so its update region is emptied before the
  // pointer moves.
  ValidateRect(main_->HWindow, nullptr);
  MouseTo(w.x + 100, w.y + 60);  // over the table
  EXPECT_STREQ(hint_, "Conduct Detailed Video Test");
  // Compares addresses: the hint has to point at the table's own buffer, not at a copy with equal
  // text.
  EXPECT_EQ(hint_, window_->table->hintText);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(main_->HWindow, &update, FALSE));
  EXPECT_EQ(update, kHintLine);

  ValidateRect(main_->HWindow, nullptr);
  // One pixel on and still over the table, so hintTarget already holds this hint and nothing is
  // invalidated.
  MouseTo(w.x + 101, w.y + 61);  // the same hint: the line is left alone
  EXPECT_FALSE(GetUpdateRect(main_->HWindow, &update, FALSE));
  MouseTo(w.x + 100, w.y + 170);  // the window, below the table
  EXPECT_STREQ(hint_, "Detailed Video Test Results");
  MouseTo(w.x + 100, w.y + 230);  // the OK button
  EXPECT_STREQ(hint_, "OK, Close Video Test Window");
  MouseTo(w.x + 240, w.y + 230);
  EXPECT_STREQ(hint_, "Help For Detailed Video Test");
}

TEST_F(GdiTestWindowTest, OkGivesTheFocusBackToTheReviewAndClosesTheWindow) {
  reviewWindow_ = std::make_unique<TWindow>(nullptr, "Review");
  reviewWindow_->Attr = {WS_OVERLAPPED | WS_CAPTION, 400, 0, 200, 100, 0, nullptr};
  ASSERT_TRUE(reviewWindow_->Create());
  // The setup holds the address of review_, so filling it in here is enough for the window to find
  // the review later.
  review_ = reviewWindow_.get();
  reviewActive = 1;
  Open();
  // Puts the focus on the tested window first, so that finding it on the review afterwards shows
  // that OK moved it.
  SetFocus(window_->HWindow);
  const HWND hwnd = window_->HWindow;
  SendMessage(hwnd, WM_COMMAND, kGdiOkButton, 0);
  Pump();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(GetFocus(), reviewWindow_->HWindow);
  EXPECT_FALSE(open_);
  EXPECT_EQ(hint_, kTitle);
}

TEST_F(GdiTestWindowTest, HelpWithoutItsFileHasTheMainWindowShowE003AndTheWindowStays) {
  Open();
  SendMessage(window_->HWindow, WM_COMMAND, kGdiHelpButton, 0);
  // Exactly one call: the command reached CmHelp, WinHelp reported failure, and the callback ran
  // once.
  EXPECT_EQ(g_helpFailures, 1);
  EXPECT_TRUE(IsWindow(window_->HWindow));
}

TEST_F(GdiTestWindowTest, TheInvalidateRectIterationMarksTheMainWindowsHintLine) {
  ValidateRect(main_->HWindow, nullptr);
  // Calls a single iteration directly, without a window or a timed run, so the mark on the hint
  // line can come from nothing else.
  InvalidateRectIteration(main_->HWindow, kHintLine);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(main_->HWindow, &update, FALSE));
  EXPECT_EQ(update, kHintLine);
}

}  // namespace
