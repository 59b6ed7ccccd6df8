/*
 * Checks the information windows by reading their text back from the pixels. The fixture installs
 * a character set in which each cell carries its own character code, clears the shared observation
 * and holds the drive table still. A test then fills in facts, draws one kind on a blank canvas
 * and compares the positioned runs of text that come back. Runs come in order from top to bottom
 * and left to right, so the tests can pick single ones by index. The rules that turn a fact into a
 * word are also called directly, at their limits.
 */
#include "bench/sysinfo/info_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "kit/kit_state.h"
#include "kit/test_canvas.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"
#include "platform/kernel/version.h"

namespace {

using kit_test::Canvas;

constexpr uint32_t kInk = 0x000000, kPaper = 0xFFFFFF;

// A character set whose cells read back: each cell has ink at its top-left and bottom-right
// corners and its code as bits along row 2.
HBITMAP MarkedCharSet() {
  // The function returns a palette index, 0 for ink and 1 for paper. The 95 cells for codes 32 to
  // 126 fill 760 columns, and the remaining 20 stay paper. Seven bits are enough for these codes:
  // 'A' is 65, so its row 2 has ink in columns 0 and 6. A space is marked like any other
  // character, so blanks inside a text can be read back too.
  return kit_test::MakeBitmap(780, 16, {kInk, kPaper}, [](int32_t x, int32_t y) -> uint8_t {
    if (x >= 760) return 1;
    const int32_t cx = x % 8, code = x / 8 + 32;
    if ((cx == 0 && y == 0) || (cx == 7 && y == 15)) return 0;
    if (y == 2 && cx < 7 && (code >> cx & 1)) return 0;
    return 1;
  });
}

// One run of characters drawn cell against cell, at the top-left corner of its first.
struct Drawn {
  int32_t x, y;
  std::string text;
  // Position and text must both match, so a right word in the wrong place fails.
  friend bool operator==(const Drawn&, const Drawn&) = default;
};
// GoogleTest calls this to show a run in a failure message, in place of its raw bytes.
void PrintTo(const Drawn& d, std::ostream* os) { *os << "(" << d.x << ", " << d.y << ") \"" << d.text << "\""; }

// Everything the canvas shows, row by row and left to right.
std::vector<Drawn> ReadBack(const Canvas& c) {
  std::vector<Drawn> runs;
  const int32_t w = c.surface().width, h = c.surface().height;
  // The bounds keep the far corner, 7 columns right and 15 rows down, on the canvas.
  for (int32_t y = 0; y + 15 < h; ++y) {
    for (int32_t x = 0; x + 7 < w; ++x) {
      // A cell begins where both its corner marks are found; its code is then collected from the
      // bits along row 2.
      if (c.At(x, y) != kInk || c.At(x + 7, y + 15) != kInk) continue;
      int32_t code = 0;
      for (int32_t b = 0; b < 7; ++b)
        if (c.At(x + b, y + 2) == kInk) code |= 1 << b;
      // A cell that starts exactly where the last run on the same row ends is added to it. Pieces
      // drawn separately but touching therefore read as one text, such as "3", "." and "10" as
      // "3.10", while a gap of even one pixel starts a new run.
      if (!runs.empty() && runs.back().y == y && runs.back().x + 8 * static_cast<int32_t>(runs.back().text.size()) == x)
        runs.back().text += static_cast<char>(code);
      else runs.push_back({x, y, std::string(1, static_cast<char>(code))});
      // Together with the loop's own step this moves on 8 columns, past the cell just read.
      x += 7;
    }
  }
  return runs;
}

// Each test starts from an all-zero observation, so a text field it does not set is empty and
// leaves no run in the result.
class InfoWindowDrawing : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    std::memset(&currentObservation, 0, sizeof currentObservation);
    // Made after the base set-up and deleted before the base tear-down, so the bitmap lives wholly
    // within the session.
    charSetBitmap = MarkedCharSet();
    reviewActive = 1;  // the drive table stays as a test sets it
  }
  void TearDown() override {
    reviewActive = 0;
    DeleteObject(charSetBitmap);
    // Cleared so that the global does not keep the handle of a deleted bitmap.
    charSetBitmap = 0;
    SessionTest::TearDown();
  }

  // A new canvas for each call, so a second drawing in the same test shows nothing of the first.
  std::vector<Drawn> Draw(int16_t kind) {
    Canvas canvas(308, 188, kPaper);
    DrawInformation(kind, canvas.dc(), canvas.memDC());
    return ReadBack(canvas);
  }

  kernel::TestHome home_;
  // Another name for the global that the drawing code reads, not a copy: what a test sets through
  // it is what gets drawn, and changes made while drawing show up in it.
  StatRecord& f = currentObservation;
};

