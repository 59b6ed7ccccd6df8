// The results review in this process: hand-built stat files in the test's current directory,
// the review driven through its buttons and lists as a user drives it, and what the displays
// show and the files hold afterwards.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "bench/measure/measurement_set.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/results/stat_file.h"
#include "bench/shell/compare_entries.h"
#include "bench/shell/save_dialog.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/shell_test_fixture.h"
#include "kit/message_window.h"
#include "platform/kernel/full_disk.h"
#include "platform/kernel/tick_count.h"
#include "platform/kernel/version.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

StatRecord Record(const char* name, int16_t cpuIndex, int16_t format = kStatFormatVersion) {
  StatRecord r{};
  r.formatVersion = format;
  SetFieldText(r.systemName, name);
  r.winFlags = WF_CPU486 | WF_80x87 | WF_ENHANCED;
  r.hasFpu = 1;
  r.cpuMhz = 33;
  r.cpuClass = 4;
  r.cpuIndex = r.nativeCpuIndex = cpuIndex;
  r.videoIndex = static_cast<int16_t>(cpuIndex + 1);
  r.diskIndex = static_cast<int16_t>(cpuIndex + 2);
  r.memoryIndex = static_cast<int16_t>(cpuIndex + 3);
  r.overallIndex = static_cast<int16_t>(cpuIndex + 4);
  r.biosScanned = r.videoBiosScanned = 1;
  return r;
}

Bytes FileOf(const std::vector<StatRecord>& records) {
  Bytes bytes;
  for (const StatRecord& r : records) {
    const StatRecordImage image = StatRecordToImage(r);
    bytes.insert(bytes.end(), image.begin(), image.end());
  }
  return bytes;
}

void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Without(const Bytes& file, size_t record) {
  Bytes out(file.begin(), file.begin() + static_cast<long>(record * kStatRecordSize));
  out.insert(out.end(), file.begin() + static_cast<long>((record + 1) * kStatRecordSize), file.end());
  return out;
}

class ResultsReview : public shell_testing::ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    reviewActive = 0;
    // The bars and LEDs of a review show stored values; no test measures meanwhile.
    Setting("Use Windows Clock", "1");
  }
  void TearDown() override {
    ShellWindowTest::TearDown();
    reviewActive = 0;
  }

  void StartAndReview() {
    Start();
    Idle();
    Click(hwnd_, 160, 10);  // the Results button
    ASSERT_TRUE(reviewActive);
  }

  TMainWindow::ReviewControls& Controls() { return main_->reviewControls; }

  static Names Entries(TComboBox* list) {
    Names names;
    for (int16_t i = 0; i < list->GetCount(); ++i) {
      std::string text(static_cast<size_t>(list->GetStringLen(i)) + 1, '\0');
      list->GetString(text.data(), i);
      names.emplace_back(text.c_str());
    }
    return names;
  }
  static std::string Selected(TComboBox* list) {
    const int16_t i = list->GetSelIndex();
    return i < 0 ? "" : Entries(list)[static_cast<size_t>(i)];
  }
  // A choice in a list as the control reports it.
  void Choose(TComboBox* list, int16_t index, bool pump = true) {
    list->SetSelIndex(index);
    SendMessage(hwnd_, WM_COMMAND, static_cast<WPARAM>(list->Attr.Id), MAKELONG(list->HWindow, CBN_SELCHANGE));
    if (pump) Pump();
  }
  void Press(TWindow* button) { Click(button->HWindow, 4, 4); }
  void Key(uint16_t key) {
    display::Event e;
    e.type = display::EventType::KeyDown;
    e.key = key;
    screen_->PostInput(e);
    e.type = display::EventType::KeyUp;
    screen_->PostInput(e);
    Pump();
  }

  // The entry window of `kind`, opened by `button`, with `text` typed and OK pressed.
  void Enter(TWindow* button, int16_t kind, const char* text) {
    Press(button);
    TMessageWindow* window = messageWindows.openWindow[kind];
    ASSERT_NE(window, nullptr);
    Pump();
    ASSERT_NE(window->EntryField(), nullptr);
    window->EntryField()->SetText(text);
    Press(window->okButton);
    EXPECT_FALSE(messageWindows.kindOpen[kind]);
  }

  int16_t ClientHeight() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return static_cast<int16_t>(r.bottom);
  }
};

