// The monitor's secondary windows in this process: the options dialog, the about box with its
// sample-driven picture, the context help box and the help file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "kit/bitmap_button.h"
#include "monitor/about_box.h"
#include "monitor/context_help.h"
#include "monitor/monitor_test_support.h"
#include "monitor/options_dialog.h"

namespace {

using monitor_testing::MonitorWindowTest;

// Binary mode keeps the CR LF pairs that the tests compare. A file that cannot be opened gives an
// empty string, which ViewerLog takes as "not written yet".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Drives the options dialog by messages sent straight to its window and reads the result from the
// dialog's fields, the settings in force and the profile on disk.
class Options : public MonitorWindowTest {
 protected:
  // Returns null, with a failed expectation, when the command made no dialog; a test that then
  // uses the pointer has no further guard.
  TMonitorOptions* Open() {
    Command(kCmdOptions);
    EXPECT_NE(monitorOptions, nullptr);
    return monitorOptions;
  }
  // The dialog of a monitor started with `key` stored as `stored`.
  TMonitorOptions* OpenWithStored(const char* key, const char* stored) {
    // The key is stored before Start, so that the monitor comes up with it.
    WritePrivateProfileString("KstrSRM", key, stored, "KESTRUNE.INI");
    Start();
    return Open();
  }
  // The point is in the dialog's client coordinates. Nothing is pumped afterwards, so the area the
  // click invalidated is still there for TakeUpdate.
  void Click(int16_t x, int16_t y) { SendMessage(monitorOptions->HWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(x, y)); }
  // Sends what a button sends its parent when clicked, then runs the waiting messages so that a
  // closing dialog is gone on return.
  void Press(UINT id) {
    SendMessage(monitorOptions->HWindow, WM_COMMAND, id, MAKELONG(0, BN_CLICKED));
    Pump();
  }
  // Reads the area waiting for repaint and validates the window, so that the next call reports
  // only what was invalidated since. An empty update region gives the zero rectangle.
  RECT TakeUpdate(HWND hwnd) {
    RECT r{0, 0, 0, 0};
    if (!GetUpdateRect(hwnd, &r, FALSE)) r = RECT{0, 0, 0, 0};
    ValidateRect(hwnd, nullptr);
    return r;
  }
  std::string Ini() { return ReadFile(home_.windows() + "/KESTRUNE.INI"); }
};

// One stored value, with the value the dialog should show for it and that value's index in the
// row's list.
struct ListCase {
  const char* name;
  const char* key;
  const char* stored;
  OptionValue row;
  int16_t shown;
  int16_t index;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class OptionLists : public Options, public ::testing::WithParamInterface<ListCase> {};

// Index 1 is the fallback: a stored 150 K lies between the entries 100 and 200 and shows as 200.
// OK then writes the shown value back, so the odd one is gone from the profile.
TEST_P(OptionLists, AValueOutsideItsListShowsAndSavesTheSecondEntry) {
  const ListCase& c = GetParam();
  TMonitorOptions* o = OpenWithStored(c.key, c.stored);
  EXPECT_EQ(o->value[c.row], c.shown);
  EXPECT_EQ(o->index[c.row], c.index);
  Press(IDOK);
  // The default of -1 is none of the expected values, so a missing key cannot pass.
  EXPECT_EQ(GetPrivateProfileInt("KstrSRM", c.key, -1, "KESTRUNE.INI"), c.shown);
}

// The seconds run singly to 10 and then by tens, which puts 30 at index 11 and leaves 15 outside.
// The percentages go in fives from 0, so 83 falls back to 5, while 0 is an entry of its own and
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionLists,
    ::testing::Values(ListCase{"SecondsInList", "Test Seconds", "30", kSecondsValue, 30, 11},
                      ListCase{"SecondsOutside", "Test Seconds", "15", kSecondsValue, 2, 1},
                      ListCase{"MemoryLast", "Global Memory Alarm", "32000", kMemoryValue, 32000, 25},
                      ListCase{"MemoryOutside", "Global Memory Alarm", "150", kMemoryValue, 200, 1},
                      ListCase{"PercentOutside", "GDI Heap Alarm %", "83", kGdiValue, 5, 1},
                      ListCase{"PercentZero", "String Heap Alarm %", "0", kStringValue, 0, 0}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// One click on an arrow; at an end of the list `after` equals the stored value.
struct ArrowCase {
  const char* name;
  const char* key;
  const char* stored;
  OptionValue row;
  int16_t x, y;  // a point of the arrow
  int16_t after;
};
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class OptionArrows : public Options, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(OptionArrows, StepOneEntryAndStopAtTheListsEnds) {
  const ArrowCase& c = GetParam();
  TMonitorOptions* o = OpenWithStored(c.key, c.stored);
  Pump();
  // Throws away the damage left from opening, so that the update read after the click is the
  // click's own.
  TakeUpdate(o->HWindow);
  const int16_t before = o->value[c.row];
  Click(c.x, c.y);
  EXPECT_EQ(o->value[c.row], c.after);
  RECT update = TakeUpdate(o->HWindow);
  // A click at the end of a list changes nothing and so must not invalidate anything either.
  if (c.after == before) {
    EXPECT_EQ(update, (RECT{0, 0, 0, 0}));
  } else {
    // Only the value box is repainted.
    const RECT boxes[kOptionValues] = {{20, 122, 40, 138}, {230, 20, 282, 36},  {246, 45, 282, 61},
                                       {246, 70, 282, 86}, {246, 95, 282, 111}, {246, 120, 282, 136}};
    EXPECT_EQ(update, boxes[c.row]);
  }
}

// The step is one list entry, not a fixed amount: seconds go from 10 to 20, memory from 1200 down
// to 1000, a percentage from 80 to 85. Both ends are tried for seconds and memory, and for the
// percentages 100 upwards and 0 downwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionArrows,
    ::testing::Values(ArrowCase{"SecondsUp", "Test Seconds", "10", kSecondsValue, 47, 124, 20},
                      ArrowCase{"SecondsUpAtSixty", "Test Seconds", "60", kSecondsValue, 47, 124, 60},
                      ArrowCase{"SecondsDown", "Test Seconds", "2", kSecondsValue, 47, 135, 1},
                      ArrowCase{"SecondsDownAtOne", "Test Seconds", "1", kSecondsValue, 47, 135, 1},
                      ArrowCase{"MemoryUpAtTheTop", "Global Memory Alarm", "32000", kMemoryValue, 289, 22, 32000},
                      ArrowCase{"MemoryDown", "Global Memory Alarm", "1200", kMemoryValue, 289, 33, 1000},
                      ArrowCase{"MemoryDownAtTheBottom", "Global Memory Alarm", "100", kMemoryValue, 289, 33, 100},
                      ArrowCase{"UserUp", "User Heap Alarm %", "80", kUserValue, 289, 47, 85},
                      ArrowCase{"GdiUpAtHundred", "GDI Heap Alarm %", "100", kGdiValue, 289, 72, 100},
                      ArrowCase{"MenuDown", "Menu Heap Alarm %", "80", kMenuValue, 289, 108, 75},
                      ArrowCase{"StringDownAtZero", "String Heap Alarm %", "0", kStringValue, 289, 133, 0}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

// Changes five values in the dialog, then checks them in three places: the settings in force, the
// bytes of the profile, and the log file that the next sample creates.
TEST_F(Options, OkPutsTheChangesInForceAndWritesNineKeysInPlace) {
  Start();
  const std::string before = Ini();
  Open();
  Click(20, 20);                               // Alarm Enabled off
  Click(140, 80);                              // Logfile Active on (the label's end is still its area)
  Click(47, 124);                              // 3 seconds
  Click(289, 22);                              // 400 K
  Click(289, 58);                              // User 75 %
  EXPECT_EQ(monitorSettings.alarmEnabled, 1);  // nothing in force before OK
  Press(IDOK);
  EXPECT_EQ(monitorOptions, nullptr);
  EXPECT_EQ(monitorSettings.alarmEnabled, 0);
  EXPECT_EQ(monitorSettings.logfileActive, 1);
  EXPECT_EQ(monitorSettings.testSeconds, 3);
  EXPECT_EQ(monitorSettings.globalMemoryAlarm, 400);
  EXPECT_EQ(monitorSettings.userHeapAlarm, 75);

  // The values change where the keys stand; "Logfile Active" is not written.
  std::string expected = before;
  // Replaces one whole line of the expected text. The line end is part of the search, so that
  // "Test Seconds=2" cannot match the start of a longer number; a line that is not found fails the
  // test.
  auto set = [&](const std::string& from, const std::string& to) {
    size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  set("Alarm Enabled=1\r\n", "Alarm Enabled=0\r\n");
  set("Test Seconds=2\r\n", "Test Seconds=3\r\n");
  set("Global Memory Alarm=300\r\n", "Global Memory Alarm=400\r\n");
  set("User Heap Alarm %=80\r\n", "User Heap Alarm %=75\r\n");
  // The whole file is compared, so a moved key, a changed line end or a written "Logfile Active"
  // would show.
  EXPECT_EQ(Ini(), expected);

  // Logging starts with the next sample.
  sampling.forceSample = true;
  app_->IdleAction();
  EXPECT_TRUE(std::filesystem::exists(home_.cwd() + "/KSTRSRM.LOG"));
}

TEST_F(Options, OkWritesItsKeysInItsOwnOrderIntoAFreshSection) {
  Start();
  // A file without the section: OK appends the nine keys in the dialog's order.
  std::filesystem::remove(home_.windows() + "/KESTRUNE.INI");
  // The profile was removed after Start, so everything found in it below was written by OK.
  Open();
  Press(IDOK);
  EXPECT_EQ(Ini(),
            "[KstrSRM]\r\nAlarm Enabled=1\r\nResource Accounting=1\r\nFloat on Top=1\r\nTest Seconds=2\r\n"
            "Global Memory Alarm=300\r\nUser Heap Alarm %=80\r\nGDI Heap Alarm %=80\r\nMenu Heap Alarm %=80\r\n"
            "String Heap Alarm %=80\r\n");
}

TEST_F(Options, CancelLeavesEverySettingAndTheFileAsTheyWere) {
  Start();
  const std::string before = Ini();
  // A copy taken before the clicks; the memcmp below then covers every setting without naming
  // them.
  const MonitorSettings settings = monitorSettings;
  TMonitorOptions* o = Open();
  Click(20, 40);   // Float on Top
  Click(20, 60);   // Resource Acct
  Click(47, 124);  // seconds up
  // Proves that the clicks reached the dialog, without which unchanged settings would mean
  // nothing.
  EXPECT_EQ(o->switches[kFloatSwitch], 0);
  Press(IDCANCEL);
  EXPECT_EQ(monitorOptions, nullptr);
  EXPECT_EQ(std::memcmp(&monitorSettings, &settings, sizeof settings), 0);
  EXPECT_EQ(Ini(), before);
}

// The clicks land at x 100, on the labels and not on the boxes, yet each flips its switch. The
// areas are 20 pixels apart: switch 2 is clicked at y 60 and repaints the box from 56 to 72.
TEST_F(Options, ATickBoxFlipsAndRepaintsOnlyItsBox) {
  Start();
  TMonitorOptions* o = Open();
  Pump();
  const RECT boxes[4] = {{16, 16, 32, 32}, {16, 36, 32, 52}, {16, 56, 32, 72}, {16, 76, 32, 92}};
  for (int16_t s = 0; s < kOptionSwitches; ++s) {
    TakeUpdate(o->HWindow);
    const int16_t before = o->switches[s];
    Click(100, static_cast<int16_t>(20 + 20 * s));
    EXPECT_NE(o->switches[s], before) << s;
    EXPECT_EQ(TakeUpdate(o->HWindow), boxes[s]) << s;
  }
  // Between the areas nothing happens.
  Click(100, 34);
  EXPECT_EQ(TakeUpdate(o->HWindow), (RECT{0, 0, 0, 0}));
}

TEST_F(Options, HintsFollowThePointerAndTheLineRepaintsOnlyOnChange) {
  Start();
  TMonitorOptions* o = Open();
  Pump();
  // The hint is copied into a string at once, since the next move changes the dialog's current
  // hint.
  auto hintAt = [&](int16_t x, int16_t y) {
    SendMessage(o->HWindow, WM_MOUSEMOVE, 0, MAKELONG(x, y));
    return std::string(o->currentHint);
  };
  EXPECT_EQ(hintAt(25, 125), "Number of seconds between samples");
  EXPECT_EQ(hintAt(47, 135), "Number of seconds between samples");
  EXPECT_EQ(hintAt(240, 25), "Alarm threshold for System Memory");
  EXPECT_EQ(hintAt(289, 50), "Alarm threshold for User Heap");
  EXPECT_EQ(hintAt(250, 75), "Alarm threshold for GDI Heap");
  EXPECT_EQ(hintAt(250, 100), "Alarm threshold for Menu Heap");
  EXPECT_EQ(hintAt(250, 125), "Alarm threshold for String Heap");
  EXPECT_EQ(hintAt(20, 20), "If set, Audible alarm is enabled");
  EXPECT_EQ(hintAt(20, 40), "If set, float above other Windows");
  EXPECT_EQ(hintAt(20, 60), "If set, record accounting info");
  EXPECT_EQ(hintAt(20, 80), "If set, write observations to Log");
  EXPECT_EQ(hintAt(200, 180), "Kestrune SRM Options Window");
  // Clears the damage of the moves above. The next move keeps the same hint and must leave nothing
  // to repaint; the one after it changes the hint and must invalidate the hint line alone.
  TakeUpdate(o->HWindow);
  EXPECT_EQ(hintAt(201, 181), "Kestrune SRM Options Window");
  EXPECT_EQ(TakeUpdate(o->HWindow), (RECT{0, 0, 0, 0}));
  hintAt(25, 125);
  EXPECT_EQ(TakeUpdate(o->HWindow), (RECT{9, 190, 299, 206}));
}

TEST_F(Options, ASecondRequestBringsTheOpenDialogForward) {
  Start();
  TMonitorOptions* o = Open();
  Pump();
  // Takes the focus away from the dialog, so that finding it there afterwards shows the second
  // request brought it back.
  SetFocus(window_->HWindow);
  SendMessage(window_->HWindow, WM_COMMAND, kCmdOptions, MAKELONG(0, BN_CLICKED));
  Pump();
  EXPECT_EQ(monitorOptions, o);
  EXPECT_EQ(GetFocus(), o->HWindow);
  // Placed by the main window's corner.
  RECT r;
  GetWindowRect(o->HWindow, &r);
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.top, 66);
  EXPECT_EQ(r.right - r.left, 310);
  // A client height of 212, plus 21 for the caption and the two borders.
  EXPECT_EQ(r.bottom - r.top, 212 + 21);
}

TEST_F(Options, TheDialogAsItShows) {
  Start();
  TMonitorOptions* o = Open();
  Pump();
  RECT r;
  GetWindowRect(o->HWindow, &r);
  // One pixel of border at the left; at the top, the border and a caption of 19.
  const int32_t cx = r.left + 1, cy = r.top + 20;  // client origin
  // A reference to the live screen: it shows each later paint, which is why the ticked state is
  // copied before the click.
  const pixels::Surface& s = screen_->Screen();
  // The bevel's white top-left, a tick in the first box, the value box frames.
  EXPECT_EQ(s.At(cx + 1, cy + 3), 0xFFFFFFu);
  EXPECT_EQ(s.At(cx + 229, cy + 19), 0x808080u);  // the memory box's frame, dark grey above
  EXPECT_EQ(s.At(cx + 8, cy + 189), 0x808080u);   // the hint line's frame
  // The two states of a tick box differ.
  pixels::Surface ticked = s;
  Click(20, 20);
  Pump();
  bool differs = false;
  // Looks only inside the first tick box; one differing pixel is enough.
  for (int32_t y = 16; y < 29; ++y)
    for (int32_t x = 16; x < 29; ++x) differs = differs || s.At(cx + x, cy + y) != ticked.At(cx + x, cy + y);
  EXPECT_TRUE(differs);
}

// Drives the about box through the monitor's own idle call, so the path from a sample to the
// repaint is the one the program takes.
class About : public MonitorWindowTest {
 protected:
  TAboutBox* Open() {
    Command(kCmdAbout);
    EXPECT_NE(monitorAbout, nullptr);
    return monitorAbout;
  }
  // Takes a sample without pumping, so that the strip it invalidates can be read before a paint
  // uses it up.
  void Sample() {
    sampling.forceSample = true;
    app_->IdleAction();
  }
};

TEST_F(About, EachSampleRepaintsTheStripOfTheFrameAboutToBeShown) {
  Start();
  TAboutBox* box = Open();  // made and painted: TECHPIX1 shows
  // The first paint has shown frame 0 and left the counter at the next one.
  EXPECT_EQ(aboutAnimation.aboutFrame, 1);
  RECT r;
  GetWindowRect(box->HWindow, &r);
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.top, 66);
  EXPECT_EQ(r.right - r.left, 310);
  EXPECT_EQ(r.bottom - r.top, 188 + 21);

  // The first sample after opening asks for the whole strip, each later one for the strip of
  // the frame that comes next; the frames go round.
  const RECT expected[6] = {{262, 26, 292, 37}, {262, 26, 270, 37}, {271, 26, 279, 37},
                            {280, 26, 282, 37}, {283, 26, 292, 37}, {262, 26, 292, 37}};
  // Sample 0 meets frame 1 and leaves 2, and sample 3 leaves 0, since the counter wraps after 4.
  // Sample 5 meets frame 1 again and asks for the whole strip, this time because of the frame and
  // not because the box has just opened.
  for (int n = 0; n < 6; ++n) {
    // Drops older damage, so that the rectangle read is the sample's own.
    ValidateRect(box->HWindow, nullptr);
    Sample();
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(box->HWindow, &update, FALSE)) << n;
    EXPECT_EQ(update, expected[n]) << n;
    Pump();
    EXPECT_EQ(aboutAnimation.aboutFrame, (2 + n) % 5) << n;
  }

  // No sample, no step: while the replay holds the sampling the picture stands still.
  ValidateRect(box->HWindow, nullptr);
  Pump();
  RECT none{};
  EXPECT_FALSE(GetUpdateRect(box->HWindow, &none, FALSE));
}

// Compares the pixels on the screen, where the test above follows only the counter and the
// invalidated strips.
TEST_F(About, FramesShowInTurnAndASecondRequestKeepsTheFrame) {
  Start();
  TAboutBox* box = Open();
  Pump();
  RECT r;
  GetWindowRect(box->HWindow, &r);
  const int32_t cx = r.left + 1, cy = r.top + 20;
  // Copies the 32 x 32 pixels of the small picture out of the composed screen.
  auto picture = [&] {
    std::vector<uint32_t> p;
    for (int32_t y = 16; y < 48; ++y)
      for (int32_t x = 261; x < 293; ++x) p.push_back(screen_->Screen().At(cx + x, cy + y));
    return p;
  };
  std::vector<std::vector<uint32_t>> seen{picture()};
  for (int n = 0; n < 5; ++n) {
    Sample();
    Pump();
    seen.push_back(picture());
  }
  // Neighbouring pictures must differ, or a frame that never reached the screen would go
  // unnoticed.
  for (int n = 1; n < 5; ++n) EXPECT_NE(seen[n], seen[n - 1]) << n;
  EXPECT_EQ(seen[5], seen[0]);  // the sixth shows TECHPIX1 again

  // Opening a new box would start the counter at 0 again; the same pointer and the same frame show
  // that the open one was kept.
  const int16_t frame = aboutAnimation.aboutFrame;
  Command(kCmdAbout);
  EXPECT_EQ(monitorAbout, box);
  EXPECT_EQ(aboutAnimation.aboutFrame, frame);
}

TEST_F(About, ItsHintsGoToTheMainWindowsLineAndOkClosesIt) {
  Start();
  Command(SC_MAXIMIZE);
  TAboutBox* box = Open();
  Pump();
  SendMessage(box->HWindow, WM_MOUSEMOVE, 0, MAKELONG(100, 60));
  EXPECT_STREQ(monitorWindow.currentHint, "About Kestrune SRM 3.2");
  ASSERT_NE(box->okButton, nullptr);
  // Sent to the button's own window, which sets the main window's hint line itself.
  SendMessage(box->okButton->HWindow, WM_MOUSEMOVE, 0, MAKELONG(5, 5));
  EXPECT_STREQ(monitorWindow.currentHint, "OK, Close About Window");
  // Cancel does not close it; OK does, and the line shows the title again.
  SendMessage(box->HWindow, WM_COMMAND, IDCANCEL, MAKELONG(0, BN_CLICKED));
  Pump();
  EXPECT_EQ(monitorAbout, box);
  SendMessage(box->HWindow, WM_COMMAND, IDOK, MAKELONG(0, BN_CLICKED));
  Pump();
  EXPECT_EQ(monitorAbout, nullptr);
  // Going restores the title as the box closes; otherwise the hint could still point into the box
  // or its button.
  EXPECT_STREQ(monitorWindow.currentHint, "Kestrune SRM 3.2");
}

class ContextHelp : public MonitorWindowTest {
 protected:
  // Clicks the main window at a point in its client area and runs the messages that follow, so
  // that the help box is made and painted, or gone, on return.
  void ClickMain(UINT message, int16_t x, int16_t y) {
    SendMessage(window_->HWindow, message, 0, MAKELONG(x, y));
    Pump();
  }
  std::string Title() {
    // Zeroed first, so that a window without a title reads as an empty string.
    char text[40] = {};
    GetWindowText(monitorHelp->HWindow, text, sizeof text);
    return text;
  }
};

// Follows both ways of closing: a click on the main window while the box is open, which closes it
// without opening another, and a click on the box itself.
TEST_F(ContextHelp, ARightClickOnARowExplainsItAndTheNextClickCloses) {
  Start();
  ClickMain(WM_RBUTTONDOWN, 30, 45);  // the GDI row of the small window (41..55)
  ASSERT_NE(monitorHelp, nullptr);
  EXPECT_EQ(Title(), "Context Help");
  EXPECT_EQ(HelpTopicAt(monitorHelp->click), 1);
  RECT main, help;
  GetWindowRect(window_->HWindow, &main);
  GetWindowRect(monitorHelp->HWindow, &help);
  EXPECT_EQ(help.left, main.left + 30 + 10);
  EXPECT_EQ(help.top, main.top + 45 + 10);
  EXPECT_EQ(help.right - help.left, 252);
  EXPECT_EQ(help.bottom - help.top, 58);
  ClickMain(WM_LBUTTONDOWN, 80, 80);
  EXPECT_EQ(monitorHelp, nullptr);

  // Between two rows, the general text; a click on the box itself closes it.
  ClickMain(WM_LBUTTONDOWN, 30, 38);
  ASSERT_NE(monitorHelp, nullptr);
  EXPECT_EQ(Title(), "");
  EXPECT_EQ(HelpTopicAt(monitorHelp->click), 5);
  SendMessage(monitorHelp->HWindow, WM_LBUTTONDOWN, 0, MAKELONG(5, 5));
  Pump();
  EXPECT_EQ(monitorHelp, nullptr);
}

// The two left clicks differ: the first finds no box and opens none, the last finds the box of the
// right click and closes it.
TEST_F(ContextHelp, OverTheHistoryOnlyTheRightButtonOpensAnEmptyBox) {
  Start();
  Command(kCmdHistory);
  ClickMain(WM_LBUTTONDOWN, 30, 45);
  EXPECT_EQ(monitorHelp, nullptr);
  ClickMain(WM_RBUTTONDOWN, 30, 45);
  ASSERT_NE(monitorHelp, nullptr);
  RECT help;
  GetWindowRect(monitorHelp->HWindow, &help);
  // Grey inside: the picture is not drawn.
  for (int32_t y = help.top + 3; y < help.bottom - 3; y += 7)
    for (int32_t x = help.left + 3; x < help.right - 3; x += 11) ASSERT_EQ(screen_->Screen().At(x, y), 0xC0C0C0u);
  // Closing by a click on the main window works over the history as well.
  ClickMain(WM_LBUTTONDOWN, 30, 45);
  EXPECT_EQ(monitorHelp, nullptr);
}

// Shorter texts are filled up with blanks to keep all lines equally long.
TEST_F(ContextHelp, TheHelpTextsAreThirtyCharactersALine) {
  for (const auto& topic : kHelpLines)
    for (const char* line : topic) EXPECT_EQ(std::strlen(line), 30u) << line;
}

// Replaces the help viewer by a small script, so that the page a command asks for can be read from
// a log.
class HelpFile : public MonitorWindowTest {
 protected:
  // The help file as the build makes it, and a help viewer that writes the page it was
  // started with.
  void InstallViewer() {
    viewerLog_ = home_.dir() + "/viewer.log";
    const std::string viewer = home_.dir() + "/viewer.sh";
    // The script appends the last part of its first argument to the log, one line for each start.
    std::ofstream(viewer) << "#!/bin/sh\necho \"$(basename \"$1\")\" >> '" << viewerLog_ << "'\n";
    // Without the execute permission the script could not be started as a program.
    chmod(viewer.c_str(), 0755);
    WritePrivateProfileString("Layer", "HelpViewer", viewer.c_str(), "SYSTEM.INI");
    // The help "file" is a folder of pages here, hence the recursive copy.
    std::filesystem::copy(KSTRSRM_HELP_DIR, HelpFolder(), std::filesystem::copy_options::recursive);
  }
  std::string HelpFolder() const { return home_.windows() + "/KSTRSRM.HLP"; }
  // Polls for at most two seconds, 200 times 10 ms, and returns as soon as the log has text. When
  // the time runs out it returns the empty text, which fails the caller's comparison.
  std::string ViewerLog() {
    // The viewer runs on its own; give it a moment to write.
    for (int i = 0; i < 200 && ReadFile(viewerLog_).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadFile(viewerLog_);
  }
  std::string viewerLog_;
};

TEST_F(HelpFile, TheHelpButtonOpensTheIndexAndOptionsHelpContextTwo) {
  InstallViewer();
  Start();
  Command(kCmdHelp);
  EXPECT_EQ(ViewerLog(), "index.html\n");
  EXPECT_NE(ReadFile(HelpFolder() + "/index.html").find("<title>Kestrune SRM Help - "), std::string::npos);
  // The log must go before the second request: it still holds the first page, so ViewerLog would
  // return at once without waiting for the new one.
  std::filesystem::remove(viewerLog_);
  Command(kCmdOptions);
  ASSERT_NE(monitorOptions, nullptr);
  SendMessage(monitorOptions->HWindow, WM_COMMAND, kCmdOptionsHelp, MAKELONG(0, BN_CLICKED));
  EXPECT_EQ(ViewerLog(), "context-2.html\n");
  EXPECT_NE(ReadFile(HelpFolder() + "/context-2.html").find("<title>SRM Options - "), std::string::npos);
}

// InstallViewer is not called, so there is no help folder in the private session. The command must
// then raise exactly one error box, with this text.
TEST_F(HelpFile, WithoutTheHelpFileTheMainWindowSaysSo) {
  Start();
  std::vector<std::string> boxes = ErrorBoxesOf([&] { Command(kCmdHelp); });
  EXPECT_EQ(boxes, std::vector<std::string>{"WINHELP.EXE not found, check path"});
}

}  // namespace