using Lines = std::vector<Drawn>;

TEST_F(InfoWindowDrawing, CpuSystem) {
  SetFieldText(f.biosMaker, "Dell");
  SetFieldText(f.biosName, "Phoenix");
  SetFieldText(f.biosDate, "07/14/94");
  f.hasFpu = 1;
  f.winFlags = WF_CPU386 | WF_80x87 | WF_ENHANCED;
  EXPECT_EQ(Draw(kCpuInfoKind), (Lines{{42, 40, "Name....:"},
                                       {122, 40, "Dell"},
                                       {42, 60, "BIOS....:"},
                                       {122, 60, "Phoenix"},
                                       {42, 80, "Date....:"},
                                       {122, 80, "07/14/94"},
                                       {42, 100, "Math CPU:"},
                                       {122, 100, "80387"}}));
}

// The processor bit picks the name and `WF_80x87` has no say: with no 286, 386 or 486 bit the
// answer is the 80587, and a `hasFpu` of 0 or 2 gives "Not Installed" even with that flag set.
TEST_F(InfoWindowDrawing, CoprocessorTexts) {
  struct Case {
    int16_t hasFpu;
    uint32_t flags;
    const char* text;
  } cases[] = {
      {1, WF_CPU286 | WF_80x87, "80287"},
      {1, WF_CPU386 | WF_80x87, "80387"},
      {1, WF_CPU486 | WF_80x87, "80487 (Internal)"},
      {1, WF_80x87, "80587 (Internal)"},
      {0, WF_CPU486, "Not Installed"},
      {0, WF_CPU386 | WF_80x87, "Not Installed"},
      {2, WF_CPU486 | WF_80x87, "Not Installed"},
  };
  for (const Case& c : cases) EXPECT_STREQ(CoprocessorText(c.hasFpu, c.flags), c.text) << c.text;
}

// The version and the pixel size are each drawn in three pieces but expected as one run, which
// proves that the pieces touch without overlapping.
TEST_F(InfoWindowDrawing, Video) {
  SetFieldText(f.videoBiosMaker, "Tseng");
  SetFieldText(f.videoModel, "SuperVGA");
  SetFieldText(f.videoVersion, "8.00");
  SetFieldText(f.displayDriver, "VGA");
  f.driverVersion = 0x030A;
  SetFieldText(f.displayName, "VGA 640x480 16 colours");
  f.screenWidth = 640;
  f.screenHeight = 480;
  f.screenColors = 16;
  EXPECT_EQ(Draw(kVideoInfoKind), (Lines{{42, 20, "BIOS....:"},
                                         {120, 20, "Tseng"},
                                         {42, 40, "Model...:"},
                                         {120, 40, "SuperVGA"},
                                         {42, 60, "Version.:"},
                                         {120, 60, "8.00"},
                                         {42, 80, "Driver..:"},
                                         {120, 80, "VGA"},
                                         {192, 80, "Version:"},
                                         {258, 80, "3.10"},
                                         {42, 100, "VGA 640x480 16 colours"},
                                         {42, 120, "Pixels:"},
                                         {106, 120, "640x480"},
                                         {192, 120, "Colors.:"},
                                         {258, 120, "16"}}));
  // Wider numbers push what follows them.
  f.driverVersion = 0x0C05;
  // Four digits move the "x" from 130 to 106 + 32 = 138 and the height to 146; a fixed position
  // would break the run.
  f.screenWidth = 1024;
  f.screenHeight = 768;
  f.screenColors = 256;
  const Lines lines = Draw(kVideoInfoKind);
  // 0x0C is 12 and 0x05 is 5, drawn without a leading zero.
  EXPECT_EQ(lines[9], (Drawn{258, 80, "12.5"}));
  EXPECT_EQ(lines[12], (Drawn{106, 120, "1024x768"}));
  EXPECT_EQ(lines[14], (Drawn{258, 120, "256"}));
}

