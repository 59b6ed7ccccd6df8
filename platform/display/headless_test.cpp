/*
 * Tests the display through its in-memory backend, together with the dirty region and Open. Input
 * goes in as script text or through PostInput and comes out of PollEvent, mostly compared as the
 * text Describe makes of it. Script tests put a test clock in place of the machine's before they
 * build the display, so due times are exact and waits take no real time. The two tests about
 * blocking and waking run on the real clock instead. Pixels are checked by writing a PNG and
 * reading it back.
 */
#include "platform/display/headless.h"
#include "platform/machine/clock.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/pixels/png.h"

namespace {

using display::Event;
using display::EventType;
using display::HeadlessDisplay;
namespace fs = std::filesystem;

// A folder of its own for each test and process. It is emptied first, so a file left by an earlier
// run with the same process id cannot satisfy an existence check. Create it inside a test body:
// current_test_info is null elsewhere.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / ("display_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

void UseScript(display::Display& d, const std::string& text) {
  // A failed ASSERT leaves only this helper; the test itself would go on without a script.
  display::Script s;
  ASSERT_EQ(display::ParseScript(text, "test", s), "");
  d.SetScript(std::move(s));
}

// The machine's clock held still for a test, in milliseconds: the display's waits move it.
class TestTime {
 public:
  // The test clock counts nanoseconds, hence the factor of 1000000. Declare this before the
  // display, so that the display is destroyed while the clock is still installed.
  explicit TestTime(uint64_t ms = 0) : clock_(ms * 1000000u) { machine::SetClockForTesting(&clock_); }
  ~TestTime() { machine::SetClockForTesting(nullptr); }
  void Advance(uint64_t ms) { clock_.Advance(ms * 1000000u); }
  uint64_t NowMs() const { return clock_.Nanoseconds() / 1000000u; }

