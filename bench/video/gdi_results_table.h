// The detailed GDI test's table: the eighteen operations with their rates and indices, in a
// bordered child window that scrolls by 16-pixel rows.
#pragma once

#include <cstdint>

#include "bench/results/stat_record.h"
#include "bench/video/gdi_operations.h"
#include "kit/hint_line.h"
#include "platform/framework/framework.h"

// One row: the name as drawn and the `gdiRates` slot it shows.
struct GdiTableRow {
  const char* name;
  GdiSlot slot;
};
extern const GdiTableRow kGdiTableRows[kGdiOperations];

// What the columns and the index block can show: nine digits of rate between the table's
// lines, four of index beside their labels (the limit of the main window's bars).
inline constexpr int32_t kMaxShownRate = 999999999;
inline constexpr int32_t kMaxShownIndex = 9999;

// A rate or an index as DrawNumber shows it: truncated toward zero, at most `limit`, so a
// value beyond the field's reach shows the limit rather than running into its neighbour;
// 0 for what is not a number or below 0.
int32_t WholeForDisplay(double value, int32_t limit);

class TGdiResultsTable : public TWindow {
 public:
  // The hint goes to `hintTarget` and the hint line `hintRect` of `hintOwner`.
  TGdiResultsTable(TWindow* parent, const StatRecord* block, COLORREF background, LPCSTR* hintTarget, HWND hintOwner,
                   RECT hintRect);

  const char* GetClassName() override { return "KestruneGdiTable"; }
  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void WMMouseMove(TMessage& msg);

  HintText hintText{};

 private:
  const StatRecord* block_;
  COLORREF background_;
  LPCSTR* hintTarget_;
  HWND hintOwner_;
  RECT hintRect_;
};