TEST_F(ResultsReview, StartingGrowsTheWindowAddsTheControlsAndShowsTheFirstName) {
  Write("zeta.krs", FileOf({Record("z", 9)}));
  Write("kestrune.krs", FileOf({Record("Mid", 20), Record("alpha", 10), Record("Beta", 30)}));
  Write("ALPHA.KRS", {});
  Start();
  Idle();
  RECT before{};
  GetWindowRect(hwnd_, &before);
  const int16_t liveCpu = measurementSet.nativeCpuIndex;
  Click(hwnd_, 160, 10);

  ASSERT_TRUE(reviewActive);
  RECT during{};
  GetWindowRect(hwnd_, &during);
  EXPECT_EQ(during.left, before.left);
  EXPECT_EQ(during.top, before.top);
  EXPECT_EQ(during.right - during.left, 306);
  EXPECT_EQ(during.bottom - during.top, 248 + 80 + 21);
  EXPECT_EQ(ClientHeight(), 328);

  struct Place {
    TWindow* control;
    int16_t id, x, y;
    const char* hint;
  } places[] = {
      {Controls().comments, 237, 8, 260, "Comments"},
      {Controls().price, 234, 26, 260, "System Price"},
      {Controls().names, 236, 44, 260, "System Name"},
      {Controls().files, 227, 8, 292, "Results File Name"},
      {Controls().remove, 232, 188, 292, "Delete Current Observation"},
      {Controls().close, 2, 248, 292, "Close Results Window"},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.hint);
    ASSERT_NE(p.control, nullptr);
    RECT r{};
    GetWindowRect(p.control->HWindow, &r);
    POINT at{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top)};
    ScreenToClient(hwnd_, &at);
    EXPECT_EQ(at.x, p.x);
    EXPECT_EQ(at.y, p.y);
    EXPECT_EQ(GetDlgCtrlID(p.control->HWindow), p.id);
    MouseTo(p.control->HWindow, 2, 2);
    EXPECT_STREQ(mainState.currentHint, p.hint);
  }

  // Files in lower case, in order; the default file chosen; its names sorted without regard to
  // case, and the first of them shown.
  EXPECT_EQ(Entries(Controls().files), (Names{"alpha.krs", "kestrune.krs", "zeta.krs"}));
  EXPECT_EQ(Selected(Controls().files), "kestrune.krs");
  EXPECT_EQ(Entries(Controls().names), (Names{"alpha", "Beta", "Mid"}));
  EXPECT_EQ(Selected(Controls().names), "alpha");
  EXPECT_STREQ(loadedStatFile, "kestrune.krs");
  EXPECT_STREQ(reviewName, "alpha");
  EXPECT_EQ(currentObservation.nativeCpuIndex, 10);
  EXPECT_EQ(main_->leds[1]->value, 11);
  EXPECT_EQ(main_->leds[4]->value, 14);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);

  // The keyboard moves through the names, each shown as it is reached.
  Key(VK_DOWN);
  EXPECT_EQ(Selected(Controls().names), "Beta");
  EXPECT_EQ(currentObservation.nativeCpuIndex, 30);
  EXPECT_STREQ(reviewName, "Beta");

  // Results again only focuses the name list; a click on a bar too, and runs no test.
  SetFocus(hwnd_);
  Click(hwnd_, 160, 10);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);
  SetFocus(hwnd_);
  Click(hwnd_, 100, 200);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);
  EXPECT_EQ(currentObservation.nativeCpuIndex, 30);

  Press(Controls().close);
  EXPECT_FALSE(reviewActive);
  EXPECT_EQ(mainState.currentHint, shellTexts.title);  // not the hint of a control that went
  EXPECT_EQ(ClientHeight(), 248);
  RECT after{};
  GetWindowRect(hwnd_, &after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Controls().names, nullptr);
  EXPECT_EQ(currentObservation.nativeCpuIndex, liveCpu);
  EXPECT_EQ(reviewList.head, nullptr);
  EXPECT_EQ(Read("kestrune.krs"), FileOf({Record("Mid", 20), Record("alpha", 10), Record("Beta", 30)}));
}

