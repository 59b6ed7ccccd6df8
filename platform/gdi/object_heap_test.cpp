/*
 * Creates pens and brushes through the public calls and watches the session's GDI heap through the
 * kernel's counters. One test checks that item count and free space return exactly to where they
 * began. The other fills the heap, then shows that a single deletion makes room again.
 */
#include "platform/gdi/object_heap.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/test_session.h"

namespace {

using GdiInSession = kernel::testing::SessionTest;

TEST_F(GdiInSession, ObjectsAreRecordsOfTheSessionsGdiHeap) {
  const WORD heap = kernel::SystemHeaps().gdi;
  ASSERT_NE(heap, 0);
  const UINT freeBefore = kernel::LocalCountFree(heap);
  const UINT itemsBefore = kernel::LocalItemCount(heap);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  ASSERT_NE(pen, 0);
  ASSERT_NE(brush, 0);
  EXPECT_EQ(kernel::LocalItemCount(heap), itemsBefore + 2);
  EXPECT_LT(kernel::LocalCountFree(heap), freeBefore);
  EXPECT_GT(kernel::LocalSizeOn(heap, pen), 0);  // the handle is the heap item
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(kernel::LocalItemCount(heap), itemsBefore);
  EXPECT_EQ(kernel::LocalCountFree(heap), freeBefore);
}

TEST_F(GdiInSession, AFullGdiHeapRefusesNewObjectsUntilOneIsDeleted) {
  std::vector<HBRUSH> brushes;
  // The limit exceeds the number of 16-bit handles, so only a heap that never refuses could reach
  // it.
  for (int i = 0; i < 70000; ++i) {
    HBRUSH b = CreateSolidBrush(RGB(i & 0xFF, 0, 0));
    if (b == 0) break;
    brushes.push_back(b);
  }
  ASSERT_FALSE(brushes.empty());
  ASSERT_LT(brushes.size(), 70000u) << "the heap never filled";
  EXPECT_EQ(CreatePen(PS_SOLID, 1, 0), 0);
  ASSERT_TRUE(DeleteObject(brushes.back()));
  brushes.pop_back();
  // Pens and brushes reserve records of the same size, so the space of one deleted brush is
  // enough.
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_NE(pen, 0);
  DeleteObject(pen);
  for (HBRUSH b : brushes) DeleteObject(b);
}

}  // namespace
