// The main window's program-wide values: its display states and their layouts, the hint line,
// and the system metrics its sizes come from. The layout values the sampling cycle reads live
// in MonitorDisplay (sampling.h); these are the rest.
#pragma once

#include "kit/screen_metrics.h"
#include "platform/kernel/win16.h"

inline constexpr int16_t kIconicState = 0;
inline constexpr int16_t kSmallState = 1;
inline constexpr int16_t kLargeState = 2;

inline constexpr int16_t kSmallClientWidth = 110;
inline constexpr int16_t kSmallClientHeight = 113;
inline constexpr int16_t kLargeClientWidth = 288;
inline constexpr int16_t kLargeClientHeight = 268;
inline constexpr int16_t kReplayClientHeight = 348;

// Command ids of the buttons and of the system menu items.
inline constexpr UINT kCmdAbout = 201;
inline constexpr UINT kCmdHelp = 202;
inline constexpr UINT kCmdHistory = 203;
inline constexpr UINT kCmdOptions = 204;
inline constexpr UINT kCmdQuit = 205;
inline constexpr UINT kCmdStep = 221;

// The kind colours of pens and brushes, and the System bar's share beyond physical memory.
inline constexpr COLORREF kKindColour[5] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FF00FF};
inline constexpr COLORREF kLightRed = 0x007F7FFF;

struct MonitorWindowState {
  int16_t previousState;   // the state to go back to from the icon
  int16_t graphFullScale;  // 100 small, 200 large
  bool buttonsCreated;
  LPCSTR currentHint;  // the text the hint line shows
  RECT hintRect;
  // The window's last known screen position and outer size.
  int16_t windowX, windowY, windowW, windowH;
  int16_t replayPosition;  // the graph-ring slot the step replay shows
};

// Read in the main window's constructor, before the settings.
extern ScreenMetrics screenMetrics;
extern MonitorWindowState monitorWindow;

// Sets the layout values of `state` (MonitorDisplay and graphFullScale); the graph values are
// kept when going iconic.
void SetLayoutValues(int16_t state);

// Outer sizes of the small and large window (the large one taller while the replay is open).
int16_t SmallOuterWidth();
int16_t SmallOuterHeight();
int16_t LargeOuterWidth();
int16_t LargeOuterHeight();

// The z-order a resize is given: top-most or not on Windows 3.1 by "Float on Top", else the top.
HWND FloatZOrder();

// Row k's top in the current layout.
int16_t RowTop(int16_t k);

// The sunken frame of row k of the large window, which is also where its hint shows.
RECT LargeRowFrame(int16_t k);
