// Test helpers: a DC on a white surface, and text art of its pixels for fixture comparison.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"

namespace gdi::testing {

struct Canvas {
  pixels::Surface surface;
  HDC dc = 0;
  Canvas(int32_t w, int32_t h, Point origin = {}, Rect clip = {0, 0, 1 << 15, 1 << 15}) : surface(w, h, 0xFFFFFF) {
    dc = CreateDCForSurface(surface, origin, clip);
  }
  ~Canvas() { DeleteDC(dc); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
};

// One character a pixel: '.' white, '#' black, 'o' grey 0x808080, '?' anything else.
inline std::vector<std::string> Art(const pixels::Surface& s) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < s.height; ++y) {
    std::string row;
    for (int32_t x = 0; x < s.width; ++x) {
      const uint32_t p = s.At(x, y) & 0xFFFFFF;
      row += p == 0xFFFFFF ? '.' : p == 0 ? '#' : p == 0x808080 ? 'o' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Fails with both pictures side by side and the differing rows marked.
inline ::testing::AssertionResult SameArt(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  bool same = got.size() == want.size();
  for (size_t i = 0; same && i < got.size(); ++i) same = got[i] == want[i];
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "\n  got" << std::string(got.empty() ? 0 : got[0].size(), ' ') << "want\n";
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    const std::string g = i < got.size() ? got[i] : "", w = i < want.size() ? want[i] : "";
    out << (g == w ? "  " : "> ") << g << "   " << w << "\n";
  }
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace gdi::testing
