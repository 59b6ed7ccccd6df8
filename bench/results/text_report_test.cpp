#include "bench/results/text_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/test_home.h"
#include "platform/kernel/version.h"

namespace {

StatRecord Facts() {
  StatRecord r{};
  r.winFlags = WF_CPU486 | WF_ENHANCED | WF_80x87;
  r.hasFpu = 1;
  r.clockMultiplied = 1;
  r.cpuMhz = 66;
  SetFieldText(r.biosMaker, "Kestrel");
  SetFieldText(r.biosName, "Phoenix 1.10");
  SetFieldText(r.videoBiosMaker, "Acme");
  SetFieldText(r.videoModel, "VGA 1000");
  SetFieldText(r.videoVersion, "2.1");
  r.screenWidth = 640;
  r.screenHeight = 480;
  r.screenColors = 16;
  SetFieldText(r.displayDriver, "VGA.DRV");
  SetFieldText(r.displayName, "VGA");
  r.baseMemoryKb = 640;
  r.extendedMemoryKb = 7168;
  r.memorySizeIndex = 178;
  r.windowsVersion = 0x0A03;
  r.dosMajor = 6;
  r.dosMinor = 22;
  r.swapFileKb = 4096;
  return r;
}

SaveSnapshot Snapshot() {
  SaveSnapshot s{};
  s.cpuIndex = 296;
  s.icompIndex = 197;
  s.nativeCpuIndex = 296;
  s.videoIndex = 150;
  s.diskIndex = 262;
  s.memoryIndex = 316;
  s.overallIndex = 198;
  s.int16Index = 400;
  s.floatIndex = 300;
  s.int32Index = 500;
  s.int16Ticks = 12;
  s.floatTicks = 3;
  s.int32Ticks = 9;
  s.nativeTicks = 11;
  s.wordProcessingIndex = 120.9;
  s.cadIndex = 98.2;
  s.spreadsheetIndex = 101.5;
  s.paintDrawIndex = 87.99;
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(TextReport, AWholeReportLineByLine) {
  const std::string report = FormatTextReport(Snapshot(), Facts(), "Office 486", "14:05:09", "3/5/95", FALSE);
  const char* expected =
      "Kestrune 3.20 Performance Test Results\n"
      "System Name: Office 486\n"
      "Test Conducted at 14:05:09 on 3/5/95\n"
      "Processor:  486DX2/66+FPU \n"
      "System Inf: Kestrel, Phoenix 1.10\n"
      "Video Inf:  Acme, VGA 1000, 2.1,\n"
      "            Size: 640x480 Colors: 16\n"
      "            Driver: VGA.DRV\n"
      "            Name:   VGA\n"
      "iCOMP: Int 16 (67%) 189 12, Float (8%) 142 3,\n"
      "       Int 32 (25%) 237 9\n"
      "Kestrune: 11\n"
      "Video Components: Word Processing 120, SpreadSheets 101,\n"
      "                  CAD 98, Paint/Draw 87\n"
      "Memory: Base 640KB, Extended 7168KB,\n"
      "        Size Index 178\n"
      "Environment: Windows 3.10  Enhanced Mode      CPU Video Disk Memory Overall\n"
      "             DOS 6.22      Swapfile Active    296  150  262   316     198  \n"
      "-----------------------------------------------------------------------------\n";
  EXPECT_EQ(report, expected);
}

TEST(TextReport, OptionalLinesAndTheirVariants) {
  StatRecord r = Facts();
  SetFieldText(r.comments, "Two lines\nof comment");
  r.price = 40000;
  r.windowsVersion = 0x0003;
  r.winFlags = WF_CPU386 | WF_STANDARD;
  r.hasFpu = 0;
  SaveSnapshot s = Snapshot();
  s.icompCpuIndex = 1;
  s.memoryIndex = 12345;
  const std::vector<std::string> lines = Lines(FormatTextReport(s, r, "Lab", "01:02:03", "12/31/99", TRUE));
  ASSERT_GE(lines.size(), 20u);
  EXPECT_EQ(lines[2], "Comments:");
  EXPECT_EQ(lines[3], "Two lines");
  EXPECT_EQ(lines[4], "of comment");
  EXPECT_EQ(lines[5], "Price: 40000");  // in full, not as 16 bits
  EXPECT_EQ(lines[7], "Processor:  386/66 (CPU index is iCOMP)");
  EXPECT_EQ(lines[13], "(Tests measured with GetTickCount)");
  EXPECT_EQ(lines[21], "Environment: Windows 3.0   Standard Mode      CPU Video Disk Memory Overall");
  // Standard mode: no active swap file whatever its size; the iCOMP index in the CPU column;
  // a five-digit memory index is followed by three spaces.
  EXPECT_EQ(lines[22], "             DOS 6.22      Swapfile Inactive  197  150  262   12345   198  ");
}

TEST(TextReport, ProcessorNames) {
  struct Case {
    DWORD flags;
    int16_t fpu, multiplied;
    const char* name;
  } cases[] = {{WF_CPU286, 1, 1, "286"},     {WF_CPU386, 0, 0, "386"},  {WF_CPU486, 1, 1, "486DX2"},
               {WF_CPU486, 1, 0, "486DX"},   {WF_CPU486, 0, 1, "486SX"}, {0, 1, 1, "586DX"}};
  for (const Case& c : cases) {
    StatRecord r{};
    r.winFlags = c.flags;
    r.hasFpu = c.fpu;
    r.clockMultiplied = c.multiplied;
    EXPECT_STREQ(ReportProcessorName(r), c.name);
  }
}

TEST(TextReport, GroupedNumbers) {
  struct Case {
    uint32_t value;
    int16_t width;
    BOOL right;
    const char* suffix;
    const char* text;
  } cases[] = {
      {1234567, 10, TRUE, "", " 1,234,567"}, {999, 6, TRUE, "", "   999"},     {1000, 0, FALSE, "", "1,000"},
      {12, 6, FALSE, " ops", "12 ops"},       {4294967295u, 10, TRUE, "", "4294,967,295"},
      {5, 40, TRUE, "", "                        5"},  // at most 24 spaces
  };
  for (const Case& c : cases) EXPECT_EQ(GroupedNumber(c.value, c.width, c.right, c.suffix), c.text) << c.value;
}

TEST(TextReport, TheDetailedGdiSection) {
  StatRecord r = Facts();
  for (int16_t k = 0; k < kGdiRateSlots; ++k) r.gdiRates[k] = 100.0 * (k + 1);
  r.gdiRates[0] = 1234567.9;
  r.gdiOverallIndex = 250.7;
  r.gdiWordProcessingIndex = 1200;
  r.gdiCadIndex = 3;
  r.gdiSpreadsheetIndex = 44;
  r.gdiPaintDrawIndex = 55;
  const std::string report = FormatTextReport(Snapshot(), r, "G", "00:00:00", "1/1/95", FALSE);
  const std::string tail = report.substr(report.find("\n\n\nKestrune 3.2 Detailed"));
  std::vector<std::string> lines = Lines(tail);
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines[3], "Kestrune 3.2 Detailed GDI (Video) Test Results");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "GDI Operation           Ops/Sec  Index");
  EXPECT_EQ(lines[8], "BitBlt                1,234,5672,006,172");  // 1234567.9 x 130 / 80
  EXPECT_EQ(lines[9], "Ellipse                     800 1,405");  // 800 x 130 / 74
  EXPECT_EQ(lines[25], "SetBkMode                 1,200     1");
  EXPECT_EQ(lines[26], "");
  EXPECT_EQ(lines[27], "Overall Index  :   250");
  EXPECT_EQ(lines[28], "Word Processing: 1,200");
  EXPECT_EQ(lines[31], "Paint/Draw     :    55");
  EXPECT_EQ(lines[32], "");
  EXPECT_EQ(lines[33], std::string(77, '-'));
}

TEST(TextReport, AppendedInTextModeAfterWhatTheFileHolds) {
  kernel::TestHome home;
  { std::ofstream("kestrune.krt", std::ios::binary) << "old\r\n"; }
  ASSERT_TRUE(AppendTextReport("kestrune.krt", "one\ntwo\n"));
  std::ifstream in("kestrune.krt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\r\none\r\ntwo\r\n");
  EXPECT_FALSE(AppendTextReport("no-such-folder/kestrune.krt", "x\n"));
}

}  // namespace
