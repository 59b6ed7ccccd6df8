/*
 * Exercises the three profile calls on real files, from plain lookups up to writers in several
 * processes. A Profile fixture gives each test a home, the test puts a file there with Spit or
 * lets a write create it, and then compares the results of the calls with the raw bytes read by
 * Slurp. Raw bytes matter because a write can store the right value and still disturb other lines.
 * Tests that fork let the child write and leave through _exit, and the parent waits for it before
 * it looks at the files.
 */
#include "platform/kernel/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/test_home.h"

namespace kernel {
namespace {

// The result passes through a C string, so it ends at the first NUL and holds at most 255
// characters. The default is a visible word, which tells a missing key from an empty value.
std::string Get(const char* section, const char* key, const char* def = "dflt", const char* file = "TEST.INI") {
  char buf[256];
  GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
  return buf;
}

// KeyName(1, 59) gives "P1K59", so a failure message names both the writer and the index.
std::string KeyName(int p, int i) {
  char b[32];
  std::snprintf(b, sizeof b, "P%dK%d", p, i);
  return b;
}

// GoogleTest builds a new fixture object for each test, so no test sees the TestHome of another.
class Profile : public ::testing::Test {
 protected:
  TestHome home;
  std::string ini() const { return home.windows() + "/TEST.INI"; }
};

struct ReadCase {
  const char* file;
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(Profile, ReadsValuesByWindowsRules) {
  // Later stands in a second [kestrune] behind [Other], so a reader that stops after the first
  // matching section misses it. [Other] repeats X Loc with 7 to expose a lookup that ignores
  // sections.
  const std::string text =
      "; comment\r\n[Kestrune]\r\nX Loc = 120 \r\nQuoted=\"  padded \"\r\nEmpty=\r\n"
      "[Other]\r\nX Loc=7\r\n[kestrune]\r\nLater=yes\r\n";
  const ReadCase cases[] = {
      {"TEST.INI", "Kestrune", "X Loc", "120"},         // value trimmed
      {"TEST.INI", "KESTRUNE", "x loc", "120"},         // sections and keys without case
      {"TEST.INI", "Other", "X Loc", "7"},              // the key of the named section only
      {"TEST.INI", "Kestrune", "Quoted", "  padded "},  // enclosing quotes removed
      {"TEST.INI", "Kestrune", "Empty", ""},            // present but empty is not the default
      {"TEST.INI", "Kestrune", "Later", "yes"},         // a section named twice reads as one
      {"TEST.INI", "Kestrune", "Missing", "dflt"},      // missing key
      {"TEST.INI", "Nowhere", "X Loc", "dflt"},         // missing section
      {"NOFILE.INI", "Kestrune", "X Loc", "dflt"},      // missing file
      {"test.ini", "Kestrune", "X Loc", "120"},         // file name without case
  };
  Spit(ini(), text);
  for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key, "dflt", c.file), c.expected) << c.key << " in " << c.file;
}

// The result is unsigned and keeps 16 bits: 70000 is 0x11170, which leaves 0x1170 or 4464, and -1
// has to be cast back to int16_t before it compares equal.
TEST_F(Profile, IntegersComeFromTheLeadingNumber) {
  Spit(ini(), "[S]\nA=42\nB=12abc\nC=abc\nD=-1\nE=70000\nF= 9 \n");
  EXPECT_EQ(GetPrivateProfileInt("S", "A", 5, "TEST.INI"), 42);
  EXPECT_EQ(GetPrivateProfileInt("S", "B", 5, "TEST.INI"), 12);
  EXPECT_EQ(GetPrivateProfileInt("S", "C", 5, "TEST.INI"), 0);  // present without digits: 0, not the default
  EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("S", "D", 5, "TEST.INI")), -1);
  EXPECT_EQ(GetPrivateProfileInt("S", "E", 5, "TEST.INI"), 70000 & 0xFFFF);
  EXPECT_EQ(GetPrivateProfileInt("S", "F", 5, "TEST.INI"), 9);
  // No line holds G, so the default comes back, here and below for a missing file with a negative
  // default.
  EXPECT_EQ(GetPrivateProfileInt("S", "G", 50, "TEST.INI"), 50);
  EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("S", "G", -3, "NOFILE.INI")), -3);
}

