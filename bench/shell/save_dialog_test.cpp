// The save dialog driven as a user drives it: files listed, names, comments and a price typed,
// the boxes ticked and OK pressed; the files written are compared byte for byte with the
// record and the report they must hold.
#include "bench/shell/save_dialog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/results/stat_file.h"
#include "bench/settings/settings.h"
#include "bench/shell/shell_test_fixture.h"
#include "kit/hinted_controls.h"
#include "kit/message_window.h"
#include "platform/kernel/full_disk.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each CR LF as it stands in the file, which the byte-for-byte comparisons need.
// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Turns each "\n" into "\r\n", so "a\nb" becomes "a\r\nb". The text must hold bare line feeds: one
// that already has "\r\n" would come out with "\r\r\n".
std::string Dos(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The entry must fit in 80 characters with its closing zero. The buffer starts zeroed, so it reads
// as empty if GetString writes nothing.
std::string ListText(THintComboBox* list, int16_t i) {
  char text[80] = {};
  list->GetString(text, i);
  return text;
}

// 14:03:22 on the 25th of December 2026, UTC.
std::time_t FixedTime() { return 1798207402; }

// Adds to the shell fixture a fixed clock for the dialog and helpers that press buttons by command
// and read the windows back from the program's own tables. A test calls Start first, then Measured
// where figures matter, then Open, since the dialog keeps the figures it finds when it opens.
class SaveDialogTest : public shell_testing::ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    // With the zone set to UTC, FixedTime breaks down to 14:03:22 on 12/25/26 whatever zone the
    // machine is in; tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    saveDialogClock = &FixedTime;
  }
  void TearDown() override {
    // The clock is a global that outlives the test, so the real time is put back for whatever runs
    // next in this process.
    saveDialogClock = [] { return std::time(nullptr); };
    ShellWindowTest::TearDown();
  }

  TSaveDialog* Open(BOOL fromSystemMenu = FALSE) {
    return OpenFromMain<TSaveDialog>(CM_SAVE, kSaveWindow, fromSystemMenu);
  }
  // Looks in the main window's table anew on each call. Tests use it to learn whether the dialog
  // has gone, because a pointer kept from Open says nothing about that.
  TSaveDialog* Dialog() const { return WindowIn<TSaveDialog>(kSaveWindow); }
  void Press(TWindow* w, UINT id) {
    // SendMessage runs the command's handler before it returns, and Pump then handles what that
    // left queued. The window may be gone afterwards, so `w` is not touched again.
    SendMessage(w->HWindow, WM_COMMAND, id, 0);
    Pump();
  }
  // The text of the plain message on the screen, or "" when there is none.
  std::string ShownMessage() const {
    const TMessageWindow* m = messageWindows.kindOpen[kMessageKind] ? messageWindows.openWindow[kMessageKind] : nullptr;
    return m ? m->bodyText : "";
  }
  void DismissMessage() {
    TMessageWindow* m = messageWindows.openWindow[kMessageKind];
    if (messageWindows.kindOpen[kMessageKind] && m) Press(m, kMessageOkId);
  }
  // Opens the entry window of `command`, types `text` and presses its OK.
  TMessageWindow* Enter(UINT command, int16_t kind, const char* text) {
    Press(Dialog(), command);
    TMessageWindow* w = messageWindows.kindOpen[kind] ? messageWindows.openWindow[kind] : nullptr;
    // Null means that the entry window did not open or has no entry field, and then nothing was
    // typed.
    if (!w || !w->EntryField()) return nullptr;
    SetWindowText(w->EntryField()->HWindow, text);
    // An accepted entry closes its window, so callers compare the returned pointer with null and
    // do not use it further.
    Press(w, kMessageOkId);
    return w;
  }

  // Results of a measured machine, as the tests leave them.
  void Measured() {
    // The figures lie in two globals: the indices and ticks in measurementSet, the application
    // indices in currentObservation. The snapshot in the test of a successful OK repeats them, so
    // a figure changed here must change there too.
    MeasurementSet& m = measurementSet;
    m.cpuIndex = 296;
    m.nativeCpuIndex = 296;
    m.icompIndex = 197;
    m.videoIndex = 140;
    m.diskIndex = 262;
    m.memoryIndex = 316;
    m.overallIndex = 249;
    m.int16Index = 400;
    m.floatIndex = 300;
    m.int32Index = 500;
    m.int16Ticks = 21;
    m.floatTicks = 7;
    m.int32Ticks = 13;
    m.nativeTicks = 18;
    currentObservation.wordProcessingIndex = 130.5;
    currentObservation.cadIndex = 120;
    currentObservation.spreadsheetIndex = 150;
    currentObservation.paintDrawIndex = 99;
    currentObservation.gdiOverallIndex = 0;
  }
};

