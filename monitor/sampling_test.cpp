#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "monitor/accounting.h"
#include "monitor/monitor_test_support.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"

namespace {

struct IntervalCase {
  const char* name;
  DWORD now, start;
  int32_t interval;
  bool elapsed;
};
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class Interval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(Interval, PassesOnlyWhenStrictlyMoreThanTheIntervalHasGone) {
  const IntervalCase& c = GetParam();
  EXPECT_EQ(IntervalElapsed(c.now, c.start, c.interval), c.elapsed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Interval,
    ::testing::Values(IntervalCase{"Before", 1999, 0, 2000, false},
                      IntervalCase{"EqualDoesNotCount", 2000, 0, 2000, false},
                      IntervalCase{"OneMsMore", 2001, 0, 2000, true},
                      IntervalCase{"ZeroSecondsNeedsOneMs", 5000, 5000, 0, false},
                      IntervalCase{"ZeroSecondsAfterOneMs", 5001, 5000, 0, true},
                      // The tick count wraps after 49.7 days: the time gone still decides.
                      IntervalCase{"AcrossWrapNotYet", 0x000003CFu, 0xFFFFFC00u, 2000, false},
                      IntervalCase{"AcrossWrapEqual", 0x000003D0u, 0xFFFFFC00u, 2000, false},
                      IntervalCase{"AcrossWrapPassed", 0x000003D1u, 0xFFFFFC00u, 2000, true},
                      IntervalCase{"DeadlineBeyondWrapIsNotEarly", 0xFFFFFFF0u, 0xFFFFFF00u, 2000, false},
                      IntervalCase{"NowWrappedLongAfter", 0x00000100u, 0xFFFFF000u, 2000, true},
                      IntervalCase{"NegativeIntervalAlwaysPassed", 100, 100, -1000, true}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

struct AlarmCase {
  const char* name;
  int32_t systemFree;
  int16_t gdi, user, menu, string;
  int16_t globalMemoryAlarm;
  bool alarm;
};
void PrintTo(const AlarmCase& c, std::ostream* os) { *os << c.name; }

// The beep is the headless screen's bell.
class BellTest {
 protected:
  BellTest() {
    monitor_testing::ResetMonitorRecords();
    auto d = std::make_unique<display::HeadlessDisplay>(64, 64);
    screen_ = d.get();
    user::InstallDisplayForTesting(std::move(d));
  }
  ~BellTest() { user::ResetForTesting(); }
  display::HeadlessDisplay* screen_;
};

class Alarm : public ::testing::TestWithParam<AlarmCase>, protected BellTest {
 protected:
  void SetUp() override { monitorSettings = MonitorSettings{1, 0, 1, 1, 0, 2, 300, 80, 80, 80, 80, 50, 50}; }
};

TEST_P(Alarm, EachThresholdIsStrict) {
  const AlarmCase& c = GetParam();
  monitorSettings.globalMemoryAlarm = c.globalMemoryAlarm;
  resourceSample[ResourceKind::System].freeAmount = c.systemFree;
  resourceSample[ResourceKind::Gdi].percentUsed = c.gdi;
  resourceSample[ResourceKind::User].percentUsed = c.user;
  resourceSample[ResourceKind::Menu].percentUsed = c.menu;
  resourceSample[ResourceKind::String].percentUsed = c.string;

  EXPECT_EQ(EvaluateAlarm(), c.alarm);
  EXPECT_EQ(sampling.alarmActive, c.alarm);
  EXPECT_EQ(screen_->BellCount(), c.alarm ? 1u : 0u);
  bool anyKind = false;
  for (int16_t k = 0; k < kResourceKinds; ++k) anyKind = anyKind || KindBeyondThreshold(static_cast<ResourceKind>(k));
  EXPECT_EQ(anyKind, c.alarm);
}

INSTANTIATE_TEST_SUITE_P(Cases, Alarm,
                         ::testing::Values(AlarmCase{"AllBelow", 5000, 10, 10, 0, 0, 300, false},
                                           AlarmCase{"GdiAtThreshold", 5000, 80, 10, 0, 0, 300, false},
                                           AlarmCase{"GdiAbove", 5000, 81, 10, 0, 0, 300, true},
                                           AlarmCase{"UserAbove", 5000, 10, 81, 0, 0, 300, true},
                                           AlarmCase{"MenuAbove", 5000, 10, 10, 81, 0, 300, true},
                                           AlarmCase{"StringAbove", 5000, 10, 10, 0, 81, 300, true},
                                           AlarmCase{"SystemEqualToThreshold", 300, 10, 10, 0, 0, 300, false},
                                           AlarmCase{"SystemOneKBelow", 299, 10, 10, 0, 0, 300, true},
                                           // 40000 in the file is -25536 in the record: it never alarms.
                                           AlarmCase{"NegativeMemoryThreshold", 0, 10, 10, 0, 0, -25536, false}),
                         [](const ::testing::TestParamInfo<AlarmCase>& info) { return std::string(info.param.name); });

class AlarmBeep : public ::testing::Test, protected BellTest {};

TEST_F(AlarmBeep, DisabledAlarmStillMarksButDoesNotBeep) {
  monitorSettings = MonitorSettings{0, 0, 1, 1, 0, 2, 300, 80, 80, 80, 80, 50, 50};
  resourceSample[ResourceKind::Gdi].percentUsed = 95;
  resourceSample[ResourceKind::System].freeAmount = 5000;
  EXPECT_TRUE(EvaluateAlarm());
  EXPECT_TRUE(KindBeyondThreshold(ResourceKind::Gdi));
  EXPECT_FALSE(KindBeyondThreshold(ResourceKind::User));
  EXPECT_EQ(screen_->BellCount(), 0u);
}

// The cycle on a private session, with a test clock and the small layout of the main window.
class Cycle : public monitor_testing::MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    clock_.Set(1000ull * 1000000u);
    clock_.SetCalendar(13 * 3600 + 5 * 60 + 9);  // 13:05:09
    machine::SetClockForTesting(&clock_);
    LoadMonitorSettings();
    ASSERT_TRUE(AllocateHistory());
    PrepareFirstIdle();
    SmallLayout();
  }
  void TearDown() override {
    machine::SetClockForTesting(nullptr);
    MonitorTest::TearDown();
  }
  // Another program started in the session (`other` is its own handle on it); this one stays
  // the current program.
  void StartOtherProgram(std::unique_ptr<kernel::Session>& other, const char* module, const char* path) {
    std::string error;
    other = kernel::Session::Open(options_, &error);
    ASSERT_TRUE(other) << error;
    kernel::Session::TaskStart start;
    ASSERT_TRUE(other->StartTask(module, path, &start));
    kernel::Session::MakeCurrent(session_.get());
  }
  void SmallLayout() {
    MonitorDisplay& d = monitorDisplay;
    d.displayState = 1;
    d.rowLeft = 5, d.rowTop = 23, d.rowHeight = 14, d.rowGap = 4, d.barWidth = 100, d.barExtra = 0;
    d.graphLeft = 6, d.graphTop = 23, d.graphWidth = 99, d.graphHeight = 86;
  }
  void LargeLayout() {
    MonitorDisplay& d = monitorDisplay;
    d.displayState = 2;
    d.rowLeft = 58, d.rowTop = 54, d.rowHeight = 23, d.rowGap = 13, d.barWidth = 150, d.barExtra = 0;
    d.graphLeft = 40, d.graphTop = 37, d.graphWidth = 240, d.graphHeight = 200;
  }
  // USER's system menu as the main window extends it.
  static void BuildSystemMenu() {
    ASSERT_NE(kernel::NewMenuRecord(32), 0);
    for (const char* t : {"&Restore", "&Move", "&About Kestrune SRM", "&Help", "Hi&story", "&Options", "&Quit "})
      ASSERT_NE(kernel::NewMenuText(t), 0);
  }
  // One more GDI item, so that every sample's used amount differs.
  static void GrowGdi() { ASSERT_NE(kernel::LocalAllocOn(kernel::SystemHeaps().gdi, 0, 16, 1), 0); }
  int32_t GdiUsedAt(int16_t slot) const { return historyStore.detail->usedAmount[KindIndex(ResourceKind::Gdi)][slot]; }

  machine::TestClock clock_;
};

TEST_F(Cycle, FirstIdleCallLocatesTheHeapsAndSamplesAtOnce) {
  BuildSystemMenu();
  // The start-up task list is made whatever the accounting setting.
  monitorSettings.resourceAccounting = 0;
  std::unique_ptr<kernel::Session> other;
  ASSERT_NO_FATAL_FAILURE(StartOtherProgram(other, "CLOCK", "C:\\CLOCK.EXE"));
  std::vector<std::string> boxes = ErrorBoxesOf([] {
    MonitorIdleAction();
    MonitorIdleAction();
  });
  EXPECT_FALSE(sampling.firstIdle);
  EXPECT_GT(memoryTotals.totalK, 0);
  EXPECT_TRUE(heapLocation.heapsAvailable);
  EXPECT_NE(heapLocation.stringHeap, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(historyStore.graphIndex, 2);
  EXPECT_EQ(historyStore.percentIndex, 2);
  EXPECT_EQ(sampling.lastSampleTime, 1000u);
  EXPECT_GT(resourceSample[ResourceKind::String].usedAmount, 0);
  EXPECT_STREQ(historyStore.detail->time[1], "13:05:09");
  EXPECT_EQ(currentTasks.n, 1);
  EXPECT_STREQ(currentTasks.name[0], "CLOCK");
  EXPECT_GT(GdiItemCount(), 0);
  other.reset();
  kernel::Session::MakeCurrent(session_.get());
}

TEST_F(Cycle, SamplesFollowTestSecondsAndStopWhileReplaying) {
  MonitorIdleAction();
  ASSERT_EQ(historyStore.graphIndex, 2);
  clock_.Advance(2000ull * 1000000u);  // exactly the interval: not yet
  MonitorIdleAction();
  EXPECT_EQ(historyStore.graphIndex, 2);
  clock_.Advance(1000000u);
  MonitorIdleAction();
  EXPECT_EQ(historyStore.graphIndex, 3);
  EXPECT_EQ(sampling.lastSampleTime, 3001u);

  sampling.replayActive = true;
  clock_.Advance(10000ull * 1000000u);
  MonitorIdleAction();
  EXPECT_EQ(historyStore.graphIndex, 3);
  sampling.forceSample = true;  // a forced sample is still taken
  MonitorIdleAction();
  EXPECT_EQ(historyStore.graphIndex, 4);
  sampling.replayActive = false;
  clock_.Advance(2001ull * 1000000u);
  MonitorIdleAction();
  EXPECT_EQ(historyStore.graphIndex, 5);
}

TEST_F(Cycle, SamplingGoesOnAcrossTheTickCountWrap) {
  clock_.Set((0x100000000ull - 1500) * 1000000u);  // 1.5 s before the wrap
  MonitorIdleAction();
  ASSERT_EQ(sampling.lastSampleTime, 0xFFFFFA24u);
  clock_.Advance(2001ull * 1000000u);  // now 501 ms past the wrap
  MonitorIdleAction();
  EXPECT_EQ(historyStore.graphIndex, 3);
  EXPECT_EQ(sampling.lastSampleTime, 501u);
}

TEST_F(Cycle, GraphRingRestartsAtTheLeftEdgeLikeAChartRecorder) {
  // The first sample restarts the ring: slots 0 and 1. The 239th lands in slot 239 and the
  // 240th restarts it, writing slots 0 and 1 again; older slots stay until overwritten.
  std::vector<int32_t> used;
  for (int n = 1; n <= 239; ++n) {
    GrowGdi();
    sampling.forceSample = true;
    MonitorIdleAction();
    used.push_back(resourceSample[ResourceKind::Gdi].usedAmount);
  }
  EXPECT_EQ(historyStore.graphIndex, 240);
  EXPECT_EQ(GdiUsedAt(0), used[0]);
  EXPECT_EQ(GdiUsedAt(1), used[0]);
  EXPECT_EQ(GdiUsedAt(239), used[238]);
  EXPECT_EQ(historyStore.value[KindIndex(ResourceKind::Gdi)][239], resourceSample[ResourceKind::Gdi].graphLevel);

  GrowGdi();
  sampling.forceSample = true;
  MonitorIdleAction();
  int32_t newest = resourceSample[ResourceKind::Gdi].usedAmount;
  EXPECT_EQ(historyStore.graphIndex, 2);
  EXPECT_EQ(GdiUsedAt(0), newest);
  EXPECT_EQ(GdiUsedAt(1), newest);
  EXPECT_EQ(GdiUsedAt(2), used[1]);  // the previous round's slot 2 is still there
  EXPECT_EQ(GdiUsedAt(239), used[238]);
}

TEST_F(Cycle, PercentRingRestartsAfterAHundredSlots) {
  int32_t* gdi = historyStore.value[KindIndex(ResourceKind::Gdi)];
  for (int n = 1; n <= 99; ++n) {
    sampling.forceSample = true;
    MonitorIdleAction();
  }
  EXPECT_EQ(historyStore.percentIndex, 100);
  EXPECT_EQ(gdi[kPercentRingOffset + 99], resourceSample[ResourceKind::Gdi].percentUsed);

  // Fill the heap a long way, so the restart's percentage differs from the old slot 2.
  for (int i = 0; i < 150; ++i) ASSERT_NE(kernel::LocalAllocOn(kernel::SystemHeaps().gdi, 0, 256, 1), 0);
  int32_t oldSlot2 = gdi[kPercentRingOffset + 2];
  sampling.forceSample = true;
  MonitorIdleAction();
  int16_t now = resourceSample[ResourceKind::Gdi].percentUsed;
  ASSERT_NE(now, oldSlot2);
  EXPECT_EQ(historyStore.percentIndex, 2);
  EXPECT_EQ(gdi[kPercentRingOffset + 0], now);
  EXPECT_EQ(gdi[kPercentRingOffset + 1], now);
  EXPECT_EQ(gdi[kPercentRingOffset + 2], oldSlot2);
  EXPECT_EQ(historyStore.graphIndex, 101);  // the graph ring runs on
}

TEST_F(Cycle, SlotsHoldAccountingResultsOrTheOffMarks) {
  monitorSettings.resourceAccounting = 0;
  MonitorIdleAction();
  EXPECT_EQ(historyStore.detail->gdiItemCount[1], 0);
  EXPECT_STREQ(historyStore.detail->started[1], "Resource");
  EXPECT_STREQ(historyStore.detail->ended[1], "Acct Off");

  // With accounting on, a program started since holds the slot's first started entry.
  monitorSettings.resourceAccounting = 1;
  std::unique_ptr<kernel::Session> other;
  ASSERT_NO_FATAL_FAILURE(StartOtherProgram(other, "MYAPP", "C:\\MYAPP.EXE"));
  sampling.forceSample = true;
  MonitorIdleAction();
  EXPECT_EQ(historyStore.detail->gdiItemCount[2], GdiItemCount());
  EXPECT_GT(historyStore.detail->gdiItemCount[2], 0);
  EXPECT_STREQ(historyStore.detail->started[2], "MYAPP");
  EXPECT_STREQ(historyStore.detail->ended[2], "");
  other.reset();
  kernel::Session::MakeCurrent(session_.get());
}

TEST_F(Cycle, OnWindows30MenuAndStringUsedAmountsAreStoredAsZero) {
  UseWindows30();
  FreeHistory();
  ASSERT_TRUE(AllocateHistory());
  PrepareFirstIdle();
  resourceSample[ResourceKind::Menu].usedAmount = 777;  // never measured here, not stored
  std::vector<std::string> boxes = ErrorBoxesOf(MonitorIdleAction);
  EXPECT_FALSE(heapLocation.heapsAvailable);
  EXPECT_TRUE(boxes.empty());  // the heaps are not looked for at all
  EXPECT_EQ(historyStore.detail->usedAmount[KindIndex(ResourceKind::Menu)][1], 0);
  EXPECT_GT(historyStore.detail->usedAmount[KindIndex(ResourceKind::Gdi)][1], 0);
}

TEST_F(Cycle, CurrentViewRepaintsOnlyRowsWhoseFreeAmountMoved) {
  MakeRepaintTarget();
  MonitorIdleAction();  // first sample: every shown row changed from zero, rows 0..2
  EXPECT_EQ(TakeUpdateRect(), (RECT{5, 23, 105, 73}));

  GrowGdi();
  sampling.forceSample = true;
  MonitorIdleAction();
  EXPECT_EQ(TakeUpdateRect(), (RECT{5, 41, 105, 55}));  // GDI's row alone
}

TEST_F(Cycle, LargeHistoryViewAsksForTheNewestColumns) {
  BuildSystemMenu();
  LargeLayout();
  monitorDisplay.historyView = true;
  MakeRepaintTarget();
  MonitorIdleAction();
  // The restart's right-edge strip (279..281) and columns 0..2 (graphPosition 2, 39..42).
  EXPECT_EQ(TakeUpdateRect(), (RECT{39, 37, 281, 237}));
  EXPECT_EQ(monitorDisplay.graphPosition, 2);
  EXPECT_EQ(monitorDisplay.graphFrom, 1);
  EXPECT_EQ(monitorDisplay.graphTo, 2);

  for (int n = 0; n < 5; ++n) {
    TakeUpdateRect();
    sampling.forceSample = true;
    MonitorIdleAction();
  }
  EXPECT_EQ(monitorDisplay.graphPosition, 7);
  EXPECT_EQ(monitorDisplay.graphFrom, 4);
  EXPECT_EQ(monitorDisplay.graphTo, 7);
  EXPECT_EQ(TakeUpdateRect(), (RECT{44, 37, 47, 237}));
}

TEST_F(Cycle, SmallHistoryViewRepaintsTheMiniBarsAndColumnsUnlessAFullRepaintIsDue) {
  monitorDisplay.historyView = true;
  MakeRepaintTarget();
  MonitorIdleAction();
  // Mini bars of the three shown kinds (6..65, 23..35), the percent ring's restart strip
  // (104..106) and the columns (5..8, 23..109).
  EXPECT_EQ(TakeUpdateRect(), (RECT{5, 23, 106, 109}));
  EXPECT_EQ(monitorDisplay.graphPosition, 2);

  GrowGdi();
  sampling.forceSample = true;
  MonitorIdleAction();
  EXPECT_EQ(TakeUpdateRect(), (RECT{6, 23, 45, 109}));  // GDI's mini bar (26..45) and columns 6..9 before

  // A full repaint is already due: only the mini bars of the kinds that moved.
  monitorDisplay.fullRepaintPending = true;
  GrowGdi();
  sampling.forceSample = true;
  MonitorIdleAction();
  EXPECT_EQ(TakeUpdateRect(), (RECT{26, 23, 45, 35}));
}

TEST_F(Cycle, FloatOnTopRefreshesEveryHalfSecondBeforeWindows31) {
  UseWindows30();
  FreeHistory();
  ASSERT_TRUE(AllocateHistory());
  PrepareFirstIdle();
  // The monitor's window under another one; each refresh brings it back on top.
  HWND monitor = MakeRepaintTarget(100, 100);
  HWND other = CreateWindow("MonitorTestTarget", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  auto raisedSinceCovered = [&] {
    bool raised = WindowFromPoint(POINT{50, 50}) == monitor;
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return raised;
  };
  ASSERT_FALSE(raisedSinceCovered());
  sampling.lastFloatTime = GetTickCount() - 2000;
  MonitorIdleAction();
  EXPECT_TRUE(raisedSinceCovered());
  clock_.Advance(500ull * 1000000u);
  MonitorIdleAction();
  EXPECT_FALSE(raisedSinceCovered());
  clock_.Advance(1000000u);
  MonitorIdleAction();
  EXPECT_TRUE(raisedSinceCovered());
  monitorSettings.floatOnTop = 0;
  clock_.Advance(1000ull * 1000000u);
  MonitorIdleAction();
  EXPECT_FALSE(raisedSinceCovered());
}

TEST_F(Cycle, TheIdleActionSleepsUntilTheNextSampleOrRefreshIsDue) {
  EXPECT_EQ(MsUntilNextDuty(), 0);  // the first idle call is due at once
  MonitorIdleAction();
  EXPECT_EQ(sampling.lastSampleTime, 1000u);
  EXPECT_EQ(MsUntilNextDuty(), 2001);  // more than "Test Seconds" must have passed
  clock_.Advance(1500ull * 1000000u);
  EXPECT_EQ(MsUntilNextDuty(), 501);
  clock_.Advance(501ull * 1000000u);
  EXPECT_EQ(MsUntilNextDuty(), 0);
  MonitorIdleAction();
  EXPECT_EQ(historyStore.graphIndex, 3);  // taken exactly then
  EXPECT_EQ(MsUntilNextDuty(), 2001);

  monitorSettings.testSeconds = 60;
  EXPECT_EQ(MsUntilNextDuty(), 60001);
  // An interval of 0 (or below, from a hand-edited file) samples at every idle call that comes
  // a millisecond later: the loop still sleeps that millisecond.
  monitorSettings.testSeconds = 0;
  EXPECT_EQ(MsUntilNextDuty(), 1);
  monitorSettings.testSeconds = -5;
  EXPECT_EQ(MsUntilNextDuty(), 1);
  monitorSettings.testSeconds = 60;
  sampling.forceSample = true;
  EXPECT_EQ(MsUntilNextDuty(), 0);
  sampling.forceSample = false;
  // The replay holds the sampling: only input brings work.
  sampling.replayActive = true;
  EXPECT_EQ(MsUntilNextDuty(), -1);
}

TEST_F(Cycle, BeforeWindows31TheFloatRefreshWakesTheIdleActionToo) {
  UseWindows30();
  FreeHistory();
  ASSERT_TRUE(AllocateHistory());
  PrepareFirstIdle();
  sampling.lastFloatTime = GetTickCount() - 2000;
  MonitorIdleAction();
  EXPECT_EQ(MsUntilNextDuty(), 501);
  sampling.replayActive = true;
  EXPECT_EQ(MsUntilNextDuty(), 501);
  monitorSettings.floatOnTop = 0;
  EXPECT_EQ(MsUntilNextDuty(), -1);
}

}  // namespace