TEST_F(ResultsReview, EqualNamesAreMatchedToRecordsByTheirOrder) {
  Write("kestrune.krs", FileOf({Record("A", 1), Record("B", 2), Record("A", 3)}));
  StartAndReview();
  EXPECT_EQ(Entries(Controls().names), (Names{"A", "A", "B"}));
  EXPECT_EQ(currentObservation.nativeCpuIndex, 1);
  Choose(Controls().names, 1);
  EXPECT_EQ(currentObservation.nativeCpuIndex, 3);  // the second A is the file's third record
  // Choosing the entry already shown copies nothing again.
  currentObservation.diskIndex = 777;
  Choose(Controls().names, 1);
  EXPECT_EQ(currentObservation.diskIndex, 777);
  Choose(Controls().names, 2);
  EXPECT_EQ(currentObservation.nativeCpuIndex, 2);
  Press(Controls().close);
}

TEST_F(ResultsReview, TwentyFiveEqualNamesEachShowTheirOwnRecord) {
  std::vector<StatRecord> records;
  for (int16_t i = 0; i < 25; ++i) records.push_back(Record("Same", static_cast<int16_t>(100 + i)));
  Write("kestrune.krs", FileOf(records));
  StartAndReview();
  ASSERT_EQ(Controls().names->GetCount(), 25);
  for (int16_t i = 24; i >= 0; --i) {
    Choose(Controls().names, i);
    EXPECT_EQ(currentObservation.nativeCpuIndex, 100 + i);
    EXPECT_EQ(lastShownIndex, i);
  }
  Press(Controls().close);
}

struct FileCase {
  const char* name;
  Bytes bytes;
  Names entries;
  int16_t shownCpu;  // 0: the empty observation
};

FileCase Truncated() {
  Bytes bytes = FileOf({Record("whole", 5), Record("cut", 6)});
  bytes.resize(kStatRecordSize + 700);
  return {"TruncatedMidRecord", bytes, {"whole"}, 5};
}
FileCase OddLength() {
  Bytes bytes = FileOf({Record("first", 7)});
  bytes.push_back(0x41);
  return {"OddLength", bytes, {"first"}, 7};
}
FileCase Unterminated() {
  Bytes bytes = FileOf({Record("x", 8)});
  std::memset(bytes.data() + 2, 'N', 65);  // the name fills its field without a zero
  return {"NameWithoutItsZero", bytes, {std::string(64, 'N')}, 8};
}

class StatFileCases : public ResultsReview, public ::testing::WithParamInterface<FileCase> {};

