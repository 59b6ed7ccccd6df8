// "SRM Options": the sampling interval and the five alarm thresholds, each stepped through a
// fixed list with bitmap arrows, four tick boxes, OK, Help and Cancel, and a hint line. It works
// on a copy of the settings, which OK puts in force and writes.
#pragma once

#include "monitor/sub_window.h"

class TBitmapButton;

inline constexpr UINT kCmdOptionsHelp = 998;

// The value lists; a setting outside its list shows and saves the list's second entry.
inline constexpr int16_t kSecondsList[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60};
inline constexpr int16_t kMemoryList[26] = {100,  200,  300,   400,   500,   600,   700,   800,  900,
                                            1000, 1200, 1600,  2000,  3000,  4000,  5000,  6000, 7000,
                                            8000, 9000, 10000, 12000, 16000, 20000, 24000, 32000};
inline constexpr int16_t kPercentList[21] = {0,  5,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                                             55, 60, 65, 70, 75, 80, 85, 90, 95, 100};

// The six stepped values, in the dialog's order of its value rows.
enum OptionValue : int16_t { kSecondsValue, kMemoryValue, kUserValue, kGdiValue, kMenuValue, kStringValue };
inline constexpr int16_t kOptionValues = 6;
// The four switches, in the order of their tick boxes.
enum OptionSwitch : int16_t { kAlarmSwitch, kFloatSwitch, kAccountingSwitch, kLogfileSwitch };
inline constexpr int16_t kOptionSwitches = 4;

// The position of `value` in `list`, or 1 when it is not there.
int16_t ListIndex(const int16_t* list, int16_t length, int16_t value);

class TMonitorOptions : public TMonitorSubWindow<TMonitorOptions> {
 public:
  explicit TMonitorOptions(TWindow* owner);
  ~TMonitorOptions() override;

  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  // The hint of the value row or tick box under the mouse, on the dialog's own hint line.
  const HintText& HintAt(POINT p) override;
  void WMLButtonDown(TMessage& msg);
  void CmOk(TMessage& msg);
  void CmCancel(TMessage& msg);
  void CmHelp(TMessage& msg);

  // The dialog state.
  int16_t value[kOptionValues];
  int16_t index[kOptionValues];
  int16_t switches[kOptionSwitches];
  HintText hints[11];  // 1004 .. 1014
  LPCSTR currentHint;

  TBitmapButton* buttons[3] = {};

 private:
  void Step(int16_t v, bool up);
  void PaintValue(HDC dc, HDC memDC, int16_t v);
  void PaintSwitch(HDC dc, HDC memDC, int16_t s);
  void Save();

  HBITMAP tick_;
  HBITMAP noTick_;
  HBITMAP spinUp_;
  HBITMAP spinDown_;
};

// The open dialog, null while there is none.
extern TMonitorOptions* monitorOptions;