TEST_F(InfoWindowDrawing, DiskRowsByTheirSlot) {
  SetFieldText(f.tempDrive, "C:");
  // Slots 1 and 5 are empty. The CD-ROM has a size that must not appear, and G: has a type that is
  // none of the three with a word of its own.
  const struct {
    const char* name;
    int16_t type;
    int32_t size, free;
  } drives[6] = {{"C:", kDriveLocal, 1023456, 512000}, {"", kDriveNone, 0, 0}, {"E:", kDriveCdRom, 650000, 0},
                 {"F:", kDriveRemote, 80, 7},          {"G:", 2, 1440, 720},   {"", kDriveNone, 0, 0}};
  for (int16_t i = 0; i < 6; ++i) {
    SetFieldText(f.driveNames[i], drives[i].name);
    f.driveTypes[i] = drives[i].type;
    f.driveSizeKb[i] = drives[i].size;
    f.driveFreeKb[i] = drives[i].free;
  }
  // Sizes end at x 136 and free space at x 224: "80K" is three cells wide and starts at 136 - 24 =
  // 112, and "7K" starts at 224 - 16 = 208. Nothing stands at y 66, the row of the empty slot 1.
  EXPECT_EQ(Draw(kDiskInfoKind), (Lines{{42, 14, "Tempfile Drive:"},
                                        {170, 14, "C:"},
                                        {24, 34, "Disk      Size       Free  Type"},
                                        {24, 50, "C:"},
                                        {56, 50, "1,023,456K"},
                                        {160, 50, "512,000K"},
                                        {242, 50, "Local"},
                                        {24, 82, "E:"},
                                        {242, 82, "CDROM"},
                                        {24, 98, "F:"},
                                        {112, 98, "80K"},
                                        {208, 98, "7K"},
                                        {242, 98, "Remote"},
                                        {24, 114, "G:"},
                                        {88, 114, "1,440K"},
                                        {192, 114, "720K"}}));
  // With no drives left, the temporary drive and the heading are still drawn.
  for (int16_t& type : f.driveTypes) type = kDriveNone;
  EXPECT_EQ(Draw(kDiskInfoKind),
            (Lines{{42, 14, "Tempfile Drive:"}, {170, 14, "C:"}, {24, 34, "Disk      Size       Free  Type"}}));
}

TEST_F(InfoWindowDrawing, DiskRefreshesTheDriveTable) {
  // Lifts the hold that the fixture put on the drive table, so drawing fills it.
  reviewActive = 0;
  const Lines lines = Draw(kDiskInfoKind);
  EXPECT_STREQ(f.driveNames[0], "C:");  // the refresh filled the cleared block
  EXPECT_EQ(f.driveTypes[0], kDriveLocal);
  // Stops the test here if the list is too short for the indexes below.
  ASSERT_GE(lines.size(), 7u);
  // Index 3 follows the label, the temporary drive and the heading, so it also relies on the
  // refresh having filled in `tempDrive`, which began empty.
  EXPECT_EQ(lines[3], (Drawn{24, 50, "C:"}));
  EXPECT_EQ(lines[6], (Drawn{242, 50, "Local"}));
}

