// The compare window as the user meets it: opened from the main window on hand-built stat
// files, its chart read back from the headless screen, its ticks, buttons and file list used.
#include "bench/shell/compare_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/measure/hint_messages.h"
#include "bench/results/review_state.h"
#include "bench/shell/compare_test_files.h"
#include "bench/shell/shell_test_fixture.h"
#include "kit/hinted_controls.h"

namespace {

using namespace compare_testing;
using shell_testing::ResourcePixel;

constexpr uint32_t kWhitePixel = 0xFFFFFF;
// Indexed by compareState.measure, so the order must follow the measure numbers. BarPixels counts
// pixels of exactly these colours.
constexpr uint32_t kMeasureColour[6] = {0, 0xFF0000, 0x00FF00, 0x0000FF, 0x800080, 0xFFFF00};

// The tests drive the window by clicks and commands and then look at it from two sides: BarPixels
// and InkAt read what the headless screen shows, ExpectedBars and ShownNames what the entries in
// their shown order ask for. The helpers look the window and its chart up afresh on each use, so a
// test may close and reopen the window between them.
class CompareWindowTest : public shell_testing::ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    // compareState outlives a test, and the window keeps the iCOMP choice when it closes, so the
    // entries and that choice are reset here. The measure and the sort order need no reset,
    // because opening the window sets both.
    FreeCompareEntries();
    compareState.icompOn = 0;
  }
  void TearDown() override {
    ShellWindowTest::TearDown();
    FreeCompareEntries();
  }

  TCompareWindow* Open() { return OpenFromMain<TCompareWindow>(CM_COMPARE, kCompareWindow); }
  TCompareWindow* Window() const { return WindowIn<TCompareWindow>(kCompareWindow); }
  // Null once the window has closed, so nothing is sent through a window that is gone.
  HWND Hwnd() const { return Window() ? Window()->HWindow : NULL_HANDLE; }
  HWND ChartHwnd() const { return Window() && Window()->chart ? Window()->chart->HWindow : NULL_HANDLE; }
  void ClickTick(CompareTickRow row) {
    // Five pixels in from the area's corner falls inside the 13 x 13 tick picture: for the Name
    // row the click is at (255, 272).
    const RECT r = CompareTickArea(row);
    Click(Hwnd(), r.left + 5, r.top + 5);
  }
  void Press(UINT id) {
    // BN_CLICKED is 0, so a last argument of 0 reads as a plain button press. SendMessage returns
    // when the command has been handled; Pump then lets the repaints it caused take place before a
    // test reads pixels.
    SendMessage(Hwnd(), WM_COMMAND, id, 0);
    Pump();
  }
  void ChooseListEntry(const char* name) {
    THintComboBox* list = Window()->fileList;
    // The search begins at the top (-1) and matches the start of an entry's text. Setting the
    // selection from code sends the parent no CBN_SELCHANGE, so the message a user's choice would
    // bring is sent by hand, with the list's handle in the low word and the notification in the
    // high word.
    list->SetSelIndex(list->FindString(name, -1));
    SendMessage(Hwnd(), WM_COMMAND, kCompareFileListId, MAKELONG(list->HWindow, CBN_SELCHANGE));
    Pump();
  }
  void ScrollChartTo(int32_t row) {
    // The scroller counts in rows, not pixels, so `row` becomes the top row shown.
    Window()->chart->Scroller->ScrollTo(0, row);
    Pump();
  }

  // The pixels of the measure's colour on the top line of chart row `i` (row 0 at the top of
  // the chart's client area), between the frame's sides.
  int32_t BarPixels(int16_t i) const {
    int32_t n = 0;
    // The widest bar covers x 217 to 411, which is 195 pixels. Row i begins at y 1 + 16 * i and
    // the line after that one is read: y 2 for row 0, y 18 for row 1.
    for (int32_t x = 217; x < 412; ++x)
      n += Pixel(ChartHwnd(), x, 1 + 16 * i + 1) == kMeasureColour[compareState.measure];
    return n;
  }
  // The pixels that are not white in a `width`-wide text cell of the chart row at `y`, inside
  // the row's frame lines.
  int32_t InkAt(int32_t x, int32_t y, int32_t width) const {
    int32_t n = 0;
    // A bar that reaches into the cell counts as ink too, so a caller has to pick a cell to the
    // right of the bar's end.
    for (int32_t j = 1; j < 14; ++j)
      for (int32_t i = 0; i < width; ++i) n += Pixel(ChartHwnd(), x + i, y + j) != kWhitePixel;
    return n;
  }
  // What the chart shows, top row first: each bar's length in pixels.
  std::vector<int32_t> ShownBars(int16_t rows) const {
    std::vector<int32_t> bars;
    for (int16_t i = 0; i < rows; ++i) bars.push_back(BarPixels(i));
    return bars;
  }
  // What the shown order asks for, row by row.
  static std::vector<int32_t> ExpectedBars(int16_t first, int16_t rows) {
    std::vector<int32_t> bars;
    for (int16_t i = first; i < first + rows; ++i) {
      // MakeChartRow also limits the value stored in the entry to 9999, so asking for the expected
      // bars can change the entry itself.
      const CompareChartRow r = MakeChartRow(*ShownOrder()[static_cast<size_t>(i)], i);
      // barRight is 0 when the row has no bar; without the test on the value the length would come
      // out as -217.
      bars.push_back(r.value > 0 ? r.barRight - 217 : 0);
    }
    return bars;
  }
  static std::vector<std::string> ShownNames() {
    std::vector<std::string> names;
    // A null pointer after the last entry ends the walk. The names are copied, so a list taken
    // before a click can be compared with the one after it.
    for (const CompareEntry* const* e = ShownOrder().data(); *e; ++e) names.emplace_back((*e)->systemName);
    return names;
  }
};

