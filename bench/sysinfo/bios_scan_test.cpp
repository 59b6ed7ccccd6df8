/*
 * Checks the firmware name scans at two levels. The table-driven tests build a 64 KB image with
 * Segment and pass it straight to ScanRomBiosSegment or ScanVideoBiosSegment, so that each case
 * controls every byte and the extent. The session tests go through ScanRomBios and ScanVideoBios
 * instead, which read a fixture machine's firmware and work on the global currentObservation and
 * benchSettings. Those globals outlive a test, so the fixture clears the observation before each
 * test and the setting after it.
 */
#include "bench/sysinfo/bios_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/results/observation_block.h"
#include "bench/settings/settings.h"
#include "bench/sysinfo/test_firmware.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/machine/firmware.h"

namespace {

struct Text {
  uint16_t at;
  const char* bytes;  // written with its NUL, so the text ends there
};

// A segment of `fill` bytes with the texts written in order; each text's address wraps.
std::unique_ptr<RomSegment> Segment(const std::vector<Text>& texts, uint8_t fill = 0xFF) {
  auto rom = std::make_unique<RomSegment>();
  // The default FFh lies outside the range of characters that may start a name, so only the texts
  // can produce a match.
  rom->fill(fill);
  // Later texts overwrite earlier ones, NULs included, so the order matters where a name wraps:
  // "Wa" at FFFEh puts its NUL at 0000h, and "ng" at 0000h must come after it to complete "Wang".
  for (const Text& t : texts)
    for (size_t k = 0; k <= std::strlen(t.bytes); ++k)
      (*rom)[static_cast<uint16_t>(t.at + k)] = static_cast<uint8_t>(t.bytes[k]);
  return rom;
}

struct RomCase {
  const char* what;
  std::vector<Text> texts;
  BOOL totalScan;
  // A BIOS maker fills this field too when no computer maker matches, so "PHOENIX" is expected in
  // both. It does not work the other way: "Gateway" alone leaves the BIOS name empty.
  const char* maker;  // biosMaker
  const char* name;   // biosName
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// RomCase; failures then show the description of the case.
void PrintTo(const RomCase& c, std::ostream* os) { *os << c.what; }

class RomBiosScan : public ::testing::TestWithParam<RomCase> {};

TEST_P(RomBiosScan, FindsTheNames) {
  const RomCase& c = GetParam();
  auto rom = Segment(c.texts);
  StatRecord r{};
  std::memset(r.biosMaker, 'x', sizeof r.biosMaker);  // whatever was there is replaced
  std::memset(r.biosName, 'x', sizeof r.biosName);
  ScanRomBiosSegment(*rom, c.totalScan, r);
  EXPECT_STREQ(r.biosMaker, c.maker) << c.what;
  EXPECT_STREQ(r.biosName, c.name) << c.what;
}

// The sampled cases stand on the edges of the ranges visited: 0000h to 1000h, 8000h to 8FFFh and
// C000h to DFFFh. The first range has one position more than 4096, because the address jumps only
// when the count is 4097; hence "Intel" is found at 1000h and missed at 1001h. Only the first
// character has to be at a visited position: "Seiko" at 8FFFh runs on past the range and still
// counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, RomBiosScan,
    ::testing::Values(
        RomCase{
            "capitals give the listed spelling", {{0x100, "PHOENIX TECHNOLOGIES LTD"}}, FALSE, "Phoenix", "Phoenix"},
        RomCase{"the trailing space is part of the name", {{0x100, "AMI BIOS"}}, FALSE, "AMI ", "AMI "},
        RomCase{"no space, no name", {{0x100, "AMIBIOS (C)1992"}}, FALSE, "", ""},
        RomCase{"a lower-case start is never tried", {{0x100, "award software"}}, FALSE, "", ""},
        RomCase{"capital start, then any case", {{0x100, "Award software"}}, FALSE, "Award ", "Award "},
        RomCase{"the lowest position wins", {{0x200, "ZENITH"}, {0x100, "Toshiba Corp."}}, FALSE, "Toshiba", "Zenith"},
        RomCase{"one position gives both fields", {{0x100, "ZENITH DATA SYSTEMS"}}, FALSE, "Zenith", "Zenith"},
        RomCase{"the computer maker is kept once found",
                {{0x100, "Dell"}, {0x200, "Compaq Intel"}},
                FALSE,
                "Dell",
                "Compaq"},
        RomCase{"a zero byte ends the comparison", {{0x100, "Phoen"}, {0x106, "x"}}, FALSE, "", ""},
        RomCase{"computer maker without BIOS maker", {{0x100, "Gateway 2000"}}, FALSE, "Gateway", ""},
        RomCase{"sampled: the end of the first range", {{0x1000, "Intel"}}, FALSE, "Intel", "Intel"},
        RomCase{"sampled: just past the first range", {{0x1001, "Intel"}}, FALSE, "", ""},
        RomCase{"sampled: F000h:4000h is not read", {{0x4000, "Intel"}}, FALSE, "", ""},
        RomCase{"full: F000h:4000h is read", {{0x4000, "Intel"}}, TRUE, "Intel", "Intel"},
        RomCase{"sampled: second range", {{0x8000, "Dell"}, {0x8FFF, "Seiko"}}, FALSE, "Dell", "Seiko"},
        RomCase{"sampled: past the second range", {{0x9000, "Seiko"}}, FALSE, "", ""},
        RomCase{"sampled: third range", {{0xC000, "Dell"}, {0xDFFF, "Seiko"}}, FALSE, "Dell", "Seiko"},
        RomCase{"sampled: past the third range", {{0xE000, "Seiko"}}, FALSE, "", ""},
        RomCase{"full: the last position wraps to the start", {{0xFFFE, "Wa"}, {0x0000, "ng"}}, TRUE, "Wang", ""},
        RomCase{"full: offset FFFFh is not a position", {{0xFFFF, "Intel"}}, TRUE, "", ""}),
    [](const ::testing::TestParamInfo<RomCase>& info) { return "Case" + std::to_string(info.index); });

struct VideoCase {
  const char* what;
  std::vector<Text> texts;
  BOOL totalScan;
  // The three video texts are independent: one that is not found stays empty and is never filled
  // from another, unlike the ROM scan's maker.
  const char* maker;
  const char* model;
  const char* version;
};

void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.what; }

