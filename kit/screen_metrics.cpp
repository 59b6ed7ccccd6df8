/*
 * Queries the system anew on each call; a struct already filled does not follow later changes.
 */
#include "kit/screen_metrics.h"

#include "platform/user/user.h"

ScreenMetrics ReadScreenMetrics() {
  ScreenMetrics m{};
  m.captionHeight = GetSystemMetrics(SM_CYCAPTION);
  m.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  m.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  m.borderHeight = GetSystemMetrics(SM_CYBORDER);
  m.borderWidth = GetSystemMetrics(SM_CXBORDER);
  return m;
}