TEST_F(CompareWindowTest, TheCompareCommandOpensItOnceCentredOnTheScreen) {
  WriteFile("kestrune.krs", FileOf(DozenMachines()));
  Start();
  TCompareWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(mainState.windows[kCompareWindow].open);
  char title[40] = {};
  GetWindowText(Hwnd(), title, sizeof title);
  EXPECT_STREQ(title, "Comparison of Results");
  RECT r;
  GetWindowRect(Hwnd(), &r);
  // (2 + 640 - 512) / 2 - 10 and (480 + 19 + 2 - 314) / 2; a client of 512 x 314.
  EXPECT_EQ(r.left, 55);
  EXPECT_EQ(r.top, 93);
  // Frame and caption add 2 to the client's width and 21 to its height.
  EXPECT_EQ(r.right - r.left, 514);
  EXPECT_EQ(r.bottom - r.top, 335);
  EXPECT_EQ(GetFocus(), window->fileList->HWindow);
  EXPECT_STREQ(compareState.compareFile, "kestrune.krs");
  EXPECT_EQ(compareState.entryCount, 12);
  EXPECT_EQ(compareState.measure, kMeasureOverall);
  EXPECT_EQ(compareState.sortKind, kSortByName);
  // r serves here as two plain numbers, the lowest and highest scroll position. The highest equals
  // the number of entries.
  GetScrollRange(ChartHwnd(), SB_VERT, &r.left, &r.right);
  EXPECT_EQ(r.right, 12);

  // A second command only gives it the focus.
  main_->Command(CM_COMPARE, TRUE);
  Pump();
  EXPECT_EQ(Window(), window);
  EXPECT_EQ(GetFocus(), window->HWindow);

  // Closing frees the entries and gives the hint line its standing text back.
  MouseTo(Hwnd(), 100, 200);
  // The pointer over the window has set this hint, so the check after closing shows that the
  // window takes it back.
  EXPECT_STREQ(mainState.currentHint, "Comparison of Results");
  Press(kCompareCloseId);
  EXPECT_FALSE(mainState.windows[kCompareWindow].open);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(compareState.entries, nullptr);
  EXPECT_EQ(compareState.entryCount, 0);
  EXPECT_EQ(mainState.currentHint, shellTexts.title);

  // Made again, it starts on Overall sorted by name; the iCOMP choice is kept.
  Open();
  ClickTick(kTickPrice);
  // Command 205 chooses the disk measure, as the check below shows. The other tests send 204 for
  // video and 208 for CPU.
  SendMessage(Hwnd(), WM_COMMAND, 205, 0);
  ClickTick(kTickIcompScale);
  EXPECT_EQ(compareState.sortKind, kSortByPrice);
  EXPECT_EQ(compareState.measure, kMeasureDisk);
  Press(kCompareCloseId);
  Open();
  EXPECT_EQ(compareState.sortKind, kSortByName);
  EXPECT_EQ(compareState.measure, kMeasureOverall);
  EXPECT_EQ(compareState.icompOn, 1);
  EXPECT_EQ(BitmapMismatches(Hwnd(), 320, 282, 13, 13, "CHECKTICK"), 0);
}