TEST(SaveTexts, DatesInEitherOrderWithTwoDigitsOfTheYear) {
  const struct {
    // These are std::tm's own units: years since 1900 and months from 0. So {95, 2, 5} is 5 March
    // 1995, written 3/5/95 or, day first, 5/3/95, and year 126 is 2026, written 26. Day and month
    // carry no leading zero, while the year and the parts of the time do.
    int year, month, day, hour, minute, second;
    BOOL dayFirst;
    const char* date;
    const char* time;
  } kCases[] = {
      {95, 2, 5, 9, 7, 3, FALSE, "3/5/95", "09:07:03"},
      {95, 2, 5, 23, 59, 59, TRUE, "5/3/95", "23:59:59"},
      {126, 11, 25, 14, 3, 22, FALSE, "12/25/26", "14:03:22"},
      {100, 0, 1, 0, 0, 0, TRUE, "1/1/00", "00:00:00"},
  };
  for (const auto& c : kCases) {
    std::tm t{};
    t.tm_year = c.year;
    t.tm_mon = c.month;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    SaveTexts texts{};
    FormatSaveTexts(t, c.dayFirst, texts);
    EXPECT_STREQ(texts.saveDateText, c.date);
    EXPECT_STREQ(texts.saveTimeText, c.time);
  }
}

TEST_F(SaveDialogTest, OpensWithTheFilesOfTheFolderAndTheStandardOnesChosen) {
  std::ofstream("OTHER.KRS") << "";
  std::ofstream("kestrune.krs") << "";
  std::ofstream("notes.krt") << "";
  Start();
  TSaveDialog* d = Open();
  ASSERT_NE(d, nullptr);
  ExpectBesideMainWindow(d->HWindow, 30, 4, 310, 219, "Save Information");
  // The text file starts ticked and the stat file does not. That is why later tests click at (20,
  // 25) to turn the stat file on, and at (20, 55) to turn the text file off.
  EXPECT_FALSE(d->statTick);
  EXPECT_TRUE(d->textTick);

  // kestrune.krs is both on the disk and the standard name, yet it is listed once. OTHER.KRS
  // appears in lower case.
  ASSERT_EQ(d->statList->GetCount(), 2);
  EXPECT_EQ(ListText(d->statList, 0), "kestrune.krs");
  EXPECT_EQ(ListText(d->statList, 1), "other.krs");
  EXPECT_EQ(d->statList->GetSelIndex(), 0);
  // Only notes.krt is on the disk: the standard kestrune.krt is listed and chosen before it
  // exists.
  ASSERT_EQ(d->textList->GetCount(), 2);
  EXPECT_EQ(ListText(d->textList, d->textList->GetSelIndex()), "kestrune.krt");
  EXPECT_EQ(GetFocus(), d->nameField->HWindow);

  // The tick boxes flip and show their hints; a second Save only brings the dialog forward.
  Click(d->HWindow, 100, 30);
  EXPECT_TRUE(d->statTick);
  MouseTo(d->HWindow, 101, 31);
  EXPECT_STREQ(mainState.currentHint, "If Set, Save To .KRS (Stat) File");
  Click(d->HWindow, 20, 55);
  EXPECT_FALSE(d->textTick);
  MouseTo(d->HWindow, 21, 56);
  EXPECT_STREQ(mainState.currentHint, "If Set, Save To .KRT (Text) File");
  MouseTo(d->HWindow, 200, 140);
  EXPECT_STREQ(mainState.currentHint, "Save Information To Disk");
  main_->Command(CM_SAVE, TRUE);
  EXPECT_EQ(Dialog(), d);
  Press(d, IDCANCEL);
  EXPECT_EQ(Dialog(), nullptr);
  // This compares pointers, not letters: once the dialog has closed, the hint line must point at
  // the title itself and no longer at a hint of the dialog.
  EXPECT_EQ(mainState.currentHint, shellTexts.title);
}