TEST_P(StatFileCases, AreShownAsFarAsTheyAreSoundAndLeftUnwritten) {
  const FileCase& c = GetParam();
  Write("kestrune.krs", c.bytes);
  StartAndReview();
  EXPECT_EQ(Entries(Controls().names), c.entries);
  EXPECT_EQ(Selected(Controls().names), c.entries[0]);
  if (c.shownCpu == 0) {
    EXPECT_EQ(currentObservation.cpuClass, kEmptyObservationClass);
    EXPECT_EQ(currentObservation.biosScanned, 1);
    EXPECT_EQ(currentObservation.videoBiosScanned, 1);
    EXPECT_EQ(currentObservation.nativeCpuIndex, 0);
    EXPECT_STREQ(reviewName, "");
    EXPECT_EQ(reviewList.current, nullptr);
  } else {
    EXPECT_EQ(currentObservation.nativeCpuIndex, c.shownCpu);
    EXPECT_NE(reviewList.current, nullptr);
  }
  // Nothing changed, so nothing is written.
  const auto written = fs::last_write_time("kestrune.krs");
  Press(Controls().close);
  EXPECT_EQ(Read("kestrune.krs"), c.bytes);
  EXPECT_EQ(fs::last_write_time("kestrune.krs"), written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StatFileCases,
    ::testing::Values(
        FileCase{"Empty", {}, {"No Observations in File!"}, 0},
        FileCase{"PartOfARecord", Bytes(1282, 0x41), {"No Observations in File!"}, 0},
        FileCase{"Format1000AndLater",
                 FileOf({Record("new", 1, 1000), Record("newer", 2, 4000)}),
                 {"No Observations in File!"},
                 0},
        FileCase{"LaterFormatsAmongReadableOnes", FileOf({Record("new", 1, 1000), Record("old", 4, 999)}), {"old"}, 4},
        Truncated(), OddLength(), Unterminated()),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(ResultsReview, WithoutAStatFileTheNameListSaysNoneWasFound) {
  StartAndReview();
  EXPECT_EQ(Controls().files->GetCount(), 0);
  EXPECT_EQ(Entries(Controls().names), Names{"No .KRS File Found!"});
  EXPECT_STREQ(loadedStatFile, "");
  EXPECT_EQ(currentObservation.cpuClass, kEmptyObservationClass);
  // Comments and price without an observation only focus the name list.
  SetFocus(hwnd_);
  Press(Controls().comments);
  Press(Controls().price);
  EXPECT_FALSE(messageWindows.kindOpen[kReviewCommentsKind]);
  EXPECT_FALSE(messageWindows.kindOpen[kReviewPriceKind]);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);
  Press(Controls().remove);  // nothing to delete
  EXPECT_EQ(Entries(Controls().names), Names{"No .KRS File Found!"});
  // There is nothing to save either.
  Press(main_->buttons[3]);
  EXPECT_TRUE(messageWindows.kindOpen[kMessageKind]);
  EXPECT_FALSE(mainState.windows[kSaveWindow].open);
  Press(messageWindows.openWindow[kMessageKind]->okButton);
  Press(Controls().close);
  EXPECT_FALSE(fs::exists("kestrune.krs"));
}

TEST_F(ResultsReview, WithoutTheDefaultFileTheFirstFileIsLoaded) {
  Write("mmm.krs", FileOf({Record("m", 1)}));
  Write("bbb.krs", FileOf({Record("b", 2)}));
  StartAndReview();
  EXPECT_EQ(Selected(Controls().files), "bbb.krs");
  EXPECT_EQ(currentObservation.nativeCpuIndex, 2);
  Press(Controls().close);
}

TEST_F(ResultsReview, DeletingSelectsTheEntryBeforeAndClosingWritesTheRest) {
  const std::vector<StatRecord> records = {Record("C", 3), Record("A", 1), Record("B", 2), Record("A", 4)};
  const Bytes file = FileOf(records);
  Write("kestrune.krs", file);
  StartAndReview();
  ASSERT_EQ(Entries(Controls().names), (Names{"A", "A", "B", "C"}));

  // The second A, the file's fourth record, goes; the first A is selected and shown afresh.
  Choose(Controls().names, 1);
  ASSERT_EQ(currentObservation.nativeCpuIndex, 4);
  Press(Controls().remove);
  EXPECT_EQ(Entries(Controls().names), (Names{"A", "B", "C"}));
  EXPECT_EQ(Selected(Controls().names), "A");
  EXPECT_EQ(currentObservation.nativeCpuIndex, 1);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);
  EXPECT_TRUE(reviewList.modified);
  EXPECT_EQ(Read("kestrune.krs"), file);  // the file changes only when the review closes

  // Deleting the first entry selects the new first.
  Press(Controls().remove);
  EXPECT_EQ(Entries(Controls().names), (Names{"B", "C"}));
  EXPECT_EQ(currentObservation.nativeCpuIndex, 2);

  Press(Controls().close);
  EXPECT_EQ(Read("kestrune.krs"), FileOf({Record("C", 3), Record("B", 2)}));
}