class VideoBiosScan : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoBiosScan, FindsMakerModelAndVersion) {
  const VideoCase& c = GetParam();
  auto rom = Segment(c.texts);
  StatRecord r{};
  // The field starts full of other characters, so an empty version passes only if the scan really
  // writes the empty text.
  std::memset(r.videoVersion, 'x', sizeof r.videoVersion);
  ScanVideoBiosSegment(*rom, c.totalScan, r);
  EXPECT_STREQ(r.videoBiosMaker, c.maker) << c.what;
  EXPECT_STREQ(r.videoModel, c.model) << c.what;
  EXPECT_STREQ(r.videoVersion, c.version) << c.what;
}

// The version cases follow the 15 bytes read from the key onwards: "Version" and four spaces take
// 11 of them, which leaves "1234" of the longer number. Of the word found, at most 7 characters
// are kept. For names, list order decides at one position: "Viewpoint TC" is listed before
// "Viewpoint" and wins, while "Ultra" is listed before "UltraVGA" and hides it.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoBiosScan,
    ::testing::Values(
        VideoCase{"maker, model, version", {{0x80, "ORCHID FAHRENHEIT VGA2 Rev 1.2"}}, FALSE, "Orchid", "VGA2", "1.2"},
        VideoCase{
            "the version keeps its hyphen and full stops", {{0x80, "VERSION 2.10-A, 1991"}}, FALSE, "", "", "2.10-A"},
        VideoCase{"a key word alone gives an empty version, and ends the search",
                  {{0x80, "Version"}, {0x100, "Rev 3.0"}},
                  FALSE,
                  "",
                  "",
                  ""},
        VideoCase{"the version is cut to 7 characters", {{0x80, "Ver 1.2345678901"}}, FALSE, "", "", "1.23456"},
        VideoCase{"the key word ends at a full stop", {{0x80, "Rev.1.02"}}, FALSE, "", "", "1.02"},
        VideoCase{"the key word ends at a hyphen; spaces and commas are skipped",
                  {{0x80, "Rel-, ,2.1,b"}},
                  FALSE,
                  "",
                  "",
                  "2.1"},
        VideoCase{
            "15 bytes are read: a long word is cut there", {{0x80, "Version    12345678"}}, FALSE, "", "", "1234"},
        VideoCase{"a digit can start a name", {{0x80, "2THEMAX"}}, FALSE, "", "2theMax", ""},
        VideoCase{"a lower-case start is never tried", {{0x80, "trident tvga"}}, FALSE, "", "", ""},
        VideoCase{"the first listed of two at one position",
                  {{0x80, "VIEWPOINT TC"}, {0x100, "ULTRAVGA"}},
                  FALSE,
                  "",
                  "Viewpoint TC",
                  ""},
        VideoCase{"a prefix listed first hides the longer name", {{0x80, "ULTRAVGA"}}, FALSE, "", "Ultra", ""},
        VideoCase{"the video list has AMI without a space", {{0x80, "AMIBIOS"}}, FALSE, "AMI", "", ""},
        VideoCase{"sampled: second range to 1FFFh", {{0x1FFF, "Tseng"}}, FALSE, "Tseng", "", ""},
        VideoCase{"sampled: 2000h is not read", {{0x2000, "Tseng"}}, FALSE, "", "", ""},
        VideoCase{"sampled: third range", {{0x5000, "Tseng"}, {0x5FFF, "SVGA"}}, FALSE, "Tseng", "SVGA", ""},
        VideoCase{"sampled: past the third range", {{0x6000, "Tseng"}}, FALSE, "", "", ""},
        VideoCase{"full: 6000h is read", {{0x6000, "Tseng"}}, TRUE, "Tseng", "", ""},
        VideoCase{"full: a key in the last bytes, its text wraps", {{0xFFFB, "Rev 9"}}, TRUE, "", "", "9"},
        VideoCase{"full: a key that wraps itself", {{0xFFFE, "Re"}, {0x0000, "v 4.1"}}, TRUE, "", "", "4.1"},
        VideoCase{"full: a name at the last position", {{0xFFFD, "ATI"}, {0x0000, " "}}, TRUE, "ATI ", "", ""}),
    [](const ::testing::TestParamInfo<VideoCase>& info) { return "Case" + std::to_string(info.index); });