TEST_F(SaveDialogTest, OkAppendsTheRecordAndTheReportWithNameCommentsAndPrice) {
  Start();
  Measured();
  TSaveDialog* d = Open();
  ASSERT_NE(d, nullptr);
  SetWindowText(d->nameField->HWindow, "Office PC");
  ASSERT_NE(Enter(kSaveCommentsId, kSaveCommentsKind, "Tower case\r\nSecond line"), nullptr);
  // Only the first five characters count, and reading stops at the first that is no digit:
  // "012345" is cut to "01234" and gives 1234, "12a34" gives 12. Text without a leading digit
  // gives 0. The last row leaves the price at 12, which the record and the report below must hold,
  // so a new row belongs before it.
  const struct {
    const char* typed;
    int32_t price;
  } kPrices[] = {{"abc", 0}, {"012345", 1234}, {"99999", 99999}, {"123456", 12345}, {"", 0}, {"12a34", 12}};
  for (const auto& p : kPrices) {
    ASSERT_NE(Enter(kSavePriceId, kSavePriceKind, p.typed), nullptr);
    EXPECT_EQ(currentObservation.price, p.price) << p.typed;
  }
  EXPECT_EQ(GetFocus(), d->nameField->HWindow);
  Click(d->HWindow, 20, 25);
  ASSERT_TRUE(d->statTick);
  // Measured on after the dialog opened: the saved figures are those it showed.
  measurementSet.videoIndex = 1;
  Press(d, IDOK);
  EXPECT_EQ(ShownMessage(), "");
  EXPECT_EQ(Dialog(), nullptr);

  // Taken after OK, so the price and comments entered above are already in it. The lines below set
  // only the name, date, version, video index and link; the remaining fields must already match
  // what was saved.
  StatRecord expected = currentObservation;
  expected.formatVersion = kStatFormatVersion;
  SetFieldText(expected.systemName, "Office PC");
  SetFieldText(expected.testDate, "12/25/26");
  expected.videoIndex = 140;
  // The link chains records in memory; cleared, it cannot bring an address into the expected
  // image.
  expected.link = nullptr;
  EXPECT_EQ(expected.biosScanned, 1);
  EXPECT_EQ(expected.videoBiosScanned, 1);
  const StatRecordImage image = StatRecordToImage(expected);
  // The file did not exist before, so it must hold this one record and not a byte more.
  EXPECT_EQ(ReadText("kestrune.krs"), std::string(image.begin(), image.end()));
  ObservationList list;
  ASSERT_EQ(LoadStatFile("kestrune.krs", list), 1);
  EXPECT_EQ(FieldText(list.head->systemName), "Office PC");
  EXPECT_EQ(FieldText(list.head->comments), "Tower case\r\nSecond line");
  EXPECT_EQ(list.head->price, 12);
  EXPECT_EQ(list.head->cpuIndex, 296);
  EXPECT_EQ(list.head->memoryIndex, 316);
  // The loaded records belong to the list, and the test has to free them.
  FreeObservationList(list);

  // Holds the figures from when the dialog opened, so the video index is 140 and not the 1 set
  // just before OK. Fields not named here stay zero.
  SaveSnapshot snapshot{};
  snapshot.cpuIndex = 296;
  snapshot.nativeCpuIndex = 296;
  snapshot.icompIndex = 197;
  snapshot.videoIndex = 140;
  snapshot.diskIndex = 262;
  snapshot.memoryIndex = 316;
  snapshot.overallIndex = 249;
  snapshot.int16Index = 400;
  snapshot.floatIndex = 300;
  snapshot.int32Index = 500;
  snapshot.int16Ticks = 21;
  snapshot.floatTicks = 7;
  snapshot.int32Ticks = 13;
  snapshot.nativeTicks = 18;
  snapshot.wordProcessingIndex = 130.5;
  snapshot.cadIndex = 120;
  snapshot.spreadsheetIndex = 150;
  snapshot.paintDrawIndex = 99;
  const std::string report =
      FormatTextReport(currentObservation, snapshot, ReportTexts{"Office PC", "14:03:22", "12/25/26", FALSE});
  // The expected report comes from the program's own formatter, so comparing it with the file
  // could not show a mistake in the formatter. This fixes the literal text, and shows that the
  // typed "\r\n" becomes a bare "\n" in the report, as Dos needs.
  EXPECT_NE(report.find("Comments:\nTower case\nSecond line\nPrice: 12\nTest Conducted at 14:03:22 on 12/25/26\n"),
            std::string::npos);
  EXPECT_EQ(ReadText("kestrune.krt"), Dos(report));
}

