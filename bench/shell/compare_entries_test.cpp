// The compare window's entries from hand-built stat files: what each record becomes, the three
// orders with equal keys kept in place, and files that are damaged, odd or too long.
#include "bench/shell/compare_entries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/shell/compare_test_files.h"
#include "platform/kernel/test_home.h"

namespace {

using namespace compare_testing;

class CompareEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeCompareEntries();
    compareState.measure = kMeasureOverall;
    compareState.sortKind = kSortByName;
    compareState.icompOn = 0;
  }
  void TearDown() override { FreeCompareEntries(); }

  void Load(const Bytes& bytes, const char* name = "kestrune.krs") {
    WriteFile(name, bytes);
    std::strcpy(compareState.compareFile, name);
    LoadCompareFile();
  }
  static std::vector<std::string> Names(const CompareOrder& order) {
    std::vector<std::string> names;
    for (const CompareEntry* const* e = order.data(); *e; ++e) names.emplace_back((*e)->systemName);
    return names;
  }
  // The rows of `order` by their place in the file (the price field carries it).
  static std::vector<int32_t> FilePlaces(const CompareOrder& order) {
    std::vector<int32_t> places;
    for (const CompareEntry* const* e = order.data(); *e; ++e) places.push_back((*e)->price);
    return places;
  }

  kernel::TestHome home_;
};

TEST_F(CompareEntriesTest, EachRecordBecomesAnEntryWithItsCpuAndOverallWorkedOutAgain) {
  Load(FileOf({
      // A stored Overall of 1 is never used: 250 x 40 + 200 x 20 + 150 x 20 + 180 x 10 + 106 x 10.
      {"Alpha", 250, 250, 166, 200, 150, 180, 106, 2495, 1},
      // No native index: the shown one stands in; no iCOMP index: 250 x 166 / 250.
      {"Beta", 250, 0, 0, 200, 150, 180, 106, 0, 1},
      // One test missing: Overall 0.
      {"Gamma", 300, 300, 200, 0, 150, 180, 106, 0, 77},
      // Saved with the iCOMP scale: the window's own choice (native) decides.
      {"Delta", 451, 300, 300, 200, 150, 180, 106, 0},
  }));
  ASSERT_EQ(compareState.entryCount, 4);
  const CompareEntry& alpha = *compareState.entries;
  EXPECT_EQ(alpha.formatVersion, kStatFormatVersion);
  EXPECT_STREQ(alpha.systemName, "Alpha");
  EXPECT_EQ(alpha.shownCpu, 250);
  EXPECT_EQ(alpha.overall, 100 + 40 + 30 + 18 + 10);
  EXPECT_EQ(alpha.price, 2495);
  const CompareEntry& beta = *alpha.link;
  EXPECT_EQ(beta.nativeCpu, 250);
  EXPECT_EQ(beta.icomp, 166);
  EXPECT_EQ(beta.link->overall, 0);
  const CompareEntry& delta = *beta.link->link;
  EXPECT_EQ(delta.shownCpu, 300);
  EXPECT_EQ(delta.overall, 120 + 40 + 30 + 18 + 10);
  EXPECT_EQ(delta.link, nullptr);

  // On the iCOMP scale: 166 x 250 / 166 and 300 x 250 / 166 = 451.
  compareState.icompOn = 1;
  RecomputeCompareValues();
  EXPECT_EQ(alpha.shownCpu, 250);
  EXPECT_EQ(delta.shownCpu, 451);
  EXPECT_EQ(delta.overall, 180 + 40 + 30 + 18 + 10);
  // An iCOMP index beyond the 16-bit range's reach of the native scale saturates, never wraps.
  compareState.entries->icomp = 30000;
  RecomputeCompareValues();
  EXPECT_EQ(alpha.shownCpu, 32767);
  // The bar's limit of 9999 is what the Overall value weighs.
  EXPECT_EQ(alpha.overall, 3999 + 40 + 30 + 18 + 10);
}