TEST_F(CompareWindowTest, ChartRowsFollowTheOrderAndMeasureChosen) {
  WriteFile("kestrune.krs", FileOf(DozenMachines()));
  Start();
  Open();
  // Row lines used below are blank in the character set and the rating pictures.
  for (const char* name : {"STRCHARS", "STRPOOR", "STROK", "STRGOOD", "STRGREAT", "STRSUPERB"})
    for (int32_t x = 0; x < 120; ++x) ASSERT_EQ(ResourcePixel(name, x, 1), kWhitePixel) << name << " " << x;

  // The order ignores case: by character codes the lower-case "accounting" would come last, not
  // first.
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{
                              "accounting 386SX-16", "Compact Deskpro 486/33", "Graphics 486DX2-66 VLB",
                              "Home 386DX-40 with a very long descriptive system name", "Lab Pentium-90",
                              "Laptop 486SX-25", "Notebook 386SL-25", "Office 486DX2-66 Tower", "Server 486DX-50 EISA",
                              "Tower 486DX4-100", "Workstation P60", "XT-class 286-12"}));
  // Both sides go back to the same entries, so this shows that the painting agrees with
  // MakeChartRow. The fixed numbers that follow pin down the values themselves.
  EXPECT_EQ(ShownBars(12), ExpectedBars(0, 12));
  // Overall by name: accounting 16 + 7 + 4 + 3 + 5 = 35; Laptop has no disk index.
  EXPECT_EQ(ShownBars(3), (std::vector<int32_t>{35 / 4, 182 / 4, 329 / 4}));
  // Row 5 is the Laptop. With one index missing it gets no overall value and so no bar, and under
  // the performance order below it comes last.
  EXPECT_EQ(BarPixels(5), 0);
  EXPECT_EQ(BitmapMismatches(Hwnd(), 8, 4, 28, 28, "WINDB"), 0);

  // Performance: fastest first.
  ClickTick(kTickPerformance);
  EXPECT_EQ(compareState.sortKind, kSortByPerformance);
  EXPECT_EQ(BitmapMismatches(Hwnd(), 250, 267, 13, 13, "CHECKNOTICK"), 0);
  EXPECT_EQ(BitmapMismatches(Hwnd(), 250, 282, 13, 13, "CHECKTICK"), 0);
  EXPECT_EQ(ShownNames().front(), "Lab Pentium-90");
  EXPECT_EQ(ShownNames().back(), "Laptop 486SX-25");
  EXPECT_EQ(ShownBars(12), ExpectedBars(0, 12));

  // Video: the Graphics machine's 768 ends its bar at 409, the Lab's 900 fills it to 412.
  SendMessage(Hwnd(), WM_COMMAND, 204, 0);
  Pump();
  EXPECT_EQ(BitmapMismatches(Hwnd(), 8, 4, 28, 28, "VTESTB"), 0);
  EXPECT_EQ(ShownNames()[0], "Lab Pentium-90");
  EXPECT_EQ(ShownNames()[1], "Graphics 486DX2-66 VLB");
  EXPECT_EQ(ShownBars(2), (std::vector<int32_t>{195, 192}));
  EXPECT_EQ(ShownBars(12), ExpectedBars(0, 12));

  // Price: no price first, then the cheapest.
  ClickTick(kTickPrice);
  EXPECT_EQ(ShownNames()[0], "accounting 386SX-16");
  EXPECT_EQ(ShownNames()[1], "Notebook 386SL-25");
  EXPECT_EQ(ShownNames()[2], "XT-class 286-12");
  EXPECT_EQ(ShownBars(12), ExpectedBars(0, 12));
}

