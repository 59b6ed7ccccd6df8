/*
 * Checks the measuring of resources against a simulated machine and its kernel heaps. The share
 * arithmetic is tested alone with a table of cases; the other tests set up memory sizes or heap
 * contents, take a sample and compare the global results with what the kernel itself reports.
 * Memory totals have to be read before a sample whose System shares matter, and the Menu and
 * String heaps located before their rows are measured. Tests that replace the machine's
 * configuration load it again at their end.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "monitor/monitor_test_support.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/kernel/system_heaps.h"
#include "platform/machine/dos_services.h"
#include "platform/machine/machine_config.h"

namespace {

using Measure = monitor_testing::MonitorTest;

// The first two numbers are the input, the rest the expected result. The used amount is plain
// total minus free, so it may be negative.
struct ShareCase {
  const char* name;
  int32_t freeAmount, total;
  int32_t used;
  int16_t percent, level;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShareCase; failures then show the case's name.
void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

class Shares : public ::testing::TestWithParam<ShareCase> {};

TEST_P(Shares, PercentAndGraphLevelTruncateTheFreeShare) {
  const ShareCase& c = GetParam();
  ResourceFigures f{};
  SetShares(f, c.freeAmount, c.total);
  EXPECT_EQ(f.freeAmount, c.freeAmount);
  EXPECT_EQ(f.usedAmount, c.used);
  EXPECT_EQ(f.percentUsed, c.percent);
  EXPECT_EQ(f.graphLevel, c.level);
}

// The free share is truncated before it is subtracted, so the used share rounds up. With 339 of
// 1000 free, 33.9 becomes 33 and gives 67 percent, and 67.8 becomes 67 and gives level 133. The
// two scales can disagree at the top: 5 of 1000 free is 0 percent but 1 step of 200, hence 100 and
// 199. A total of 0 must not be divided by.
INSTANTIATE_TEST_SUITE_P(Cases, Shares,
                         ::testing::Values(ShareCase{"WorkedExample", 13107, 65535, 52428, 80, 160},
                                           ShareCase{"FullHeap", 0, 65536, 65536, 100, 200},
                                           ShareCase{"EmptyHeap", 65536, 65536, 0, 0, 0},
                                           ShareCase{"HalfFree", 32768, 65536, 32768, 50, 100},
                                           ShareCase{"HalfPercentFree", 5, 1000, 995, 100, 199},
                                           ShareCase{"UsedShareRoundsUp", 339, 1000, 661, 67, 133},
                                           ShareCase{"FreeAboveTotal", 2000, 1000, -1000, -100, -200},
                                           ShareCase{"SystemInK", 3000, 20480, 17480, 86, 171},
                                           ShareCase{"NoTotalCountsAsFree", 100, 0, -100, 0, 0}),
                         [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

TEST_F(Measure, MemoryTotalsComeFromTheCmosAndTheSwapFile) {
  options_.swapFileKB = 4096;
  Open(0x0A03);
  machine::MachineConfig m;
  m.baseMemoryKB = 640;
  m.extendedMemoryKB = 40000;  // above 32767 K: still a positive size
  machine::SetConfigForTesting(m);
  machine::ResetMachineForTesting();

  ReadMemoryTotals();
  // Reading the totals must hand the machine back with interrupts on.
  EXPECT_TRUE(machine::InterruptsEnabled());
  EXPECT_EQ(memoryTotals.baseK, 640);
  EXPECT_EQ(memoryTotals.extendedK, 40000);
  EXPECT_EQ(memoryTotals.swapK, 4096);
  // The total is 640 + 40000 + 4096, and the physical part leaves out the swap file.
  EXPECT_EQ(memoryTotals.totalK, 44736);
  EXPECT_EQ(memoryTotals.physicalK, 40640);
  EXPECT_EQ(memoryTotals.physicalPercent, 90);  // 4064000 / 44736 = 90.8
  // Undoes the sizes set for testing, so that later tests in this process do not run with them.
  machine::ReloadConfig();
  machine::ResetMachineForTesting();
}

TEST_F(Measure, NoMemoryFiguresAtAllLeaveTheGaugeShowingFree) {
  machine::MachineConfig m;
  m.baseMemoryKB = 0;
  m.extendedMemoryKB = 0;
  machine::SetConfigForTesting(m);
  machine::ResetMachineForTesting();
  ReadMemoryTotals();
  EXPECT_EQ(memoryTotals.totalK, 0);
  // With nothing to divide by, physical memory counts as the whole, while the gauge below counts
  // as all free.
  EXPECT_EQ(memoryTotals.physicalPercent, 100);
  MeasureResources();
  EXPECT_EQ(resourceSample[ResourceKind::System].percentUsed, 0);
  EXPECT_EQ(resourceSample[ResourceKind::System].graphLevel, 0);
  machine::ReloadConfig();
  machine::ResetMachineForTesting();
}

TEST_F(Measure, StandardModeOnWindows30HasNoSwapFile) {
  options_.swapFileKB = 2048;
  UseWindows30();
  ASSERT_FALSE(windows31);
  ReadMemoryTotals();
  EXPECT_EQ(memoryTotals.swapK, 0);
  // The swap size asked for above must not reach the total either.
  EXPECT_EQ(memoryTotals.totalK, memoryTotals.physicalK);
}

TEST_F(Measure, SystemFreeIsTheArenasFreeSpaceInWholeK) {
  ReadMemoryTotals();
  MeasureResources();
  int32_t before = resourceSample[ResourceKind::System].freeAmount;
  EXPECT_EQ(before, static_cast<int32_t>(GetFreeSpace(0) >> 10));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 300 * 1024);
  ASSERT_NE(block, 0);
  MeasureResources();
  const ResourceFigures& sys = resourceSample[ResourceKind::System];
  // An upper bound and not an exact figure, because the block's own overhead and rounding to whole
  // K can take more than 300.
  EXPECT_LE(sys.freeAmount, before - 300);
  EXPECT_EQ(sys.usedAmount, memoryTotals.totalK - sys.freeAmount);
  EXPECT_EQ(sys.percentUsed, 100 - sys.freeAmount * 100 / memoryTotals.totalK);
  GlobalFree(block);
}

TEST_F(Measure, WithASwapFileTheIdleSystemGaugeShowsOnlyWhatIsInUse) {
  options_.swapFileKB = 2048;  // as large as the arena
  Open(0x0A03);
  machine::ReloadConfig();  // the CMOS sizes of this session's arena
  machine::ResetMachineForTesting();
  ReadMemoryTotals();
  MeasureResources();
  const ResourceFigures& sys = resourceSample[ResourceKind::System];
  const int32_t arenaK = static_cast<int32_t>(kernel::CurrentArenaBytes() / 1024);
  const int32_t arenaFreeK = static_cast<int32_t>(kernel::detail::HeaderOf(*session_).freeBytes / 1024);
  EXPECT_EQ(memoryTotals.extendedK, arenaK);
  // The free figure includes the whole swap file, which therefore cancels out of total minus free.
  // What remains is the 640 K and the used part of the arena.
  EXPECT_EQ(memoryTotals.swapK, 2048);
  // The first megabyte's 640 K and the system's own blocks; the swap file is free.
  EXPECT_EQ(sys.usedAmount, memoryTotals.baseK + arenaK - arenaFreeK);
  // With an arena of 2048 K, 640 of 4736 K alone would show as 14 percent; the limit leaves room
  // for the system's own blocks.
  EXPECT_LT(sys.percentUsed, 30);
  machine::ReloadConfig();
  machine::ResetMachineForTesting();
}

TEST_F(Measure, GdiAndUserFiguresFollowTheirHeaps) {
  ReadMemoryTotals();
  MeasureResources();
  // A copy, since the next measurement overwrites the global sample.
  ResourceSample before = resourceSample;
  // The default heaps are 64 KB: their size word is 0.
  EXPECT_EQ(HIWORD(GetHeapSpaces(GetModuleHandle("GDI"))), 0);
  EXPECT_EQ(before[ResourceKind::Gdi].usedAmount, 65536 - before[ResourceKind::Gdi].freeAmount);
  // The low word is the free byte count. As a size of 65536 does not fit the high word, its 0 has
  // to be taken as 64 KB.
  EXPECT_EQ(before[ResourceKind::Gdi].freeAmount, LOWORD(GetHeapSpaces(GetModuleHandle("GDI"))));

  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  for (int i = 0; i < 200; ++i) ASSERT_NE(kernel::LocalAllocOn(heaps.gdi, LMEM_ZEROINIT, 64, 1), 0);
  for (int i = 0; i < 50; ++i) ASSERT_NE(kernel::LocalAllocOn(heaps.user, LMEM_ZEROINIT, 120), 0);
  MeasureResources();
  // Block headers and rounding may cost more than the bytes asked for, so these are upper bounds.
  // The 12800 bytes in GDI are over 19 percent of its heap, and the 6000 in USER over 18 graph
  // steps of about 328 bytes, so both shares must move.
  EXPECT_LE(resourceSample[ResourceKind::Gdi].freeAmount, before[ResourceKind::Gdi].freeAmount - 200 * 64);
  EXPECT_LE(resourceSample[ResourceKind::User].freeAmount, before[ResourceKind::User].freeAmount - 50 * 120);
  EXPECT_GT(resourceSample[ResourceKind::Gdi].percentUsed, before[ResourceKind::Gdi].percentUsed);
  EXPECT_GT(resourceSample[ResourceKind::User].graphLevel, before[ResourceKind::User].graphLevel);
}

TEST_F(Measure, FullHeapShowsAHundredPercentAndLevel200) {
  WORD gdi = kernel::SystemHeaps().gdi;
  // Large blocks fill the heap quickly, then the smallest ones use up the gaps that are left,
  // until neither size fits.
  while (kernel::LocalAllocOn(gdi, 0, 256, 1) != 0) {
  }
  while (kernel::LocalAllocOn(gdi, 0, 1, 1) != 0) {
  }
  MeasureResources();
  const ResourceFigures& f = resourceSample[ResourceKind::Gdi];
  EXPECT_EQ(f.freeAmount, static_cast<int32_t>(kernel::LocalCountFree(gdi)));
  EXPECT_EQ(f.percentUsed, 100);
  // A few bytes may stay free. Up to 327 of them are less than one graph step, as 327 * 200 =
  // 65400 is below 65536, and give 200; from 328 to 655 the level is 199 while the percentage is
  // still 100.
  EXPECT_EQ(f.graphLevel, f.freeAmount * 200 < 65536 ? 200 : 199);
}

TEST_F(Measure, MenuAndStringHeapsAreMeasuredThroughLocalCountFree) {
  ASSERT_NE(kernel::NewMenuRecord(24), 0);
  // The String heap is recognised by this very text, so it must be there before the heaps are
  // located.
  ASSERT_NE(kernel::NewMenuText(kAboutItemText), 0);
  LocateHeaps();
  ASSERT_TRUE(heapLocation.heapsAvailable);
  MeasureResources();
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  const ResourceFigures& menu = resourceSample[ResourceKind::Menu];
  const ResourceFigures& text = resourceSample[ResourceKind::String];
  // The blocks are 64 KB already, so there is no room to grow beyond the heap's free bytes.
  EXPECT_EQ(menu.freeAmount, static_cast<int32_t>(kernel::LocalCountFree(heaps.menu)));
  EXPECT_EQ(text.freeAmount, static_cast<int32_t>(kernel::LocalCountFree(heaps.string)));
  EXPECT_EQ(menu.usedAmount, 65536 - menu.freeAmount);
  // Kept by value, because the reference above follows the global sample and would show the new
  // figure after the next measurement.
  int32_t textFree = text.freeAmount;

  for (int i = 0; i < 100; ++i) ASSERT_NE(kernel::NewMenuText("Some longer menu item text"), 0);
  MeasureResources();
  // Each text takes at least 27 bytes, its 26 characters and the terminating zero.
  EXPECT_LE(resourceSample[ResourceKind::String].freeAmount, textFree - 100 * 27);
}

TEST_F(Measure, MenuAndStringKeepTheirFiguresWhenNotMeasured) {
  // Heaps not located: the two rows are not measured and stay zero.
  MeasureResources();
  EXPECT_EQ(resourceSample[ResourceKind::Menu].freeAmount, 0);
  EXPECT_EQ(resourceSample[ResourceKind::String].usedAmount, 0);

  // A located heap handle that no longer names a block keeps its last figures.
  heapLocation = HeapLocation{0x1234, 0, true};
  // A consistent set for 64 KB: 1000 free bytes are 1 percent and 3 graph steps, hence 99 and 197.
  // Any recalculation from another free amount would disturb it.
  resourceSample[ResourceKind::Menu] = ResourceFigures{1000, 64536, 99, 197};
  MeasureResources();
  EXPECT_EQ(resourceSample[ResourceKind::Menu].freeAmount, 1000);
  EXPECT_EQ(resourceSample[ResourceKind::Menu].graphLevel, 197);
}

TEST_F(Measure, Windows30MeasuresOnlySystemGdiAndUser) {
  UseWindows30();
  // The flag claims that the heaps are there, so it is the Windows version alone that must rule
  // the two rows out.
  heapLocation = HeapLocation{0, 0, true};
  EXPECT_FALSE(MenuAndStringRows());
  ReadMemoryTotals();
  MeasureResources();
  EXPECT_GT(resourceSample[ResourceKind::Gdi].freeAmount, 0);
  EXPECT_GT(resourceSample[ResourceKind::User].freeAmount, 0);
  EXPECT_EQ(resourceSample[ResourceKind::Menu].freeAmount, 0);
}

}  // namespace
