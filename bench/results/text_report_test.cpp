/*
 * Tests the report at three levels: number grouping on its own, the full text built from fixed
 * sample data, and appending to real files. Observation, Snapshot and kTexts supply one complete
 * save that yields all the sections; the first report test compares its text character for
 * character, and the second alters copies to reach the optional lines and other processors. The
 * file tests run in a temporary home and compare raw bytes, including after a write that runs out
 * of space.
 */
#include "bench/results/text_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/full_disk.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/version.h"

namespace fs = std::filesystem;

namespace {

// The cases cover both sides of each comma (999 and 1000, 999999 and 1234567), texts wider than
// their column, which get no padding, a suffix counted in the width, and the cap: width 40 would
// need 39 spaces but gets 24.
TEST(WriteGroupedNumber, GroupsTwiceAtMostAndPadsUpTo24Spaces) {
  const struct {
    uint32_t value;
    int16_t width;
    BOOL right;
    const char* suffix;
    const char* text;
  } kCases[] = {
      {0, 0, FALSE, "", "0"},
      {999, 6, TRUE, "", "   999"},
      {1000, 6, TRUE, "", " 1,000"},
      {999999, 6, TRUE, "", "999,999"},
      {1234567, 10, TRUE, "", " 1,234,567"},
      {1234567890, 10, TRUE, "", "1234,567,890"},
      {4294967295u, 0, FALSE, "", "4294,967,295"},
      {130, 6, FALSE, "K", "130K  "},
      {5, 40, TRUE, "", "                        5"},
  };
  for (const auto& c : kCases) {
    // The bar stands for earlier text, showing that the function appends and does not overwrite.
    std::string out = "|";
    WriteGroupedNumber(out, c.value, c.width, c.right, c.suffix);
    EXPECT_EQ(out, std::string("|") + c.text) << c.value;
  }
}

// A 486DX2 at 66 MHz under Windows 3.1 in enhanced mode, with every section of the report.
StatRecord Observation() {
  StatRecord r{};
  r.formatVersion = kStatFormatVersion;
  // The line break is CR LF, as an edit field gives it, so the expected report shows it turned
  // into a plain line feed.
  SetFieldText(r.comments, "Tower case\r\nSecond line");
  // Beyond the 16-bit range, so a price narrowed on its way to the report would show.
  r.price = 40000;
  r.winFlags = WF_PMODE | WF_ENHANCED | WF_CPU486 | WF_80x87;
  r.hasFpu = 1;
  r.cpuMhz = 66;
  r.clockMultiplied = 1;
  SetFieldText(r.biosMaker, "Maker Corp");
  SetFieldText(r.biosName, "Phoenix 1.02");
  SetFieldText(r.videoBiosMaker, "Adapter Co");
  SetFieldText(r.videoModel, "Model 9");
  SetFieldText(r.videoVersion, "2.10-A");
  r.screenWidth = 1024;
  r.screenHeight = 768;
  r.screenColors = 256;
  SetFieldText(r.displayDriver, "SVGA.DRV");
  SetFieldText(r.displayName, "Super VGA 1024x768 256 colours");
  r.baseMemoryKb = 640;
  r.extendedMemoryKb = 15360;
  r.memorySizeIndex = 266;
  r.windowsVersion = 0x0A03;
  r.dosMajor = 6;
  r.dosMinor = 22;
  r.swapFileKb = 8192;
  // In slot order, not in the printed order: slot 1, 46000, appears on the SelectObject line. The
  // fractions check truncation, since 2200.7 must print as 2,200 and 1234567.9 as 1,234,567.
  const double rates[18] = {82, 46000, 140000.5, 2200.7, 900,  1500, 13000, 77, 700,
                            80, 85000, 130000,   36000,  1600, 330,  95,    96, 1234567.9};
  for (int i = 0; i < 18; ++i) r.gdiRates[i] = rates[i];
  r.gdiOverallIndex = 131.9;
  r.gdiWordProcessingIndex = 140.2;
  r.gdiCadIndex = 120;
  r.gdiSpreadsheetIndex = 1234.5;
  r.gdiPaintDrawIndex = 99.99;
  return r;
}

// icompCpuIndex stays 0, so the CPU column must show cpuIndex, 296; icompIndex differs at 197 to
// tell the two apart. The component figures 400, 300 and 500 become 189, 142 and 237 on the iCOMP
// scale.
SaveSnapshot Snapshot() {
  SaveSnapshot s{};
  s.cpuIndex = 296;
  s.icompIndex = 197;
  s.nativeCpuIndex = 296;
  s.videoIndex = 1234;
  s.diskIndex = 262;
  s.memoryIndex = 316;
  s.overallIndex = 12345;
  s.int16Index = 400;
  s.floatIndex = 300;
  s.int32Index = 500;
  s.int16Ticks = 21;
  s.floatTicks = 7;
  s.int32Ticks = 13;
  s.nativeTicks = 18;
  s.wordProcessingIndex = 130.9;
  s.cadIndex = 129.99;
  s.spreadsheetIndex = 131;
  s.paintDrawIndex = 2.5;
  return s;
}

// With useWindowsClock FALSE, the line about GetTickCount must be missing from the first report.
const ReportTexts kTexts = {"Office PC", "14:03:22", "3/5/95", FALSE};

TEST(TextReport, EveryLineInItsOrderWithTheDetailedGdiSection) {
  const std::string expected =
      "Kestrune 3.20 Performance Test Results\n"
      "System Name: Office PC\n"
      "Comments:\n"
      "Tower case\nSecond line\n"
      "Price: 40000\n"
      "Test Conducted at 14:03:22 on 3/5/95\n"
      "Processor:  486DX2/66+FPU \n"
      "System Inf: Maker Corp, Phoenix 1.02\n"
      "Video Inf:  Adapter Co, Model 9, 2.10-A,\n"
      "            Size: 1024x768 Colors: 256\n"
      "            Driver: SVGA.DRV\n"
      "            Name:   Super VGA 1024x768 256 colours\n"
      "iCOMP: Int 16 (67%) 189 21, Float (8%) 142 7,\n"
      "       Int 32 (25%) 237 13\n"
      "Kestrune: 18\n"
      "Video Components: Word Processing 130, SpreadSheets 131,\n"
      "                  CAD 129, Paint/Draw 2\n"
      "Memory: Base 640KB, Extended 15360KB,\n"
      "        Size Index 266\n"
      "Environment: Windows 3.10  Enhanced Mode      CPU Video Disk Memory Overall\n"
      "             DOS 6.22      Swapfile Active    296  1234 262   316     12345\n"
      "\n\nKestrune 3.2 Detailed GDI (Video) Test Results\n\n\n"
      "GDI Operation           Ops/Sec  Index\n"
      "\n"
      "BitBlt                       82   133\n"
      "Ellipse                      77   135\n"
      "Polygon                      80   133\n"
      "LineTo                    2,200   135\n"
      "ExtTextOut                1,500   138\n"
      "Rectangle                   700   142\n"
      "InvalidateRect              900   137\n"
      "MoveTo                  140,000   136\n"
      "TextOut                   1,600   132\n"
      "SelectObject             46,000   133\n"
      "Chord                        95   134\n"
      "Pie                          96   135\n"
      "Arc                         330   131\n"
      "GetCharWidth          1,234,567 5,279\n"
      "SetTextJustification     85,000   138\n"
      "SetTextColor             36,000   132\n"
      "SetPixel                 13,000   139\n"
      "SetBkMode               130,000   132\n"
      "\n"
      "Overall Index  :   131\n"
      "Word Processing:   140\n"
      "CAD            :   120\n"
      "SpreadSheet    : 1,234\n"
      "Paint/Draw     :    99\n"
      "\n"
      "-----------------------------------------------------------------------------\n";
  // One comparison of the whole text also catches a change in spacing, blank lines or line order
  // that a search for single lines would miss.
  EXPECT_EQ(FormatTextReport(Observation(), Snapshot(), kTexts), expected);
}

TEST(TextReport, OptionalLinesAndColumnsFollowTheObservation) {
  StatRecord r = Observation();
  // A NUL in the first byte is enough to make the comments empty; the old text behind it must not
  // appear.
  r.comments[0] = 0;
  r.price = 0;
  r.gdiOverallIndex = 0;
  // swapFileKb keeps its 8192 from Observation, so the swap file can read as inactive only because
  // of the mode flag.
  r.winFlags = WF_PMODE | WF_STANDARD | WF_CPU386;
  r.hasFpu = 0;
  r.windowsVersion = 0x0003;
  SaveSnapshot s = Snapshot();
  s.icompCpuIndex = 1;
  // Seven digits in a column of eight leave one space. The sign counts as well: -5 in a column of
  // five is followed by three.
  s.memoryIndex = 1234567;
  s.videoIndex = -5;
  const ReportTexts texts = {"Box", "09:00:00", "12/25/126", TRUE};
  const std::string report = FormatTextReport(r, s, texts);
  EXPECT_EQ(report.substr(0, report.find("Video Inf:")),
            "Kestrune 3.20 Performance Test Results\n"
            "System Name: Box\n"
            "Test Conducted at 09:00:00 on 12/25/126\n"
            "Processor:  386/66 (CPU index is iCOMP)\n"
            "System Inf: Maker Corp, Phoenix 1.02\n");
  EXPECT_NE(report.find("            Name:   Super VGA 1024x768 256 colours\n(Tests measured with GetTickCount)\n"
                        "iCOMP: "),
            std::string::npos);
  // Standard mode has no active swap file, whatever its size; the iCOMP figure heads the
  // columns; the GDI section is left out and the dashes follow.
  const std::string tail =
      "Environment: Windows 3.0   Standard Mode      CPU Video Disk Memory Overall\n"
      "             DOS 6.22      Swapfile Inactive  197  -5   262   1234567 12345\n"
      "-----------------------------------------------------------------------------\n";
  // Without this stop, a report shorter than the tail would make the unsigned subtraction below
  // wrap, and substr would throw.
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);