TEST_F(ResultsReview, DeletingTheLastRecordLeavesThePlaceholderAndAnEmptyFile) {
  Write("kestrune.krs", FileOf({Record("only", 5)}));
  StartAndReview();
  Press(Controls().remove);
  EXPECT_EQ(Entries(Controls().names), Names{"No Observations in File!"});
  EXPECT_EQ(currentObservation.cpuClass, kEmptyObservationClass);
  EXPECT_EQ(main_->leds[1]->value, 0);
  Press(Controls().remove);  // the placeholder is not deleted
  EXPECT_EQ(Entries(Controls().names), Names{"No Observations in File!"});
  Press(Controls().close);
  EXPECT_EQ(fs::file_size("kestrune.krs"), 0u);
}

TEST_F(ResultsReview, ARecordNamedAsAPlaceholderIsStillARecord) {
  Write("kestrune.krs", FileOf({Record("No Observations in File!", 6)}));
  StartAndReview();
  EXPECT_EQ(currentObservation.nativeCpuIndex, 6);
  Press(Controls().remove);
  EXPECT_EQ(Entries(Controls().names), Names{"No Observations in File!"});
  EXPECT_EQ(currentObservation.cpuClass, kEmptyObservationClass);
  Press(Controls().close);
  EXPECT_EQ(fs::file_size("kestrune.krs"), 0u);
}

TEST_F(ResultsReview, CommentsAndPriceEditTheShownRecordAndReachTheFileOnSwitching) {
  StatRecord first = Record("first", 1);
  SetFieldText(first.comments, "old words", kCommentsMaxChars);
  first.price = 1999;
  Write("kestrune.krs", FileOf({first, Record("second", 2)}));
  Write("other.krs", FileOf({Record("elsewhere", 3)}));
  StartAndReview();

  Press(Controls().comments);
  TMessageWindow* comments = messageWindows.openWindow[kReviewCommentsKind];
  ASSERT_NE(comments, nullptr);
  EXPECT_EQ(comments->Title, "Comments");
  Pump();
  char shown[600] = {};
  comments->EntryField()->GetText(shown, sizeof shown);
  EXPECT_STREQ(shown, "old words");
  comments->EntryField()->SetText("new words");
  Press(comments->okButton);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);

  Press(Controls().price);
  TMessageWindow* price = messageWindows.openWindow[kReviewPriceKind];
  ASSERT_NE(price, nullptr);
  Pump();
  price->EntryField()->GetText(shown, sizeof shown);
  EXPECT_STREQ(shown, "1999");
  price->EntryField()->SetText("12a34");
  Press(price->okButton);

  EXPECT_EQ(FieldText(currentObservation.comments), "new words");
  EXPECT_EQ(currentObservation.price, 12);
  EXPECT_TRUE(reviewList.modified);

  // Switching files writes the edits into the first file before the second is loaded.
  Choose(Controls().files, 1);
  EXPECT_STREQ(loadedStatFile, "other.krs");
  EXPECT_EQ(Entries(Controls().names), Names{"elsewhere"});
  EXPECT_EQ(currentObservation.nativeCpuIndex, 3);
  StatRecord edited = first;
  SetFieldText(edited.comments, "new words", kCommentsMaxChars);
  edited.price = 12;
  EXPECT_EQ(Read("kestrune.krs"), FileOf({edited, Record("second", 2)}));

  // Back again: the edit is what the file now holds.
  Choose(Controls().files, 0);
  EXPECT_EQ(FieldText(currentObservation.comments), "new words");
  Press(Controls().close);
  EXPECT_EQ(Read("kestrune.krs"), FileOf({edited, Record("second", 2)}));
  EXPECT_EQ(Read("other.krs"), FileOf({Record("elsewhere", 3)}));
}

TEST_F(ResultsReview, AnUnchangedEntryLeavesTheRecordUnmodified) {
  StatRecord first = Record("first", 1);
  first.price = 500;
  const Bytes file = FileOf({first});
  Write("kestrune.krs", file);
  StartAndReview();
  Enter(Controls().price, kReviewPriceKind, "500");
  Enter(Controls().comments, kReviewCommentsKind, "");
  EXPECT_FALSE(reviewList.modified);
  Press(Controls().close);
  EXPECT_EQ(Read("kestrune.krs"), file);
}