TEST_F(CompareWindowTest, TheIcompTickRescalesTheCpuAndOverallRows) {
  WriteFile("kestrune.krs", FileOf({
                                {"A", 300, 300, 166, 100, 100, 100, 100, 0},
                                {"B", 250, 250, 300, 100, 100, 100, 100, 0},
                                {"C", 200, 0, 0, 100, 100, 100, 100, 0},
                            }));
  Start();
  Open();
  ClickTick(kTickPerformance);
  SendMessage(Hwnd(), WM_COMMAND, 204, 0);
  Pump();
  // Kept to show that the tick changes its own picture and icompOn but leaves the order alone
  // while a measure other than CPU or Overall is shown.
  const std::vector<std::string> videoOrder = ShownNames();
  // On Video the rows stay as they are.
  ClickTick(kTickIcompScale);
  EXPECT_EQ(compareState.icompOn, 1);
  EXPECT_EQ(ShownNames(), videoOrder);
  EXPECT_EQ(BitmapMismatches(Hwnd(), 320, 282, 13, 13, "CHECKTICK"), 0);

  // On CPU: B 300 x 250 / 166 = 451, A 250, C 200 x 166 / 250 = 132 and back to 198.
  SendMessage(Hwnd(), WM_COMMAND, 208, 0);
  Pump();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"B", "A", "C"}));
  const CompareChartRow b = MakeChartRow(*ShownOrder()[0], 0);
  // The bar and the number part ways here: 300 * 250 / 166 = 451 sets the bar's length, while the
  // number written stays the iCOMP value 300.
  EXPECT_EQ(b.value, 451);
  EXPECT_EQ(b.shownNumber, 300);
  EXPECT_TRUE(b.icompMark);
  const CompareChartRow a = MakeChartRow(*ShownOrder()[1], 1);
  // 166 * 250 / 166 = 250, and a quarter of that, 62, is the bar's length in pixels.
  EXPECT_EQ(a.barRight, 217 + 62);
  EXPECT_EQ(a.shownNumber, 166);
  // C has no iCOMP value, so its 200 is converted there and back, and each whole-number division
  // drops its remainder. The 198 that is left gives 49 pixels, where the plain 200 gives 50
  // further down.
  EXPECT_EQ(ShownBars(3), (std::vector<int32_t>{451 / 4, 62, 198 / 4}));
  // "(i)" is written before each iCOMP value, and only then.
  EXPECT_GT(InkAt(346, 1, 24), 0);

  ClickTick(kTickIcompScale);
  // Without iCOMP A's 300 stands before B's 250 again, so the tick has to sort the rows anew and
  // not only repaint them.
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(MakeChartRow(*ShownOrder()[2], 2).shownNumber, 200);
  EXPECT_EQ(ShownBars(3), (std::vector<int32_t>{75, 62, 50}));
  // The cell is three characters of 8 pixels wide. The bar stays clear of it in both states: row 0
  // ends at 217 + 112 = 329 with iCOMP and at 217 + 75 = 292 without, both left of 346.
  EXPECT_EQ(InkAt(346, 1, 24), 0);
}