  // A 486 without a coprocessor, and a later processor.
  r.winFlags = WF_PMODE | WF_ENHANCED | WF_CPU486;
  // hasFpu is still 0 from above, which makes this an SX without the +FPU mark. The open bracket
  // belongs to the iCOMP remark, since icompCpuIndex is still set.
  EXPECT_NE(FormatTextReport(r, s, texts).find("Processor:  486SX/66 ("), std::string::npos);
  r.hasFpu = 1;
  r.clockMultiplied = 0;
  EXPECT_NE(FormatTextReport(r, s, texts).find("Processor:  486DX/66+FPU ("), std::string::npos);
  // With no processor flag left, the name falls through to the last one.
  r.winFlags = WF_PMODE | WF_ENHANCED;
  EXPECT_NE(FormatTextReport(r, s, texts).find("Processor:  586DX/66+FPU ("), std::string::npos);
}

class TextReportFileTest : public ::testing::Test {
 protected:
  // Opened in binary so that the CR before each line feed stays visible to the comparisons.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A fresh fixture is built for each test, so files left by one are not met by the next.
  kernel::TestHome home_;
};

TEST_F(TextReportFileTest, AppendsAfterWhatTheFileHoldsWithDosLineEnds) {
  EXPECT_TRUE(AppendTextReport("kestrune.krt", "one\ntwo\n"));
  EXPECT_EQ(Read("kestrune.krt"), "one\r\ntwo\r\n");
  // The name in capitals must reach the file made in small letters; the count of one directory
  // entry below confirms that no second file appeared.
  EXPECT_TRUE(AppendTextReport("KESTRUNE.KRT", "three\n"));
  EXPECT_EQ(Read("kestrune.krt"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(home_.cwd()), fs::directory_iterator()), 1);

  const std::string report = FormatTextReport(Observation(), Snapshot(), kTexts);
  EXPECT_TRUE(AppendTextReport("other.krt", report));
  std::string dos;
  // Works out the expected file by putting a CR before each line feed, so the comparison also
  // covers a full report with blank lines.
  for (char c : report) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Read("other.krt"), dos);
}