TEST_F(ResultsReview, AThousandTwoHundredRecordsAreEachListedAndShown) {
  std::vector<StatRecord> records;
  for (int16_t i = 0; i < 1200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "m%04d", 1199 - i);
    records.push_back(Record(name, static_cast<int16_t>(i)));
  }
  const Bytes file = FileOf(records);
  Write("kestrune.krs", file);
  StartAndReview();
  ASSERT_EQ(Controls().names->GetCount(), 1200);
  EXPECT_EQ(Selected(Controls().names), "m0000");
  EXPECT_EQ(currentObservation.nativeCpuIndex, 1199);
  for (int16_t entry : {1, 600, 1199}) {
    Choose(Controls().names, entry);
    EXPECT_EQ(currentObservation.nativeCpuIndex, 1199 - entry);
  }
  Press(Controls().remove);  // m1199, the file's first record
  Press(Controls().close);
  EXPECT_EQ(Read("kestrune.krs"), Without(file, 0));
}

TEST_F(ResultsReview, TheInformationAndVideoDetailWindowsFollowTheShownObservation) {
  StatRecord a = Record("A", 1);
  a.baseMemoryKb = 640;
  a.gdiRates[0] = 1234567;
  StatRecord b = Record("B", 2);
  b.baseMemoryKb = 512;
  Write("kestrune.krs", FileOf({a, b}));
  StartAndReview();
  Press(main_->buttons[11]);  // the Memory information button
  TMessageWindow* memory = messageWindows.openWindow[kMemoryInfoKind];
  ASSERT_NE(memory, nullptr);
  Pump();
  ValidateRect(memory->HWindow, nullptr);
  Choose(Controls().names, 1, false);
  RECT r{};
  EXPECT_TRUE(GetUpdateRect(memory->HWindow, &r, FALSE));
  Pump();
  EXPECT_EQ(currentObservation.baseMemoryKb, 512);
  // The OK of an information window hands the focus back to the review.
  Press(memory->okButton);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);

  // Video Details runs no test on a stored observation and shows its rates.
  Choose(Controls().names, 0);
  main_->Command(CM_VIDEODETAIL, FALSE);
  Pump();
  EXPECT_EQ(currentObservation.gdiRates[0], 1234567);
  Press(Controls().close);
  EXPECT_EQ(Read("kestrune.krs"), FileOf({a, b}));
}

// The tick count for the video test's loops: a millisecond passes at every reading.
DWORD SteppingTickCount() {
  shell_testing::runningClock->Advance(1'000'000);
  return GetTickCount();
}

// A click on the Video bar makes the test's window, whose paint runs the test; a click on
// Results that comes before that paint must not have the test measure into the stored
// observation the review shows. The test measures the live one, which has it afterwards.
TEST_F(ResultsReview, AVideoTestStartedJustBeforeTheReviewMeasuresTheLiveObservation) {
  const StatRecord a = Record("A", 100);
  Write("kestrune.krs", FileOf({a}));
  Start();
  Idle();
  videoTestTickCount = &SteppingTickCount;
  // Both clicks come in before the program looks at its queue again, as quick clicks do.
  for (const POINT at : {POINT{100, 80}, POINT{160, 10}}) {  // the Video bar, Results
    for (const display::EventType type : {display::EventType::ButtonDown, display::EventType::ButtonUp})
      QueueInput(hwnd_, type, at.x, at.y);
  }
  Pump();
  ASSERT_TRUE(reviewActive);
  EXPECT_EQ(scheduler.videoTestWindow, nullptr);
  Idle();
  EXPECT_EQ(currentObservation.videoIndex, a.videoIndex);
  EXPECT_EQ(currentObservation.videoScore, a.videoScore);
  EXPECT_EQ(currentObservation.overallIndex, a.overallIndex);
  Press(Controls().close);
  videoTestTickCount = &GetTickCount;
  EXPECT_GT(currentObservation.videoIndex, 0);
  EXPECT_GT(measurementSet.videoIndex, 0);
  EXPECT_EQ(Read("kestrune.krs"), FileOf({a}));
}