TEST_F(CompareWindowTest, ChartRowTextsAndBarEdges) {
  // MakeChartRow takes the measure and the iCOMP choice from compareState, so this test needs
  // neither a window nor a stat file.
  compareState.measure = kMeasureVideo;
  // A bar is a quarter of its value long: 768 ends at 217 + 192 = 409 and 30 at 217 + 7 = 224.
  // Above 768 it goes straight to 412, and at 0 or below there is none. Prices end at x 476 with 8
  // pixels a character, so the ten characters of "$1,234,567" start at 396 and the two of "$5" at
  // 460. "No Price" has its own place at 415. A negative price is still written as a number; only
  // 0 counts as no price.
  const struct {
    int16_t video;
    int32_t price;
    const char* name;
    int16_t value;
    int16_t barRight;
    Rating rating;
    const char* priceText;
    int16_t priceX;
    const char* shownName;
  } kCases[] = {
      {768, 1234567, "Short", 768, 409, Rating::Superb, "$1,234,567", 396, "Short"},
      {769, 0, "A name of exactly twenty-seven", 769, 412, Rating::Superb, "No Price", 415,
       "A name of exactly twenty-s"},
      {12000, 5, "", 9999, 412, Rating::Superb, "$5", 460, ""},
      {30, 99999, "x", 30, 224, Rating::Poor, "$99,999", 420, "x"},
      {0, -3, "x", 0, 0, Rating::Poor, "$-3", 452, "x"},
      {-5, 1, "x", -5, 0, Rating::Poor, "$1", 460, "x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.video);
    CompareEntry e{};
    e.video = c.video;
    e.price = c.price;
    std::snprintf(e.systemName, sizeof e.systemName, "%s", c.name);
    const CompareChartRow r = MakeChartRow(e, 3);
    // Row 3 begins at 1 + 3 * 16.
    EXPECT_EQ(r.y, 49);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.barRight, c.barRight);
    // The rating has a meaning only for a row with a bar, so the ratings in the table's last two
    // cases are not compared.
    if (c.value > 0) {
      EXPECT_EQ(r.rating, c.rating);
    }
    EXPECT_EQ(r.shownNumber, c.value);
    EXPECT_EQ(r.priceText, c.priceText);
    EXPECT_EQ(r.priceX, c.priceX);
    EXPECT_EQ(r.name, c.shownName);
    // A bar's value above 9999 is limited in the entry itself.
    EXPECT_EQ(e.video, c.value);
  }

  // CPU without iCOMP: the native index, or the shown one when there is none.
  compareState.measure = kMeasureCpu;
  CompareEntry e{};
  e.shownCpu = 120;
  e.nativeCpu = 0;
  e.icomp = 0;
  EXPECT_EQ(MakeChartRow(e, 0).shownNumber, 120);
  EXPECT_FALSE(MakeChartRow(e, 0).icompMark);
  compareState.icompOn = 1;
  // The entry has no iCOMP value of its own, so it keeps 120 as its number and gets no mark
  // although iCOMP is on.
  EXPECT_EQ(MakeChartRow(e, 0).shownNumber, 120);
  EXPECT_FALSE(MakeChartRow(e, 0).icompMark);
}

TEST_F(CompareWindowTest, TheScrollerReachesRow999OfALongFile) {
  std::vector<Machine> machines;
  // The machines below hold pointers into these strings, so all names must be in place first. A
  // later push_back could move the strings, and with them the short texts stored inside them.
  std::vector<std::string> names;
  for (int i = 0; i < 1200; ++i) names.push_back("Machine " + std::to_string(1000 + i));
  // The CPU values climb by 4 from 4 to 800 and then start again, so neighbouring rows up to 768
  // differ by one pixel. Row 990 has 4 + 4 * 190 = 764 and a bar of 191, row 991 has 768 and 192,
  // and rows 992 to 998 are above 768 and fill the full 195.
  for (int i = 0; i < 1200; ++i)
    machines.push_back(
        {names[static_cast<size_t>(i)].c_str(), 1, static_cast<int16_t>(4 + 4 * (i % 200)), 0, 100, 100, 100, 0, 0});
  WriteFile("kestrune.krs", FileOf(machines));
  Start();
  Open();
  // Of the 1200 machines in the file only 999 become entries. The ASSERT stops the test here
  // otherwise, as the row numbers below rest on this count.
  ASSERT_EQ(compareState.entryCount, 999);
  RECT range{};
  GetScrollRange(ChartHwnd(), SB_VERT, &range.left, &range.right);
  EXPECT_EQ(range.right, 999);
  SendMessage(Hwnd(), WM_COMMAND, 208, 0);
  Pump();
  // Row 990 can be brought to the top although only nine rows are left to show from there.
  ScrollChartTo(990);
  EXPECT_EQ(GetScrollPos(ChartHwnd(), SB_VERT), 990);
  // Rows 990 to 998 (the last, "Machine 1998") at the top; nothing below them.
  std::vector<int32_t> shown;
  for (int16_t i = 0; i < 10; ++i) shown.push_back(BarPixels(i));
  std::vector<int32_t> expected = ExpectedBars(990, 9);
  // The tenth place would be row 999, which does not exist, so no bar may be left there from
  // before the scrolling.
  expected.push_back(0);
  EXPECT_EQ(shown, expected);
  // The numbers 1000 to 2199 all have four digits, so sorting by name keeps the order of the file
  // and entry 998 is 1000 + 998.
  EXPECT_STREQ(ShownOrder()[998]->systemName, "Machine 1998");
  EXPECT_EQ(Pixel(ChartHwnd(), 300, 1 + 16 * 9 + 5), kWhitePixel);
}

