// The system metrics both programs size and place their windows by, read once as each main
// window is made.
#pragma once

#include <cstdint>

struct ScreenMetrics {
  int16_t captionHeight;
  int16_t screenWidth;
  int16_t screenHeight;
  int16_t borderHeight;
  int16_t borderWidth;
};

// The five metrics as the system gives them now.
ScreenMetrics ReadScreenMetrics();