TEST_F(InfoWindowDrawing, Windows) {
  // Low byte 3, high byte 0x0A, which is 10: version 3.10.
  f.windowsVersion = 0x0A03;
  f.winFlags = WF_ENHANCED | WF_PMODE | WF_CPU486;
  f.dosMajor = 6;
  f.dosMinor = 20;
  f.swapFileKb = 8192;
  SetFieldText(f.windowsDirectory, "C:\\WINDOWS");
  SetFieldText(f.kernelName, "\\KRNL386");
  f.debugWindows = 1;
  SetFieldText(f.shellName, "progman");
  EXPECT_EQ(Draw(kWindowsInfoKind), (Lines{{42, 20, "Windows"},
                                           {106, 20, "3.10"},
                                           {154, 20, "Enhanced"},
                                           {226, 20, "Mode"},
                                           {42, 40, "DOS"},
                                           {74, 40, "6.20"},
                                           {154, 40, "Swapfile"},
                                           {226, 40, "Active"},
                                           {42, 60, "Windows Directory:"},
                                           {42, 80, "C:\\WINDOWS"},
                                           {42, 100, "Kernel..:"},
                                           {122, 100, "KRNL386"},
                                           {194, 100, "(Debug)"},
                                           {42, 120, "Shell...:"},
                                           {122, 120, "PROGMAN"}}));
  EXPECT_STREQ(f.shellName, "PROGMAN");  // in the block itself, for a later save

  // The swap-file size from the first half stays at 8192, so the state can only change through the
  // mode.
  f.winFlags = WF_STANDARD | WF_PMODE | WF_CPU286;
  f.dosMajor = 5;
  f.dosMinor = 0;
  SetFieldText(f.kernelName, "KRNL286X");
  f.debugWindows = 0;
  const Lines lines = Draw(kWindowsInfoKind);
  EXPECT_EQ(lines[2], (Drawn{154, 20, "Standard"}));
  EXPECT_EQ(lines[3], (Drawn{226, 20, "Mode"}));
  EXPECT_EQ(lines[5], (Drawn{74, 40, "5.0"}));
  EXPECT_EQ(lines[7], (Drawn{226, 40, "Inactive"}));  // standard mode, though the file is there
  EXPECT_EQ(lines[11], (Drawn{122, 100, "KRNL286X"}));
  EXPECT_EQ(lines[12], (Drawn{42, 120, "Shell...:"}));  // no "(Debug)"
}

// "Active" needs both enhanced mode and a size above zero, so each condition is failed in turn.
TEST_F(InfoWindowDrawing, SwapFileStatesAndKernelNames) {
  EXPECT_STREQ(SwapFileState(WF_ENHANCED, 1), "Active");
  EXPECT_STREQ(SwapFileState(WF_ENHANCED, 0), "Inactive");
  EXPECT_STREQ(SwapFileState(WF_ENHANCED, -4), "Inactive");
  EXPECT_STREQ(SwapFileState(WF_STANDARD, 4096), "Inactive");
  EXPECT_STREQ(WindowsModeText(WF_STANDARD | WF_ENHANCED), "Standard");
  EXPECT_STREQ(WindowsModeText(0), "Enhanced");

  // The kernel name: the text after the last backslash of its first eight characters.
  const struct {
    const char* stored;
    const char* shown;
  } kernels[] = {{"\\KRNL386", "KRNL386"},    {"KRNL386X", "KRNL386X"}, {"A\\B\\C", "C"}, {"ABCDEFG\\", ""}, {"", ""},
                 {"ABCDEFGH\\", "ABCDEFGH\\"}};
  // "ABCDEFG\" has its backslash at index 7, the last one searched, and nothing after it, so no
  // name is left. In "ABCDEFGH\" it is at index 8, beyond the search, and the whole text is shown.
  for (const auto& k : kernels) {
    // The copy below brings no NUL, so the zeros must be there to end the name and to wipe out a
    // longer one from the round before.
    std::memset(f.kernelName, 0, sizeof f.kernelName);
    std::memcpy(f.kernelName, k.stored, std::strlen(k.stored));
    const Lines lines = Draw(kWindowsInfoKind);
    // Stays null when the name is empty, because an empty text leaves no run; the comparison then
    // takes it as an empty string.
    const Drawn* kernel = nullptr;
    for (const Drawn& d : lines)
      if (d.y == 100 && d.x == 122) kernel = &d;
    EXPECT_EQ(kernel ? kernel->text : std::string(), k.shown) << k.stored;
  }
}

