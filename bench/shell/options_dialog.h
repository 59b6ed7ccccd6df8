// "Kestrune Options": six tick boxes and two numbers chosen with spin arrows, edited as working
// copies of the settings. OK applies what acts at once and writes the eight keys; Cancel
// discards the copies.
#pragma once

#include <array>
#include <cstdint>

#include "bench/shell/shell_window.h"

class TBitmapButton;

inline constexpr UINT kOptionsHelpId = 998;

// The values the spin arrows step through.
inline constexpr std::array<int32_t, 15> kTestSecondsTable = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60};
inline constexpr std::array<int16_t, 9> kCpuTestLengthTable = {100, 200, 300, 400, 500, 600, 700, 800, 900};

// The tick rows in their order on the dialog.
enum OptionsTick : int16_t { kTickIcomp, kTickLaunch, kTickFloat, kTickMono, kTickClock, kTickBios, kTickRows };

struct OptionsTickRow {
  int16_t x, y;
  LPCSTR label;
  UINT hint;
};

inline constexpr OptionsTickRow kOptionsTickRows[kTickRows] = {
    {16, 20, "iCOMP Index", 1236}, {16, 43, "Test at Launch", 1237},   {16, 66, "Float on Top", 1238},
    {155, 20, "Force Mono", 1239}, {155, 43, "Use Win Clock  ", 1240}, {155, 66, "Total BIOS Scan", 1241},
};

// Client-area places of the number boxes and their arrows.
inline constexpr RECT kSecondsBox = {20, 120, 40, 136};
inline constexpr RECT kSecondsUp = {42, 117, 53, 128};
inline constexpr RECT kSecondsDown = {42, 128, 53, 139};
inline constexpr RECT kMillisecondsBox = {168, 120, 196, 136};
inline constexpr RECT kMillisecondsUp = {198, 117, 209, 128};
inline constexpr RECT kMillisecondsDown = {198, 128, 209, 139};

// A tick row's click area: from its box's corner 130 right and 20 down.
RECT OptionsTickArea(OptionsTick row);

class TOptionsDialog : public TShellWindow {
 public:
  TOptionsDialog(TMainWindow* mainWindow, const char* title);
  ~TOptionsDialog() override;

  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  const HintText& HintAt(POINT p) override;
  void WMLButtonDown(TMessage& msg);
  void CmOk(TMessage& msg);

  // The working copies.
  std::array<int16_t, kTickRows> ticks{};
  int16_t secondsIndex = 0;
  int32_t seconds = 0;
  int16_t millisecondsIndex = 0;
  int16_t milliseconds = 0;

  std::array<TBitmapButton*, 3> buttons{};

 private:
  void Going() override;
  void ApplyAndSave();

  HBITMAP tickBitmap_;
  HBITMAP noTickBitmap_;
  HBITMAP spinUpBitmap_;
  HBITMAP spinDownBitmap_;
  HintText secondsHint_;
  HintText millisecondsHint_;
  std::array<HintText, kTickRows> tickHints_;
};
