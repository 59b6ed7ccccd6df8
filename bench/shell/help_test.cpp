// The benchmark's help as the user meets it: the Help button and the options' Help open the
// pages of their contexts, built from the help sources, in the viewer SYSTEM.INI names (here a
// stand-in that records what it was asked).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "bench/shell/options_dialog.h"
#include "bench/shell/shell_test_fixture.h"

namespace {

namespace fs = std::filesystem;

// A file that does not exist yet reads as an empty string, which Asked relies on while it waits
// for the first request.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class BenchHelpTest : public shell_testing::ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    // The help file as the build makes it, installed in the Windows directory.
    fs::copy(KESTRUNE_HELP_DIR, home_->windows() + "/KESTRUNE.HLP", fs::copy_options::recursive);
    const std::string script = home_->dir() + "/viewer.sh";
    // The script writes each argument on a line of its own and appends, so the record holds every
    // request of the test in order.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << Record() << "'\n";
    chmod(script.c_str(), 0755);
    WritePrivateProfileString("Layer", "HelpViewer", script.c_str(), "SYSTEM.INI");
  }
  std::string Record() const { return home_->dir() + "/asked.txt"; }
  // The viewer runs as a separate process, so its record is read again every 20 ms until it has
  // `lines` lines, for about 10 seconds at most. After that the text is returned as it stands, and
  // the caller's comparison fails showing what did arrive.
  std::string Asked(size_t lines) const {
    std::string text;
    for (int i = 0; i < 500; ++i) {
      text = ReadText(Record());
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  }
  // The installed help file is a directory, and a page is a file within it.
  std::string Page(const char* name) const { return home_->windows() + "/KESTRUNE.HLP/" + name; }
};

TEST_F(BenchHelpTest, HelpButtonsOpenThePagesOfTheirContexts) {
  // The record is not emptied between requests, so each expected text below repeats the pages
  // asked for before it and adds one.
  Start();
  main_->Command(CM_HELP, FALSE);
  EXPECT_EQ(Asked(1), Page("index.html") + "\n");
  main_->Command(CM_HELP, TRUE);
  EXPECT_EQ(Asked(2), Page("index.html") + "\n" + Page("index.html") + "\n");

  main_->Command(CM_OPTIONS, FALSE);
  Pump();
  const TWindow* options = mainState.windows[kOptionsWindow].window;
  ASSERT_NE(options, nullptr);
  // The options window asks for context 2, its own page, where the main window's Help opens the
  // index.
  SendMessage(options->HWindow, WM_COMMAND, kOptionsHelpId, 0);
  EXPECT_EQ(Asked(3), Page("index.html") + "\n" + Page("index.html") + "\n" + Page("context-2.html") + "\n");
  EXPECT_FALSE(hintMessage.messageShowing);
}

TEST_F(BenchHelpTest, EveryContextTheProgramUsesHasItsOwnPage) {
  Start();
  // The numbers tie the program to the help sources: a window passes only the context, and the
  // page is named after it. HELP_CONTENTS takes no context and leads to the index.
  const struct {
    UINT command;
    DWORD context;
    const char* page;
    const char* title;
  } kContexts[] = {
      {HELP_CONTENTS, 0, "index.html", "<title>Kestrune Help - Kestrune Help</title>"},
      {HELP_CONTEXT, 2, "context-2.html", "<title>Options - Kestrune Help</title>"},
      {HELP_CONTEXT, 3, "context-3.html", "<title>Saving results - Kestrune Help</title>"},
      {HELP_CONTEXT, 4, "context-4.html", "<title>Detailed video results - Kestrune Help</title>"},
      {HELP_CONTEXT, 5, "context-5.html", "<title>Comparing results - Kestrune Help</title>"},
  };
  std::string expected;
  size_t lines = 0;
  for (const auto& c : kContexts) {
    EXPECT_EQ(WinHelp(hwnd_, "KESTRUNE.HLP", c.command, c.context), TRUE) << c.page;
    expected += Page(c.page) + "\n";
    // One more line is awaited in each round, so a request that opened nothing or the wrong page
    // fails in its own round.
    EXPECT_EQ(Asked(++lines), expected);
    // The request alone would not prove that the page exists, so its title is looked up in the
    // installed file.
    EXPECT_NE(ReadText(Page(c.page)).find(c.title), std::string::npos) << c.page;
  }
}

}  // namespace
