#include "bench/measure/measurement_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/measure/measurement_windows.h"
#include "bench/measure/rating.h"

namespace {

constexpr HWND kMainWindow = 0x1234;

struct Invalidation {
  HWND window;
  RECT rect;
  BOOL erase;
  friend bool operator==(const Invalidation&, const Invalidation&) = default;
};
std::vector<Invalidation> invalidations;
int refreshes = 0;

class MeasurementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    currentObservation = StatRecord{};
    savedObservation = StatRecord{};
    ClearMeasurementSet();
    invalidations.clear();
    refreshes = 0;
    measurementWindowHooks.invalidateRect = [](HWND w, const RECT* r, BOOL erase) { invalidations.push_back({w, *r, erase}); };
    measurementWindowHooks.refreshOpenWindows = [] { ++refreshes; };
  }
  void TearDown() override { measurementWindowHooks = {}; }

  static void SetIndices(int16_t cpu, int16_t video, int16_t disk, int16_t memory, int16_t size) {
    measurementSet.cpuIndex = cpu;
    measurementSet.videoIndex = video;
    measurementSet.diskIndex = disk;
    measurementSet.memoryIndex = memory;
    measurementSet.memorySizeIndex = size;
  }
};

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
  EXPECT_EQ(StatRecordToImage(currentObservation), StatRecordImage{});
}

TEST_F(MeasurementTest, CpuIndexFollowsTheIcompSetting) {
  struct Case {
    BOOL icomp;
    int16_t icompIndex;
    int16_t nativeIndex;
    int16_t cpuIndex;
  } cases[] = {
      {FALSE, 166, 321, 321},
      {TRUE, 166, 321, 250},
      {TRUE, 100, 0, 150},       // 25000 / 166 truncates
      {TRUE, 21757, 0, 32766},
      {TRUE, 21758, 0, 32767},  // would wrap to -32767
      {TRUE, 32767, 0, 32767},
      {TRUE, -166, 0, -250},
  };
  for (auto c : cases) {
    measurementSet.icompIndex = c.icompIndex;
    measurementSet.nativeCpuIndex = c.nativeIndex;
    SetCpuIndexFromSetting(c.icomp);
    EXPECT_EQ(measurementSet.cpuIndex, c.cpuIndex) << c.icomp << " " << c.icompIndex;
  }
}

TEST_F(MeasurementTest, BarIndexIsLimitedTo9999InTheSetItself) {
  measurementSet.videoIndex = 12000;
  EXPECT_EQ(LimitBarIndex(measurementSet.videoIndex), 9999);
  EXPECT_EQ(currentObservation.videoIndex, 9999);
  for (int16_t v : {0, 1, 9999, -5}) {
    int16_t value = v;
    EXPECT_EQ(LimitBarIndex(value), v);
  }
}

TEST(Rating, ThresholdsAre30_90_210_450) {
  struct Case {
    int16_t index;
    Rating rating;
    const char* bitmap;
    const char* word;
  } cases[] = {
      {-1, Rating::Poor, "STRPOOR", "(Poor)"},   {0, Rating::Poor, "STRPOOR", "(Poor)"},
      {30, Rating::Poor, "STRPOOR", "(Poor)"},   {31, Rating::OK, "STROK", "(OK)"},
      {90, Rating::OK, "STROK", "(OK)"},         {91, Rating::Good, "STRGOOD", "(Good)"},
      {210, Rating::Good, "STRGOOD", "(Good)"},  {211, Rating::Great, "STRGREAT", "(Great)"},
      {450, Rating::Great, "STRGREAT", "(Great)"}, {451, Rating::Superb, "STRSUPERB", "(Superb)"},
      {32767, Rating::Superb, "STRSUPERB", "(Superb)"},
  };
  for (auto c : cases) {
    EXPECT_EQ(RateIndex(c.index), c.rating) << c.index;
    EXPECT_STREQ(RatingBitmapName(RateIndex(c.index)), c.bitmap);
    EXPECT_STREQ(RatingWord(RateIndex(c.index)), c.word);
  }
}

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
      {250, 200, 150, 180, 0, 188},    // the memory size index alone may be 0
      {9999, 9999, 9999, 9999, 9999, 9995},
      {32767, 32767, 32767, 32767, 32767, 32764},
      {-250, 200, 150, 180, 106, 0},   // a negative index is untested
  };
  for (auto c : cases) {
    SetIndices(c.cpu, c.video, c.disk, c.memory, c.size);
    ComputeOverallIndex(kMainWindow);
    EXPECT_EQ(measurementSet.overallIndex, c.overall) << c.cpu << " " << c.video << " " << c.disk << " " << c.memory << " " << c.size;
  }
}