// "KB" touches its number and joins its run, while the rating stands one blank cell off and is a
// run of its own.
TEST_F(InfoWindowDrawing, Memory) {
  f.baseMemoryKb = 640;
  f.extendedMemoryKb = 15360;
  f.memorySizeIndex = 31;
  f.memoryTransferRate = 125;
  f.swapFileKb = 8192;
  EXPECT_EQ(Draw(kMemoryInfoKind), (Lines{{42, 30, "Base Memory...:"},
                                          {170, 30, "640KB"},
                                          {42, 50, "Extended......:"},
                                          {170, 50, "15,360KB"},
                                          {42, 70, "Size Index....:"},
                                          {170, 70, "31"},
                                          {194, 70, "(OK)"},
                                          {42, 90, "Transfer Speed:"},
                                          {170, 90, "12.5MB/Sec"},
                                          {42, 110, "Swapfile Size.:"},
                                          {170, 110, "8,192KB"}}));
  f.memoryTransferRate = 0;
  f.memorySizeIndex = 451;
  // Large enough to tell plain digits from grouped ones; 640 would look the same either way.
  f.baseMemoryKb = 12345;
  const Lines lines = Draw(kMemoryInfoKind);
  EXPECT_EQ(lines[1], (Drawn{170, 30, "12345KB"}));  // plain, without a comma
  EXPECT_EQ(lines[5], (Drawn{170, 70, "451"}));
  EXPECT_EQ(lines[6], (Drawn{202, 70, "(Superb)"}));
  EXPECT_EQ(lines[8], (Drawn{170, 90, "Not Yet Tested"}));
  // From 100 MB/s on, the tenths follow the comma-grouped whole part instead of overdrawing
  // its full stop.
  f.memoryTransferRate = 12345;
  // 12345 tenths are 1234 and 5. The grouped whole part takes 5 cells, so the 5 goes to 178 + 40 =
  // 218, right after the full stop at 210.
  EXPECT_EQ(Draw(kMemoryInfoKind)[8], (Drawn{170, 90, "1,234.5MB/Sec"}));
  f.memoryTransferRate = 1234567;
  EXPECT_EQ(Draw(kMemoryInfoKind)[8], (Drawn{170, 90, "123,456.7MB/Sec"}));
}

// The pairs 30 and 31, 90 and 91, 210 and 211, 450 and 451 stand on either side of each change of
// rating. The negative index and the largest int16_t check that both ends stay within the table.
TEST_F(InfoWindowDrawing, SizeIndexRatings) {
  const struct {
    int16_t index;
    const char* rating;
  } cases[] = {{-5, "(Poor)"},  {30, "(Poor)"},   {31, "(OK)"},     {90, "(OK)"},      {91, "(Good)"},
               {210, "(Good)"}, {211, "(Great)"}, {450, "(Great)"}, {451, "(Superb)"}, {32767, "(Superb)"}};
  for (const auto& c : cases) EXPECT_STREQ(SizeIndexRating(c.index), c.rating) << c.index;
}

TEST_F(InfoWindowDrawing, FieldsWithoutTheirNulDrawOnlyTheField) {
  // Fills the whole field and leaves no NUL, so only the field's size of 20 can end the text. The
  // two letters tell one field from the other.
  std::memset(f.biosMaker, 'A', sizeof f.biosMaker);
  std::memset(f.biosName, 'B', sizeof f.biosName);
  const Lines lines = Draw(kCpuInfoKind);
  EXPECT_EQ(lines[1], (Drawn{122, 40, std::string(20, 'A')}));
  EXPECT_EQ(lines[3], (Drawn{122, 60, std::string(20, 'B')}));
}

TEST_F(InfoWindowDrawing, OtherKindsDrawNothing) {
  // 0 and 6 lie just outside the kinds 1 to 5. An empty list means that not even a label was
  // drawn.
  for (int16_t kind : {0, 6, 10, -1}) EXPECT_TRUE(Draw(kind).empty()) << kind;
}

}  // namespace
