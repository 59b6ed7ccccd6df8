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
class Canvas {
 public:
  Canvas() : surface_(kClientWidth, kClientHeight, kBlank) {
    dc_ = gdi::CreateDCForSurface(surface_, {0, 0}, {0, 0, kClientWidth, kClientHeight});
  }
  ~Canvas() { DeleteDC(dc_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  const pixels::Surface& surface() const { return surface_; }

 private:
  pixels::Surface surface_;
  HDC dc_ = 0;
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

inline HBITMAP MakeBitmap(int32_t width, int32_t height, std::vector<uint32_t> palette,
                          const std::function<uint8_t(int32_t, int32_t)>& index) {
  const int32_t stride = (width + 3) / 4 * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) bits[static_cast<size_t>(y) * stride + x] = index(x, y);
  return gdi::CreateBitmapFromImage(width, height, 8, palette, bits, false);
}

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
    tools_.redPen = CreatePen(PS_SOLID, 1, kVideoRed);
    tools_.bluePen = CreatePen(PS_SOLID, 1, kVideoBlue);
    tools_.greenPen = CreatePen(PS_SOLID, 1, kVideoGreen);
    tools_.yellowPen = CreatePen(PS_SOLID, 1, kVideoYellow);
    tools_.redBrush = CreateSolidBrush(kVideoRed);
    tools_.blueBrush = CreateSolidBrush(kVideoBlue);
    tools_.greenBrush = CreateSolidBrush(kVideoGreen);
    tools_.yellowBrush = CreateSolidBrush(kVideoYellow);
    // The pen and brush a DC starts with are the test's, so both canvases start alike.
    for (HDC dc : {actual_.dc(), expected_.dc()}) SelectObject(dc, tools_.greenPen);
  }
  void TearDown() override {
    for (HDC dc : {actual_.dc(), expected_.dc()}) {
      SelectObject(dc, GetStockObject(BLACK_PEN));
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
    }
    DeleteDC(tools_.memoryDC);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(tools_.largeBitmap), static_cast<HGDIOBJ>(tools_.ballBitmap),
                      static_cast<HGDIOBJ>(tools_.cubeBitmap), static_cast<HGDIOBJ>(tools_.pyramidBitmap),
                      static_cast<HGDIOBJ>(tools_.redPen), static_cast<HGDIOBJ>(tools_.bluePen),
                      static_cast<HGDIOBJ>(tools_.greenPen), static_cast<HGDIOBJ>(tools_.yellowPen),
                      static_cast<HGDIOBJ>(tools_.redBrush), static_cast<HGDIOBJ>(tools_.blueBrush),
                      static_cast<HGDIOBJ>(tools_.greenBrush), static_cast<HGDIOBJ>(tools_.yellowBrush)})
      DeleteObject(o);
  }

  void ExpectSamePicture() {
    EXPECT_GT(PixelsNot(actual_.surface(), kBlank), 0) << "nothing was drawn";
    EXPECT_EQ(Difference(actual_.surface(), expected_.surface()), "");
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

}  // namespace video_test