TEST_F(MeasurementTest, OverallBarIsInvalidatedOnlyWhenTheIndexChanges) {
  const Invalidation overallBar{kMainWindow, {46, 190, 232, 213}, TRUE};
  SetIndices(250, 200, 150, 180, 106);
  ComputeOverallIndex(kMainWindow);
  EXPECT_EQ(invalidations, std::vector<Invalidation>{overallBar});
  ComputeOverallIndex(kMainWindow);
  EXPECT_EQ(invalidations.size(), 1u);
  measurementSet.diskIndex = 0;
  ComputeOverallIndex(kMainWindow);
  EXPECT_EQ(measurementSet.overallIndex, 0);
  EXPECT_EQ(invalidations, (std::vector<Invalidation>{overallBar, overallBar}));
}

TEST(MemorySizeIndex, ConsumesMemoryBandByBand) {
  struct Case {
    int32_t kb;
    int16_t index;
  } cases[] = {
      {0, 0},         {-640, 0},        {640, 17},        {1024, 28},       {2048, 56},
      {2049, 56},     {3072, 82},       {4096, 106},      {8192, 178},      {16384, 266},
      {32768, 378},   {33792, 382},     {1048576, 4346},  {8129 * 1024, 32766},
      {8324352, 32767},  {8324608, 32767},  // one more step would wrap to -32768
      {16777216, 32767}, {INT32_MAX, 32767},
  };
  for (auto c : cases) EXPECT_EQ(ComputeMemorySizeIndex(c.kb), c.index) << c.kb << " KB";
}

TEST_F(MeasurementTest, ReviewBracketRestoresTheLiveObservation) {
  measurementSet.cpuIndex = 321;
  SetFieldText(currentObservation.systemName, "live");
  currentObservation.reserved574[3] = 7;
  SaveCurrentObservation();

  currentObservation = StatRecord{};
  currentObservation.cpuClass = kEmptyObservationClass;
  RestoreCurrentObservation(kMainWindow);

  EXPECT_EQ(measurementSet.cpuIndex, 321);
  EXPECT_EQ(FieldText(currentObservation.systemName), "live");
  EXPECT_EQ(StatRecordToImage(currentObservation), StatRecordToImage(savedObservation));
  EXPECT_EQ(refreshes, 1);
  std::vector<Invalidation> bars;
  for (const RECT& r : kBarRect) bars.push_back({kMainWindow, r, TRUE});
  EXPECT_EQ(invalidations, bars);
  EXPECT_EQ(invalidations[kCpuBar].rect, (RECT{46, 38, 232, 61}));
  EXPECT_EQ(invalidations[kMemoryBar].rect, (RECT{46, 152, 232, 175}));
}

TEST_F(MeasurementTest, WithoutWindowsNothingIsRefreshed) {
  measurementWindowHooks = {};
  SaveCurrentObservation();
  RefreshMeasurementWindows();
  RestoreCurrentObservation(kMainWindow);
  SetIndices(250, 200, 150, 180, 106);
  ComputeOverallIndex(kMainWindow);
  EXPECT_EQ(measurementSet.overallIndex, 198);
  EXPECT_TRUE(invalidations.empty());
}

}  // namespace
