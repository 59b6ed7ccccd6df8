// Cursors: the system's shapes and the pointer's position.
#include <algorithm>
#include <cstdint>

#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

using user::WindowManager;

namespace {

// Handles start at 1 because 0 serves as "no cursor" in both LoadCursor and SetCursor.
constexpr HCURSOR kArrowCursor = 1;
constexpr HCURSOR kWaitCursor = 2;
constexpr HCURSOR kIBeamCursor = 3;
constexpr HCURSOR kCrossCursor = 4;

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (instance != 0) return 0;  // programs carry no cursors of their own
  // The pointer's value is itself the identifier and is not read through: 32514 gives handle 2, an
  // unlisted value gives 0.
  switch (reinterpret_cast<uintptr_t>(name)) {
    case 32512: return kArrowCursor;
    case 32513: return kIBeamCursor;
    case 32514: return kWaitCursor;
    case 32515: return kCrossCursor;
    default: return 0;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowManager& wm = WindowManager::Get();
  HCURSOR old = wm.cursor;
  wm.cursor = cursor;
  // Zero is stored but leaves the displayed shape as it was; only the wait handle selects a
  // different shape from the arrow.
  if (cursor != 0 && cursor != old) {
    wm.Screen().SetPointerShape(cursor == kWaitCursor ? display::PointerShape::Wait : display::PointerShape::Arrow);
  }
  return old;
}

void GetCursorPos(POINT* p) {
  if (!p) return;
  display::Display& s = WindowManager::Get().Screen();
  *p = {static_cast<int16_t>(s.PointerX()), static_cast<int16_t>(s.PointerY())};
}

void SetCursorPos(int16_t x, int16_t y) {
  display::Display& s = WindowManager::Get().Screen();
  // Width and height must be at least 1 for the clamp bounds to be valid; on a 640-pixel-wide
  // screen, x = 700 becomes 639.
  s.SetPointer(std::clamp<int32_t>(x, 0, s.Width() - 1), std::clamp<int32_t>(y, 0, s.Height() - 1));
}
