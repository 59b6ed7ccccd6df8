/*
 * Checks the arithmetic behind the indices and which bars get repainted when they change. Most
 * tests write indices into the global measurement set, whose kept fields are references into the
 * current observation, call one routine and read the result back from either side. Repainting is
 * observed through a real window on a headless display: an invalidated bar appears in the window's
 * update region, which is read and emptied between steps. The case tables sit on both sides of
 * limits, truncations and 16-bit overflow, so their exact numbers matter.
 */
#include "bench/measure/measurement_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/measure/measurement_windows.h"
#include "bench/measure/rating.h"
#include "platform/display/headless.h"
#include "platform/framework/framework.h"
#include "platform/kernel/test_session.h"
#include "platform/user/user_layer.h"

namespace {

// The measurement set over the current observation, and a main window on the headless screen
// whose update region shows which bars a routine invalidated.
class MeasurementTest : public kernel::testing::SessionTest {
 protected:
  // The order matters: the display is installed before the window is created, and validation comes
  // last so that no update left by creation is mistaken for a bar.
  void SetUp() override {
    SessionTest::SetUp();
    currentObservation = StatRecord{};
    // Resetting the record does not reach the tick counts and previous indices, which the set
    // stores itself.
    ClearMeasurementSet();
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
    main_ = std::make_unique<TWindow>(nullptr, "Main");
    main_->Attr.X = 0;
    main_->Attr.Y = 0;
    main_->Attr.W = 320;
    main_->Attr.H = 280;
    ASSERT_TRUE(main_->Create());
    mainWindow_ = main_->HWindow;
    ValidateRect(mainWindow_, nullptr);
  }
  void TearDown() override {
    // The window goes first, while the user layer and the session it was created in are still
    // there.
    main_.reset();
    user::ResetForTesting();
    SessionTest::TearDown();
  }

  // The update region's bounds, then validated; empty when nothing was invalidated.
  RECT TakeUpdate() {
    RECT r{};
    if (!GetUpdateRect(mainWindow_, &r, FALSE)) r = RECT{};
    // Emptying the region makes the next call report only what was invalidated since this one.
    ValidateRect(mainWindow_, nullptr);
    return r;
  }

  static void SetIndices(int16_t cpu, int16_t video, int16_t disk, int16_t memory, int16_t size) {
    measurementSet.cpuIndex = cpu;
    measurementSet.videoIndex = video;
    measurementSet.diskIndex = disk;
    measurementSet.memoryIndex = memory;
    measurementSet.memorySizeIndex = size;
  }