 private:
  machine::TestClock clock_;
};

// Never waits, yet script lines that are due still arrive, because polling plays them.
std::vector<std::string> Drain(display::Display& d) {
  std::vector<std::string> out;
  Event e;
  while (d.PollEvent(e)) out.push_back(display::Describe(e));
  return out;
}

TEST(ScriptPlayback, DeliversEachLineAsTheHandsWouldWhenItIsDue) {
  TestTime clock(1000);
  HeadlessDisplay d(640, 480);
  UseScript(d,
            "move 10 20\n"
            "click 10 20\n"
            "wait 100\n"
            "rclick 30 40\n"
            "dblclick 30 40\n"
            "key Enter\n"
            "type aB!\n"
            "key Delete\n"
            "quit\n");
  using V = std::vector<std::string>;
  // The click adds no move of its own, since the pointer is already at 10,20.
  EXPECT_EQ(Drain(d), (V{"move 10,20", "down left 10,20", "up left 10,20"}));
  EXPECT_FALSE(d.ScriptExhausted());
  // The wait began at 1000 and ends at 1100, so at 1099 nothing may come yet.
  clock.Advance(99);
  EXPECT_EQ(Drain(d), V{});
  clock.Advance(1);
  // The double click needs no move after the right click at the same point. Enter brings a
  // character and Delete does not; 'B' and '!' come without a separate Shift key event.
  EXPECT_EQ(Drain(d), (V{"move 30,40",      "down right 30,40", "up right 30,40",  //
                         "down left 30,40", "up left 30,40",    "dblclick left 30,40",
                         "up left 30,40",                                       //
                         "key-down 0x0D",   "char 0x0D",        "key-up 0x0D",  //
                         "key-down 0x41",   "char 'a'",         "key-up 0x41",  //
                         "key-down 0x42",   "char 'B'",         "key-up 0x42",  //
                         "key-down 0x31",   "char '!'",         "key-up 0x31",  //
                         "key-down 0x2E",   "key-up 0x2E",      "quit"}));
  EXPECT_TRUE(d.ScriptExhausted());
}

TEST(ScriptPlayback, EventsCarryTimeButtonsAndThePointer) {
  TestTime clock(5);
  HeadlessDisplay d(100, 100);
  UseScript(d, "click 7 8\nwait 40\nkey a\n");
  Event e;
  ASSERT_TRUE(d.PollEvent(e));  // the move to the click
  ASSERT_TRUE(d.PollEvent(e));
  EXPECT_EQ(e.type, EventType::ButtonDown);
  // The buttons are those held after the event: the bit is set on the press and already gone on
  // the release.
  EXPECT_EQ(e.buttons, display::kLeftButtonDown);
  EXPECT_EQ(e.time, 5u);
  ASSERT_TRUE(d.PollEvent(e));
  EXPECT_EQ(e.type, EventType::ButtonUp);
  EXPECT_EQ(e.buttons, 0);
  EXPECT_FALSE(d.PollEvent(e));
  clock.Advance(40);
  ASSERT_TRUE(d.PollEvent(e));
  EXPECT_EQ(e.type, EventType::KeyDown);
  EXPECT_EQ(e.key, 'A');
  EXPECT_EQ(e.x, 7);  // key events say where the pointer is
  EXPECT_EQ(e.y, 8);
  // The start at 5 plus the wait of 40.
  EXPECT_EQ(e.time, 45u);
}

TEST(ScriptPlayback, WaitingOnATestClockMovesItToTheNextLine) {
  TestTime clock;
  HeadlessDisplay d(64, 64);
  UseScript(d, "wait 300\nmove 1 1\nwait 1000\n");
  // The wait stops at the line due at 300 instead of using up its 5000.
  EXPECT_TRUE(d.WaitForEvent(5000));
  EXPECT_EQ(clock.NowMs(), 300u);
  Event e;
  ASSERT_TRUE(d.PollEvent(e));
  EXPECT_EQ(display::Describe(e), "move 1,1");
  EXPECT_FALSE(d.ScriptExhausted());  // its last wait is still running
  // The last wait runs from 300 to 1300, so a timeout of 50 ends first, at 350.
  EXPECT_FALSE(d.WaitForEvent(50));
  EXPECT_EQ(clock.NowMs(), 350u);
  EXPECT_FALSE(d.WaitForEvent(5000));
  // With no line left to deliver, the whole timeout passes: 350 + 5000. That is beyond 1300, so
  // the script is finished too.
  EXPECT_EQ(clock.NowMs(), 5350u);
  EXPECT_TRUE(d.ScriptExhausted());
}

TEST(ScriptPlayback, ShotWaitsUntilTheProgramHasTakenEarlierInputAndIdles) {
  TempDir dir;
  TestTime clock;
  HeadlessDisplay d(32, 24);
  const std::string shot = dir / "after-click.png";
  UseScript(d, "click 5 6\nshot " + shot + "\nmove 1 1\n");
  EXPECT_EQ(Drain(d).size(), 3u);     // move, down, up
  EXPECT_FALSE(fs::exists(shot));     // not idle yet: the program may still be painting
  // Row takes y first and then x is the index, while At below takes x first; both mean the pixel
  // at 5,6.
  d.Screen().Row(6)[5] = 0x00FF8000;  // the program's answer to the click
  EXPECT_TRUE(d.WaitForEvent(0));     // idle: the shot is taken, then the next line plays
  pixels::Surface png;
  ASSERT_TRUE(pixels::ReadPng(shot, png));
  EXPECT_EQ(png.width, 32);
  EXPECT_EQ(png.At(5, 6), 0x00FF8000u);
  EXPECT_EQ(Drain(d), std::vector<std::string>{"move 1,1"});
  EXPECT_TRUE(d.ScriptExhausted());
}

TEST(ScriptPlayback, ShotIsNotTakenWhileInputIsQueued) {
  TempDir dir;
  TestTime clock;
  HeadlessDisplay d(32, 24);
  const std::string shot = dir / "s.png";
  UseScript(d, "key Tab\nshot " + shot + "\n");
  // The queued Tab input makes this return true, and the shot has to wait for it to be taken.
  EXPECT_TRUE(d.WaitForEvent(0));
  EXPECT_FALSE(fs::exists(shot));
  Drain(d);
  // A shot is no input, so the wait still reports false although it has written the file.
  EXPECT_FALSE(d.WaitForEvent(0));
  EXPECT_TRUE(fs::exists(shot));
}

TEST(HeadlessDisplay, ScreenshotWritesTheScreenOrAPartOfIt) {
  TempDir dir;
  HeadlessDisplay d(40, 30);
  // Each pixel carries its own position, x in bits 16 to 23 and y in bits 8 to 15: 30,20 holds
  // 0x1E1455. A part cut from the wrong place would therefore show.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) d.Screen().Row(y)[x] = static_cast<uint32_t>(x << 16 | y << 8 | 0x55);
  pixels::Surface png;
  ASSERT_TRUE(d.Screenshot(dir / "all.png"));
  ASSERT_TRUE(pixels::ReadPng(dir / "all.png", png));
  EXPECT_EQ(png.pixels, d.Screen().pixels);

  ASSERT_TRUE(d.Screenshot(dir / "part.png", {30, 20, 50, 25}));  // clipped at the right edge
  ASSERT_TRUE(pixels::ReadPng(dir / "part.png", png));
  // Right and bottom are exclusive: 30 to 50 is cut at 40, leaving 10 columns, and 20 to 25 gives
  // 5 rows.
  ASSERT_EQ(png.width, 10);
  ASSERT_EQ(png.height, 5);
  EXPECT_EQ(png.At(0, 0), d.Screen().At(30, 20));
  EXPECT_EQ(png.At(9, 4), d.Screen().At(39, 24));

  // Starts right of the 40-pixel screen, so nothing is left to write, which counts as failure.
  EXPECT_FALSE(d.Screenshot(dir / "none.png", {50, 0, 60, 10}));
  EXPECT_FALSE(d.Screenshot("/nonexistent-dir/x.png"));
}

TEST(HeadlessDisplay, PostedInputIsClampedToTheScreenAndTracksButtons) {
  HeadlessDisplay d(100, 50);
  Event in;
  in.type = EventType::ButtonDown;
  in.button = display::Button::Right;
  in.x = 150;
  in.y = -3;
  d.PostInput(in);
  // The event is reused with its old button and position; a key press must leave the held buttons
  // as they were.
  in.type = EventType::KeyDown;
  in.key = VK_SHIFT;
  d.PostInput(in);
  Event out;
  ASSERT_TRUE(d.PollEvent(out));
  EXPECT_EQ(out.x, 99);
  EXPECT_EQ(out.y, 0);
  EXPECT_EQ(out.buttons, display::kRightButtonDown);
  EXPECT_EQ(d.ButtonsHeld(), display::kRightButtonDown);
  ASSERT_TRUE(d.PollEvent(out));
  EXPECT_EQ(out.type, EventType::KeyDown);
  EXPECT_EQ(out.x, 99);
  EXPECT_EQ(out.buttons, display::kRightButtonDown);
  d.SetPointer(20, 30);
  ASSERT_TRUE(d.PollEvent(out));
  EXPECT_EQ(display::Describe(out), "move 20,30");
  EXPECT_EQ(d.PointerX(), 20);
}

TEST(HeadlessDisplay, WaitTimesOutWithoutSpinning) {
  HeadlessDisplay d(64, 64);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(d.WaitForEvent(150));
  auto waited = std::chrono::steady_clock::now() - start;
  getrusage(RUSAGE_SELF, &after);
  auto cpuUs = [](const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
  };
  // A millisecond of slack for rounding in the wait.
  EXPECT_GE(waited, std::chrono::milliseconds(149));
  // A busy loop would burn the whole 150 ms; a blocked wait burns next to nothing.
  EXPECT_LT(cpuUs(after) - cpuUs(before), 50000L);
}

TEST(HeadlessDisplay, WakeAndInputEndAWaitAtOnce) {
  HeadlessDisplay d(64, 64);
  auto start = std::chrono::steady_clock::now();
  // A wake sent before anyone waits is kept, and ends the next wait.
  d.Wake();
  EXPECT_FALSE(d.WaitForEvent(20000));  // woken, with nothing to take
  Event e;
  e.type = EventType::Char;
  e.ch = 'x';
  d.PostInput(e);
  EXPECT_TRUE(d.WaitForEvent(-1));
  // Ten seconds is below the 20000 ms timeout above, so a lost wake would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(d.ScriptExhausted());  // there never was a script
}

TEST(HeadlessDisplay, CountsBellsAndKeepsThePointerShape) {
  HeadlessDisplay d(64, 64);
  d.Bell();
  d.Bell();
  EXPECT_EQ(d.BellCount(), 2u);
  EXPECT_EQ(d.GetPointerShape(), display::PointerShape::Arrow);
  d.SetPointerShape(display::PointerShape::Wait);
  EXPECT_EQ(d.GetPointerShape(), display::PointerShape::Wait);
}

TEST(DirtyRegion, MergesTouchingPartsKeepsApartOnesAndClips) {
  display::DirtyRegion r({0, 0, 100, 100});
  r.Add({10, 10, 20, 20});
  r.Add({20, 10, 30, 20});  // touches: one box
  r.Add({50, 50, 60, 60});  // apart
  r.Add({90, 90, 200, 200});
  // Its exclusive right and bottom edges are 0, so it ends just short of the first pixel.
  r.Add({-5, -5, 0, 0});  // nothing on the screen
  ASSERT_EQ(r.Rects().size(), 3u);
  EXPECT_EQ(r.Rects()[0], (pixels::Rect{10, 10, 30, 20}));
  EXPECT_EQ(r.Rects()[1], (pixels::Rect{50, 50, 60, 60}));
  EXPECT_EQ(r.Rects()[2], (pixels::Rect{90, 90, 100, 100}));
  r.Add({25, 15, 55, 55});  // bridges the first two
  ASSERT_EQ(r.Rects().size(), 2u);
  // The union of all three boxes comes last, behind the untouched corner box, which has moved to
  // index 0.
  EXPECT_EQ(r.Rects()[1], (pixels::Rect{10, 10, 60, 60}));
  auto taken = r.Take();
  EXPECT_EQ(taken.size(), 2u);
  EXPECT_TRUE(r.Empty());
}

TEST(DirtyRegion, ManyScatteredPartsStayFewAndCoverEverything) {
  display::DirtyRegion r({0, 0, 1000, 1000});
  std::vector<pixels::Rect> added;
  for (int i = 0; i < 40; ++i) {
    // Positions stay below 960 and the boxes are 5 wide, so none is clipped and each can be looked
    // for whole.
    pixels::Rect a = pixels::Rect::FromSize((i * 137) % 960, (i * 251) % 960, 5, 5);
    added.push_back(a);
    r.Add(a);
  }
  EXPECT_LE(r.Rects().size(), display::DirtyRegion::kMaxRects);
  for (const auto& a : added) {
    bool covered = false;
    // Asks for one box that holds the whole part, which is stricter than several covering it
    // between them.
    for (const auto& d : r.Rects()) covered |= d.Contains(a);
    EXPECT_TRUE(covered);
  }
}

TEST(DisplayOpen, RefusesABadScriptBeforeTheProgramStarts) {
  TempDir dir;
  const std::string script = dir / "s.txt";
  { std::ofstream(script) << "move 1 1\nclick 700 5\n"; }
  display::DisplayOptions o;
  o.backend = display::Backend::Headless;
  o.scriptPath = script;
  std::string err;
  EXPECT_EQ(display::Open(o, err), nullptr);
  // The script is checked against the screen size, here the default 640x480, and the message names
  // the file and line.
  EXPECT_EQ(err, script + ":2: the point 700,5 lies outside the 640x480 screen");
  { std::ofstream(script) << "move 1 1\nwiggle\n"; }
  EXPECT_EQ(display::Open(o, err), nullptr);
  // Finding the text at position 0 means the message starts with it; what follows is left open.
  EXPECT_EQ(err.rfind(script + ":2: unknown command", 0), 0u) << err;
  o.scriptPath = dir / "missing.txt";
  EXPECT_EQ(display::Open(o, err), nullptr);
  EXPECT_NE(err.find("cannot read the script"), std::string::npos);
  // Without a script to complain about, the missing screenshot folder is what makes Open fail.
  o.scriptPath.clear();
  o.screenshotPath = dir / "no/such/folder/x.png";
  EXPECT_EQ(display::Open(o, err), nullptr);
  EXPECT_NE(err.find("does not exist"), std::string::npos) << err;
}

TEST(DisplayOpen, RefusesSizesAndScalesSetOutsideTheOptions) {
  display::DisplayOptions o;
  o.backend = display::Backend::Headless;
  std::string err;
  o.width = 0;
  EXPECT_EQ(display::Open(o, err), nullptr);
  // The end of the message is width x height, 0 by 480, not a hex number.
  EXPECT_EQ(err, "the screen must be between 64 and 4096 pixels each way, not 0x480");
  // A valid width again, so that the scale check is reached.
  o.width = 640;
  o.scale = 99;
  EXPECT_EQ(display::Open(o, err), nullptr);
  EXPECT_EQ(err, "the scale must be a whole factor from 1 to 8");
}

TEST(DisplayOpen, OpensHeadlessWithScriptAndWritesTheScreenshotAtTheEnd) {
  TempDir dir;
  const std::string script = dir / "s.txt";
  { std::ofstream(script) << "click 3 4\n"; }
  display::DisplayOptions o;
  o.backend = display::Backend::Headless;
  o.width = 80;
  o.height = 64;
  o.scriptPath = script;
  o.screenshotPath = dir / "end.png";
  std::string err;
  auto d = display::Open(o, err);
  ASSERT_NE(d, nullptr) << err;
  EXPECT_STREQ(d->BackendName(), "headless");
  EXPECT_EQ(d->Width(), 80);
  EXPECT_FALSE(d->ScriptExhausted());
  EXPECT_EQ(Drain(*d).size(), 3u);
  EXPECT_TRUE(d->ScriptExhausted());
  // The last pixel of the 80x64 screen, so the file must reach the far corner.
  d->Screen().Row(63)[79] = 0x123456;
  // Ownership moves to the process's display, and d is null from here on.
  display::Install(std::move(d));
  EXPECT_NE(display::Current(), nullptr);
  EXPECT_FALSE(fs::exists(dir / "end.png"));
  // Destroys the display, and its destructor writes the file.
  display::Shutdown();
  EXPECT_EQ(display::Current(), nullptr);
  pixels::Surface png;
  ASSERT_TRUE(pixels::ReadPng(dir / "end.png", png));
  EXPECT_EQ(png.At(79, 63), 0x123456u);
}

TEST(DisplayOpen, AutomaticChoiceWithoutAnXDisplayIsHeadless) {
  const char* saved = std::getenv("DISPLAY");
  // Copied, because the pointer from getenv may not outlive the unsetenv.
  std::string keep = saved ? saved : "";
  unsetenv("DISPLAY");
  display::DisplayOptions o;
  std::string err;
  auto d = display::Open(o, err);
  ASSERT_NE(d, nullptr) << err;
  EXPECT_STREQ(d->BackendName(), "headless");
  if (saved) setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
