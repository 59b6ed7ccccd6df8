// Gauge and graph pixels for given samples.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "kit/kit_state.h"
#include "kit/test_canvas.h"
#include "monitor/gauges.h"
#include "monitor/history_graph.h"
#include "monitor/monitor_test_support.h"
#include "monitor/window_state.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kGrey = 0xC0C0C0;  // surface pixels are 0xRRGGBB
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kLightRedPixel = 0xFF7F7F;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kYellow = 0xFFFF00;

const std::map<uint32_t, char> kLegend{{kGrey, '.'}, {kRed, 'R'},    {kLightRedPixel, 'l'}, {kGreen, 'G'},
                                       {kBlue, 'B'}, {kYellow, 'Y'}, {0x000000, '#'},       {0xFFFFFF, 'w'}};

class GaugePixels : public monitor_testing::MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    charSetBitmap = LoadBitmap(0, "STRCHARS");
    bell_ = LoadBitmap(0, "BELLBMP");
    ASSERT_NE(charSetBitmap, 0);
    ASSERT_NE(bell_, 0);
    // No row beyond its threshold unless a test says so.
    monitorSettings.gdiHeapAlarm = monitorSettings.userHeapAlarm = 80;
    monitorSettings.menuHeapAlarm = monitorSettings.stringHeapAlarm = 80;
    monitorSettings.globalMemoryAlarm = 0;
    windows31 = true;
    heapLocation.heapsAvailable = true;
    memoryTotals.physicalPercent = 100;
  }
  void TearDown() override {
    DeleteObject(bell_);
    DeleteObject(charSetBitmap);
    charSetBitmap = 0;
    MonitorTest::TearDown();
  }
  void Draw(kit_test::Canvas& c, int16_t state, int16_t penWidth = 1) {
    SetLayoutValues(state);
    monitorDisplay.displayState = state;
    PaintTools tools = CreatePaintTools(penWidth);
    DrawGaugeRows(c.dc(), c.memDC(), tools, state == kIconicState, bell_);
    DeletePaintTools(tools);
  }
  HBITMAP bell_ = 0;
};