// The same for the detailed GDI test: asked for just before Results, it runs on the live
// observation rather than being skipped for the stored one.
TEST_F(ResultsReview, ADetailedGdiTestAskedForJustBeforeTheReviewRunsOnTheLiveObservation) {
  const StatRecord a = Record("A", 100);
  Write("kestrune.krs", FileOf({a}));
  Start();
  Idle();
  videoTestTickCount = &SteppingTickCount;
  for (const POINT at : {OnScreen(hwnd_, 246, 10), OnScreen(hwnd_, 160, 10)}) {  // GDI, Results
    for (const display::EventType type : {display::EventType::ButtonDown, display::EventType::ButtonUp}) {
      display::Event e;
      e.type = type;
      e.x = at.x;
      e.y = at.y;
      e.button = display::Button::Left;
      screen_->PostInput(e);
    }
  }
  Pump();
  ASSERT_TRUE(reviewActive);
  ASSERT_TRUE(mainState.windows[kVideoDetailWindow].open);
  EXPECT_EQ(currentObservation.gdiRates[0], 0.0);  // the stored observation's
  SendMessage(mainState.windows[kVideoDetailWindow].window->HWindow, WM_COMMAND, 1, 0);  // its OK
  Pump();
  Press(Controls().close);
  ASSERT_FALSE(reviewActive);
  videoTestTickCount = &GetTickCount;
  EXPECT_GT(currentObservation.gdiRates[0], 0.0);
  EXPECT_GT(currentObservation.gdiOverallIndex, 0.0);
  EXPECT_EQ(Read("kestrune.krs"), FileOf({a}));
}

TEST_F(ResultsReview, AFileReplacedWhileTheReviewIsOpenLosesNoRecordOnTheRewrite) {
  Write("kestrune.krs", FileOf({Record("A", 1), Record("B", 2), Record("C", 3)}));
  StartAndReview();
  Choose(Controls().names, 1);
  Press(Controls().remove);  // B
  // Meanwhile another program drops C and appends D.
  Write("kestrune.krs", FileOf({Record("A", 1), Record("B", 2), Record("D", 4)}));
  Press(Controls().close);
  EXPECT_EQ(Read("kestrune.krs"), FileOf({Record("A", 1), Record("D", 4)}));
}

TEST_F(ResultsReview, WithFloatOnTopOnWindows310TheResizedWindowStaysInTheTopmostBand) {
  Setting("Float on Top", "1");
  Write("kestrune.krs", FileOf({Record("A", 1)}));
  StartAndReview();
  TWindow* cover = OtherWindow(0, 0, 640, 480);
  ASSERT_NE(cover, nullptr);
  SetActiveWindow(cover->HWindow);
  Pump();
  EXPECT_EQ(WindowFromPoint(OnScreen(hwnd_, 150, 245)), hwnd_);
  SetActiveWindow(hwnd_);
  Press(Controls().close);
  SetActiveWindow(cover->HWindow);
  Pump();
  EXPECT_EQ(WindowFromPoint(OnScreen(hwnd_, 150, 120)), hwnd_);
}

TEST_F(ResultsReview, QuittingDuringTheReviewWritesNothing) {
  const Bytes file = FileOf({Record("A", 1), Record("B", 2)});
  Write("kestrune.krs", file);
  StartAndReview();
  Press(Controls().remove);
  app_.reset();
  EXPECT_FALSE(reviewActive);
  EXPECT_EQ(reviewList.head, nullptr);
  EXPECT_EQ(Read("kestrune.krs"), file);
}

TEST_F(ResultsReview, ARewriteThatFailsLeavesTheFileAndSaysSo) {
  const Bytes file = FileOf({Record("A", 1), Record("B", 2), Record("C", 3)});
  Write("kestrune.krs", file);
  StartAndReview();
  Press(Controls().remove);
  {
    kernel::testing::FullDisk full(kStatRecordSize);  // the disk fills during the second record
    Press(Controls().close);
  }
  EXPECT_FALSE(reviewActive);
  EXPECT_EQ(Read("kestrune.krs"), file);
  ASSERT_TRUE(messageWindows.kindOpen[kMessageKind]);
  EXPECT_STREQ(messageWindows.openWindow[kMessageKind]->bodyText, "Unable to open Stat File");
}

