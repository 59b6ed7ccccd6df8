/*
 * Checks how script text becomes parsed lines, how its faults are worded, and how a player holds
 * lines back until their time. Most tests go through Parse, which expects an empty error string;
 * tests of faults call ParseScript, LoadScript or CheckScriptFits directly and compare the
 * returned message. The last test carries a parsed script on into ScriptPlayer, with made-up times
 * in place of a clock. Two tests write files in the temporary directory and remove them at the
 * end.
 */
#include "platform/display/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/display/event.h"
#include "platform/display/script_player.h"

namespace {

using display::Script;
using display::ScriptCommand;

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. After a
// parse error the caller therefore still runs, which is why tests check the number of lines with
// ASSERT before they index. The name "t.txt" given here comes back in later messages, as in the
// screen check.
Script Parse(const std::string& text) {
  Script s;
  std::string err = display::ParseScript(text, "t.txt", s);
  EXPECT_EQ(err, "") << text;
  return s;
}

TEST(Script, ParsesEveryCommand) {
  Script s = Parse(
      "# a comment\n"
      "\n"
      "wait 250\n"
      "move 10 20\n"
      "  click 0 479  \n"
      "rclick 5 6\n"
      "dblclick 7 8\r\n"
      "key Enter\n"
      "key f12\n"
      "key q\n"
      "type Hello, World!  \n"
      "shot out/first shot.png\n"
      "\t# indented comment\n"
      "quit\n");
  ASSERT_EQ(s.lines.size(), 11u);
  const auto& l = s.lines;
  EXPECT_EQ(l[0].command, ScriptCommand::Wait);
  EXPECT_EQ(l[0].ms, 250u);
  EXPECT_EQ(l[0].line, 3);
  EXPECT_EQ(l[1].command, ScriptCommand::Move);
  EXPECT_EQ(l[1].x, 10);
  EXPECT_EQ(l[1].y, 20);
  EXPECT_EQ(l[2].command, ScriptCommand::Click);
  // This line has blanks at both ends, which must not count as extra arguments.
  EXPECT_EQ(l[2].y, 479);
  EXPECT_EQ(l[3].command, ScriptCommand::RightClick);
  EXPECT_EQ(l[4].command, ScriptCommand::DoubleClick);
  // The source line ends in \r\n; the carriage return must not become part of the number.
  EXPECT_EQ(l[4].y, 8);
  EXPECT_EQ(l[5].command, ScriptCommand::Key);
  EXPECT_EQ(l[5].key, VK_RETURN);
  EXPECT_EQ(l[5].ch, 0x0D);
  EXPECT_EQ(l[6].key, VK_F12);
  EXPECT_EQ(l[6].ch, 0);
  // The key code of a letter is its capital, while the character typed follows as lower case.
  EXPECT_EQ(l[7].key, 'Q');
  EXPECT_EQ(l[7].ch, 'q');
  EXPECT_EQ(l[8].command, ScriptCommand::Type);
  EXPECT_EQ(l[8].text, "Hello, World!  ");  // the rest of the line, trailing blanks included
  EXPECT_EQ(l[9].command, ScriptCommand::Shot);
  // The blank belongs to the file name: shot takes the rest of the line, not one word.
  EXPECT_EQ(l[9].text, "out/first shot.png");
  EXPECT_EQ(l[10].command, ScriptCommand::Quit);
  EXPECT_EQ(l[10].line, 14);
}

TEST(Script, TypeTextIsConvertedFromUtf8ToTheWindowsCharacterSet) {
  Script s = Parse(
      "type caf\xC3\xA9 \xC2\xA3"
      "5\n");
  // The literals are split before the 5 because a hex escape takes every hex digit after it: \xA35
  // would be one escape, too large for a char. Two UTF-8 bytes become one, C3 A9 to E9 and C2 A3
  // to A3.
  ASSERT_EQ(s.lines.size(), 1u);
  EXPECT_EQ(s.lines[0].text,
            "caf\xE9 \xA3"
            "5");
}

TEST(Script, KnowsEveryKeyName) {
  const struct {
    const char* name;
    uint16_t key, ch;
  } cases[] = {
      // clang-format off
      {"Enter", VK_RETURN, 0x0D}, {"escape", VK_ESCAPE, 0x1B}, {"TAB", VK_TAB, 0x09},
      {"Backspace", VK_BACK, 0x08}, {"Delete", VK_DELETE, 0}, {"Left", VK_LEFT, 0},
      {"Right", VK_RIGHT, 0},     {"Up", VK_UP, 0},           {"Down", VK_DOWN, 0},
      {"Home", VK_HOME, 0},       {"End", VK_END, 0},         {"PageUp", VK_PRIOR, 0},
      {"PageDown", VK_NEXT, 0},   {"F1", VK_F1, 0},           {"F10", VK_F10, 0},
      {"Space", VK_SPACE, ' '},   {"A", 'A', 'a'},             {"z", 'Z', 'z'},
      {"0", '0', '0'},             {"9", '9', '9'},
      // clang-format on
  };
  // Names match in either case, and both "A" and "z" give a lower-case character. Keys that type
  // nothing must leave ch at 0.
  for (const auto& c : cases) {
    uint16_t key = 0, ch = 0;
    ASSERT_TRUE(display::KeyFromName(c.name, key, ch)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
    EXPECT_EQ(ch, c.ch) << c.name;
  }
  // F-numbers run from 1 to 12 with no leading zero or trailing text, and a single character must
  // be a letter or digit, so "!" fails.
  for (const char* bad : {"F0", "F13", "F01", "Enterr", "", "!", "ab", "F1x"}) {
    uint16_t key = 0, ch = 0;
    EXPECT_FALSE(display::KeyFromName(bad, key, ch)) << bad;
  }
}

TEST(Script, ErrorsNameTheFileTheLineAndTheFault) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"jump 1 2", "t.txt:1: unknown command \"jump\""},
      {"move 1 2\n\nmove 1", "t.txt:3: usage: move X Y"},
      {"click 1 2 3", "t.txt:1: usage: click X Y"},
      {"click -1 2", "t.txt:1: click needs two whole numbers"},
      {"rclick a b", "t.txt:1: rclick needs two whole numbers"},
      {"dblclick 40000 1", "t.txt:1: dblclick needs two whole numbers"},
      {"wait", "t.txt:1: usage: wait MS"},
      {"wait 1.5", "t.txt:1: wait needs milliseconds"},
      {"wait 99999999999", "t.txt:1: wait needs milliseconds"},
      {"# fine\nkey Hyper", "t.txt:2: unknown key \"Hyper\""},
      {"key", "t.txt:1: usage: key NAME"},
      {"key Enter Enter", "t.txt:1: usage: key NAME"},
      {"type", "t.txt:1: usage: type TEXT"},
      {"type \xE2\x82\xAC", "t.txt:1: character U+20AC cannot be typed"},
      {"type \xC3", "t.txt:1: text is not valid UTF-8"},
      {"type a\tb", "t.txt:1: character U+0009 cannot be typed"},
      {"shot", "t.txt:1: usage: shot FILE.png"},
      {"shot picture.bmp", "t.txt:1: shot writes a PNG file"},
      {"quit now", "t.txt:1: usage: quit"},
      {"quit\n# after\nwait 5", "t.txt:3: nothing can follow quit (line 1)"},
  };
  for (const auto& c : cases) {
    Script s;
    std::string err = display::ParseScript(c.text, "t.txt", s);
    // rfind with position 0 matches only at the start, so a message may go on after the expected
    // text, as the unknown command one does with its list of commands.
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.text << " -> " << err;
  }
}

