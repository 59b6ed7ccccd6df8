#include "monitor/about_box.h"

#include "kit/bitmap_button.h"
#include "kit/frames.h"
#include "monitor/main_window.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"

AboutAnimation aboutAnimation{};
TAboutBox* monitorAbout = nullptr;

namespace {

using kit::CopyBitmap;

HWND MainHandle() { return monitorMainWindow ? monitorMainWindow->HWindow : HWND{0}; }

}  // namespace

TAboutBox::TAboutBox(TWindow* mainWindow, HBITMAP picture)
    : TWindow(mainWindow, "About Kestrune SRM"), picture_(picture), pictures_(MonitorInstance()) {
  LoadHintText(1200, boxHint_);

  Attr.Style = WS_OVERLAPPED | WS_VISIBLE | WS_BORDER;
  Attr.X = static_cast<int16_t>(monitorWindow.windowX + 40);
  Attr.Y = static_cast<int16_t>(monitorWindow.windowY + 16);
  Attr.W = static_cast<int16_t>(2 * screenMetrics.borderWidth + 308);
  Attr.H = static_cast<int16_t>(2 * screenMetrics.borderHeight + screenMetrics.captionHeight + 188);

  monitorAbout = this;
  aboutAnimation = {0, true};

  RespondTo(WM_MOUSEMOVE, &TAboutBox::WMMouseMove);
  RespondTo(WM_DESTROY, &TAboutBox::WMDestroy);
  RespondToChild(IDOK, &TAboutBox::CmOk);
}

TAboutBox::~TAboutBox() {
  // Also when its window could not be made.
  if (monitorAbout == this) monitorAbout = nullptr;
}

// The window is going: the program forgets it at once, and the main window's hint line, which
// may point into this box or its button, shows the title again.
void TAboutBox::WMDestroy(TMessage& msg) {
  if (monitorAbout == this) monitorAbout = nullptr;
  if (monitorMainWindow) monitorMainWindow->RestoreDefaultHint();
  DefWndProc(msg);
}

void TAboutBox::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
}

void TAboutBox::Paint(HDC dc, PAINTSTRUCT&) {
  const int16_t w = Attr.W;
  const int16_t h = Attr.H;
  SetBkColor(dc, kLightGrey);
  DrawRaisedFrame(dc, 0, 0, 300, 180);
  DrawSunkenPanel(dc, 10, 10, static_cast<int16_t>(w - 22), 130);

  if (!controlsCreated) {
    okButton = NewChild<TBitmapButton>(static_cast<int16_t>(IDOK), "", int16_t{131}, int16_t{150}, int16_t{48},
                                       int16_t{28}, TRUE, NULL_HANDLE, "OKUP", "OKDOWN", 1206u,
                                       &monitorWindow.currentHint, monitorWindow.hintRect);
    controlsCreated = true;
  }

  const HDC memDC = CreateCompatibleDC(dc);
  const HGDIOBJ formerBitmap = SelectObject(memDC, pictures_.title);
  CopyBitmap(dc, memDC, picture_, 16, 16, 32, 32);
  // Always animated: each paint shows the next frame.
  pictures_.PaintFrame(dc, memDC, kit::TakeAboutFrame(aboutAnimation.aboutFrame));
  CopyBitmap(dc, memDC, pictures_.title, static_cast<int16_t>(w / 2 - 102), 20, 200, 20);
  const int16_t tagY = static_cast<int16_t>(h - screenMetrics.captionHeight - screenMetrics.borderHeight - 41);
  pictures_.PaintNotices(dc, memDC, w, tagY);
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}

void TAboutBox::WMMouseMove(TMessage&) {
  ShowHintOnLine(&monitorWindow.currentHint, boxHint_, MainHandle(), monitorWindow.hintRect);
}

void TAboutBox::CmOk(TMessage&) { CloseWindow(); }

void AboutBoxSample() {
  if (!monitorAbout || !monitorAbout->HWindow) return;
  AboutAnimation& a = aboutAnimation;
  InvalidateRect(monitorAbout->HWindow, kit::AboutStripToStep(a.aboutFrame, a.justOpened), FALSE);
  a.justOpened = false;
}