TEST_F(Profile, BufferLimitsAndListings) {
  Spit(ini(), "[S]\nAlpha=abcdefgh\nBeta=2\n[T]\n");
  char buf[6];
  // Six bytes hold five characters and the terminator, and the count leaves the terminator out.
  EXPECT_EQ(GetPrivateProfileString("S", "Alpha", "", buf, sizeof buf, "TEST.INI"), 5);
  EXPECT_STREQ(buf, "abcde");
  char list[64];
  // A null key asks for the key names of the section, each closed by a NUL, with one more NUL
  // after the last. The count is 6 for Alpha and 5 for Beta, and the final NUL is not in it.
  int16_t n = GetPrivateProfileString("S", nullptr, "", list, sizeof list, "TEST.INI");
  EXPECT_EQ(std::string(list, n), std::string("Alpha\0Beta\0", 11));
  EXPECT_EQ(list[n], '\0');
  // With the section null as well, the section names are listed in the same form.
  n = GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, "TEST.INI");
  EXPECT_EQ(std::string(list, n), std::string("S\0T\0", 4));
  char small[8];
  // The whole list needs 12 bytes. In 8 bytes, 6 remain beside the two closing NULs, and Alpha
  // with its own NUL fills them exactly.
  n = GetPrivateProfileString("S", nullptr, "", small, sizeof small, "TEST.INI");
  EXPECT_EQ(n, 6);  // size - 2 when the list does not fit
  EXPECT_EQ(small[6], '\0');
  EXPECT_EQ(small[7], '\0');
  // Size 0 leaves no room even for a terminator.
  EXPECT_EQ(GetPrivateProfileString("S", "Alpha", "", buf, 0, "TEST.INI"), 0);
}

// The steps build on one another, so their order matters: each comparison covers the whole file as
// the writes before it left it.
TEST_F(Profile, WritesCreateReplaceAppendAndKeepOrder) {
  ASSERT_EQ(WritePrivateProfileString("Kestrune", "Start Iconic", "0", "TEST.INI"), TRUE);  // creates the file
  EXPECT_EQ(Slurp(ini()), "[Kestrune]\r\nStart Iconic=0\r\n");
  WritePrivateProfileString("Kestrune", "X Loc", "50", "TEST.INI");
  WritePrivateProfileString("KstrSRM", "Alarm Enabled", "1", "TEST.INI");
  WritePrivateProfileString("kestrune", "start iconic", "1", "TEST.INI");  // replaces in place, keeps spelling
  WritePrivateProfileString("Kestrune", "Y Loc", "-5", "TEST.INI");        // goes to the end of its section
  EXPECT_EQ(Slurp(ini()), "[Kestrune]\r\nStart Iconic=1\r\nX Loc=50\r\nY Loc=-5\r\n[KstrSRM]\r\nAlarm Enabled=1\r\n");
  WritePrivateProfileString("Kestrune", "X Loc", nullptr, "TEST.INI");  // deletes the key
  WritePrivateProfileString("KstrSRM", nullptr, nullptr, "TEST.INI");   // deletes the section
  EXPECT_EQ(Slurp(ini()), "[Kestrune]\r\nStart Iconic=1\r\nY Loc=-5\r\n");
  // A line break inside a key or value would turn one entry into two lines, so such a write is
  // refused.
  EXPECT_EQ(WritePrivateProfileString("S", "bad\nkey", "v", "TEST.INI"), FALSE);
  EXPECT_EQ(WritePrivateProfileString("S", "k", "two\r\nlines", "TEST.INI"), FALSE);
}

TEST_F(Profile, KeepsUnrelatedBytesAndLineEnds) {
  Spit(ini(), "; hand-edited\n[S]\nA=1\n\n[T]\nB=2");  // LF only, no final line end
  // The new entry takes the line end of the file's first line, a bare LF. B=2 must get its missing
  // line end first, or the text would read B=2C=3.
  WritePrivateProfileString("T", "C", "3", "TEST.INI");
  WritePrivateProfileString("S", "A", "9", "TEST.INI");
  EXPECT_EQ(Slurp(ini()), "; hand-edited\n[S]\nA=9\n\n[T]\nB=2\nC=3\n");
}

TEST_F(Profile, FileNamesWithAPathAreDosPaths) {
  WritePrivateProfileString("S", "K", "v", "C:\\WINDOWS\\TEMP\\OWN.INI");
  EXPECT_EQ(Slurp(home.windows() + "/TEMP/OWN.INI"), "[S]\r\nK=v\r\n");
  // One name reaches two different files here, so the distinct values w and x show which file each
  // call used.
  WritePrivateProfileString("S", "K", "w", "here.ini");     // no directory: the Windows directory
  WritePrivateProfileString("S", "K", "x", ".\\here.ini");  // relative: the current directory
  EXPECT_EQ(Get("S", "K", "", "here.ini"), "w");
  EXPECT_EQ(Slurp(home.cwd() + "/here.ini"), "[S]\r\nK=x\r\n");
}

