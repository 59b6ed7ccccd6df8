/*
 * Runs the DOS-style path, stream, temporary-name and listing calls on the folders a TestHome
 * supplies. Many tests cross the border between the two views: Spit puts a host file in place for
 * a DOS call to find, or a DosFile stream is written and closed and Slurp compares the bytes on
 * the host. C: stands for kestrune/drive_c under home.dir(), and a name with neither drive nor
 * leading backslash lands in home.cwd(). A stream is closed before its new content is compared,
 * because closing is what completes the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/dos_find.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/dos_stdio.h"
#include "platform/kernel/drive_type.h"
#include "platform/kernel/temp_file.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/windows_dir.h"
#include "platform/machine/dos.h"

namespace kernel {
namespace {

// GoogleTest builds a new fixture, and with it a new TestHome, for each test. The tests that count
// or list files in home.cwd() depend on finding only their own there.
struct DosFiles : ::testing::Test {
  TestHome home;
};

TEST_F(DosFiles, PathsMapDrivesBackslashesAndCase) {
  std::string c = home.dir() + "/kestrune/drive_c";
  // The mixed case on the host makes the MIXED.INI case below prove two things: the lookup ignores
  // case, and the result carries the spelling found on the disk.
  Spit(home.windows() + "/Mixed.Ini", "x");
  struct Case {
    const char* dos;
    std::string host;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\SYSTEM.INI", home.windows() + "/SYSTEM.INI"},
      {"c:/windows/system/gdi.exe", home.windows() + "/SYSTEM/GDI.EXE"},  // found without case
      {"C:\\WINDOWS\\MIXED.INI", home.windows() + "/Mixed.Ini"},
      {"C:\\WINDOWS\\NEW.TXT", home.windows() + "/NEW.TXT"},  // not there: kept as written
      {"C:\\..\\..\\WINDOWS", home.windows()},                // never above the drive's root
      {"C:\\", c},
      {"\\WINDOWS", home.windows()},                   // the current drive, C:
      {"kestrune.krs", home.cwd() + "/kestrune.krs"},  // relative: the host's current directory
      {".\\SUB\\..\\a.krt", home.cwd() + "/a.krt"},
  };
  for (const Case& k : cases) EXPECT_EQ(DosPathToHost(k.dos).value_or("<none>"), k.host) << k.dos;
  EXPECT_FALSE(DosPathToHost("Q:\\X"));
  EXPECT_FALSE(DosPathToHost(""));
  // On the way back a folder has no trailing backslash, but the drive's root keeps it.
  EXPECT_EQ(HostPathToDos(home.windows() + "/TEMP").value_or(""), "C:\\WINDOWS\\TEMP");
  EXPECT_EQ(HostPathToDos(c).value_or(""), "C:\\");
}

TEST_F(DosFiles, WindowsDirectoryAndDriveTypes) {
  char buf[32];
  // "C:\WINDOWS" has 10 characters. Success returns that length without the terminator; a buffer
  // of 10 has no room for the terminator, so the call returns 11, the size with it.
  EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 10);
  EXPECT_STREQ(buf, "C:\\WINDOWS");
  EXPECT_EQ(GetWindowsDirectory(buf, 10), 11u);  // too small: the size needed
  // Drives count from 0 for A:, so 2 is C:, and -1 and 26 fall outside the alphabet.
  EXPECT_EQ(GetDriveType(2), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType(0), 0);  // no floppies
  EXPECT_EQ(GetDriveType(-1), 0);
  EXPECT_EQ(GetDriveType(26), 0);
}

// The drive-table refresh as a program makes it, through the calls it uses.
TEST_F(DosFiles, DriveTableRefreshSeesDriveCWithItsSpace) {
  int entries = 0;
  bool sawC = false;
  for (int d = 0; d < 26 && entries < 6; ++d) {
    REGS r{};
    r.x.ax = 0x150B;
    r.x.cx = static_cast<uint16_t>(d);
    int86(0x2F, &r, &r);
    // The answer to the interrupt goes first: type 9 needs both the mark in bx and a non-zero ax.
    // Otherwise GetDriveType decides.
    int type = (r.x.bx == 0xADAD && r.x.ax != 0) ? 9 : GetDriveType(static_cast<int16_t>(d));
    if (type != 3 && type != 4 && type != 9) continue;
    ++entries;
    if (d != 2) continue;
    sawC = true;
    EXPECT_EQ(type, 3);
    // Clears what the earlier interrupt left in the registers.
    r = REGS{};
    r.h.ah = 0x36;
    // This DOS call counts drives from 1 for A:, unlike GetDriveType, hence d + 1 = 3 for C:.
    r.h.dl = static_cast<uint8_t>(d + 1);
    intdos(&r, &r);
    ASSERT_NE(r.x.ax, 0xFFFF);
    // Clusters times bytes per sector times sectors per cluster. The product is formed in signed
    // 32 bits before the division, so the reported drive must stay below 2 GiB for the size to
    // come out right.
    int32_t sizeKb = static_cast<int32_t>(r.x.dx) * r.x.cx * r.x.ax / 1024;
    int32_t freeKb = static_cast<int32_t>(r.x.bx) * r.x.cx * r.x.ax / 1024;
    EXPECT_GT(sizeKb, 0);
    EXPECT_LE(freeKb, sizeKb);
  }
  EXPECT_TRUE(sawC);
  char temp[144];
  ASSERT_NE(GetTempFileName(0, "KRS", 0, temp), 0u);
  EXPECT_EQ(std::string(temp, 2), "C:");
  // A number of 0 makes GetTempFileName create the file, so the test removes it.
  EXPECT_EQ(dos_remove(temp), 0);
}

TEST_F(DosFiles, TextModeWritesCrLfAndReadsBack) {
  DosFile* f = dos_fopen("T.TXT", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_fputs("one\ntwo\r\n", f), 0);
  // The count is of characters before translation: "42\n" is 3, though 4 bytes reach the disk.
  EXPECT_EQ(dos_fprintf(f, "%d\n", 42), 3);
  EXPECT_EQ(dos_fclose(f), 0);
  // Each \n gains a \r even when one already stands before it, so "two\r\n" is stored with two.
  // The lines take 5 + 6 + 4 = 15 bytes, the count the binary read finds below.
  EXPECT_EQ(Slurp(home.cwd() + "/T.TXT"), "one\r\ntwo\r\r\n42\r\n");
  f = dos_fopen("t.txt", "r");
  ASSERT_NE(f, nullptr);
  char line[16];
  EXPECT_STREQ(dos_fgets(line, sizeof line, f), "one\n");
  EXPECT_STREQ(dos_fgets(line, sizeof line, f), "two\r\n");  // a lone CR stays
  EXPECT_STREQ(dos_fgets(line, sizeof line, f), "42\n");
  EXPECT_EQ(dos_fgets(line, sizeof line, f), nullptr);
  EXPECT_TRUE(dos_feof(f));
  dos_fclose(f);
  f = dos_fopen("T.TXT", "rb");
  char raw[32];
  EXPECT_EQ(dos_fread(raw, 1, sizeof raw, f), 15u);  // binary: the bytes as stored
  dos_fclose(f);
}

TEST_F(DosFiles, CtrlZEndsATextReadUntilASeek) {
  // The disk test's pattern: bytes 1, 1, 2, 3, ..., 255 as a string, written four times.
  char pattern[1025];
  // The zero at index 256 ends the string, so each dos_fputs writes 256 characters. Without the 1
  // put at index 0 the string would be empty.
  for (int i = 0; i < 1024; ++i) pattern[i] = static_cast<char>(i % 256);
  pattern[0] = 1;
  pattern[1024] = 0;
  DosFile* f = dos_fopen("C:\\WINDOWS\\TEMP\\P.TMP", "w+");
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 4; ++i) dos_fputs(pattern, f);
  dos_fclose(f);
  struct stat st {};
  ASSERT_EQ(stat((home.windows() + "/TEMP/P.TMP").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4 * 257);  // 0Ah became 0Dh 0Ah
  f = dos_fopen("C:\\WINDOWS\\TEMP\\P.TMP", "r");
  ASSERT_NE(f, nullptr);
  char buf[1024];
  std::memset(buf, 0, sizeof buf);
  // The character at index 26 is 1Ah, Ctrl-Z, which ends a text read. Only indices 0 to 25 arrive,
  // less than one item of 1024 bytes, so the item count is 0.
  EXPECT_EQ(dos_fread(buf, 1024, 1, f), 0u);  // 26 bytes, then the end of the file
  EXPECT_EQ(buf[25], 25);
  EXPECT_EQ(buf[10], '\n');  // read back as one byte
  EXPECT_EQ(buf[11], 11);
  EXPECT_TRUE(dos_feof(f));
  EXPECT_EQ(dos_fread(buf, 1, 10, f), 0u);  // stays at the end
  // The seek clears the end state, and the next read gives the same 26 bytes again.
  EXPECT_EQ(dos_fseek(f, 0, SEEK_SET), 0);
  EXPECT_FALSE(dos_feof(f));
  EXPECT_EQ(dos_fread(buf, 1, 1024, f), 26u);
  dos_fclose(f);
  EXPECT_EQ(dos_remove("C:\\WINDOWS\\TEMP\\P.TMP"), 0);
  EXPECT_EQ(dos_fopen("C:\\WINDOWS\\TEMP\\P.TMP", "r"), nullptr);
}

TEST_F(DosFiles, AppendModesAndBinaryStreams) {
  // The file ends in a Ctrl-Z, which appending in text mode has to take away before it writes.
  Spit(home.cwd() + "/LOG.TXT", "old\r\n\x1A");
  DosFile* f = dos_fopen("LOG.TXT", "a");
  ASSERT_NE(f, nullptr);
  dos_fputs("new\n", f);
  dos_fclose(f);
  EXPECT_EQ(Slurp(home.cwd() + "/LOG.TXT"), "old\r\nnew\r\n");  // the old end mark would hide it
  // The bytes that text mode would translate or stop at, and a zero. Binary appends must store
  // them unchanged, twice, for 8 bytes in all.
  unsigned char rec[4] = {0x0A, 0x1A, 0x0D, 0x00};
  f = dos_fopen("S.KRS", "ab");
  ASSERT_EQ(dos_fwrite(rec, sizeof rec, 1, f), 1u);
  dos_fclose(f);
  f = dos_fopen("S.KRS", "ab");
  dos_fwrite(rec, sizeof rec, 1, f);
  dos_fclose(f);
  EXPECT_EQ(Slurp(home.cwd() + "/S.KRS"), std::string("\x0A\x1A\x0D\0\x0A\x1A\x0D\0", 8));
  f = dos_fopen("S.KRS", "rb");
  EXPECT_EQ(dos_fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(dos_ftell(f), 8);
  unsigned char back[8];
  dos_fseek(f, 0, SEEK_SET);
  // Only whole items count: 8 bytes hold two of three bytes, with two bytes left over.
  EXPECT_EQ(dos_fread(back, 3, 3, f), 2u);  // two whole items of three bytes
  dos_fclose(f);
  // Opening with "wb" empties the file even when nothing is written.
  f = dos_fopen("S.KRS", "wb");
  dos_fclose(f);
  EXPECT_EQ(Slurp(home.cwd() + "/S.KRS"), "");
  EXPECT_EQ(dos_fopen("C:\\WINDOWS", "r"), nullptr);  // a directory is no file
  EXPECT_EQ(dos_fopen("X.TXT", "q"), nullptr);
  EXPECT_EQ(dos_fopen("Q:\\X.TXT", "w"), nullptr);
}

TEST_F(DosFiles, ReplacingStreamsChangeTheFileOnlyAtClose) {
  Spit(home.cwd() + "/STAT.KRS", "old records");
  // The lower-case name must find STAT.KRS and replace it, not add a second file beside it.
  DosFile* f = dos_fopen_replace("stat.krs", "wb");
  ASSERT_NE(f, nullptr);
  dos_fwrite("new", 1, 3, f);
  EXPECT_EQ(Slurp(home.cwd() + "/STAT.KRS"), "old records");  // readers still see the whole old file
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(Slurp(home.cwd() + "/STAT.KRS"), "new");
  f = dos_fopen_replace("STAT.KRS", "w");  // text mode too
  dos_fputs("a\n", f);
  dos_fclose(f);
  EXPECT_EQ(Slurp(home.cwd() + "/STAT.KRS"), "a\r\n");
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(home.cwd())) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1u);  // no temporary left behind
  // A replacing stream starts from empty content, so a read mode is refused, as is a folder for
  // its target.
  EXPECT_EQ(dos_fopen_replace("X.KRS", "r"), nullptr);
  EXPECT_EQ(dos_fopen_replace("C:\\WINDOWS", "wb"), nullptr);
  // A stat file kept as a link: the file it names gets the content, and keeps its mode.
  Spit(home.dir() + "/real.krs", "old");
  // 0604 is an unusual mode, so finding it afterwards shows that it was carried over from the old
  // file.
  ASSERT_EQ(chmod((home.dir() + "/real.krs").c_str(), 0604), 0);
  ASSERT_EQ(symlink("../real.krs", (home.cwd() + "/LINK.KRS").c_str()), 0);
  f = dos_fopen_replace("LINK.KRS", "wb");
  ASSERT_NE(f, nullptr);
  dos_fputs("new", f);
  EXPECT_EQ(dos_fclose(f), 0);
  struct stat st {};
  // lstat looks at the link itself; stat below follows it to the file.
  ASSERT_EQ(lstat((home.cwd() + "/LINK.KRS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Slurp(home.dir() + "/real.krs"), "new");
  ASSERT_EQ(stat((home.dir() + "/real.krs").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(DosFiles, PipesAndDevicesAreNoFilesAndNeverWaitedOn) {
  // A plain open of a pipe for reading waits until a writer comes, so a call that did not guard
  // against this would hang the test here.
  ASSERT_EQ(mkfifo((home.cwd() + "/PIPE.TXT").c_str(), 0600), 0);
  for (const char* mode : {"r", "rb", "r+", "w", "a", "ab"}) EXPECT_EQ(dos_fopen("PIPE.TXT", mode), nullptr) << mode;
  EXPECT_EQ(dos_fopen_replace("PIPE.TXT", "wb"), nullptr);
  struct stat st {};
  ASSERT_EQ(lstat((home.cwd() + "/PIPE.TXT").c_str(), &st), 0);
  // The refused modes include writing and replacing ones, so the pipe must still be a pipe.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(DosFiles, UpdateModeMixesReadAndWrite) {
  DosFile* f = dos_fopen("U.TXT", "w+");
  dos_fputs("ab\n", f);
  dos_fseek(f, 0, SEEK_SET);
  // Filled with zeros because dos_fread adds no terminator, which EXPECT_STREQ needs.
  char buf[8] = {};
  EXPECT_EQ(dos_fread(buf, 1, 8, f), 3u);
  EXPECT_STREQ(buf, "ab\n");
  // No seek stands between the read and this write. The read asked for 8 and got 3, so it had
  // reached the end, and the new line goes after the old one.
  dos_fputs("c\n", f);  // straight after a read
  dos_fclose(f);
  EXPECT_EQ(Slurp(home.cwd() + "/U.TXT"), "ab\r\nc\r\n");
}

TEST_F(DosFiles, TempFileNamesAreCreatedUniqueInTheLayersTemp) {
  char a[144], b[144];
  UINT na = GetTempFileName(0, "KRS", 0, a);
  UINT nb = GetTempFileName(0, "KRS", 0, b);
  ASSERT_NE(na, 0u);
  ASSERT_NE(nb, 0u);
  EXPECT_NE(std::string(a), std::string(b));
  // The folder with its backslash takes 16 characters. The name adds 12: "~KRS", four hex digits
  // and ".TMP", 28 together.
  EXPECT_EQ(std::string(a).substr(0, 20), "C:\\WINDOWS\\TEMP\\~KRS");
  EXPECT_EQ(std::strlen(a), 28u);
  EXPECT_TRUE(IsDosName(std::string(a).substr(16)));
  EXPECT_EQ(Slurp(*DosPathToHost(a)), "");  // created, empty
  char c[144];
  // A number other than 0 is used as given, in four hex digits, and no file is made. The prefix is
  // put in upper case.
  EXPECT_EQ(GetTempFileName(0, "kr", 0x1A2B, c), 0x1A2Bu);
  EXPECT_STREQ(c, "C:\\WINDOWS\\TEMP\\~KR1A2B.TMP");
  EXPECT_FALSE(DosPathToHost(c) && access(DosPathToHost(c)->c_str(), F_OK) == 0);  // only named
  // TF_FORCEDRIVE puts the name in the root of the given drive instead of the TEMP folder; a drive
  // that is not mapped gives 0.
  EXPECT_EQ(GetTempFileName('C' | TF_FORCEDRIVE, "X", 5, c), 5u);
  EXPECT_STREQ(c, "C:\\~X0005.TMP");
  EXPECT_EQ(GetTempFileName('Q' | TF_FORCEDRIVE, "X", 0, c), 0u);
}

TEST_F(DosFiles, PatternListingYieldsEightThreeNamesOnly) {
  for (const char* n :
       {"kestrune.krs", "OLD.KRS", "a long name.krs", "toolongname.krs", "x.krsx", "b.KrS", "notes.krt", ".hidden.krs"})
    Spit(home.cwd() + "/" + n, "");
  mkdir((home.cwd() + "/DIR.KRS").c_str(), 0777);
  auto list = ListDosDirectory("*.krs");
  std::vector<std::string> names;
  for (auto& e : list) names.push_back(e.name);
  // Names come back in upper case and sorted. Long names, a four-letter extension and a leading
  // dot do not fit 8.3 and are left out, and DIR.KRS appears only when folders are asked for.
  EXPECT_EQ(names, (std::vector<std::string>{"B.KRS", "KESTRUNE.KRS", "OLD.KRS"}));
  auto withDirs = ListDosDirectory(".\\*.KRS", true);
  EXPECT_EQ(withDirs.size(), 4u);
  EXPECT_EQ(ListDosDirectory("C:\\WINDOWS\\SYSTEM\\*.EXE").size(), 5u);
  EXPECT_EQ(ListDosDirectory("C:\\WINDOWS\\W?N*.EXE").size(), 2u);  // WINHELP, WINFILE
  EXPECT_TRUE(ListDosDirectory("Q:\\*.*").empty());

  struct Match {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // A name without a dot has an empty extension: "A" fits "*.*", but "A.B" does not fit "*". A '?'
  // at the end of a part may match nothing, so "AB" fits "AB?", while in "A?C" the 'C' must still
  // be there.
  const Match cases[] = {{"A.KRS", "*.KRS", true},    {"A", "*.*", true},          {"A", "*", true},
                         {"A.B", "*", false},         {"ABC.TXT", "A?C.*", true},  {"AB.TXT", "A?C.*", false},
                         {"AB.TXT", "AB?.TXT", true}, {"kes.krs", "KES*.K*", true}};
  for (const Match& m : cases) EXPECT_EQ(MatchesDosPattern(m.name, m.pattern), m.matches) << m.name << " " << m.pattern;
}

}  // namespace
}  // namespace kernel
