// Pixel fixtures for the shape rules. The pictures come from tools/gdi_oracle (the same calls
// into a DIB section, printed as text art) except where a case's comment says why ours differ;
// '#' is the black pen, 'o' the grey brush.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/gdi/shapes.h"

#include "platform/gdi/gdi_test_support.h"

namespace gdi::testing {
namespace {

struct ShapeCase {
  const char* name;
  int16_t penWidth;
  void (*draw)(HDC);
  std::vector<std::string> want;
};

const ShapeCase kShapes[] = {
    {"OnePixelLinesLeaveOutTheirEndPoint",
     1,
     [](HDC dc) {
       // clang-format off
        MoveTo(dc, 1, 1); LineTo(dc, 20, 6); MoveTo(dc, 2, 14); LineTo(dc, 9, 3);
        MoveTo(dc, 22, 1); LineTo(dc, 22, 12); MoveTo(dc, 3, 13); LineTo(dc, 15, 13);
       // clang-format on
     },
     {
         "........................",
         ".##...................#.",
         "...####...............#.",
         ".......####...........#.",
         "........#..####.......#.",
         "........#......####...#.",
         ".......#...........#..#.",
         "......#...............#.",
         "......#...............#.",
         ".....#................#.",
         ".....#................#.",
         "....#.................#.",
         "...#....................",
         "...############.........",
         "..#.....................",
         "........................",
     }},
    {"LineHalfwayPixelsRoundToTheSmallerCoordinate",
     1,
     [](HDC dc) {
       // clang-format off
        MoveTo(dc, 1, 1); LineTo(dc, 9, 5); MoveTo(dc, 9, 7); LineTo(dc, 1, 3);
        MoveTo(dc, 12, 1); LineTo(dc, 16, 9); MoveTo(dc, 22, 9); LineTo(dc, 18, 1);
        MoveTo(dc, 1, 14); LineTo(dc, 9, 10); MoveTo(dc, 21, 10); LineTo(dc, 13, 14);
       // clang-format on
     },
     {
         "........................",
         ".##.........#...........",
         "...##.......#.....#.....",
         "..#..##......#.....#....",
         "...##..##....#.....#....",
         ".....##.......#.....#...",
         ".......##.....#.....#...",
         ".........#.....#.....#..",
         "...............#.....#..",
         "......................#.",
         "........#...........##..",
         "......##..........##....",
         "....##..........##......",
         "..##..........##........",
         ".#......................",
         "........................",
     }},
    {"TwoPixelLinesAreCentredAndKeepTheirEndPoint",
     2,
     [](HDC dc) {
       // clang-format off
        MoveTo(dc, 1, 1); LineTo(dc, 20, 6); MoveTo(dc, 22, 1); LineTo(dc, 22, 12);
        MoveTo(dc, 3, 13); LineTo(dc, 15, 13);
       // clang-format on
     },
     // The axis lines agree with the oracle; its diagonal is a polygon, ours the nib swept along
     // the one-pixel line.
     {
         "###..................##.",
         "#######..............##.",
         "..#########..........##.",
         "......#########......##.",
         "..........#########..##.",
         "..............#########.",
         "..................#####.",
         ".....................##.",
         ".....................##.",
         ".....................##.",
         ".....................##.",
         ".....................##.",
         "..##############.....##.",
         "..##############........",
         "........................",
         "........................",
     }},
    {"OnePixelRectangleExcludesRightAndBottomEdge",
     1,
     [](HDC dc) {
       Rectangle(dc, 2, 2, 10, 8);
       Rectangle(dc, 20, 12, 13, 4);
     },
     {
         "........................",
         "........................",
         "..########..............",
         "..#oooooo#..............",
         "..#oooooo#...#######....",
         "..#oooooo#...#ooooo#....",
         "..#oooooo#...#ooooo#....",
         "..########...#ooooo#....",
         ".............#ooooo#....",
         ".............#ooooo#....",
         ".............#ooooo#....",
         ".............#######....",
         "........................",
         "........................",
         "........................",
         "........................",
     }},
    {"TwoPixelRectangleFrameIsCentredOnThePath",
     2,
     [](HDC dc) {
       Rectangle(dc, 2, 2, 10, 8);
       Rectangle(dc, 20, 12, 13, 4);
     },
     {
         "........................",
         ".#########..............",
         ".#########..............",
         ".##ooooo##..########....",
         ".##ooooo##..########....",
         ".##ooooo##..##oooo##....",
         ".#########..##oooo##....",
         ".#########..##oooo##....",
         "............##oooo##....",
         "............##oooo##....",
         "............########....",
         "............########....",
         "........................",
         "........................",
         "........................",
         "........................",
     }},
    {"EllipseTouchesEveryEdgeOfItsBox",
     1,
     [](HDC dc) {
       Ellipse(dc, 1, 1, 12, 8);
       Ellipse(dc, 13, 2, 23, 15);
     },
     {
         "........................",
         "....#####...............",
         "..##ooooo##.....####....",
         ".#ooooooooo#...#oooo#...",
         ".#ooooooooo#..#oooooo#..",
         ".#ooooooooo#..#oooooo#..",
         "..##ooooo##..#oooooooo#.",
         "....#####....#oooooooo#.",
         ".............#oooooooo#.",
         ".............#oooooooo#.",
         ".............#oooooooo#.",
         "..............#oooooo#..",
         "..............#oooooo#..",
         "...............#oooo#...",
         "................####....",
         "........................",
     }},
    {"TwoPixelEllipse",
     2,
     [](HDC dc) { Ellipse(dc, 2, 2, 12, 10); },
     // Our own rule: the oracle builds wide ellipses as polygons, not symmetric in their box.
     {
         "........................",
         "....#####...............",
         "..#########.............",
         "..##ooooo##.............",
         ".##ooooooo##............",
         ".##ooooooo##............",
         ".##ooooooo##............",
         "..##ooooo##.............",
         "..#########.............",
         "....#####...............",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
     }},
    {"PolygonOutlineCoversEveryVertex",
     1,
     [](HDC dc) {
       const POINT tri[3] = {{2, 2}, {20, 6}, {6, 13}};
       Polygon(dc, tri, 3);
     },
     {
         "........................",
         "........................",
         "..###...................",
         "..#oo####...............",
         "...#ooooo#####..........",
         "...#oooooooooo####......",
         "...#oooooooooooooo###...",
         "....#oooooooooooo##.....",
         "....#oooooooooo##.......",
         ".....#ooooooo##.........",
         ".....#ooooo##...........",
         ".....#ooo##.............",
         "......###...............",
         "......#.................",
         "........................",
         "........................",
     }},
    {"PolygonFillsInAlternateMode",
     1,
     [](HDC dc) {
       const POINT star[5] = {{12, 1}, {18, 14}, {3, 5}, {21, 5}, {6, 14}};
       SelectObject(dc, GetStockObject(NULL_PEN));
       Polygon(dc, star, 5);
     },
     {
         "........................",
         "........................",
         "............o...........",
         "............o...........",
         "...........ooo..........",
         "...oooooooo...ooooooo...",
         ".....ooooo.....ooooo....",
         ".......ooo.....ooo......",
         "........o...............",
         ".........o.....o........",
         "........oooo.oooo.......",
         "........ooo..oooo.......",
         ".......ooo.....ooo......",
         ".......o.........o......",
         "........................",
         "........................",
     }},
    {"PieRunsCounterClockwiseFromStartRay",
     1,
     [](HDC dc) { Pie(dc, 2, 1, 16, 15, 2, 1, 16, 15); },
     // Direction, start pixel, end ray and radial lines agree with the oracle; the oracle
     // rounds the flat extremes of this circle one pixel narrower than the ellipse rule.
     {
         "........................",
         "........................",
         "........................",
         "....#...................",
         "...#o#..................",
         "..#ooo#.................",
         "..#oooo#................",
         "..#ooooo#...............",
         "..#oooooo#..............",
         "..#ooooooo#.............",
         "..#oooooooo#............",
         "...#oooooooo#...........",
         "....#oooooooo#..........",
         ".....#oooooo#...........",
         "......######............",
         "........................",
     }},
    {"ArcRunsCounterClockwiseAndStopsBeforeEndRay",
     1,
     [](HDC dc) { Arc(dc, 2, 1, 16, 15, 2, 1, 16, 15); },
     // As the pie: same ends and direction as the oracle, our ellipse rule at the extremes.
     {
         "........................",
         "........................",
         "........................",
         "....#...................",
         "...#....................",
         "..#.....................",
         "..#.....................",
         "..#.....................",
         "..#.....................",
         "..#.....................",
         "..#.....................",
         "...#....................",
         "....#...................",
         ".....#......#...........",
         "......######............",
         "........................",
     }},
    {"ChordClosesWithStraightLine",
     1,
     [](HDC dc) { Chord(dc, 2, 1, 16, 15, 2, 1, 16, 15); },
     // As the pie: same ends and direction as the oracle, our ellipse rule at the extremes.
     {
         "........................",
         "........................",
         "........................",
         "....#...................",
         "...#o#..................",
         "..#ooo#.................",
         "..#oooo#................",
         "..#ooooo#...............",
         "..#oooooo#..............",
         "..#ooooooo#.............",
         "..#oooooooo#............",
         "...#oooooooo#...........",
         "....#oooooooo#..........",
         ".....#oooooo#...........",
         "......######............",
         "........................",
     }},
    {"PieInReversedBoxIsNormalised",
     1,
     [](HDC dc) { Pie(dc, 16, 15, 2, 1, 16, 15, 2, 1); },
     // The box is normalised before anything else, so this is the pie of the same box from the
     // opposite rays (the oracle takes its centre from the unsorted corners).
     {
         "........................",
         "......######............",
         ".....#oooooo#...........",
         "....#oooooooo#..........",
         ".....#oooooooo#.........",
         "......#oooooooo#........",
         ".......#ooooooo#........",
         "........#oooooo#........",
         ".........#ooooo#........",
         "..........#oooo#........",
         "...........#ooo#........",
         "............#o#.........",
         ".............#..........",
         "........................",
         "........................",
         "........................",
     }},
    {"NullPenRectangleIsOnePixelSmaller",
     1,
     [](HDC dc) {
       SelectObject(dc, GetStockObject(NULL_PEN));
       Rectangle(dc, 2, 2, 8, 7);
       Ellipse(dc, 10, 2, 20, 12);
     },
     // The rectangle is the oracle's; the ellipse is ours: with a null pen the brush fills the
     // region the pen and brush would cover together (the oracle's is slightly smaller).
     {
         "........................",
         "........................",
         "..ooooo......oooo.......",
         "..ooooo....oooooooo.....",
         "..ooooo....oooooooo.....",
         "..ooooo...oooooooooo....",
         "..........oooooooooo....",
         "..........oooooooooo....",
         "..........oooooooooo....",
         "...........oooooooo.....",
         "...........oooooooo.....",
         ".............oooo.......",
         "........................",
         "........................",
         "........................",
         "........................",
     }},
    {"PatBltAndFillRectRunBackFromTheirStart",
     1,
     [](HDC dc) {
       SelectObject(dc, GetStockObject(BLACK_BRUSH));
       PatBlt(dc, 6, 6, -4, -3, PATCOPY);
       const RECT back{12, 2, 8, 6}, ahead{14, 2, 18, 6};
       FillRect(dc, &back, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       FillRect(dc, &ahead, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
     },
     {
         "........................",
         "........................",
         ".........####.####......",
         ".........####.####......",
         "...####..####.####......",
         "...####..####.####......",
         "...####.................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
     }},
    {"PolygonFillsInWindingMode",
     1,
     [](HDC dc) {
       const POINT star[5] = {{12, 1}, {18, 14}, {3, 5}, {21, 5}, {6, 14}};
       SetPolyFillMode(dc, WINDING);
       Polygon(dc, star, 5);
     },
     {
         "........................",
         "............#...........",
         "............#...........",
         "...........#o#..........",
         "...........#o#..........",
         "...###################..",
         "....##oooo#ooo#oooo##...",
         "......##o#ooooo#o##.....",
         "........##ooooo##.......",
         "........###ooo###.......",
         "........#oo###oo#.......",
         ".......#ooo#.#ooo#......",
         ".......#o##...##o#......",
         "......###.......###.....",
         "......#...........#.....",
         "........................",
     }},
    {"PieQuarterAndArcEndsFollowTheirRays",
     1,
     [](HDC dc) {
       Pie(dc, 13, 2, 23, 15, 23, 8, 18, 2);
       Arc(dc, 1, 1, 12, 8, 1, 8, 12, 1);
     },
     // Sides and directions agree with the oracle; it ends arcs at the ellipse point it finds
     // near each ray, we at the ray itself (pixels on the end ray left out, radial and chord
     // lines to where the rays cross the pen's path), which can differ by a pixel.
     {
         "........................",
         "........................",
         "..................##....",
         "...........#......#o#...",
         "...........#......#oo#..",
         "...........#......#oo#..",
         ".........##.......#ooo#.",
         "....#####.........#ooo#.",
         "..................#####.",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
     }},
    {"ChordFillsTheSideOfItsArc",
     1,
     [](HDC dc) {
       Chord(dc, 13, 2, 23, 15, 23, 8, 18, 2);
       Chord(dc, 1, 1, 12, 8, 12, 1, 1, 8);
     },
     // Sides and directions agree with the oracle; it ends arcs at the ellipse point it finds
     // near each ray, we at the ray itself (pixels on the end ray left out, radial and chord
     // lines to where the rays cross the pen's path), which can differ by a pixel.
     {
         "........................",
         "....#####...............",
         "..##ooooo##.......##....",
         ".#oooooo##.........##...",
         ".#oooo##...........#o#..",
         ".#oo##..............##..",
         "..##.................##.",
         ".....................##.",
         "......................#.",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
         "........................",
     }},
};

class ShapeFixture : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeFixture, MatchesPixels) {
  const ShapeCase& c = GetParam();
  Canvas canvas(24, 16);
  const HPEN pen = CreatePen(PS_SOLID, c.penWidth, RGB(0, 0, 0));
  const HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
  const HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
  const HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
  c.draw(canvas.dc);
  EXPECT_TRUE(SameArt(Art(canvas.surface), c.want));
  SelectObject(canvas.dc, oldPen);
  SelectObject(canvas.dc, oldBrush);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
}

INSTANTIATE_TEST_SUITE_P(Gdi, ShapeFixture, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, ExtremeFiguresStayCheapAndInsideTheClip) {
  // Boxes across the whole 16-bit range and the widest pen must cost no more than the clip.
  Canvas canvas(8, 8, Point{0, 0}, Rect{2, 2, 6, 6});
  const HPEN wide = CreatePen(PS_SOLID, 32767, RGB(0, 0, 0));
  const HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  SelectObject(canvas.dc, grey);
  EXPECT_TRUE(Pie(canvas.dc, -32768, -32768, 32767, 32767, -32768, -32768, 32767, 32767));
  EXPECT_TRUE(Chord(canvas.dc, 32767, 32767, -32768, -32768, 0, -32768, 0, 32767));
  EXPECT_TRUE(Ellipse(canvas.dc, -32768, -32768, 32767, 32767));
  const POINT big[3] = {{-32768, -32768}, {32767, 0}, {0, 32767}};
  EXPECT_TRUE(Polygon(canvas.dc, big, 3));
  SelectObject(canvas.dc, wide);
  MoveTo(canvas.dc, -32768, -32768);
  EXPECT_TRUE(LineTo(canvas.dc, 32767, 32767));
  EXPECT_TRUE(Arc(canvas.dc, -32768, -32768, 32767, 32767, 0, 0, 0, 0));
  EXPECT_TRUE(SameArt(Art(canvas.surface), {
                                               "........",
                                               "........",
                                               "..####..",
                                               "..####..",
                                               "..####..",
                                               "..####..",
                                               "........",
                                               "........",
                                           }));
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(wide);
  DeleteObject(grey);
}

// The sweep of Pie and Arc asked pixel by pixel, as the rule reads: counter-clockwise from the
// start ray (included) to the end ray (excluded), in doubled coordinates about the centre.
bool InSweep(int64_t cx2, int64_t cy2, Point start, Point end, int32_t x, int32_t y) {
  struct V {
    int64_t x, y;
  };
  const auto vec = [&](int64_t px, int64_t py) { return V{2 * px - cx2, cy2 - 2 * py}; };
  const auto cross = [](V a, V b) { return a.x * b.y - a.y * b.x; };
  const auto dot = [](V a, V b) { return a.x * b.x + a.y * b.y; };
  const V s = vec(start.x, start.y), e = vec(end.x, end.y), v = vec(x, y);
  const bool full = (s.x == 0 && s.y == 0) || (e.x == 0 && e.y == 0) || (cross(s, e) == 0 && dot(s, e) > 0);
  if (full || (v.x == 0 && v.y == 0)) return true;
  const auto fromStart = [&](V a, V w) { return cross(a, w) > 0 || (cross(a, w) == 0 && dot(a, w) > 0); };
  const auto between = [&](V a, V b, V w) { return fromStart(a, w) && cross(w, b) > 0; };
  if (cross(s, e) > 0) return between(s, e, v);
  if (cross(s, e) < 0) return !between(e, s, v);
  return fromStart(s, v);
}

// The pixels spans cover, as maximal runs a row: equal exactly when the pixel sets are, and
// cheap enough for thousands of large figures (a set of pixels is not, under the sanitizers).
std::vector<Span> Covered(const SpanList& spans) {
  std::vector<Span> sorted;
  for (const Span& s : spans)
    if (s.x0 < s.x1) sorted.push_back(s);
  std::sort(sorted.begin(), sorted.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  std::vector<Span> out;
  for (const Span& s : sorted) {
    if (!out.empty() && out.back().y == s.y && s.x0 <= out.back().x1) out.back().x1 = std::max(out.back().x1, s.x1);
    else out.push_back(s);
  }
  return out;
}

std::set<std::pair<int32_t, int32_t>> Pixels(const SpanList& spans) {
  std::set<std::pair<int32_t, int32_t>> out;
  for (const Span& s : spans)
    for (int32_t x = s.x0; x < s.x1; ++x) out.insert({x, s.y});
  return out;
}

// However long their rows, pies and arcs keep exactly the pixels of the whole figure that the
// sweep holds, for random boxes (of either orientation) and rays, rays on pixel centres too.
TEST(Shapes, PieAndArcRowsKeepExactlyThePixelsInTheirSweep) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> c(-20, 140);
  for (int i = 0; i < 300; ++i) {
    const Rect box = Rect::Normalised(c(rng), c(rng), c(rng), c(rng));
    const int64_t cx2 = box.left + box.right - 1, cy2 = box.top + box.bottom - 1;
    // Every third figure has a ray through the centre's row or column exactly.
    Point start{c(rng), c(rng)}, end{c(rng), c(rng)};
    if (i % 3 == 0) start.y = static_cast<int32_t>(cy2 / 2);
    if (i % 3 == 1) end.x = static_cast<int32_t>(cx2 / 2);
    SpanList outline, whole, ring, unused, pie, arc;
    ArcSpans(box, start, start, ArcKind::Pie, 0, unused, whole);  // the full ellipse, null pen
    ArcSpans(box, start, start, ArcKind::Arc, 1, ring, unused);   // its one-pixel ring
    ArcSpans(box, start, end, ArcKind::Pie, 0, outline, pie);
    ArcSpans(box, start, end, ArcKind::Arc, 1, arc, unused);
    std::set<std::pair<int32_t, int32_t>> expectedPie, expectedArc;
    for (const auto& [x, y] : Pixels(whole))
      if (InSweep(cx2, cy2, start, end, x, y)) expectedPie.insert({x, y});
    for (const auto& [x, y] : Pixels(ring))
      if (InSweep(cx2, cy2, start, end, x, y)) expectedArc.insert({x, y});
    ASSERT_EQ(Pixels(pie), expectedPie) << "pie " << i;
    ASSERT_EQ(Pixels(arc), expectedArc) << "arc " << i;
  }
}

// Row crossings worked out afresh for each row in double arithmetic, the first pixel at or
// right of each taken by its ceiling: the rule the stepped edges must keep exactly.
SpanList PolygonByDivision(const std::vector<Point>& points, bool winding) {
  SpanList out;
  int32_t top = points[0].y, bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const size_t n = points.size();
  for (int32_t y = top; y < bottom; ++y) {
    std::vector<std::pair<double, int>> xs;
    for (size_t i = 0; i < n; ++i) {
      const Point a = points[i], b = points[(i + 1) % n];
      if (a.y == b.y) continue;
      const Point lo = a.y < b.y ? a : b, hi = a.y < b.y ? b : a;
      if (y < lo.y || y >= hi.y) continue;
      xs.push_back({lo.x + static_cast<double>(y - lo.y) * (hi.x - lo.x) / (hi.y - lo.y), a.y < b.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end());
    int count = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      count += winding ? xs[i].second : 1;
      if (winding ? count == 0 : (count & 1) == 0) continue;
      const auto x0 = static_cast<int32_t>(std::ceil(xs[i].first)),
                 x1 = static_cast<int32_t>(std::ceil(xs[i + 1].first));
      if (x1 > x0) out.push_back({y, x0, x1});
    }
  }
  return out;
}

TEST(Shapes, PolygonEdgesSteppedRowByRowCrossWhereDivisionPutsThem) {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int32_t> c(-300, 300), count(3, 9);
  for (int i = 0; i < 2000; ++i) {
    std::vector<Point> points(static_cast<size_t>(count(rng)));
    for (Point& p : points) p = {c(rng), c(rng) / (i % 4 == 0 ? 50 : 1)};  // some nearly flat
    for (bool winding : {false, true}) {
      SpanList stepped;
      PolygonFillSpans(points, winding, stepped);
      ASSERT_EQ(Covered(stepped), Covered(PolygonByDivision(points, winding)))
          << "polygon " << i << (winding ? " winding" : "");
    }
  }
}

}  // namespace
}  // namespace gdi::testing
