// Resource accounting on a private session: the module list as the kernel keeps it, GDI's
// heaps, and the diff of two lists.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "monitor/accounting.h"
#include "monitor/monitor_test_support.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/session_store.h"
#include "platform/kernel/system_heaps.h"

namespace {

struct Entry {
  const char* name;
  int16_t count;
};

// The list starts zeroed and at most eight characters are copied, so the ninth byte of each name
// stays a terminator.
TaskList ListOf(const std::vector<Entry>& entries) {
  TaskList t{};
  for (const Entry& e : entries) {
    std::strncpy(t.name[t.n], e.name, 8);
    t.count[t.n] = e.count;
    ++t.n;
  }
  return t;
}

// Drops the unused entries, so that a test compares only the names reported, in their order.
std::vector<std::string> Names(const char (&list)[kMaxTaskChanges][9]) {
  std::vector<std::string> out;
  for (const auto& n : list) {
    if (n[0] != '\0') out.emplace_back(n);
  }
  return out;
}

struct DiffCase {
  const char* name;
  std::vector<Entry> before, after;
  std::vector<std::string> started, ended;
};
// GoogleTest finds this by overload and prints the case's name in a failure instead of the bytes
// of the struct.
void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

class Diff : public ::testing::TestWithParam<DiffCase> {};

// Fills the two lists by hand, so the comparison is tested apart from the module walk. taskChanges
// is cleared first because DiffTaskLists adds after whatever the lists already hold.
TEST_P(Diff, ReportsEachInstanceGainedOrLost) {
  const DiffCase& c = GetParam();
  previousTasks = ListOf(c.before);
  currentTasks = ListOf(c.after);
  taskChanges = TaskChanges{};
  DiffTaskLists();
  EXPECT_EQ(Names(taskChanges.started), c.started);
  EXPECT_EQ(Names(taskChanges.ended), c.ended);
}

// What is left of eleven gained instances when a change list has room for ten.
const std::vector<std::string> kTenOfEleven(10, "MANY");

// In StartedAndEndedInOrderFound, C is new with two instances and gives two entries, A is level at
// one and gives none, and D gives one; B, missing from the later list, is the only one ended.
INSTANTIATE_TEST_SUITE_P(
    Cases, Diff,
    ::testing::Values(DiffCase{"NothingChanged", {{"CLOCK", 1}}, {{"CLOCK", 1}}, {}, {}},
                      DiffCase{"BothEmpty", {}, {}, {}, {}},
                      DiffCase{"NewProgram", {{"CLOCK", 1}}, {{"CLOCK", 1}, {"MYAPP", 1}}, {"MYAPP"}, {}},
                      DiffCase{"SecondInstance", {{"MYAPP", 1}}, {{"MYAPP", 2}}, {"MYAPP"}, {}},
                      DiffCase{
                          "BothInstancesClosed", {{"MYAPP", 2}, {"CLOCK", 1}}, {{"CLOCK", 1}}, {}, {"MYAPP", "MYAPP"}},
                      DiffCase{"OneOfTwoClosed", {{"MYAPP", 2}}, {{"MYAPP", 1}}, {}, {"MYAPP"}},
                      DiffCase{"StartedAndEndedInOrderFound",
                               {{"A", 1}, {"B", 1}},
                               {{"C", 2}, {"A", 1}, {"D", 1}},
                               {"C", "C", "D"},
                               {"B"}},
                      DiffCase{"ElevenInstancesReportTen", {}, {{"MANY", 11}}, kTenOfEleven, {}},
                      DiffCase{"TenFilledFurtherNamesDropped", {}, {{"MANY", 10}, {"LATE", 1}}, kTenOfEleven, {}},
                      DiffCase{"NamesAreCaseSensitive", {{"myapp", 1}}, {{"MYAPP", 1}}, {"MYAPP"}, {"myapp"}}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// A fixed block with a local heap, owned by GDI, as GDI makes one when its default heap is full.
WORD NewGdiHeap(kernel::Session& s) {
  using namespace kernel::detail;
  // The lock is held to the end of the function, over the allocation, the heap's set-up and the
  // selector alike.
  Locked lock(s);
  uint16_t i = AllocBlock(s, 4096, 0, HeaderOf(s).gdiModule, 0, true);
  // Either failure is passed on as selector 0, which the caller asserts against.
  if (i == 0 || !InitLocalHeap(s, i, 2)) return 0;
  return SelectorOf(i);
}

// Plays several running programs inside one process: each instance is a further session object
// opened on the same options, kept in instances_ for as long as the program is to run.
class Accounting : public monitor_testing::MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    // The accounting globals outlive a test, so each test starts by emptying them.
    currentTasks = previousTasks = TaskList{};
    taskChanges = TaskChanges{};
    gdiHeapCounts = GdiHeapCounts{};
  }
  // An instance of `module` in this process, as the program entry starts one.
  void StartInstance(const std::string& module) {
    std::string error;
    auto s = kernel::Session::Open(options_, &error);
    ASSERT_TRUE(s) << error;
    kernel::Session::TaskStart start;
    ASSERT_TRUE(s->StartTask(module, "C:\\" + module + ".EXE", &start));
    instances_.push_back(std::move(s));
    // The new session must not stay current: the code under test is to run as the test's own
    // session.
    kernel::Session::MakeCurrent(session_.get());
  }
  void EndInstances() {
    // Destroying a session object ends its task, which lowers the module's usage count.
    instances_.clear();
    kernel::Session::MakeCurrent(session_.get());
  }
  // Gives 0 for a module that is not listed, so that absence can be tested like a count.
  int16_t CountOf(const char* name) const {
    for (int16_t i = 0; i < currentTasks.n; ++i) {
      if (std::strcmp(currentTasks.name[i], name) == 0) return currentTasks.count[i];
    }
    return 0;
  }
  std::vector<std::unique_ptr<kernel::Session>> instances_;
};

TEST_F(Accounting, TaskListHoldsTheApplicationModulesOnlyWithTheirInstances) {
  StartInstance("CLOCK");
  StartInstance("NOTEPAD");
  StartInstance("NOTEPAD");
  // The module name is kept to its first eight characters.
  StartInstance("SPREADSHEETS");
  BuildTaskList();
  // Four instances, but three modules: the second NOTEPAD raises a count instead of adding an
  // entry.
  EXPECT_EQ(currentTasks.n, 3);
  EXPECT_EQ(CountOf("CLOCK"), 1);
  EXPECT_EQ(CountOf("NOTEPAD"), 2);
  EXPECT_EQ(CountOf("SPREADSH"), 1);
  // KERNEL, USER and GDI are libraries: never listed.
  EXPECT_EQ(CountOf("KERNEL"), 0);
  EXPECT_EQ(CountOf("USER"), 0);
  EXPECT_EQ(CountOf("GDI"), 0);
  // The entries past n must be blank, not left over from an earlier list.
  for (int16_t i = currentTasks.n; i < kMaxTaskEntries; ++i) {
    EXPECT_EQ(currentTasks.name[i][0], '\0');
    EXPECT_EQ(currentTasks.count[i], 0);
  }
  EndInstances();
}

TEST_F(Accounting, ASampleReportsTheInstancesStartedAndEndedSinceTheLastOne) {
  StartInstance("CLOCK");
  // CLOCK already runs when the first lists are taken, so the sample below does not report it as
  // started.
  StartAccounting();
  StartInstance("MYAPP");
  StartInstance("MYAPP");
  AccountingFigures figures{};
  AccountingStep(&figures);
  EXPECT_EQ(Names(taskChanges.started), (std::vector<std::string>{"MYAPP", "MYAPP"}));
  EXPECT_STREQ(figures.firstStarted, "MYAPP");
  EXPECT_STREQ(figures.firstEnded, "");

  // Both end, and a program that starts and ends between two samples shows nowhere.
  EndInstances();
  StartInstance("BRIEF");
  // BRIEF is gone again before the sample, so neither list ever holds it.
  instances_.pop_back();
  AccountingStep(&figures);
  EXPECT_TRUE(Names(taskChanges.started).empty());
  // The ended names follow the order of the previous list, with MYAPP once for each of its two
  // instances.
  EXPECT_EQ(Names(taskChanges.ended), (std::vector<std::string>{"CLOCK", "MYAPP", "MYAPP"}));
  EXPECT_STREQ(figures.firstEnded, "CLOCK");
}

TEST_F(Accounting, ElevenNewInstancesFillTheTenEntries) {
  StartAccounting();
  for (int i = 0; i < 11; ++i) StartInstance("MANY");
  // Without a results struct the step still updates the globals, which are read here.
  AccountingStep(nullptr);
  EXPECT_EQ(Names(taskChanges.started), kTenOfEleven);
  EndInstances();
}

TEST_F(Accounting, GdiItemsAreCountedInTheDefaultHeapAndCappedAtAThousand) {
  CountGdiObjects();
  const int16_t before = GdiItemCount();
  EXPECT_GT(before, 0);                 // the stock objects
  EXPECT_EQ(gdiHeapCounts.further, 0);  // the default heap alone, counted once
  WORD gdi = kernel::SystemHeaps().gdi;
  // Each small allocation is one more item in GDI's default heap, so the count must rise by
  // exactly 25.
  for (int i = 0; i < 25; ++i) ASSERT_NE(kernel::LocalAllocOn(gdi, 0, 8, 1), 0);
  CountGdiObjects();
  EXPECT_EQ(GdiItemCount(), before + 25);
  // Enough attempts to pass the limit of 1000; the loop ends early if the heap fills up, and the
  // count must have reached the limit by then.
  for (int i = 0; i < 1200; ++i) {
    if (kernel::LocalAllocOn(gdi, 0, 2, 1) == 0) break;
  }
  CountGdiObjects();
  EXPECT_EQ(GdiItemCount(), 1000);
}

TEST_F(Accounting, FurtherHeapsOwnedByGdiAreCountedUpToFour) {
  CountGdiObjects();
  const int16_t defaultHeap = gdiHeapCounts.count[0];
  // Five more local heaps in blocks owned by GDI.
  std::vector<WORD> heaps;
  for (int h = 0; h < 5; ++h) {
    WORD sel = NewGdiHeap(*session_);
    ASSERT_NE(sel, 0);
    // The heaps get one to five items in turn, so none of them is empty.
    for (int i = 0; i <= h; ++i) ASSERT_NE(kernel::LocalAllocOn(sel, 0, 8, 1), 0);
    heaps.push_back(sel);
  }
  CountGdiObjects();
  EXPECT_EQ(gdiHeapCounts.further, 5);  // the fifth stops the walk
  EXPECT_EQ(gdiHeapCounts.count[0], defaultHeap);
  // The reported count is the first three heaps'.
  EXPECT_EQ(GdiItemCount(), gdiHeapCounts.count[0] + gdiHeapCounts.count[1] + gdiHeapCounts.count[2]);
  EXPECT_GT(gdiHeapCounts.count[1], 0);
  // CountHeap stores selectors with the low bits 01, whatever the block handle had.
  EXPECT_EQ(gdiHeapCounts.selector[1] & 3, 1);
}

}  // namespace
