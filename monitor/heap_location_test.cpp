#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "monitor/monitor_test_support.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/system_heaps.h"

namespace {

using HeapSearch = monitor_testing::MonitorTest;

HGLOBAL HandleOf(WORD selector) { return LOWORD(GlobalHandle(selector)); }

// A menu record as USER makes it, with the "MU" word `shift` bytes further on than usual.
void MenuRecordAt(int shift) {
  if (shift == 0) {
    ASSERT_NE(kernel::NewMenuRecord(24), 0);
    return;
  }
  WORD heap = kernel::SystemHeaps().menu;
  HLOCAL rec = kernel::LocalAllocOn(heap, LMEM_FIXED | LMEM_ZEROINIT, 24);
  ASSERT_NE(rec, 0);
  auto* p = static_cast<BYTE*>(kernel::LocalLockOn(heap, rec));
  p[4 + shift] = 0x4D;
  p[5 + shift] = 0x55;
}

// The standard system menu's texts as USER stores them, then the monitor's own items.
void SystemMenuTexts(const std::string& aboutText) {
  for (const char* t : {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close\tAlt+F4"}) {
    ASSERT_NE(kernel::NewMenuText(t), 0);
  }
  ASSERT_NE(kernel::NewMenuText(aboutText.c_str()), 0);
  for (const char* t : {"&Help", "Hi&story", "&Options", "&Quit "}) ASSERT_NE(kernel::NewMenuText(t), 0);
}

struct LocateCase {
  const char* name;
  int16_t debug;
  bool menuRecord;
  int recordShift;  // where the record's "MU" word sits beyond offset 4
  std::string aboutText;
  bool expectMenu;
  bool expectString;
  std::vector<std::string> reports;
};

void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

class LocateHeapsTest : public monitor_testing::MonitorTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateHeapsTest, FindsTheSessionsHeapsByTheirContents) {
  const LocateCase& c = GetParam();
  ASSERT_TRUE(windows31);
  debugWindows = c.debug;
  if (c.menuRecord) MenuRecordAt(c.recordShift);
  SystemMenuTexts(c.aboutText);

  std::vector<std::string> boxes = ErrorBoxesOf(LocateHeaps);

  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  EXPECT_EQ(heapLocation.menuHeap, c.expectMenu ? HandleOf(heaps.menu) : 0);
  EXPECT_EQ(heapLocation.stringHeap, c.expectString ? HandleOf(heaps.string) : 0);
  EXPECT_EQ(heapLocation.heapsAvailable, c.expectMenu || c.expectString);
  EXPECT_EQ(boxes, c.reports);
}

const std::string kAbout = "&About Kestrune SRM";
const std::string kShifted = "\x01\x02\x03\x04&About Kestrune SRM";

INSTANTIATE_TEST_SUITE_P(
    Cases, LocateHeapsTest,
    ::testing::Values(
        LocateCase{"Both", 0, true, 0, kAbout, true, true, {}},
        LocateCase{"UpperCaseText", 0, true, 0, "&ABOUT KESTRUNE SRM", true, true, {}},
        LocateCase{"MixedCaseText", 0, true, 0, "&aBOUT kestrune srm", true, true, {}},
        // clang-format off
        LocateCase{"LongerTextDoesNotMatch", 0, true, 0, "&About Kestrune SRM 3", true, false,
                   // clang-format on
                   {"Could not find String Heap!"}},
        LocateCase{"NoMenuRecord", 0, false, 0, kAbout, false, true, {"Could not find Menu Heap!"}},
        LocateCase{"Neither", 0, false, 0, "&About", false, false, {"Could not find Win 3.1 Heaps!"}},
        LocateCase{"DebugLooksFourBytesOn", 1, true, 4, kShifted, true, true, {}},
        LocateCase{"DebugMissesTheUsualPlaces", 1, true, 0, kAbout, false, false, {"Could not find Win 3.1 Heaps!"}},
        LocateCase{
            "RetailMissesTheDebugPlaces", 0, true, 4, kShifted, false, false, {"Could not find Win 3.1 Heaps!"}}),
    [](const ::testing::TestParamInfo<LocateCase>& info) { return std::string(info.param.name); });

TEST_F(HeapSearch, FirstMatchingItemClassifiesTheBlock) {
  // In the string heap an item with the menu word comes before the monitor's text: the block
  // is taken for the Menu heap, and the String heap is then missing.
  WORD strings = kernel::SystemHeaps().string;
  HLOCAL rec = kernel::LocalAllocOn(strings, LMEM_FIXED | LMEM_ZEROINIT, 8);
  ASSERT_NE(rec, 0);
  auto* p = static_cast<BYTE*>(kernel::LocalLockOn(strings, rec));
  p[4] = 0x4D;
  p[5] = 0x55;
  ASSERT_NE(kernel::NewMenuText(kAboutItemText), 0);

  std::vector<std::string> boxes = ErrorBoxesOf(LocateHeaps);
  EXPECT_EQ(heapLocation.menuHeap, HandleOf(strings));
  EXPECT_EQ(heapLocation.stringHeap, 0);
  EXPECT_TRUE(heapLocation.heapsAvailable);
  EXPECT_EQ(boxes, std::vector<std::string>{"Could not find String Heap!"});
}

TEST_F(HeapSearch, OnlyUsersOwnSeparateHeapsAreSearched) {
  // The text in USER's default heap, in GDI's heap and in a program's own local heap is not
  // looked at: none of them is a USER-owned block of unknown type.
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  auto putText = [](WORD segment) {
    size_t n = std::strlen(kAboutItemText) + 1;
    HLOCAL item = kernel::LocalAllocOn(segment, LMEM_FIXED, static_cast<UINT>(n));
    ASSERT_NE(item, 0);
    std::memcpy(kernel::LocalLockOn(segment, item), kAboutItemText, n);
  };
  putText(heaps.user);
  putText(heaps.gdi);
  HGLOBAL own = GlobalAlloc(GMEM_FIXED, 4096);
  ASSERT_NE(own, 0);
  ASSERT_TRUE(LocalInit(own, 0, 4095));
  putText(own);

  std::vector<std::string> boxes = ErrorBoxesOf(LocateHeaps);
  EXPECT_EQ(heapLocation.stringHeap, 0);
  EXPECT_FALSE(heapLocation.heapsAvailable);
  EXPECT_EQ(boxes, std::vector<std::string>{"Could not find Win 3.1 Heaps!"});
}

}  // namespace
