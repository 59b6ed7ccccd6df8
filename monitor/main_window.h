// The monitor's only top-level window: an icon with five tiny bars, a small window with a row of
// small buttons over gauges or a 100-sample graph, and a large window with labelled gauges, LED
// read-outs, a hint line and a 240-sample graph. It draws everything itself.
#pragma once

#include <array>

#include "kit/bitmap_button.h"
#include "kit/hint_line.h"
#include "kit/led_display.h"
#include "platform/framework/framework.h"

class TMonitorWindow : public TWindow {
 public:
  // Reads and writes back the settings, deletes the old log, allocates the history and loads
  // the bitmaps and strings.
  TMonitorWindow(TWindow* parent, const char* title);
  ~TMonitorWindow() override;

  const char* GetClassName() override { return "KstrSRM"; }
  void GetWindowClass(WNDCLASS& wc) override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;

  void WMPaint(TMessage& msg);
  void WMSysCommand(TMessage& msg);
  void WMGetMinMaxInfo(TMessage& msg);
  void WMMouseMove(TMessage& msg);
  void WMLButtonDown(TMessage& msg);
  void WMRButtonDown(TMessage& msg);

  void CmAbout(TMessage& msg);
  void CmHelp(TMessage& msg);
  void CmHistory(TMessage& msg);
  void CmOptions(TMessage& msg);
  void CmQuit(TMessage& msg);
  void CmStep(TMessage& msg);
  void CmReplayButton(TMessage& msg);

  // The step replay: the panel under the graph, timed sampling suspended while it is open.
  void OpenReplay();
  void CloseReplay();
  void StepReplay(UINT command);

  // The hint line shows the title again (and is repainted when that changes it).
  void RestoreDefaultHint() { ResetHint(); }

  // The Current/History toggle (button 203 and the "Hi&story" item).
  void ToggleHistoryView();
  // Sets the LED displays to the free amounts (a sample's step).
  void SetLedDisplays();
  // Made: samples ask this window for their repaints from now on.
  void SetupWindow() override;

  bool historyAllocated = false;

  // Loaded by the constructor, deleted by the destructor.
  HBITMAP smallBackBitmap;
  HBITMAP smallHistoryBackBitmap;
  HBITMAP iconBitmap;
  HBITMAP bellBitmap;
  HBITMAP aboutBitmap;

  char rowLabel[5][8];
  char percentUsedText[16];
  char leftText[16];
  char titleText[37];
  char rowHint[5][37];
  char replayHint[10][37];

  std::array<TWindow*, 6> buttons{};
  TBitmapToggleButton* toggleButton = nullptr;
  std::array<TLedDisplay*, 5> leds{};
  std::array<TBitmapButton*, 5> replayButtons{};

 private:
  void RefreshWindowAttributes();
  void ResizeWindow(int16_t width, int16_t height);
  void CreateButtonStrip(const struct StripButton* strip, size_t n, int16_t w, int16_t h);
  void CreateSmallButtons();
  void CreateLargeButtons();
  void DeleteButtons();
  void CreateLedDisplays();
  void DeleteLedDisplays();
  void ResetHint();
  void ContextHelp(TMessage& msg, const char* title);
  template <class Draw>
  void RepaintNow(const RECT& r, Draw&& draw);
  void PaintLargeFrame(HDC dc, HDC memDC, const struct PaintTools& tools);
};

// The main window object while it exists.
extern TMonitorWindow* monitorMainWindow;

// A sample's step: the large window's LED displays, when they exist, show the free amounts.
void UpdateLedDisplays();
