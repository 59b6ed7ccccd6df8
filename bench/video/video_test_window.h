// The "Video Tests" window: a small bordered window whose first paint runs the standard video
// test on its own DC. The scheduler makes it, and deletes it once the test has finished.
#pragma once

#include <cstdint>

#include "bench/results/observation_block.h"
#include "bench/video/video_operations.h"
#include "platform/framework/framework.h"
#include "platform/kernel/tick_count.h"

// What both video test windows take from the program: the setting, the main window, the
// resources they draw with, the clock they time by and the block they write.
struct VideoWindowSetup {
  BOOL diskReset = FALSE;                // the "Disk Reset" setting: flush DOS buffers before the test
  HWND mainWindow = 0;                   // whose bars, Overall index and hint line the windows update
  COLORREF textBackground = 0x00C0C0C0;  // colour of the stock light-grey brush
  // Loaded by the program at start-up and held by it.
  HBITMAP largeBitmap = 0;
  HBITMAP ballBitmap = 0;
  HBITMAP cubeBitmap = 0;
  HBITMAP pyramidBitmap = 0;
  TickSource tickCount = GetTickCount;
  StatRecord* block = &currentObservation;
};

// What the standard test's window takes beyond that: the scheduler's state.
struct VideoTestSetup : VideoWindowSetup {
  // The scheduler's `closeVideoWindowRequested` and `savedCursor`.
  BOOL* finished = nullptr;
  HCURSOR* replacedCursor = nullptr;
  // The main window's side of the window going: a showing message gets its time again, and
  // the hint line goes back to the title.
  void (*windowGone)() = nullptr;
};

struct VideoWindowPlacement {
  int16_t x, y, width, height;
};

// Centred on the screen, never off its top or left edge, with a 358 x 258 client area.
VideoWindowPlacement PlaceVideoTestWindow(int16_t screenWidth, int16_t screenHeight, int16_t borderWidth,
                                          int16_t borderHeight, int16_t captionHeight);

// What both video test windows do as they are made: the disk reset the settings ask for, so
// pending writes stay out of the timed loops, and the centred bordered place on the screen.
void PrepareVideoTestWindow(TWindowAttr& attr, bool diskReset);

class TVideoTestWindow : public TWindow {
 public:
  TVideoTestWindow(TWindow* parent, const char* title, const VideoTestSetup& setup);
  ~TVideoTestWindow() override;

  const char* GetClassName() override { return "KestruneVideoTest"; }
  void GetWindowClass(WNDCLASS& wc) override;
  // Every paint runs the whole test; the window is deleted before it could paint again.
  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void WMDestroy(TMessage& msg);

 private:
  // The main window's side of the window going, once.
  void WindowGone();

  VideoTestSetup setup_;
  BOOL gone_ = FALSE;
};
