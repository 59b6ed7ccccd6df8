// Test support for both video tests: a DC on a client-sized surface, picture comparison, and
// a fixture with the tests' pens, brushes and striped fixture pictures on two such canvases,
// one for the routine under test and one for the calls it is expected to make.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/video/rand15.h"
#include "bench/video/video_operations.h"
#include "kit/test_canvas.h"
#include "platform/display/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/tick_count.h"
#include "platform/machine/clock.h"
#include "platform/pixels/surface.h"

namespace video_test {

constexpr int32_t kClientWidth = 358;
constexpr int32_t kClientHeight = 258;
constexpr uint32_t kBlank = 0x00C0C0C0;

// A DC on a client-sized surface.
class Canvas : public kit_test::Canvas {
 public:
  Canvas() : kit_test::Canvas(kClientWidth, kClientHeight, kBlank) {}
};

// "" when both pictures are equal, else where they first differ and how many pixels do.
inline std::string Difference(const pixels::Surface& actual, const pixels::Surface& expected) {
  int32_t differing = 0;
  std::string first;
  for (int32_t y = 0; y < actual.height; ++y) {
    for (int32_t x = 0; x < actual.width; ++x) {
      if (actual.At(x, y) == expected.At(x, y)) continue;
      if (differing++ == 0) {
        first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(actual.At(x, y)) +
                " instead of " + std::to_string(expected.At(x, y));
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ, " + first;
}

inline int32_t PixelsNot(const pixels::Surface& s, uint32_t colour) {
  int32_t n = 0;
  for (uint32_t p : s.pixels) n += p != colour;
  return n;
}

using kit_test::MakeBitmap;

// Fixture pictures with distinct stripes, so a sprite in the wrong place shows.
class VideoFixture : public testing::Test {
 protected:
  void SetUp() override {
    rand15State = 1;
    tools_.memoryDC = CreateCompatibleDC(actual_.dc());
    tools_.largeBitmap =
        MakeBitmap(350, 250, {0x000080, 0x008000, 0x808000}, [](int32_t x, int32_t y) { return (x / 7 + y / 5) % 3; });
    tools_.ballBitmap = MakeBitmap(64, 64, {0x000000, 0xFF0000}, [](int32_t x, int32_t y) { return (x + y) % 8 < 3; });
    tools_.cubeBitmap = MakeBitmap(64, 64, {0x000000, 0x00FF00}, [](int32_t x, int32_t) { return x % 5 == 0; });
    tools_.pyramidBitmap = MakeBitmap(64, 64, {0x000000, 0x0000FF}, [](int32_t, int32_t y) { return y < 32; });
    CreateColouredBrushes(tools_);
    CreateColouredPens(tools_);
    // The pen and brush a DC starts with are the test's, so both canvases start alike.
    for (HDC dc : {actual_.dc(), expected_.dc()}) SelectObject(dc, tools_.greenPen);
  }
  void TearDown() override {
    for (HDC dc : {actual_.dc(), expected_.dc()}) {
      SelectObject(dc, GetStockObject(BLACK_PEN));
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
    }
    DeleteDC(tools_.memoryDC);
    for (HBITMAP b : {tools_.largeBitmap, tools_.ballBitmap, tools_.cubeBitmap, tools_.pyramidBitmap}) DeleteObject(b);
    DeleteColouredPensAndBrushes(tools_);
  }

  void ExpectSamePicture() {
    EXPECT_GT(PixelsNot(actual_.surface(), kBlank), 0) << "nothing was drawn";
    EXPECT_EQ(Difference(actual_.surface(), expected_.surface()), "");
  }

  // One iteration of each case, from a known state: each must step Rand15 `draws` times.
  struct DrawCount {
    const char* name;
    std::function<void(HDC, const VideoTools&)> iteration;
    int32_t draws;
  };
  void ExpectRand15Draws(const std::vector<DrawCount>& cases) {
    for (const DrawCount& c : cases) {
      rand15State = 12345;
      uint32_t expected = 12345;
      for (int32_t i = 0; i < c.draws; ++i) expected = expected * 22695477u + 1u;
      c.iteration(actual_.dc(), tools_);
      EXPECT_EQ(rand15State, expected) << c.name;
    }
  }

  Canvas actual_;
  Canvas expected_;
  VideoTools tools_;
};

// GetTickCount on a test clock that moves `capStepNs` at every reading: at 50 us a loop that
// reaches the cap has taken 10000 readings after its first, 500 ms, whatever its window.
inline machine::TestClock* capClock = nullptr;
inline uint64_t capStepNs = 50000;
inline int32_t capReadings = 0;
inline DWORD TestClockTicks() {
  capClock->Advance(capStepNs);
  ++capReadings;
  return GetTickCount();
}

// Runs `run` on a one-pixel DC, which clips nearly everything away so that loops reach their
// cap quickly, with TestClockTicks stepping `stepNs` on a test clock of its own.
inline void RunOnTinyDCWithCapClock(uint64_t stepNs, const std::function<void(HDC)>& run) {
  machine::TestClock clock(123456789);
  capClock = &clock;
  capStepNs = stepNs;
  capReadings = 0;
  machine::SetClockForTesting(&clock);
  pixels::Surface tiny(1, 1, kBlank);
  const HDC dc = gdi::CreateDCForSurface(tiny, {0, 0}, {0, 0, 1, 1});
  run(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteDC(dc);
  machine::SetClockForTesting(nullptr);
  capClock = nullptr;
}

// A tick count that moves a second at every reading, so each loop counts one iteration per
// second of its window. It notes where the pointer was on `secondScreen`, and its shape, at the
// first reading.
inline display::HeadlessDisplay* secondScreen = nullptr;
inline DWORD secondNow = 0;
inline int32_t secondReadings = 0;
inline POINT pointerDuringTest{};
inline display::PointerShape shapeDuringTest = display::PointerShape::Arrow;
inline void StartSecondSteps(display::HeadlessDisplay* screen) {
  secondScreen = screen;
  secondNow = 0;
  secondReadings = 0;
  pointerDuringTest = {};
  shapeDuringTest = display::PointerShape::Arrow;
}
inline DWORD SecondSteps() {
  if (secondReadings++ == 0) {
    pointerDuringTest = {static_cast<int16_t>(secondScreen->PointerX()),
                         static_cast<int16_t>(secondScreen->PointerY())};
    shapeDuringTest = secondScreen->GetPointerShape();
  }
  const DWORD now = secondNow;
  secondNow += 1000;
  return now;
}

// Readings in turn from a script; the last one repeats. `beforeReading`, when set, is called
// with each reading's number before it is taken.
inline std::vector<DWORD> scriptedTicks;
inline size_t scriptedNext = 0;
inline std::function<void(size_t)> beforeReading;
inline DWORD ScriptedTicks() {
  if (beforeReading) beforeReading(scriptedNext);
  const DWORD now = scriptedTicks[scriptedNext < scriptedTicks.size() ? scriptedNext : scriptedTicks.size() - 1];
  ++scriptedNext;
  return now;
}

// A script for `loops` timed loops: loop k (from 1) counts `iterations(k)` iterations and
// then one that ends `gapMs` after its start, beyond any window.
inline void ScriptLoops(int32_t loops, DWORD gapMs, const std::function<int32_t(int32_t)>& iterations) {
  scriptedTicks.clear();
  scriptedNext = 0;
  DWORD t = 1000;
  for (int32_t k = 1; k <= loops; ++k) {
    scriptedTicks.push_back(t);
    for (int32_t i = 0; i < iterations(k); ++i) scriptedTicks.push_back(t);
    t += gapMs;
    scriptedTicks.push_back(t);
  }
}

}  // namespace video_test