TEST_F(CompareEntriesTest, OrdersKeepFileOrderAmongEqualKeys) {
  // The price field holds each record's place in the file.
  Load(FileOf({
      {"beta", 100, 100, 0, 100, 100, 100, 0, 1},
      {"Alpha", 100, 100, 0, 300, 100, 100, 0, 2},
      {"BETA", 100, 100, 0, 300, 100, 100, 0, 3},
      {"alpha", 100, 100, 0, 100, 100, 100, 0, 4},
      {"Beta", 100, 100, 0, 200, 100, 100, 0, 5},
      {"[zeta]", 100, 100, 0, 200, 100, 100, 0, 6},
      {"\xC9tude", 100, 100, 0, 200, 100, 100, 0, 7},
      {"Alpha2", 100, 100, 0, 0, 100, 100, 0, 8},
  }));
  // Letters compare as capitals, other bytes as they are ('[' after 'Z', 0xC9 after all).
  EXPECT_EQ(FilePlaces(compareState.byName), (std::vector<int32_t>{2, 4, 8, 1, 3, 5, 6, 7}));
  EXPECT_EQ(FilePlaces(compareState.byPrice), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Overall, larger first, equal values in name order; Alpha2 (no video index) last.
  const std::vector<int32_t> overallOrder = {2, 3, 5, 6, 7, 4, 1, 8};
  EXPECT_EQ(FilePlaces(compareState.byPerformance), overallOrder);

  // Every row has CPU 100: the order the last measure left stands.
  compareState.measure = kMeasureCpu;
  SortByPerformance();
  EXPECT_EQ(FilePlaces(compareState.byPerformance), overallOrder);
  compareState.measure = kMeasureVideo;
  SortByPerformance();
  EXPECT_EQ(FilePlaces(compareState.byPerformance), overallOrder);

  // Prices equal: name order stands.
  Load(FileOf({{"c", 1, 1, 0, 1, 1, 1, 0, 500},
               {"a", 1, 1, 0, 1, 1, 1, 0, 0},
               {"b", 1, 1, 0, 1, 1, 1, 0, 500},
               {"d", 1, 1, 0, 1, 1, 1, 0, -7}}));
  EXPECT_EQ(Names(compareState.byPrice), (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST_F(CompareEntriesTest, DamagedAndOddFilesGiveTheWholeRecordsTheyHold) {
  const Bytes two = FileOf({{"One", 100, 100, 0, 1, 1, 1, 0, 0}, {"Two", 200, 200, 0, 1, 1, 1, 0, 0}});
  Bytes odd = two;
  odd.insert(odd.end(), 641, 0x41);
  Bytes lastCut = two;
  lastCut.resize(kStatRecordSize + 700);
  Bytes noNul = two;
  std::memset(noNul.data() + 2, 'N', 65);
  Bytes formats;
  for (int16_t version : {int16_t{1000}, int16_t{999}, int16_t{-1}, int16_t{0}, int16_t{32767}, int16_t{1}}) {
    Machine m{"v", 1, 1, 0, 1, 1, 1, 0, version};
    m.formatVersion = version;
    AppendRecord(formats, m);
  }
  const struct {
    const char* what;
    Bytes bytes;
    std::vector<std::string> names;
  } kCases[] = {
      {"empty", {}, {}},
      {"shorter than a record", Bytes(1282, 0x20), {}},
      {"odd length", odd, {"One", "Two"}},
      {"cut in the last record", lastCut, {"One"}},
      {"name without its zero", noNul, {std::string(64, 'N'), "Two"}},
      {"formats 1000 and up, and none", formats, {"v", "v"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Load(c.bytes);
    EXPECT_EQ(Names(compareState.byName), c.names);
    EXPECT_EQ(compareState.entryCount, static_cast<int16_t>(c.names.size()));
  }
  Load(formats);
  EXPECT_EQ(FilePlaces(compareState.byName), (std::vector<int32_t>{999, 1}));
  EXPECT_EQ(compareState.byName[0]->formatVersion, 999);

  // A file that is not there gives an empty chart.
  std::strcpy(compareState.compareFile, "absent.krs");
  LoadCompareFile();
  EXPECT_EQ(compareState.entryCount, 0);
  EXPECT_EQ(compareState.entries, nullptr);
  EXPECT_EQ(compareState.byName[0], nullptr);
}

TEST_F(CompareEntriesTest, AFileOf1200RecordsGivesItsFirst999) {
  std::vector<Machine> machines;
  const std::vector<std::string> names = CountdownNames("M", 10000, 1200);
  for (int i = 0; i < 1200; ++i)
    machines.push_back({names[static_cast<size_t>(i)].c_str(), 1, 1, 0, 1, 1, 1, 0, i + 1});
  Load(FileOf(machines));
  ASSERT_EQ(compareState.entryCount, kMaxCompareRows);
  EXPECT_EQ(compareState.byName[kMaxCompareRows], nullptr);
  EXPECT_EQ(compareState.byPrice[kMaxCompareRows], nullptr);
  EXPECT_EQ(compareState.byPerformance[kMaxCompareRows], nullptr);
  // The first 999 of the file, sorted: M9002 (the 999th) first, M10000 (the first) last.
  EXPECT_STREQ(compareState.byName[0]->systemName, "M10000");
  EXPECT_STREQ(compareState.byName[1]->systemName, "M9002");
  EXPECT_STREQ(compareState.byName[kMaxCompareRows - 1]->systemName, "M9999");
  EXPECT_EQ(compareState.byPrice[kMaxCompareRows - 1]->price, 999);
  int16_t listed = 0;
  for (const CompareEntry* e = compareState.entries; e; e = e->link) ++listed;
  EXPECT_EQ(listed, kMaxCompareRows);
}

}  // namespace