// The save dialog, the comparison and the tests, each met from a running review: the save
// names and keeps the shown observation, refuses the loaded file and appends elsewhere; the
// comparison opens on the loaded file; no test measures; the rewrite on closing keeps what
// the save added.
TEST_F(ResultsReview, TheSaveDialogAndTheComparisonWorkWithARunningReview) {
  const std::vector<StatRecord> records = {Record("Beta", 20), Record("Alpha", 10)};
  Write("kestrune.krs", FileOf(records));
  Write("other.krs", FileOf({Record("Gamma", 30)}));
  StartAndReview();
  ASSERT_EQ(Selected(Controls().names), "Alpha");

  Click(hwnd_, 130, 10);  // the Save button
  auto* save = static_cast<TSaveDialog*>(mainState.windows[kSaveWindow].window);
  ASSERT_NE(save, nullptr);
  Pump();
  char typed[80] = {};
  GetWindowText(save->nameField->HWindow, typed, sizeof typed);
  EXPECT_STREQ(typed, "Alpha");
  save->statTick = TRUE;
  save->textTick = FALSE;
  SendMessage(save->HWindow, WM_COMMAND, IDOK, 0);
  Pump();
  TMessageWindow* message = messageWindows.kindOpen[kMessageKind] ? messageWindows.openWindow[kMessageKind] : nullptr;
  ASSERT_NE(message, nullptr);
  EXPECT_STREQ(message->bodyText, "Cannot Add to Open Stat File!");
  EXPECT_EQ(mainState.windows[kSaveWindow].window, save);
  EXPECT_EQ(Read("kestrune.krs"), FileOf(records));
  Click(message->okButton->HWindow, 4, 4);
  ASSERT_FALSE(messageWindows.kindOpen[kMessageKind]);

  save->statList->SetSelIndex(save->statList->FindString("other.krs", -1));
  SendMessage(save->HWindow, WM_COMMAND, IDOK, 0);
  Pump();
  EXPECT_FALSE(mainState.windows[kSaveWindow].open);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);
  const Bytes other = Read("other.krs");
  ASSERT_EQ(other.size(), 2 * kStatRecordSize);
  StatRecord saved{};
  ReadStatRecordImage(std::span<const uint8_t, kStatRecordSize>(other.data() + kStatRecordSize, kStatRecordSize),
                      saved);
  EXPECT_EQ(FieldText(saved.systemName), "Alpha");
  EXPECT_EQ(saved.nativeCpuIndex, 10);
  EXPECT_EQ(saved.videoIndex, 11);

  // Tests stay refused: a requested CPU test waits and the shown values stay.
  scheduler.cpuTestRequested = TRUE;
  Idle();
  EXPECT_EQ(currentObservation.nativeCpuIndex, 10);
  EXPECT_TRUE(scheduler.cpuTestRequested);

  // The comparison opens on the file the review has loaded, after a switch too.
  Choose(Controls().files, static_cast<int16_t>(Controls().files->FindString("other.krs", -1)));
  ASSERT_STREQ(loadedStatFile, "other.krs");
  Click(hwnd_, 200, 10);  // the Compare button
  Pump();
  TWindow* compare = mainState.windows[kCompareWindow].window;
  ASSERT_NE(compare, nullptr);
  EXPECT_STREQ(compareState.compareFile, "other.krs");
  EXPECT_EQ(compareState.entryCount, 2);
  SendMessage(compare->HWindow, WM_COMMAND, 1, 0);
  Pump();
  EXPECT_FALSE(mainState.windows[kCompareWindow].open);
  EXPECT_EQ(GetFocus(), Controls().names->HWindow);

  // Deleting Gamma and closing rewrites other.krs with the saved record kept.
  Choose(Controls().names, static_cast<int16_t>(Controls().names->FindString("Gamma", -1)));
  Press(Controls().remove);
  Press(Controls().close);
  EXPECT_EQ(Read("other.krs"), Bytes(other.begin() + static_cast<long>(kStatRecordSize), other.end()));
  EXPECT_EQ(Read("kestrune.krs"), FileOf(records));
}

}  // namespace