TEST(BiosScanImages, EmptyAndFullImagesGiveEmptyTexts) {
  // 00h, FFh and the lower-case letter are turned down as first characters. A capital A passes
  // that test at every position, so there the lists themselves are compared and must not match.
  for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{'A'}, uint8_t{'v'}}) {
    for (BOOL total : {FALSE, TRUE}) {
      auto rom = Segment({}, fill);
      StatRecord r{};
      ScanRomBiosSegment(*rom, total, r);
      ScanVideoBiosSegment(*rom, total, r);
      for (const char* text : {r.biosMaker, r.biosName, r.videoBiosMaker, r.videoModel, r.videoVersion})
        EXPECT_STREQ(text, "") << int(fill);
    }
  }
}

TEST(BiosScanImages, PositionsVisited) {
  auto empty = Segment({});
  StatRecord r{};
  // The sampled ranges add up: 4097 + 4096 + 8192 positions here, and 4097 + 4096 + 4096 for the
  // video BIOS. The full scan stops after FFFEh, which makes 65535.
  EXPECT_EQ(ScanRomBiosSegment(*empty, FALSE, r), 16385);
  EXPECT_EQ(ScanVideoBiosSegment(*empty, FALSE, r), 12289);
  EXPECT_EQ(ScanRomBiosSegment(*empty, TRUE, r), 65535);
  EXPECT_EQ(ScanVideoBiosSegment(*empty, TRUE, r), 65535);
  // Everything found: the scan ends at the position that completed it.
  auto found = Segment({{0x10, "Dell"}, {0x20, "Phoenix"}, {0x30, "Tseng SVGA Ver 1"}});
  EXPECT_EQ(ScanRomBiosSegment(*found, TRUE, r), 0x21);
  // The scan needs all three texts. "Phoenix" at 20h is also in the video makers' list and gives
  // the maker, "SVGA" gives the model, and "Ver", 11 characters into the text at 30h, completes
  // the set; one more turns the offset into a count.
  EXPECT_EQ(ScanVideoBiosSegment(*found, TRUE, r), 0x30 + 11 + 1);
}