TEST_F(CompareWindowTest, TheFileListSwitchesFilesAndAReplacedFileKeepsItsRowsUntilThen) {
  WriteFile("kestrune.krs",
            FileOf({{"Old one", 100, 100, 0, 100, 100, 100, 0, 0}, {"Old two", 200, 200, 0, 100, 100, 100, 0, 0}}));
  WriteFile("other.krs", FileOf({{"Other", 300, 300, 0, 100, 100, 100, 0, 0}}));
  Start();
  Open();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Old one", "Old two"}));

  // Another program replaces the file, then cuts it short: the window read it whole before.
  const std::string replacement = "replaced.tmp";
  WriteFile(replacement, FileOf({{"New", 400, 400, 0, 100, 100, 100, 0, 0}}));
  std::filesystem::rename(replacement, "kestrune.krs");
  // Makes the chart paint again after the swap, so that the bars compared below are fresh and not
  // pixels from before it.
  InvalidateRect(ChartHwnd(), nullptr, TRUE);
  Pump();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Old one", "Old two"}));
  EXPECT_EQ(ShownBars(2), ExpectedBars(0, 2));

  ChooseListEntry("other.krs");
  EXPECT_STREQ(compareState.compareFile, "other.krs");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Other"}));
  RECT range{};
  GetScrollRange(ChartHwnd(), SB_VERT, &range.left, &range.right);
  EXPECT_EQ(range.right, 1);
  // The 0 shows that the second row of the file shown before has been wiped.
  EXPECT_EQ(ShownBars(2), (std::vector<int32_t>{ExpectedBars(0, 1)[0], 0}));

  std::filesystem::resize_file("kestrune.krs", 700);
  ChooseListEntry("kestrune.krs");
  // The file cut to 700 bytes gives no entries, and the row of other.krs must not stay on the
  // chart in their place.
  EXPECT_EQ(compareState.entryCount, 0);
  EXPECT_EQ(ShownBars(2), (std::vector<int32_t>{0, 0}));
}

TEST_F(CompareWindowTest, TheFirstFileIsTheStandardOneElseTheFirstListed) {
  WriteFile("beta.krs", FileOf({{"B", 1, 1, 0, 1, 1, 1, 0, 0}}));
  WriteFile("ALPHA.KRS", FileOf({{"A", 1, 1, 0, 1, 1, 1, 0, 0}}));
  Start();
  Open();
  // beta.krs was written first, yet the first name in the alphabet is taken. It is held in lower
  // case, although the file on disk is named in capitals.
  EXPECT_STREQ(compareState.compareFile, "alpha.krs");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"A"}));
  Press(kCompareCloseId);

  WriteFile("kestrune.krs", FileOf({{"K", 1, 1, 0, 1, 1, 1, 0, 0}}));
  // The files are listed anew at each opening, so one written since the last time is found. It
  // goes before alpha.krs and beta.krs although it sorts after both.
  Open();
  EXPECT_STREQ(compareState.compareFile, "kestrune.krs");
  Press(kCompareCloseId);

  // No stat file at all: an empty chart, no message.
  std::filesystem::remove("kestrune.krs");
  std::filesystem::remove("beta.krs");
  std::filesystem::remove("ALPHA.KRS");
  Open();
  EXPECT_STREQ(compareState.compareFile, "");
  EXPECT_EQ(compareState.entryCount, 0);
  EXPECT_FALSE(hintMessage.messageShowing);
}