TEST(Script, NulByteInALineIsRejected) {
  Script s;
  // The length 17 is 7 for the first line and 10 for the second, NUL included. Without it the
  // string would end at the NUL, and "move 1" would give the usage error instead. Keep it in step
  // with the text.
  std::string text("wait 1\nmove 1\0 2\n", 17);
  EXPECT_EQ(display::ParseScript(text, "t.txt", s), "t.txt:2: the line holds a NUL byte");
}

TEST(Script, PointsMustLieOnTheScreen) {
  Script s = Parse("move 639 479\nclick 640 10\n");
  // Coordinates count from 0, so x 640 needs a width of 641, and y 479 is the last row of 480.
  EXPECT_EQ(display::CheckScriptFits(s, 641, 480), "");
  EXPECT_EQ(display::CheckScriptFits(s, 640, 480), "t.txt:2: the point 640,10 lies outside the 640x480 screen");
}

TEST(Script, LoadReportsAMissingFileAndParsesAPresentOne) {
  Script s;
  std::string err = display::LoadScript("/nonexistent-dir/none.txt", s);
  EXPECT_EQ(err.rfind("cannot read the script /nonexistent-dir/none.txt", 0), 0u) << err;

  // The process id keeps test runs going on at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() /
              ("script_load_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               std::to_string(getpid()) + ".txt");
  { std::ofstream(path) << "wait 5\nbogus\n"; }
  // The stream above is a temporary, closed and flushed at the end of its statement, so the load
  // sees the whole text.
  err = display::LoadScript(path.string(), s);
  // Compared in full, so adding a command to the list means changing this text too.
  EXPECT_EQ(err,
            path.string() +
                ":2: unknown command \"bogus\" (wait, move, click, rclick, dblclick, key, type, shot, waitfile, quit)");
  { std::ofstream(path) << "wait 5\nquit\n"; }
  EXPECT_EQ(display::LoadScript(path.string(), s), "");
  // The same Script went through the failed load; a "wait 5" left over from it would make three.
  EXPECT_EQ(s.lines.size(), 2u);
  std::filesystem::remove(path);
}

TEST(Script, WaitFileHoldsTheLinesAfterItUntilTheFileExists) {
  auto path =
      std::filesystem::temp_directory_path() / ("script_go_" + std::to_string(getpid()) + "_" +
                                                std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // A file left by an earlier run would end the wait at once.
  std::filesystem::remove(path);
  Script s = Parse("waitfile " + path.string() + "\nkey Enter\n");
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[0].command, ScriptCommand::WaitFile);
  EXPECT_EQ(s.lines[0].text, path.string());
  Script bad;
  EXPECT_EQ(display::ParseScript("waitfile\n", "t.txt", bad), "t.txt:1: usage: waitfile FILE");

  display::ScriptPlayer player(s);
  // However long it waits, nothing comes before the file; it looks again now and then.
  for (uint64_t now : {0u, 1000u, 100000u}) {
    // Due is asked before WaitEnds, which is const and only reports the wait that Due has started.
    EXPECT_EQ(player.Due(now), nullptr) << now;
    ASSERT_TRUE(player.WaitEnds(now).has_value());
    // The end must lie after now, or a caller sleeping until then would spin.
    EXPECT_GT(*player.WaitEnds(now), now);
    EXPECT_FALSE(player.Exhausted(now));
  }
  { std::ofstream(path) << ""; }
  // The same call steps past waitfile and returns the line after it; an empty file is enough.
  const display::ScriptLine* next = player.Due(200000);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->command, ScriptCommand::Key);
  player.Pop();
  // One Pop is enough for two lines, since Due itself consumed the waitfile line.
  EXPECT_TRUE(player.Exhausted(200000));
  std::filesystem::remove(path);
}

}  // namespace