struct BarCase {
  const char* name;
  int16_t percent, physical;
  // The System row of the small window from x = 40 to 109: red, light red, red, background.
  int red, light, redEnd, rest;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class SystemBar : public GaugePixels, public ::testing::WithParamInterface<BarCase> {};

TEST_P(SystemBar, IsRedUpToPhysicalMemoryAndLightRedBeyond) {
  const BarCase& c = GetParam();
  resourceSample[ResourceKind::System].percentUsed = c.percent;
  memoryTotals.physicalPercent = c.physical;
  kit_test::Canvas canvas(110, 113, kGrey);
  Draw(canvas, kSmallState);
  // The light-red brush is dithered: red and white, half each, white on the even columns of
  // this row of the surface.
  std::string light;
  for (int x = 40 + c.red; x < 40 + c.red + c.light; ++x) light += x % 2 == 0 ? 'w' : 'R';
  std::string expected = std::string(c.red, 'R') + light + std::string(c.redEnd, 'R') + std::string(c.rest, '.');
  EXPECT_EQ(canvas.Art(40, 30, 110, 31, kLegend)[0], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemBar,
    ::testing::Values(
        // 50 % red (x 5..54), then 20 % with the light-red brush, outlined by the red pen (55..74).
        BarCase{"SeventyOfFiftyPhysical", 70, 50, 16, 18, 1, 35},
        BarCase{"FortyOfFiftyPhysicalIsRedOnly", 40, 50, 5, 0, 0, 65},
        BarCase{"FullBarEndsAtTheTrough", 100, 100, 65, 0, 0, 5},
        BarCase{"AboveHundredDrawsHundred", 130, 100, 65, 0, 0, 5}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST_F(GaugePixels, IconBarsAreAQuarterWideAndOnePixelMoreSoZeroStillShows) {
  resourceSample[ResourceKind::System].percentUsed = 100;
  resourceSample[ResourceKind::Gdi].percentUsed = 0;
  resourceSample[ResourceKind::User].percentUsed = 50;
  resourceSample[ResourceKind::Menu].percentUsed = 4;
  resourceSample[ResourceKind::String].percentUsed = 3;
  kit_test::Canvas canvas(36, 36, kGrey);
  Draw(canvas, kIconicState);
  // Rows 3 pixels high at y = 4, 10, 16, 22, 28; bars from x = 5 to 5 + p / 4 + 1.
  EXPECT_EQ(canvas.Art(4, 5, 34, 6, kLegend)[0], "." + std::string(26, 'R') + "...");
  EXPECT_EQ(canvas.Art(4, 11, 34, 12, kLegend)[0], ".G" + std::string(28, '.'));
  EXPECT_EQ(canvas.Art(4, 17, 34, 18, kLegend)[0], "." + std::string(13, 'B') + std::string(16, '.'));
  EXPECT_EQ(canvas.Art(4, 23, 34, 24, kLegend)[0], ".YY" + std::string(27, '.'));
  EXPECT_EQ(canvas.Art(4, 9, 34, 10, kLegend)[0], std::string(30, '.'));  // the gap between rows
  // No percentages and no bells on the icon.
  EXPECT_EQ(canvas.Art(4, 28, 34, 29, kLegend)[0].find('#'), std::string::npos);
}

TEST_F(GaugePixels, BellOnlyOnARowBeyondItsThreshold) {
  auto bellPixels = [&](int16_t gdiPercent) {
    resourceSample[ResourceKind::Gdi].percentUsed = gdiPercent;
    kit_test::Canvas canvas(110, 113, kGrey);
    Draw(canvas, kSmallState);
    int16_t top = RowTop(1);
    std::string art;
    for (const std::string& row : canvas.Art(40, top + 1, 52, top + 13, kLegend)) art += row;
    return art;
  };
  std::string atThreshold = bellPixels(80);
  std::string beyond = bellPixels(81);
  EXPECT_EQ(atThreshold, std::string(144, 'G'));
  EXPECT_NE(beyond, atThreshold);
}

TEST_F(GaugePixels, MenuAndStringRowsReadNotWin30OnOtherVersions) {
  resourceSample[ResourceKind::Menu].percentUsed = 50;
  auto rowArt = [&](int16_t k, kit_test::Canvas& c) {
    std::string art;
    int16_t top = RowTop(k);
    for (const std::string& row : c.Art(5, top, 105, top + 14, kLegend)) art += row;
    return art;
  };
  windows31 = false;
  heapLocation.heapsAvailable = false;
  kit_test::Canvas old(110, 113, kGrey);
  Draw(old, kSmallState);
  EXPECT_EQ(rowArt(3, old).find('Y'), std::string::npos);
  EXPECT_NE(rowArt(3, old).find('#'), std::string::npos) << "the text";
  EXPECT_NE(rowArt(4, old).find('#'), std::string::npos);

  windows31 = true;
  heapLocation.heapsAvailable = true;
  kit_test::Canvas current(110, 113, kGrey);
  Draw(current, kSmallState);
  EXPECT_NE(rowArt(3, current).find('Y'), std::string::npos);
}

TEST(BarArithmetic, ProductIsSixteenBitsAndTheDivisionTruncates) {
  SetLayoutValues(kLargeState);
  EXPECT_EQ(BarRight(0), 58);
  EXPECT_EQ(BarRight(33), 58 + 49);  // 4950 / 100
  EXPECT_EQ(BarRight(100), 208);
  EXPECT_EQ(BarRight(-7), 58 - 10);  // -1050 / 100 truncates toward zero
  SetLayoutValues(kIconicState);
  EXPECT_EQ(BarRight(0), 6);
  EXPECT_EQ(BarRight(99), 5 + 24 + 1);
}

TEST(GraphArithmetic, YScalesTheValueToTheGraphHeight) {
  SetLayoutValues(kLargeState);
  EXPECT_EQ(GraphY(160), 37 + 200 - 160);
  EXPECT_EQ(GraphY(0), 237);
  SetLayoutValues(kSmallState);
  EXPECT_EQ(GraphY(80), 23 + 86 - 68);  // 6880 / 100
  EXPECT_EQ(GraphY(1), 109);
}

class GraphPixels : public GaugePixels {
 protected:
  void DrawGraph(kit_test::Canvas& c, int16_t from, int16_t to) {
    SetLayoutValues(kLargeState);
    monitorDisplay.displayState = kLargeState;
    PaintTools tools = CreatePaintTools(1);
    DrawGraphLines(c.dc(), tools, from, to);
    DeletePaintTools(tools);
  }
  void SetColumns(int16_t kind, int16_t first, int16_t last, int32_t value) {
    for (int16_t i = first; i <= last; ++i) historyStore.value[kind][i] = value;
  }
};

TEST_F(GraphPixels, EqualValuesAreRaisedOneUnitEachAndKeepTheRaise) {
  for (int16_t k = 0; k < 3; ++k) SetColumns(k, 0, 20, 100);
  SetColumns(3, 0, 20, 0);  // zero stays zero: never drawn, never raised
  SetColumns(4, 0, 20, 60);
  kit_test::Canvas canvas(288, 268, kGrey);
  DrawGraph(canvas, 1, 21);
  EXPECT_EQ(historyStore.value[0][10], 100);
  EXPECT_EQ(historyStore.value[1][10], 101);
  EXPECT_EQ(historyStore.value[2][10], 102);  // equal to System, then to the raised GDI
  EXPECT_EQ(historyStore.value[3][10], 0);
  EXPECT_EQ(historyStore.value[4][10], 60);
  // Column 10 at x = 50: each line a pixel above the one before.
  EXPECT_EQ(canvas.Art(50, 134, 51, 138, kLegend), (std::vector<std::string>{".", "B", "G", "R"}));
  EXPECT_EQ(canvas.At(50, GraphY(60)), 0xFF00FFu);
  EXPECT_EQ(canvas.At(50, GraphY(0)), kGrey);
  // Column 0 is the left end of the first line, never a line's own column.
  EXPECT_EQ(canvas.At(39, GraphY(100)), kGrey);
  // The raise was stored, so a second paint raises nothing more.
  kit_test::Canvas again(288, 268, kGrey);
  DrawGraph(again, 1, 21);
  EXPECT_EQ(historyStore.value[2][10], 102);
}

TEST_F(GraphPixels, FullScaleAndZeroAreNotDrawnAndOnlyTheAskedColumnsAre) {
  SetColumns(0, 0, 30, 200);
  SetColumns(1, 0, 30, 150);
  kit_test::Canvas canvas(288, 268, kGrey);
  DrawGraph(canvas, 10, 13);
  EXPECT_EQ(canvas.At(51, GraphY(200)), kGrey);
  std::string line = canvas.Art(40, GraphY(150), 60, GraphY(150) + 1, kLegend)[0];
  // Columns 10..12: the lines from x = 49 to 52, the end point left out.
  EXPECT_EQ(line, std::string(9, '.') + "GGG" + std::string(8, '.'));
}

}  // namespace