TEST_F(Profile, HostileFilesReadWithoutLoss) {
  std::string junk;
  // 7919 is odd, so 256 steps pass through all 256 byte values. The 4096 bytes hold each value 16
  // times, NUL, CR and LF included.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  std::string longLine(1 << 20, 'x');
  std::string text = junk;
  text += "\n[S]\nA=1\nA=duplicate\n";
  text += longLine;
  // B is found only if both occurrences of [S] are read, across a line of 1048576 bytes without
  // any '='.
  text += "\n[S]\nB=2\n";
  // The explicit length keeps the NUL and the text behind it; a plain C string would end after
  // "N=".
  text.append("N=\0zero", 7);
  text += "\n[T]\nLast=no newline";
  Spit(ini(), text);
  EXPECT_EQ(Get("S", "A"), "1");  // the first of duplicate keys
  EXPECT_EQ(Get("S", "B"), "2");
  EXPECT_EQ(Get("S", "N"), "");  // text after a NUL byte cannot reach a C string
  EXPECT_EQ(Get("T", "Last"), "no newline");
  ASSERT_EQ(WritePrivateProfileString("T", "New", "1", "TEST.INI"), TRUE);
  ASSERT_EQ(WritePrivateProfileString("S", "A", "3", "TEST.INI"), TRUE);
  std::string after = Slurp(ini());
  // The new text ends lines with LF because the first LF in the junk follows byte 27 and not a CR.
  // The replaced value has the same length as the old one.
  EXPECT_EQ(after.size(), text.size() + 7);  // "\nNew=1\n" added, "1" became "3"
  EXPECT_NE(after.find(junk), std::string::npos);
  EXPECT_NE(after.find(longLine), std::string::npos);
  EXPECT_NE(after.find("A=duplicate"), std::string::npos);
  EXPECT_EQ(Get("S", "A"), "3");
  EXPECT_EQ(Get("T", "Last"), "no newline");
  EXPECT_EQ(Get("T", "New"), "1");
}

TEST_F(Profile, AnOversizedFileIsNeitherReadNorRewritten) {
  {
    std::ofstream f(ini(), std::ios::binary);
    f << "[S]\nA=1\n";
  }
  // truncate extends the file to 41943040 bytes of which the added ones read as zero. A=1 is still
  // at the front, so it is the size that makes the lookup fall back to the default.
  ASSERT_EQ(truncate(ini().c_str(), 40 << 20), 0);  // sparse: 40 MB is no settings file
  EXPECT_EQ(Get("S", "A"), "dflt");
  EXPECT_EQ(WritePrivateProfileString("S", "A", "2", "TEST.INI"), FALSE);
  struct stat st {};
  ASSERT_EQ(stat(ini().c_str(), &st), 0);
  // The unchanged size shows that the refused write neither shortened nor replaced the file.
  EXPECT_EQ(st.st_size, 40 << 20);
}

TEST_F(Profile, WritesThatCannotBeDoneFailAndTouchNothing) {
  EXPECT_EQ(WritePrivateProfileString("S", "K", "v", "C:\\NODIR\\X.INI"), FALSE);  // no such folder
  EXPECT_EQ(WritePrivateProfileString("S", "K", "v", "Q:\\X.INI"), FALSE);         // no such drive
  ASSERT_EQ(mkdir((home.windows() + "/DIR.INI").c_str(), 0777), 0);
  EXPECT_EQ(WritePrivateProfileString("S", "K", "v", "DIR.INI"), FALSE);  // not a file
  // A directory in the file's place gives the default, as a missing file does.
  EXPECT_EQ(Get("S", "K", "none", "DIR.INI"), "none");
}

// Both children change the same file 60 times. If a write read, changed and stored the file
// without keeping the other process out, it could put back an older copy, and some of the 120 keys
// would vanish.
TEST_F(Profile, ConcurrentWritersInTwoProcessesLoseNothing) {
  constexpr int kKeys = 60;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    // Only the parent goes round this loop, since a child leaves through _exit at the end of its
    // branch.
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = KeyName(p, i);
        // The write stands to the left of && so that it still runs after an earlier one has
        // failed.
        ok =
            WritePrivateProfileString(p ? "Second" : "First", key.c_str(), std::to_string(i).c_str(), "TEST.INI") && ok;
      }
      // _exit skips destructors and exit handlers, so the child does not tear down the fixture it
      // inherited from the parent.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t c : children) {
    int status = 0;
    ASSERT_EQ(waitpid(c, &status, 0), c);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kKeys; ++i) {
      std::string key = KeyName(p, i);
      // The default -1 becomes a large unsigned number that equals no index from 0 to 59. A
      // default of 0 would hide the loss of key 0.
      EXPECT_EQ(GetPrivateProfileInt(p ? "Second" : "First", key.c_str(), -1, "TEST.INI"), i) << key;
    }
}

