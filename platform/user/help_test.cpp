// WinHelp: finding the help folder, choosing the page of a context, starting the viewer that
// SYSTEM.INI names (here a stand-in that records what it was asked), and telling the page's
// path when there is no viewer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/display/headless.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/user/user.h"
#include "platform/user/user_layer.h"

namespace {

namespace fs = std::filesystem;

class WinHelpTest : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    home_ = std::make_unique<kernel::TestHome>();
    SessionTest::SetUp();
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
  }
  void TearDown() override {
    user::ResetForTesting();
    SessionTest::TearDown();
    home_.reset();
  }

  // A help folder in the Windows directory with the given pages.
  std::string MakeHelp(const std::string& name, std::initializer_list<const char*> pages) {
    const std::string folder = home_->windows() + "/" + name;
    fs::create_directories(folder);
    for (const char* page : pages) std::ofstream(folder + "/" + page) << "<html>" << page << "</html>";
    return folder;
  }

  // A viewer that appends each argument it was given, one a line, to the record file.
  void UseRecordingViewer(const std::string& extraWords = "") {
    const std::string script = home_->dir() + "/viewer.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << Record() << "'\n";
    chmod(script.c_str(), 0755);
    WritePrivateProfileString("Layer", "HelpViewer", (script + extraWords).c_str(), "SYSTEM.INI");
  }
  std::string Record() const { return home_->dir() + "/asked.txt"; }
  // What the viewer was asked, once it has written `lines` lines (it runs on its own).
  std::string Asked(size_t lines) const {
    std::string text;
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(Record());
      text.assign(std::istreambuf_iterator<char>(in), {});
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  }

  std::unique_ptr<kernel::TestHome> home_;
};

TEST_F(WinHelpTest, OpensThePageOfEachContextInTheNamedViewer) {
  const std::string folder = MakeHelp("KESTRUNE.HLP", {"index.html", "context-2.html", "context-5.html"});
  UseRecordingViewer();
  const struct {
    UINT command;
    DWORD data;
    const char* page;
  } kCases[] = {
      {HELP_CONTENTS, 0, "index.html"},
      {HELP_INDEX, 7, "index.html"},
      {HELP_CONTEXT, 2, "context-2.html"},
      {HELP_CONTEXT, 5, "context-5.html"},
      // A context the file has no page for shows the contents.
      {HELP_CONTEXT, 9, "index.html"},
  };
  std::string expected;
  size_t lines = 0;
  for (const auto& c : kCases) {
    // The name is found whatever its case, as DOS names are.
    EXPECT_EQ(WinHelp(0, "kestrune.hlp", c.command, c.data), TRUE) << c.page;
    expected += folder + "/" + c.page + "\n";
    EXPECT_EQ(Asked(++lines), expected);
  }
}

TEST_F(WinHelpTest, TheViewerSettingMayCarryArgumentsButNeverGoesThroughAShell) {
  const std::string folder = MakeHelp("KSTRSRM.HLP", {"index.html"});
  UseRecordingViewer(" --new-window ;touch$IFS" + home_->dir() + "/pwned");
  ASSERT_EQ(WinHelp(0, "KSTRSRM.HLP", HELP_INDEX, 0), TRUE);
  EXPECT_EQ(Asked(3), "--new-window\n;touch$IFS" + home_->dir() + "/pwned\n" + folder + "/index.html\n");
  EXPECT_FALSE(fs::exists(home_->dir() + "/pwned"));
}

TEST_F(WinHelpTest, WithoutAViewerItTellsThePathAndSucceedsOnlyWhenThePageExists) {
  const std::string folder = MakeHelp("KSTRSRM.HLP", {"index.html", "context-2.html"});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(WinHelp(0, "KSTRSRM.HLP", HELP_CONTEXT, 2), TRUE);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Help: " + folder + "/context-2.html\n");

  // A viewer that cannot be started is as good as none.
  WritePrivateProfileString("Layer", "HelpViewer", "no-such-viewer-anywhere", "SYSTEM.INI");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(WinHelp(0, "KSTRSRM.HLP", HELP_INDEX, 0), TRUE);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Help: " + folder + "/index.html\n");

  // A help folder without its contents page has nothing to show.
  fs::remove(folder + "/index.html");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(WinHelp(0, "KSTRSRM.HLP", HELP_CONTEXT, 3), FALSE);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(WinHelpTest, AMissingHelpFileFailsAndQuitSucceedsWithoutOne) {
  UseRecordingViewer();
  EXPECT_EQ(WinHelp(0, "KESTRUNE.HLP", HELP_CONTENTS, 0), FALSE);
  EXPECT_EQ(WinHelp(0, "", HELP_CONTENTS, 0), FALSE);
  EXPECT_EQ(WinHelp(0, nullptr, HELP_CONTENTS, 0), FALSE);
  // A plain file of that name is not a help file of ours.
  std::ofstream(home_->windows() + "/KESTRUNE.HLP") << "?_\x03";
  EXPECT_EQ(WinHelp(0, "KESTRUNE.HLP", HELP_CONTEXT, 2), FALSE);
  EXPECT_EQ(WinHelp(0, "KESTRUNE.HLP", HELP_QUIT, 0), TRUE);
  EXPECT_EQ(WinHelp(0, "NOTHING.HLP", HELP_QUIT, 0), TRUE);
  EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(WinHelpTest, AHelpFileNamedByPathIsOpenedThere) {
  const std::string folder = home_->cwd() + "/OWN.HLP";
  fs::create_directories(folder);
  std::ofstream(folder + "/index.html") << "<html></html>";
  UseRecordingViewer();
  EXPECT_EQ(WinHelp(0, ".\\OWN.HLP", HELP_CONTENTS, 0), TRUE);
  EXPECT_EQ(Asked(1), folder + "/index.html\n");
}

}  // namespace
