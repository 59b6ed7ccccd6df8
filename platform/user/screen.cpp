// The screen the window manager draws on: waiting for input, flushing, screenshots, and the
// test hooks that install a display of their own.
#include <memory>
#include <string>

#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

using user::Window;
using user::WindowManager;

namespace user {

void WaitForInput(int32_t timeoutMs) { WindowManager::Get().WaitForInput(timeoutMs); }

display::Display& Screen() { return WindowManager::Get().Screen(); }

void InstallDisplayForTesting(std::unique_ptr<display::Display> d) {
  WindowManager::Get().Reset();
  WindowManager::Get().InstallScreen(std::move(d));
}

void ResetForTesting() { WindowManager::Get().Reset(); }

void FlushScreen() { WindowManager::Get().Flush(); }

bool ScreenshotWindow(HWND hwnd, const std::string& path) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return false;
  wm.Flush();
  pixels::Rect r = wm.ScreenRect(w).Intersected(wm.Screen().Bounds());
  if (r.IsEmpty()) return false;
  return wm.Screen().Screenshot(path, r);
}

}  // namespace user