TEST_F(SaveDialogTest, EveryFailureSaysSoAndLeavesTheFilesAsTheyWere) {
  Start();
  Measured();
  TSaveDialog* d = Open();
  Click(d->HWindow, 20, 25);
  ASSERT_TRUE(d->statTick && d->textTick);

  // No name.
  Press(d, IDOK);
  EXPECT_EQ(ShownMessage(), "System Name Required For Save");
  EXPECT_EQ(Dialog(), d);
  // The name is checked before either file is touched, so neither has been created.
  EXPECT_FALSE(fs::exists("kestrune.krs"));
  EXPECT_FALSE(fs::exists("kestrune.krt"));
  DismissMessage();

  // A folder where the stat file should be.
  SetWindowText(d->nameField->HWindow, "Box");
  // A directory under the file's name cannot be opened for writing by any user, root included.
  fs::create_directory("kestrune.krs");
  Press(d, IDOK);
  EXPECT_EQ(ShownMessage(), "Unable to open Stat File");
  EXPECT_TRUE(fs::is_directory("kestrune.krs"));
  // The stat file is written first, and its failure ends the save before the text file is begun.
  EXPECT_FALSE(fs::exists("kestrune.krt"));
  DismissMessage();
  fs::remove("kestrune.krs");

  // The stat file takes the record, the text file cannot take the report: the record stays,
  // and OK again appends a second, identical one.
  std::ofstream("kestrune.krt", std::ios::binary) << "old\r\n";
  chmod("kestrune.krt", 0444);
  // Root may write to a file despite mode 0444, so for root a directory takes the file's place to
  // make the open fail.
  const bool canWriteAnyway = geteuid() == 0;
  if (canWriteAnyway) {
    chmod("kestrune.krt", 0644);
    fs::remove("kestrune.krt");
    fs::create_directory("kestrune.krt");
  }
  Press(d, IDOK);
  EXPECT_EQ(ShownMessage(), "Unable to open Text File");
  // One record takes 1283 bytes.
  EXPECT_EQ(fs::file_size("kestrune.krs"), 1283u);
  EXPECT_TRUE(d->statTick);
  EXPECT_EQ(Dialog(), d);
  DismissMessage();
  if (canWriteAnyway) {
    fs::remove("kestrune.krt");
  } else {
    chmod("kestrune.krt", 0644);
    fs::remove("kestrune.krt");
  }
  // The dialog is still open with both boxes ticked and the text file's obstacle is gone, so this
  // OK writes to both files and closes it.
  Press(d, IDOK);
  EXPECT_EQ(ShownMessage(), "");
  const std::string stat = ReadText("kestrune.krs");
  ASSERT_EQ(stat.size(), 2u * 1283u);
  // The fixed clock gives both records the same date, so the two halves can be compared whole.
  EXPECT_EQ(stat.substr(0, 1283), stat.substr(1283));
  // rfind with position 0 looks only at the start of the text, so this asks whether the report
  // begins with these two lines.
  EXPECT_EQ(ReadText("kestrune.krt").rfind("Kestrune 3.20 Performance Test Results\r\nSystem Name: Box\r\n", 0), 0u);
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(SaveDialogTest, OnAFullDiskTheStatFileKeepsOnlyWholeRecords) {
  Start();
  Measured();
  StatRecord first{};
  first.formatVersion = kStatFormatVersion;
  ASSERT_TRUE(AppendObservation("kestrune.krs", first));
  TSaveDialog* d = Open();
  SetWindowText(d->nameField->HWindow, "Full");
  Click(d->HWindow, 20, 25);
  Click(d->HWindow, 20, 55);  // the text file off
  {
    // The existing record takes 1283 bytes of this room, leaving 500 for another 1283. Whatever
    // part of the new record gets written must be taken off again. The limit ends with this block,
    // before the files are checked.
    kernel::testing::FullDisk full(1283 + 500);
    Press(d, IDOK);
  }
  EXPECT_EQ(ShownMessage(), "Unable to open Stat File");
  EXPECT_EQ(fs::file_size("kestrune.krs"), 1283u);
  EXPECT_FALSE(fs::exists("kestrune.krt"));
}

TEST_F(SaveDialogTest, NewFilesAreMadeInLowerCaseAndBadNamesAreRefused) {
  Start();
  TSaveDialog* d = Open();
  TMessageWindow* entry = Enter(kSaveNewStatFileId, kNewStatFileKind, "TEST");
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(messageWindows.kindOpen[kNewStatFileKind]);
  // The typed name gets the extension and is put in lower case, both on the disk and in the list.
  EXPECT_TRUE(fs::exists("test.krs"));
  EXPECT_EQ(ListText(d->statList, d->statList->GetSelIndex()), "test.krs");
  EXPECT_EQ(GetFocus(), d->nameField->HWindow);
  // A name already listed only closes the window.
  Enter(kSaveNewStatFileId, kNewStatFileKind, "test");
  EXPECT_FALSE(messageWindows.kindOpen[kNewStatFileKind]);
  // The two entries are the standard kestrune.krs, which is not on the disk, and test.krs.
  EXPECT_EQ(d->statList->GetCount(), 2);

  for (const char* bad : {"a*b", "..\\up", "c:x", "a b", "<x>"}) {
    Enter(kSaveNewTextFileId, kNewTextFileKind, bad);
    EXPECT_EQ(ShownMessage(), "Unable To Open New Text File") << bad;
    EXPECT_TRUE(messageWindows.kindOpen[kNewTextFileKind]) << bad;
    // The message belongs to the entry window that raised it.
    ASSERT_NE(messageWindows.openWindow[kMessageKind], nullptr);
    EXPECT_EQ(messageWindows.openWindow[kMessageKind]->Parent, messageWindows.openWindow[kNewTextFileKind]) << bad;
    DismissMessage();
    // A refused name leaves the entry window open for another try, so each round has to cancel it
    // before the next can start afresh.
    Press(messageWindows.openWindow[kNewTextFileKind], kMessageCancelId);
  }
  EXPECT_EQ(d->textList->GetCount(), 1);
  // The one entry in the folder is test.krs: no refused name left a file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(home_->cwd()), fs::directory_iterator()), 1);

  // A repaint of the dialog leaves the focus in an open entry window; the dialog's going
  // takes its entry windows with it.
  Press(d, kSaveCommentsId);
  ASSERT_TRUE(messageWindows.kindOpen[kSaveCommentsKind]);
  TMessageWindow* comments = messageWindows.openWindow[kSaveCommentsKind];
  SetFocus(comments->EntryField()->HWindow);
  InvalidateRect(d->HWindow, nullptr, TRUE);
  Pump();
  EXPECT_EQ(GetFocus(), comments->EntryField()->HWindow);
  Press(comments, kMessageCancelId);

  // The dialog closed under an entry window and its message takes both with it, and nothing
  // stays system-modal.
  Enter(kSaveNewStatFileId, kNewStatFileKind, "a.b");
  // A name with a dot is refused as well, which leaves an entry window and its message standing
  // over the dialog.
  ASSERT_EQ(ShownMessage(), "Unable To Open New Stat File");
  // The command is sent straight to the dialog's window, so it arrives even though a message
  // stands in front, where a mouse click might not.
  Press(d, IDCANCEL);
  EXPECT_EQ(Dialog(), nullptr);
  for (int16_t kind : {kNewStatFileKind, kSaveCommentsKind, kMessageKind})
    EXPECT_FALSE(messageWindows.kindOpen[kind]) << kind;
  EXPECT_EQ(GetSysModalWindow(), NULL_HANDLE);
}

TEST_F(SaveDialogTest, TheSaveButtonRefusesAnEmptyObservationButTheSystemMenuDoesNot) {
  Start();
  // This class marks an observation as empty, and the main window's button checks for it before it
  // opens the dialog.
  currentObservation.cpuClass = kEmptyObservationClass;
  main_->Command(CM_SAVE, FALSE);
  Pump();
  EXPECT_EQ(ShownMessage(), "No Information To Save");
  EXPECT_EQ(Dialog(), nullptr);
  // Pressed again while the message shows: nothing more.
  main_->Command(CM_SAVE, FALSE);
  EXPECT_EQ(Dialog(), nullptr);
  DismissMessage();
  EXPECT_NE(Open(TRUE), nullptr);
}

TEST_F(SaveDialogTest, HelpWithoutTheHelpFileShowsTheCodedMessage) {
  Start();
  TSaveDialog* d = Open();
  Press(d, kSaveHelpId);
  // This message appears in the main window's hint line and not in a message window, so
  // ShownMessage would not find it.
  EXPECT_TRUE(hintMessage.messageShowing);
  EXPECT_STREQ(hintMessage.messageText, "E003 - Unable to find WINHELP.EXE");
}

TEST_F(SaveDialogTest, DuringAReviewTheShownObservationIsNamedEditedAndItsFileRefused) {
  Start();
  reviewActive = 1;
  std::snprintf(loadedStatFile, sizeof loadedStatFile, "%s", "kestrune.krs");
  std::snprintf(reviewName, sizeof reviewName, "%s", "Stored Box");
  // The record passes to reviewList, which frees it at the end of the test, so `shown` is valid
  // only until then.
  StatRecord* shown = new StatRecord{};
  SetFieldText(shown->systemName, "Stored Box");
  shown->price = 99;
  // A list of one record: head, tail and current must all point at it.
  reviewList.head = reviewList.tail = reviewList.current = shown;
  reviewList.modified = FALSE;
  currentObservation = *shown;

  TSaveDialog* d = Open();
  char name[80] = {};
  GetWindowText(d->nameField->HWindow, name, sizeof name);
  EXPECT_STREQ(name, "Stored Box");
  Enter(kSaveCommentsId, kSaveCommentsKind, "Checked again");
  // The edit must reach the record in the review's list, not just the copy in currentObservation.
  EXPECT_EQ(FieldText(shown->comments), "Checked again");
  EXPECT_TRUE(reviewList.modified);
  // Cleared so that the next check tells whether the price entry alone marks the list as modified.
  reviewList.modified = FALSE;
  Enter(kSavePriceId, kSavePriceKind, "99");
  EXPECT_FALSE(reviewList.modified);  // the same price changes nothing
  Enter(kSavePriceId, kSavePriceKind, "120");
  EXPECT_EQ(shown->price, 120);
  EXPECT_TRUE(reviewList.modified);

  // The file the review has open takes no record from here.
  Click(d->HWindow, 20, 25);
  Press(d, IDOK);
  EXPECT_EQ(ShownMessage(), "Cannot Add to Open Stat File!");
  EXPECT_FALSE(fs::exists("kestrune.krs"));
  // The text box is still ticked, yet the refusal of the stat file stops the report too.
  EXPECT_FALSE(fs::exists("kestrune.krt"));
  DismissMessage();
  Press(d, IDCANCEL);

  // ShellWindowTest's own SetUp clears scheduler, mainState and hintMessage but not these review
  // globals, so the test puts them back itself, after the dialog that used them has closed.
  reviewActive = 0;
  loadedStatFile[0] = reviewName[0] = 0;
  FreeObservationList(reviewList);
}

}  // namespace
