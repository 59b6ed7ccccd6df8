// "Comparison of Results": every observation of one stat file as a row of a bar chart for one
// measure, sorted by system name, by the measure or by price. It reads the file into its own
// entries and never writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bench/measure/rating.h"
#include "bench/shell/compare_entries.h"
#include "bench/shell/shell_window.h"

class TBitmapButton;
class THintComboBox;

inline constexpr UINT kCompareFileListId = 227;
inline constexpr UINT kCompareHelpId = 998;
inline constexpr UINT kCompareCloseId = 1;

inline constexpr int16_t kCompareClientWidth = 512;
inline constexpr int16_t kCompareClientHeight = 314;

// The chart child, in the window's client coordinates, and its rows.
inline constexpr RECT kCompareChartRect = {8, 34, 504, 263};
inline constexpr int16_t kChartRowHeight = 16;
// The title area a change of measure repaints.
inline constexpr RECT kCompareTitleArea = {8, 4, 258, 32};

// The four tick rows: where the box and label are, what a click there chooses, and the hint.
struct CompareTick {
  int16_t boxX, boxY;
  int16_t textX, textY;
  LPCSTR label;
  UINT hint;
};
enum CompareTickRow : int16_t { kTickName, kTickPerformance, kTickPrice, kTickIcompScale, kCompareTickCount };
inline constexpr CompareTick kCompareTicks[kCompareTickCount] = {
    {250, 267, 268, 266, "Name", 1272},
    {250, 282, 268, 281, "Perf.", 1263},
    {250, 297, 268, 296, "Price", 1273},
    {320, 282, 338, 281, "iCOMP", 1274},
};
// A tick row's click area: its box's corner to 58 right and 16 down.
RECT CompareTickArea(CompareTickRow row);
// The tick box a change repaints: 14 x 14 from its corner.
RECT CompareTickBox(CompareTickRow row);

// What one chart row shows. Making it limits the entry's value of the measure to 9999, as
// drawing a bar does.
struct CompareChartRow {
  int16_t y;
  // The bar's value: a bar, its rating picture and its colour only when above 0.
  int16_t value;
  // The right edge of the bar rectangle from x 217.
  int16_t barRight;
  Rating rating;
  // The number written to end at x 409, and whether "(i)" marks it as an iCOMP value.
  int32_t shownNumber;
  BOOL icompMark;
  // At most 26 characters of the system name.
  std::string name;
  // "$1,234" ending at x 476, or "No Price".
  std::string priceText;
  int16_t priceX;
};
CompareChartRow MakeChartRow(CompareEntry& entry, int16_t row);

// The measure's title, as the window's top line shows it.
LPCSTR CompareMeasureTitle(int16_t measure);

class TCompareChart : public TWindow {
 public:
  explicit TCompareChart(TWindow* parent);
  ~TCompareChart() override;

  const char* GetClassName() override { return "KestruneCompareChart"; }
  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void WMMouseMove(TMessage& msg);

  HintText hintText;
};

class TCompareWindow : public TShellWindow {
 public:
  TCompareWindow(TMainWindow* mainWindow, const char* title);
  ~TCompareWindow() override;

  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  const HintText& HintAt(POINT p) override;
  void WMLButtonDown(TMessage& msg);
  void CmFileList(TMessage& msg);
  void CmMeasure(TMessage& msg);
  void CmClose(TMessage& msg);

  THintComboBox* fileList = nullptr;
  TCompareChart* chart = nullptr;
  std::array<TBitmapButton*, 7> buttons{};

 private:
  void Going() override;
  void CreateControls();
  void ChooseFile();
  void RepaintChart();

  HBITMAP tickBitmap_;
  HBITMAP noTickBitmap_;
  HCURSOR formerCursor_ = 0;
  std::array<HintText, kCompareTickCount> tickHints_;
};
