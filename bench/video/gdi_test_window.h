// The "Detailed GDI Analysis" window: its first paint times the eighteen GDI calls, and every
// paint then shows the results, with a scrolling table of the operations, the five GDI
// indices, and an OK and a Help button.
#pragma once

#include <cstdint>

#include "bench/results/observation_block.h"
#include "bench/video/gdi_operations.h"
#include "bench/video/video_test_window.h"
#include "kit/bitmap_button.h"
#include "kit/hint_line.h"
#include "platform/framework/framework.h"
#include "platform/kernel/tick_count.h"

// Command identifiers of the two buttons.
inline constexpr UINT kGdiOkButton = 1;
inline constexpr UINT kGdiHelpButton = 998;
// The help file's context for this window.
inline constexpr DWORD kGdiHelpContext = 4;

// What the window takes beyond what both video windows take: the main window's side. Its hint
// line shows the hints and is what the InvalidateRect loop marks.
struct GdiTestSetup : VideoWindowSetup {
  LPCSTR* hintTarget = nullptr;  // the main window's `currentHint`
  LPCSTR defaultHint = nullptr;  // and what it points at when this window goes
  RECT hintRect{};
  // The main window's open flag and object pointer for this window: set while it exists.
  BOOL* open = nullptr;
  TWindow** object = nullptr;
  // Focused by OK while the results review is active.
  TWindow* const* reviewWindow = nullptr;
  // Shows "E003 - Unable to find WINHELP.EXE" on the main window's hint line.
  void (*helpFailed)() = nullptr;
};

class TGdiResultsTable;

class TGdiTestWindow : public TWindow {
 public:
  TGdiTestWindow(TWindow* parent, const char* title, const GdiTestSetup& setup);
  ~TGdiTestWindow() override;

  const char* GetClassName() override { return "KestruneGdiTest"; }
  void GetWindowClass(WNDCLASS& wc) override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;

  void WMMouseMove(TMessage& msg);
  void WMDestroy(TMessage& msg);
  void CmOk(TMessage& msg);
  void CmHelp(TMessage& msg);

  HintText hintText{};
  int16_t testDone = 0;
  int16_t controlsMade = 0;
  TBitmapButton* okButton = nullptr;
  TBitmapButton* helpButton = nullptr;
  TGdiResultsTable* table = nullptr;

 private:
  // The results part of the paint: the controls once, the headings, the index block.
  void DrawResults(HDC dc, HDC memoryDC);
  void WindowGone();

  GdiTestSetup setup_;
  BOOL gone_ = FALSE;
};