  std::unique_ptr<TWindow> main_;
  HWND mainWindow_ = 0;
};

// Each value repeats one byte, so the check at a field's offset does not depend on byte order. The
// transfer rate is checked at its first and last byte, 920 and 923, which confirms its four-byte
// width.
TEST_F(MeasurementTest, RecordFieldsAreTheCurrentObservationBlocks) {
  measurementSet.cpuIndex = 0x0101;
  measurementSet.icompIndex = 0x0202;
  measurementSet.nativeCpuIndex = 0x0303;
  measurementSet.videoIndex = 0x0404;
  measurementSet.diskIndex = 0x0505;
  measurementSet.memoryIndex = 0x0606;
  measurementSet.memoryTransferRate = 0x07070707;
  measurementSet.memorySizeIndex = 0x0808;
  measurementSet.overallIndex = 0x0909;
  StatRecordImage image = StatRecordToImage(currentObservation);
  struct Case {
    std::size_t offset;
    uint8_t byte;
  } cases[] = {{971, 1}, {973, 2}, {568, 3}, {975, 4}, {977, 5}, {979, 6}, {920, 7}, {923, 7}, {918, 8}, {981, 9}};
  for (auto c : cases) EXPECT_EQ(image[c.offset], c.byte) << c.offset;

  ClearMeasurementSet();
  // Comparing the whole image shows that clearing resets every field set above and leaves nothing
  // else in the record.
  EXPECT_EQ(StatRecordToImage(currentObservation), StatRecordImage{});
}

// The iCOMP index is scaled by 250 / 166 with truncation: 21757 gives 32766, while 21758 gives
// 32768, one too many for 16 bits, and is held at 32767. A negative index keeps its sign.
TEST_F(MeasurementTest, CpuIndexFollowsTheIcompSetting) {
  struct Case {
    BOOL icomp;
    int16_t icompIndex;
    int16_t nativeIndex;
    int16_t cpuIndex;
  } cases[] = {
      {FALSE, 166, 321, 321},  {TRUE, 166, 321, 250},   {TRUE, 100, 0, 150},  // 25000 / 166 truncates
      {TRUE, 21757, 0, 32766}, {TRUE, 21758, 0, 32767},                       // would wrap to -32767
      {TRUE, 32767, 0, 32767}, {TRUE, -166, 0, -250},
  };
  for (auto c : cases) {
    measurementSet.icompIndex = c.icompIndex;
    measurementSet.nativeCpuIndex = c.nativeIndex;
    SetCpuIndexFromSetting(c.icomp);
    EXPECT_EQ(measurementSet.cpuIndex, c.cpuIndex) << c.icomp << " " << c.icompIndex;
  }
}

// The limit is applied through the reference, so the observation record changes with the set. Only
// the upper side is limited; -5 passes through.
TEST_F(MeasurementTest, BarIndexIsLimitedTo9999InTheSetItself) {
  measurementSet.videoIndex = 12000;
  EXPECT_EQ(LimitBarIndex(measurementSet.videoIndex), 9999);
  EXPECT_EQ(currentObservation.videoIndex, 9999);
  for (int16_t v : {0, 1, 9999, -5}) {
    int16_t value = v;
    EXPECT_EQ(LimitBarIndex(value), v);
  }
}

// Each threshold is tested with its successor: the threshold itself still belongs to the lower
// rating, so 30 is Poor and 31 is OK.
TEST(Rating, ThresholdsAre30_90_210_450) {
  struct Case {
    int16_t index;
    Rating rating;
    const char* bitmap;
    const char* word;
  } cases[] = {
      // clang-format off
      {-1, Rating::Poor, "STRPOOR", "(Poor)"},   {0, Rating::Poor, "STRPOOR", "(Poor)"},
      {30, Rating::Poor, "STRPOOR", "(Poor)"},   {31, Rating::OK, "STROK", "(OK)"},
      {90, Rating::OK, "STROK", "(OK)"},         {91, Rating::Good, "STRGOOD", "(Good)"},
      {210, Rating::Good, "STRGOOD", "(Good)"},  {211, Rating::Great, "STRGREAT", "(Great)"},
      {450, Rating::Great, "STRGREAT", "(Great)"}, {451, Rating::Superb, "STRSUPERB", "(Superb)"},
      // clang-format on
      {32767, Rating::Superb, "STRSUPERB", "(Superb)"},
  };
  for (auto c : cases) {
    EXPECT_EQ(RateIndex(c.index), c.rating) << c.index;
    EXPECT_STREQ(RatingBitmapName(RateIndex(c.index)), c.bitmap);
    EXPECT_STREQ(RatingWord(RateIndex(c.index)), c.word);
  }
}

// The memory size index is neither required nor limited to 9999. With every input at 32767 the
// four tests give 3999 + 1999 + 1999 + 999 and the size adds 3276, which makes 12272.
TEST_F(MeasurementTest, OverallIndexWeighsEachTermTruncatedSeparately) {
  struct Case {
    int16_t cpu, video, disk, memory, size;
    int16_t overall;
  } cases[] = {
      {250, 200, 150, 180, 106, 198},  // 100 + 40 + 30 + 18 + 10
      {9, 9, 9, 9, 9, 5},              // 3 + 1 + 1 + 0 + 0: each term truncated on its own
      {0, 9999, 9999, 9999, 9999, 0},
      {9999, 0, 9999, 9999, 9999, 0},
      {9999, 9999, 0, 9999, 9999, 0},
      {9999, 9999, 9999, 0, 9999, 0},
      {250, 200, 150, 180, 0, 188},  // the memory size index alone may be 0
      {9999, 9999, 9999, 9999, 9999, 9995},
      {32767, 32767, 32767, 32767, 32767, 12272},  // weighed as the bars show them: 9999
      {-250, 200, 150, 180, 106, 0},               // a negative index is untested
  };
  for (auto c : cases) {
    SetIndices(c.cpu, c.video, c.disk, c.memory, c.size);
    ComputeOverallIndex(mainWindow_);
    EXPECT_EQ(measurementSet.overallIndex, c.overall)
        << c.cpu << " " << c.video << " " << c.disk << " " << c.memory << " " << c.size;
  }
}

TEST_F(MeasurementTest, OverallBarIsInvalidatedOnlyWhenTheIndexChanges) {
  // Written out rather than taken from the bar table, so a change to the table shows here.
  const RECT overallBar = {46, 190, 232, 213};
  SetIndices(250, 200, 150, 180, 106);
  ComputeOverallIndex(mainWindow_);
  EXPECT_EQ(TakeUpdate(), overallBar);
  ComputeOverallIndex(mainWindow_);
  EXPECT_EQ(TakeUpdate(), RECT{});
  // One untested index sends the overall value from 198 back to 0, and that change must repaint
  // the bar as well.
  measurementSet.diskIndex = 0;
  ComputeOverallIndex(mainWindow_);
  EXPECT_EQ(measurementSet.overallIndex, 0);
  EXPECT_EQ(TakeUpdate(), overallBar);
}

TEST_F(MeasurementTest, EachBarInvalidatesItsOwnRectangle) {
  for (int16_t row = kCpuBar; row < kBarRows; ++row) {
    InvalidateBar(mainWindow_, static_cast<BarRow>(row));
    EXPECT_EQ(TakeUpdate(), kBarRect[row]) << row;
  }
  EXPECT_EQ(kBarRect[kCpuBar], (RECT{46, 38, 232, 61}));
  EXPECT_EQ(kBarRect[kMemoryBar], (RECT{46, 152, 232, 175}));
}

// The limit is built digit by digit and stops growing at 999999999, so asking for ten digits does
// not overflow 32 bits.
TEST(DisplayLimit, AValueBeyondADisplaysReachShowsTheLimitNotItsLastDigits) {
  struct Case {
    int32_t value;
    int16_t digits;
    int32_t shown;
  } cases[] = {
      {32571, 4, 9999}, {10000, 4, 9999}, {9999, 4, 9999}, {2571, 4, 2571}, {0, 4, 0},
      {32571, 3, 999},  {1000, 3, 999},   {999, 3, 999},   {325, 3, 325},   {123456789, 10, 123456789},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayLimited(c.value, c.digits), c.shown) << c.value << " " << c.digits;
}

TEST_F(MeasurementTest, OverallIndexIsTheSameBeforeAndAfterAPaintLimitsTheCpuIndex) {
  // The CPU test leaves 32571; the next paint stores 9999. The Overall index weighs 9999 both
  // times, and the second computation changes nothing, so the bar is not repainted.
  SetIndices(32571, 200, 150, 180, 106);
  ComputeOverallIndex(mainWindow_);
  const int16_t before = measurementSet.overallIndex;
  EXPECT_EQ(before, 3999 + 40 + 30 + 18 + 10);
  // Discards the repaint requested by the first computation, so the final check sees only the
  // second.
  TakeUpdate();
  // Stands in for the paint, which stores the limited value back into the set.
  LimitBarIndex(measurementSet.cpuIndex);
  ComputeOverallIndex(mainWindow_);
  EXPECT_EQ(measurementSet.overallIndex, before);
  EXPECT_EQ(TakeUpdate(), RECT{});
}

// Each band is used up before the next is charged: 4096 KB gives 56 for the first 2048, then 26
// and 24 for 1024 each, 106 in all. The bands end at 32768 KB with 378 points, and beyond that
// each further 1024 KB adds 4. At 8324352 KB the sum is exactly 32767; 256 KB more would add
// another point, so it saturates.
TEST(MemorySizeIndex, ConsumesMemoryBandByBand) {
  struct Case {
    int32_t kb;
    int16_t index;
  } cases[] = {
      // clang-format off
      {0, 0},         {-640, 0},        {640, 17},        {1024, 28},       {2048, 56},
      {2049, 56},     {3072, 82},       {4096, 106},      {8192, 178},      {16384, 266},
      {32768, 378},   {33792, 382},     {1048576, 4346},  {8129 * 1024, 32766},
      {8324352, 32767},  {8324608, 32767},  // one more step would wrap to -32768
      {16777216, 32767}, {INT32_MAX, 32767},
      // clang-format on
  };
  for (auto c : cases) EXPECT_EQ(ComputeMemorySizeIndex(c.kb), c.index) << c.kb << " KB";
}

}  // namespace