TEST_F(CompareWindowTest, DuringAReviewItOpensOnTheReviewedFileAndHandsTheFocusBack) {
  WriteFile("kestrune.krs", FileOf({{"K", 1, 1, 0, 1, 1, 1, 0, 0}}));
  WriteFile("other.krs", FileOf({{"O1", 1, 1, 0, 1, 1, 1, 0, 0}, {"O2", 1, 1, 0, 1, 1, 1, 0, 0}}));
  Start();
  main_->Command(CM_REVIEW, FALSE);
  Pump();
  ASSERT_TRUE(reviewActive);
  THintComboBox* files = main_->reviewControls.files;
  // The review is moved away from kestrune.krs, since the compare window would choose that one
  // even without a review.
  files->SetSelIndex(files->FindString("other.krs", -1));
  SendMessage(hwnd_, WM_COMMAND, kReviewFileListId, MAKELONG(files->HWindow, CBN_SELCHANGE));
  Pump();
  ASSERT_STREQ(loadedStatFile, "other.krs");

  Open();
  EXPECT_STREQ(compareState.compareFile, "other.krs");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"O1", "O2"}));
  Press(kCompareCloseId);
  // During a review the focus goes to the review's list of names and not to the main window.
  EXPECT_EQ(GetFocus(), main_->reviewControls.names->HWindow);
  // The review's own list and records are untouched.
  EXPECT_STREQ(loadedStatFile, "other.krs");
  EXPECT_NE(reviewList.head, nullptr);
}

TEST_F(CompareWindowTest, HintsNameWhatIsUnderThePointer) {
  Start();
  Open();
  // The points are in the window's client coordinates. The first four lie in the tick rows, whose
  // areas take in the label as well as the box: (300, 290) is in the Perf. area, x 250 to 308 and
  // y 282 to 298.
  const std::initializer_list<HintPlace> kPlaces = {
      {255, 270, "If Set, Sort On System Name"}, {300, 290, "If Set, Sort On Performance"},
      {300, 305, "If Set, Sort On Price"},       {370, 290, "If Set, Use iCOMP CPU Index"},
      {100, 20, "Comparison of Results"},        {20, 288, "Compare CPU Speed"},
      {470, 288, "Quit Results Comparison"},     {410, 288, "Help for Results Comparison"},
  };
  ExpectHintsAt(Hwnd(), kPlaces);
  // The chart is a child window with its own mouse handling, so its hint is checked apart and in
  // its own coordinates.
  MouseTo(ChartHwnd(), 100, 100);
  EXPECT_STREQ(mainState.currentHint, "Comparison of Results");
}

TEST_F(CompareWindowTest, HelpOpensTheComparePageOrSaysWinHelpIsMissing) {
  Start();
  Open();
  Press(kCompareHelpId);
  // Neither the help pages nor a viewer has been set up at this point, so the press ends in the
  // error message.
  EXPECT_TRUE(hintMessage.messageShowing);
  EXPECT_STREQ(hintMessage.messageText, "E003 - Unable to find WINHELP.EXE");

  namespace fs = std::filesystem;
  // The help file is a directory of HTML pages that bears the .HLP name.
  fs::copy(KESTRUNE_HELP_DIR, home_->windows() + "/KESTRUNE.HLP", fs::copy_options::recursive);
  const std::string record = home_->dir() + "/asked.txt";
  const std::string script = home_->dir() + "/viewer.sh";
  // The script plays the viewer: it adds each argument it is given as one line to the record.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record << "'\n";
  chmod(script.c_str(), 0755);
  WritePrivateProfileString("Layer", "HelpViewer", script.c_str(), "SYSTEM.INI");
  // The first press left this set. It is cleared by hand so that the last check tells only of the
  // second press.
  hintMessage.messageShowing = FALSE;
  Press(kCompareHelpId);
  std::string asked;
  // The viewer runs as a process of its own, so its record may appear a little later. The loop
  // looks up to 500 times, 20 ms apart, about 10 seconds in all.
  for (int i = 0; i < 500 && asked.empty(); ++i) {
    std::ifstream in(record);
    asked.assign(std::istreambuf_iterator<char>(in), {});
    if (asked.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(asked, home_->windows() + "/KESTRUNE.HLP/context-5.html\n");
  EXPECT_FALSE(hintMessage.messageShowing);
}

}  // namespace