TEST_F(TextReportFileTest, AReportThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
  std::ofstream("kestrune.krt", std::ios::binary) << "old report\r\n";
  const std::string report = FormatTextReport(Observation(), Snapshot(), kTexts);
  {
    // The disk is full 300 bytes on.
    kernel::testing::FullDisk full(12 + 300);
    EXPECT_FALSE(AppendTextReport("kestrune.krt", report));
  }
  // Equality shows both that the old text survived and that no part of the new report was left
  // behind it.
  EXPECT_EQ(Read("kestrune.krt"), "old report\r\n");

  // A folder of that name, a folder that cannot be written, a name no drive holds.
  fs::create_directory("folder.krt");
  // The path exists but cannot be opened as a file, so the attempt must fail and leave the folder
  // in place.
  EXPECT_FALSE(AppendTextReport("folder.krt", report));
  EXPECT_TRUE(fs::is_directory("folder.krt"));
  // Root may write whatever the permission bits say, so the check would fail there for no fault of
  // the code.
  if (geteuid() != 0) {
    fs::create_directory("locked");
    chmod("locked", 0555);
    EXPECT_FALSE(AppendTextReport("locked\\new.krt", report));
    // The DOS path with a backslash and this host path name the same place; the failed call must
    // not have left an empty file.
    EXPECT_FALSE(fs::exists("locked/new.krt"));
    chmod("locked", 0755);
  }
  EXPECT_FALSE(AppendTextReport("Q:\\kestrune.krt", report));
  // A null path is turned away before any file is opened.
  EXPECT_FALSE(AppendTextReport(nullptr, report));
}

}  // namespace