TEST(BiosScanImages, EveryNameFitsItsField) {
  const StatRecord r{};
  const std::pair<NameList, size_t> lists[] = {{ComputerMakers(), sizeof r.biosMaker},
                                               {BiosMakers(), sizeof r.biosName},
                                               {VideoAdapterMakers(), sizeof r.videoBiosMaker},
                                               {VideoAdapterModels(), sizeof r.videoModel}};
  // Strictly less, because the terminating NUL needs a place in the field as well.
  for (const auto& [list, field] : lists)
    for (int16_t i = 0; i < list.count; ++i) EXPECT_LT(std::strlen(list.names[i]), field) << list.names[i];
  // The counts are written by hand beside the arrays, so a change to a list has to be made here
  // too.
  EXPECT_EQ(ComputerMakers().count, 96);
  EXPECT_EQ(BiosMakers().count, 21);
  EXPECT_EQ(VideoAdapterMakers().count, 80);
  EXPECT_EQ(VideoAdapterModels().count, 66);
  EXPECT_STREQ(ComputerMakers().names[95], "Olivetti");
  EXPECT_STREQ(BiosMakers().names[2], "American Megatrends");
  EXPECT_STREQ(VideoAdapterMakers().names[79], "Everex");
  EXPECT_STREQ(VideoAdapterModels().names[65], "VESA");
}

// Through KERNEL's selectors on a fixture machine, with the flags and the setting.
class BiosScanSession : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    // Cleared flags are a precondition: with a non-zero flag left by an earlier test, a scan would
    // return without reading anything.
    std::memset(&currentObservation, 0, sizeof currentObservation);
    SessionTest::SetUp();
  }
  void TearDown() override {
    SessionTest::TearDown();
    benchSettings.totalBiosScan = 0;
  }

  kernel::TestHome home_;
  // In place before the session opens, which copies it.
  sysinfo_testing::TestFirmware firmware_{{{0x100, "Dell"}, {0x4000, "Phoenix"}},
                                          {{0x100, "Tseng Labs ET4000 Ver 8.00"}, {0x7000, "SuperVGA"}}};
};

// The firmware is laid out so that the extent shows: "Phoenix" at 4000h and "SuperVGA" at 7000h
// lie between or beyond the sampled ranges, while the texts at 100h are found by both extents. The
// setting alone changes nothing; the new extent takes effect once the flags are back at 0.
TEST_F(BiosScanSession, ScansOnceAndAgainWithTheOtherExtent) {
  StatRecord& r = currentObservation;
  benchSettings.totalBiosScan = 0;
  ScanRomBios();
  ScanVideoBios();
  EXPECT_EQ(r.biosScanned, 1);
  EXPECT_EQ(r.videoBiosScanned, 1);
  EXPECT_STREQ(r.biosMaker, "Dell");
  EXPECT_STREQ(r.biosName, "");
  EXPECT_STREQ(r.videoBiosMaker, "Tseng");
  EXPECT_STREQ(r.videoModel, "");
  EXPECT_STREQ(r.videoVersion, "8.00");

  benchSettings.totalBiosScan = 1;
  ScanRomBios();  // the flags hold: no second scan
  ScanVideoBios();
  EXPECT_STREQ(r.biosName, "");
  EXPECT_STREQ(r.videoModel, "");

  r.biosScanned = 0;  // as the options dialog does when the extent changes
  r.videoBiosScanned = 0;
  ScanRomBios();
  ScanVideoBios();
  EXPECT_STREQ(r.biosName, "Phoenix");
  EXPECT_STREQ(r.videoModel, "SuperVGA");
}

TEST_F(BiosScanSession, AStoredObservationsTextsAreKept) {
  StatRecord& r = currentObservation;
  // The second value tells a test for non-zero from a comparison with 1. A scan that ran would
  // replace "Stored" with "Dell" and set the flag to 1, so the flag is compared with its old value
  // as well.
  for (int16_t flag : {1, 0x0101}) {
    r.biosScanned = flag;
    r.videoBiosScanned = flag;
    SetFieldText(r.biosMaker, "Stored");
    SetFieldText(r.videoModel, "Stored");
    ScanRomBios();
    ScanVideoBios();
    EXPECT_STREQ(r.biosMaker, "Stored");
    EXPECT_STREQ(r.videoModel, "Stored");
    EXPECT_EQ(r.biosScanned, flag);
  }
}

}  // namespace
