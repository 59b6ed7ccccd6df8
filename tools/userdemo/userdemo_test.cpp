// The demo program run as a user runs it: its own process, a script for input, a screenshot.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/display/xvfb_fixture.h"
#include "platform/kernel/scratch_folder.h"
#include "platform/pixels/png.h"

namespace {

class DemoRun : public kernel::testing::ScratchFolderTest {
 protected:
  DemoRun() : ScratchFolderTest("userdemo") {}
  int Run(const std::string& display, const std::string& script, const std::string& env = "",
          const std::string& options = "") {
    std::ofstream(dir_ + "/in.script") << script;
    std::string cmd = "cd '" + dir_ + "' && XDG_RUNTIME_DIR='" + dir_ + "' XDG_DATA_HOME='" + dir_ + "' " + env +
                      " timeout 60 '" USERDEMO_PATH "' --display=" + display +
                      " --script=in.script --screenshot=end.png " + options + " 2>err.txt";
    return std::system(cmd.c_str());
  }
};

// The open list shows its items highlighted and plain; the caption is the active colour.
void ExpectDemoLook(const pixels::Surface& s, bool listOpen) {
  ASSERT_EQ(s.width, 640);
  ASSERT_EQ(s.height, 480);
  EXPECT_EQ(s.At(100, 33), 0x000080u);   // active caption
  EXPECT_EQ(s.At(300, 250), 0xC0C0C0u);  // the window's grey background
  EXPECT_EQ(s.At(150, 120), 0xFFFFFFu);  // the edit field
  EXPECT_EQ(s.At(500, 400), 0xC0C0C0u);  // the desktop
  if (listOpen) {
    EXPECT_EQ(s.At(150, 176), 0x000080u);  // the selected item of the open list
    EXPECT_EQ(s.At(150, 240), 0xFFFFFFu);
  }
}

TEST_F(DemoRun, AScreenshotInAFolderThatDoesNotExistIsRefusedWithAMessage) {
  int status = Run("headless", "quit\n", "", "--screenshot=no/such/folder/end.png");
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream err(dir_ + "/err.txt");
  std::string message((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(message.find("--screenshot=no/such/folder/end.png: the folder no/such/folder does not exist"),
            std::string::npos)
      << message;
}

// A layer option the program cannot honour ends it at once with the reason, instead of a run
// without its script that would never end.
TEST_F(DemoRun, BadLayerOptionsAreRefusedWithTheirReason) {
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"--script=missing.script", "cannot read the script missing.script"},
      {"--colors=7", "--colors=7: choose 2, 16 or 256"},
      {"--scale=99", "--scale=99: give a whole factor from 1 to 8"},
  };
  for (const auto& c : cases) {
    int status = Run("headless", "quit\n", "", c.options);
    ASSERT_TRUE(WIFEXITED(status)) << c.options;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.options;
    std::ifstream err(dir_ + "/err.txt");
    std::string message((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(message.find(c.message), std::string::npos) << c.options << ": " << message;
  }
}

// An X server that does not answer falls back to memory with the script and screenshot kept.
TEST_F(DemoRun, X11ThatDoesNotAnswerRunsTheScriptInMemory) {
  ASSERT_EQ(Run("x11", "wait 100\nquit\n", "DISPLAY=:93457"), 0);
  std::ifstream err(dir_ + "/err.txt");
  std::string message((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(message.find("drawing to memory instead"), std::string::npos) << message;
  ExpectDemoLook(Shot("end.png"), false);
}

TEST_F(DemoRun, HeadlessScriptOpensTheComboAndQuitEndsTheProgram) {
  ASSERT_EQ(Run("headless", "wait 100\nclick 140 160\nwait 100\nshot open.png\nkey Escape\nclick 90 80\nquit\n"), 0);
  ExpectDemoLook(Shot("open.png"), true);
  ExpectDemoLook(Shot("end.png"), false);
}

TEST_F(DemoRun, ScreenAndColourOptionsReachTheWindowSystemAndGdi) {
  ASSERT_EQ(Run("headless", "wait 50\nquit\n", "", "--screen=800x600 --colors=2"), 0);
  pixels::Surface s = Shot("end.png");
  ASSERT_EQ(s.width, 800);
  ASSERT_EQ(s.height, 600);
  // In two colours the grey window background is dithered or mapped to black and white.
  for (int32_t y = 5; y < 600; y += 7)
    for (int32_t x = 5; x < 800; x += 7) {
      uint32_t p = s.At(x, y);
      if (p != 0 && p != 0xFFFFFF) ADD_FAILURE() << "colour " << std::hex << p << " at " << std::dec << x << "," << y;
    }
}

TEST_F(DemoRun, RunsOnX11AndItsScreenshotShowsTheWindow) {
  // Windows on the X desktop take its size over the scale: half of 1280x960 is 640x480.
  display::testing::XvfbServer x("1280x960x24");
  if (x.Name().empty()) GTEST_SKIP() << "no Xvfb";
  ASSERT_EQ(Run("x11", "wait 300\nclick 140 160\nwait 200\nshot open.png\nquit\n", "DISPLAY=" + x.Name()), 0);
  ExpectDemoLook(Shot("open.png"), true);
}

}  // namespace