// Renaming a new file over the given name would leave a plain file where the link was, so the test
// writes through two links and then checks links, content and mode.
TEST_F(Profile, AFileKeptAsALinkStaysALinkAndKeepsItsMode) {
  // A user's dotfiles folder holds the real file; the Windows directory holds links to it.
  std::string dotfiles = home.dir() + "/dotfiles";
  ASSERT_TRUE(std::filesystem::create_directories(dotfiles));
  Spit(dotfiles + "/kestrune.ini", "[Kestrune]\r\nX Loc=1\r\n");
  ASSERT_EQ(chmod((dotfiles + "/kestrune.ini").c_str(), 0640), 0);
  ASSERT_EQ(symlink((dotfiles + "/kestrune.ini").c_str(), ini().c_str()), 0);
  // The system resolves a relative target from the folder that holds the link, not from the
  // current directory.
  ASSERT_EQ(symlink("../../../dotfiles/kestrune.ini", (home.windows() + "/REL.INI").c_str()), 0);  // relative link

  ASSERT_EQ(WritePrivateProfileString("Kestrune", "X Loc", "2", "TEST.INI"), TRUE);
  ASSERT_EQ(WritePrivateProfileString("Kestrune", "Y Loc", "3", "REL.INI"), TRUE);
  for (const std::string& link : {ini(), home.windows() + "/REL.INI"}) {
    struct stat st {};
    // lstat describes the link itself, where stat would follow it to the real file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  EXPECT_EQ(Slurp(dotfiles + "/kestrune.ini"), "[Kestrune]\r\nX Loc=2\r\nY Loc=3\r\n");
  struct stat st {};
  ASSERT_EQ(stat((dotfiles + "/kestrune.ini").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Two entries after writes through two names mean that both used one lock beside the real file
  // and left no temporary there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dotfiles), {}), 2);  // the file and its lock
}

TEST_F(Profile, APipeInTheFilesPlaceIsUnreadableAndNeverWaitedOn) {
  // Opening a FIFO for reading normally blocks until a writer opens it. Nothing here opens the
  // other end, so a plain open would hang the test.
  ASSERT_EQ(mkfifo(ini().c_str(), 0600), 0);
  EXPECT_EQ(Get("S", "A"), "dflt");
  EXPECT_EQ(GetPrivateProfileInt("S", "A", 7, "TEST.INI"), 7u);
  EXPECT_EQ(WritePrivateProfileString("S", "A", "1", "TEST.INI"), FALSE);
  struct stat st {};
  ASSERT_EQ(lstat(ini().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Profile, TemporariesOfAKilledWriterGoAtTheNextWrite) {
  // A large file, and a writer killed by a full disk halfway through its temporary copy.
  std::string big = "[S]\r\n";
  // The text comes to 308895 bytes, well above the limit of 65536 set in the child below.
  for (int i = 0; i < 20000; ++i) big += "Key" + std::to_string(i) + "=value\r\n";
  Spit(ini(), big);
  for (int kill = 0; kill < 3; ++kill) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The limit holds for the child alone. Writing past it raises SIGXFSZ, whose default action
      // ends the process at once, so the writer gets no chance to remove its temporary.
      rlimit limit{64 * 1024, 64 * 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
      WritePrivateProfileString("S", "Key1", "other", "TEST.INI");
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
  }
  // One more temporary is still being written by a live writer: it stays.
  std::string live = home.windows() + "/.TEST.INI.live01";
  Spit(live, "partial");
  // The lock lasts as long as this descriptor stays open, so it must not be closed before the
  // write and the checks below are done.
  int held = open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  auto temporaries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(home.windows())) {
      std::string n = e.path().filename().string();
      // The lock file shares the prefix but is no temporary, so it is left out of the list.
      if (n.rfind(".TEST.INI.", 0) == 0 && n != ".TEST.INI.lock") names.push_back(n);
    }
    return names;
  };
  EXPECT_EQ(temporaries().size(), 2u);  // each killed writer's successor swept the one before
  ASSERT_EQ(WritePrivateProfileString("S", "Key1", "new", "TEST.INI"), TRUE);
  EXPECT_EQ(temporaries(), std::vector<std::string>{".TEST.INI.live01"});
  EXPECT_EQ(Get("S", "Key1"), "new");
  close(held);
}

}  // namespace
}  // namespace kernel
