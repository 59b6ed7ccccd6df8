/*
 * Checks that Collect reports what a session holds, and that ToJson escapes text. The first test
 * makes known allocations in a test session, collects the report and looks them up in it through
 * Find and Rows. The allocations have to come first, since they are expected in the report.
 * std::get throws when a value has another type, which fails the test.
 */
#include "tools/heapwalk/report.h"

#include <string>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/test_session.h"

namespace {

using heapwalk::Array;
using heapwalk::Object;
using heapwalk::Value;

// A linear scan that returns a pointer into `o`, good only while `o` lives, or null for a missing
// key. The callers dereference it at once.
const Value* Find(const Object& o, const std::string& key) {
  for (const auto& [k, v] : o) {
    if (k == key) return &v;
  }
  return nullptr;
}

const Array& Rows(const Object& report, const char* key) { return std::get<Array>(Find(report, key)->v); }

class Report : public kernel::testing::TaskSessionTest {
 protected:
  Report() : TaskSessionTest("holder", "holder") {}
};

TEST_F(Report, ShowsWhatARunningProgramHolds) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5000);
  for (int i = 0; i < 5; ++i) ASSERT_NE(kernel::LocalAllocOn(kernel::SystemHeaps().gdi, 0, 30, 1), 0);
  Object report = heapwalk::Collect();

  // The flag catches a report with no matching row, where the expectations inside the loop would
  // never run.
  bool sawModule = false;
  for (const Value& row : Rows(report, "modules")) {
    const Object& m = std::get<Object>(row.v);
    if (std::get<std::string>(Find(m, "name")->v) == "HOLDER") {
      sawModule = true;
      EXPECT_EQ(std::get<int64_t>(Find(m, "usage")->v), 1);
      EXPECT_FALSE(std::get<bool>(Find(m, "library")->v));
    }
  }
  EXPECT_TRUE(sawModule);
  EXPECT_EQ(Rows(report, "tasks").size(), 1u);

  bool sawBlock = false;
  char handle[8];
  // The report holds handles as text, so the block is found by its four-digit hex form.
  std::snprintf(handle, sizeof handle, "%04X", block);
  for (const Value& row : Rows(report, "globalBlocks")) {
    const Object& b = std::get<Object>(row.v);
    if (std::get<std::string>(Find(b, "handle")->v) == handle) {
      sawBlock = true;
      EXPECT_EQ(std::get<std::string>(Find(b, "owner")->v), "HOLDER (task)");
      EXPECT_EQ(std::get<int64_t>(Find(b, "size")->v), 5024);
    }
  }
  EXPECT_TRUE(sawBlock);

  const Object& gdi = std::get<Object>(Rows(report, "heaps")[1].v);
  EXPECT_EQ(std::get<std::string>(Find(gdi, "heap")->v), "GDI");
  EXPECT_EQ(std::get<int64_t>(Find(gdi, "items")->v), 5);
  EXPECT_EQ(std::get<int64_t>(Find(gdi, "size")->v), 65536);
  EXPECT_EQ(std::get<int64_t>(Find(gdi, "percentUsed")->v), 1);  // 100 - free*100/size rounds up

  std::string text = heapwalk::ToText(report);
  EXPECT_NE(text.find("HOLDER"), std::string::npos);
  EXPECT_NE(text.find("globalBlocks:"), std::string::npos);
}

TEST_F(Report, JsonEscapesText) {
  // Object keeps its pairs in order, so the output can be compared as one exact string.
  Value v = Object{{"a\"b", "line\nnext\\"}, {"n", -3}, {"t", true}, {"list", Array{Value(1), Value("x")}}};
  EXPECT_EQ(heapwalk::ToJson(v), R"({"a\"b":"line\u000anext\\","n":-3,"t":true,"list":[1,"x"]})");
}

}  // namespace
