/*
 * Checks the display option parser through its public functions, mostly with tables of cases.
 * Accepted argument lists are compared field by field with a full set of expected values; refused
 * ones must produce a given piece of message text and leave the defaults standing. A last test
 * covers recognition by name, which does not look at the value.
 */
#include "platform/display/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using display::Backend;
using display::DisplayOptions;

// One accepted argument list and the state it must lead to. A row spells out the defaults too, so
// an option that disturbs a field it does not own fails the test.
struct GoodCase {
  std::vector<std::string> args;
  Backend backend;
  int32_t width, height, colors, scale;
  const char* screenshot;
  const char* script;
};

TEST(DisplayOptions, AcceptsEveryOptionAndKeepsDefaultsOtherwise) {
  const GoodCase cases[] = {
      {{}, Backend::Automatic, 640, 480, 16, 0, "", ""},
      {{"--display=headless"}, Backend::Headless, 640, 480, 16, 0, "", ""},
      {{"--display=x11", "--scale=3"}, Backend::X11, 640, 480, 16, 3, "", ""},
      {{"--display=x11-desktop"}, Backend::X11Desktop, 640, 480, 16, 0, "", ""},
      {{"--screen=800x600"}, Backend::Automatic, 800, 600, 16, 0, "", ""},
      {{"--screen=1024X768", "--colors=256"}, Backend::Automatic, 1024, 768, 256, 0, "", ""},
      {{"--colors=2"}, Backend::Automatic, 640, 480, 2, 0, "", ""},
      {{"--screenshot=out/a b.png", "--script=run.txt"}, Backend::Automatic, 640, 480, 16, 0, "out/a b.png", "run.txt"},
      {{"--screen=64x4096", "--scale=8"}, Backend::Automatic, 64, 4096, 16, 8, "", ""},
      {{"--display=x11", "--display=headless"}, Backend::Headless, 640, 480, 16, 0, "", ""},  // the later wins
  };
  for (const auto& c : cases) {
    // Fresh options for each row, so a value set by one case cannot hide a failure in the next.
    DisplayOptions o;
    EXPECT_EQ(display::ParseDisplayOptions(c.args, o), "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.backend, c.backend);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_EQ(o.colors, c.colors);
    EXPECT_EQ(o.scale, c.scale);
    EXPECT_EQ(o.screenshotPath, c.screenshot);
    EXPECT_EQ(o.scriptPath, c.script);
  }
}

TEST(DisplayOptions, RejectsBadValuesNamingThemAndChangesNothing) {
  const struct {
    std::vector<std::string> args;
    // Sought anywhere in the message, so a row may give the whole text or just the part that
    // matters.
    const char* mentions;
  } cases[] = {
      {{"--screen=0x5"}, "--screen=0x5: width and height must each lie between 64 and 4096"},
      {{"--screen=640"}, "WIDTHxHEIGHT"},
      {{"--screen=640x"}, "WIDTHxHEIGHT"},
      {{"--screen=-640x480"}, "WIDTHxHEIGHT"},
      {{"--screen=640x480x16"}, "WIDTHxHEIGHT"},
      {{"--screen=5000x480"}, "between 64 and 4096"},
      {{"--screen=99999999999x480"}, "WIDTHxHEIGHT"},
      {{"--scale=abc"}, "--scale=abc: give a whole factor from 1 to 8"},
      {{"--scale=0"}, "from 1 to 8"},
      {{"--scale=9"}, "from 1 to 8"},
      {{"--scale=2.5"}, "from 1 to 8"},
      {{"--colors=8"}, "--colors=8: choose 2, 16 or 256"},
      {{"--display=wayland"}, "--display=wayland: choose headless, x11 or x11-desktop"},
      {{"--display"}, "--display: needs a value"},
      {{"--script="}, "--script=: needs a value"},
      {{"--screenshot=shot.bmp"}, "must end in .png"},
      {{"--frobnicate=1"}, "--frobnicate=1: not a display option"},
      {{"--display=headless", "--scale=x"}, "--scale=x"},  // a good one before does not apply either
  };
  for (const auto& c : cases) {
    DisplayOptions o;
    std::string err = display::ParseDisplayOptions(c.args, o);
    EXPECT_NE(err.find(c.mentions), std::string::npos) << ::testing::PrintToString(c.args) << " -> " << err;
    // The last row makes this check count: its --display=headless is accepted before --scale=x
    // fails, yet the backend must still be Automatic. In the other rows nothing was applied before
    // the error.
    EXPECT_EQ(o.backend, Backend::Automatic);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.scale, 0);
  }
}

// A missing value ("--colors") or one out of range ("--screen=1x1") still counts as recognised,
// because complaining is the parser's job. Near misses such as "--displays" or "--screen2" show
// that whole names are compared, not prefixes.
TEST(DisplayOptions, RecognisesItsOwnNamesOnly) {
  for (const char* a : {"--display=x11", "--screen=1x1", "--colors", "--scale=2", "--screenshot=a.png", "--script=s"})
    EXPECT_TRUE(display::IsDisplayOption(a)) << a;
  for (const char* a : {"--session=foo", "--displays=x", "-display", "display=x11", "--screen2=1", ""})
    EXPECT_FALSE(display::IsDisplayOption(a)) << a;
}

}  // namespace
