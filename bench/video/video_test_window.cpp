/*
 * Places a window so that its first paint runs the video measurement. The constructor fills in the
 * position and style, the paint runs the operations on the window's DC and writes into the
 * caller's block, and closing reports back to the main window once. Results, the finished flag and
 * the replaced cursor travel through pointers in the setup, so what they point at must outlive the
 * window.
 */
#include "bench/video/video_test_window.h"

#include "bench/measure/measurement_set.h"
#include "bench/measure/measurement_windows.h"
#include "kit/frames.h"
#include "platform/gdi/gdi.h"
#include "platform/machine/dos.h"

VideoWindowPlacement PlaceVideoTestWindow(int16_t screenWidth, int16_t screenHeight, int16_t borderWidth,
                                          int16_t borderHeight, int16_t captionHeight) {
  // On a 640-wide screen with 1-pixel borders this gives (640 + 2 - 358) / 2 = 142. A negative
  // result, as on a 320-wide screen, is raised to 0 below.
  int16_t x = static_cast<int16_t>((screenWidth + 2 * borderWidth - 358) / 2);
  int16_t y = static_cast<int16_t>((screenHeight + captionHeight + 2 * borderHeight - 258) / 2);
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  return {x, y, static_cast<int16_t>(358 + 2 * borderWidth),
          static_cast<int16_t>(258 + captionHeight + 2 * borderHeight)};
}

void PrepareVideoTestWindow(TWindowAttr& attr, bool diskReset) {
  if (diskReset) {
    REGS regs{};
    regs.h.ah = 0x0D;
    // AH = 0Dh is the DOS disk reset. It runs while the window object is being constructed, so it
    // is over before a paint can start the clock.
    intdos(&regs, &regs);
  }
  const VideoWindowPlacement p =
      PlaceVideoTestWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXBORDER),
                           GetSystemMetrics(SM_CYBORDER), GetSystemMetrics(SM_CYCAPTION));
  attr.X = p.x;
  attr.Y = p.y;
  attr.W = p.width;
  attr.H = p.height;
  attr.Style = WS_VISIBLE | WS_BORDER;
}

TVideoTestWindow::TVideoTestWindow(TWindow* parent, const char* title, const VideoTestSetup& setup)
    : TWindow(parent, title), setup_(setup) {
  PrepareVideoTestWindow(Attr, setup_.diskReset);
  RespondTo(WM_DESTROY, &TVideoTestWindow::WMDestroy);
}

// Covers a window deleted without WM_DESTROY having reached this class; after a normal destroy the
// flag makes this call do nothing.
TVideoTestWindow::~TVideoTestWindow() { WindowGone(); }

// The framework frees the object only after the message or idle call that destroyed the
// window, so the main window's side is done when the window goes: the idle action that deletes
// it must find a showing message restarted before it decides the message's time-out.
void TVideoTestWindow::WMDestroy(TMessage& msg) {
  WindowGone();
  DefWndProc(msg);
}

void TVideoTestWindow::WindowGone() {
  if (gone_) return;
  // Set before the callbacks, so a nested call returns at once.
  gone_ = TRUE;
  if (setup_.windowGone) setup_.windowGone();
  InvalidateBar(setup_.mainWindow, kVideoBar);
  ComputeOverallIndex(setup_.mainWindow);
}

void TVideoTestWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  // The raised frame is drawn for a grey surface.
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
}

void TVideoTestWindow::Paint(HDC paintDC, PAINTSTRUCT&) {
  const HDC dc = paintDC ? paintDC : GetDC(HWindow);

  POINT remembered;
  GetCursorPos(&remembered);
  // Moves the pointer off the drawing area: a window at (142, 121) puts it at (132, 111).
  SetCursorPos(static_cast<int16_t>(Attr.X - 10), static_cast<int16_t>(Attr.Y - 10));

  const HCURSOR replaced = SetCursor(LoadCursor(0, IDC_WAIT));
  // The old cursor is handed out, not put back here; whoever owns the pointer restores it.
  if (setup_.replacedCursor) *setup_.replacedCursor = replaced;

  VideoTools tools;
  CreateColouredBrushes(tools);
  CreateColouredPens(tools);

  const HGDIOBJ formerPen = SelectObject(dc, tools.greenPen);
  const HGDIOBJ formerBrush = SelectObject(dc, tools.redBrush);

  SetBkColor(dc, setup_.textBackground);

  DrawRaisedFrame(dc, 0, 0, 350, 250);

  const HPEN darkGreyPen = CreatePen(PS_SOLID, 1, kVideoDarkGrey);
  // The pen this replaces is the green one, so its handle is dropped; formerPen already holds the
  // DC's own.
  SelectObject(dc, darkGreyPen);
  tools.memoryDC = CreateCompatibleDC(dc);
  tools.largeBitmap = setup_.largeBitmap;
  tools.ballBitmap = setup_.ballBitmap;
  tools.cubeBitmap = setup_.cubeBitmap;
  tools.pyramidBitmap = setup_.pyramidBitmap;

  RunVideoOperations(dc, tools, setup_.tickCount, *setup_.block);

  DeleteDC(tools.memoryDC);
  // The DC's own pen and brush go back first, because GDI objects must not be deleted while still
  // selected.
  SelectObject(dc, formerPen);
  SelectObject(dc, formerBrush);
  DeleteColouredPensAndBrushes(tools);
  DeleteObject(darkGreyPen);
  if (!paintDC) ReleaseDC(HWindow, dc);

  if (setup_.finished) *setup_.finished = TRUE;
  ComputeOverallIndex(setup_.mainWindow);
  SetCursorPos(remembered.x, remembered.y);
}
