#include "monitor/about_box.h"

#include "kit/bitmap_button.h"
#include "kit/frames.h"
#include "monitor/main_window.h"
#include "monitor/window_state.h"
#include "monitor/startup_facts.h"

AboutAnimation aboutAnimation{};
TAboutBox* monitorAbout = nullptr;

namespace {

void Copy(HDC dc, HDC memDC, HBITMAP bitmap, int16_t x, int16_t y, int16_t w, int16_t h) {
  SelectObject(memDC, bitmap);
  BitBlt(dc, x, y, w, h, memDC, 0, 0, SRCCOPY);
}

HWND MainHandle() { return monitorMainWindow ? monitorMainWindow->HWindow : HWND{0}; }

}  // namespace

TAboutBox::TAboutBox(TWindow* mainWindow, HBITMAP picture)
    : TWindow(mainWindow, "About Kestrune SRM"), picture_(picture) {
  const HINSTANCE instance = MonitorInstance();
  title_ = LoadBitmap(instance, "STRKSTR");
  description_ = LoadBitmap(instance, "STRDESC");
  freeNotice_ = LoadBitmap(instance, "STRFREE");
  copyright_ = LoadBitmap(instance, "STRCOPY");
  authorTag_ = LoadBitmap(instance, "AUSTAG");
  toolTag_ = LoadBitmap(instance, "TOOLTAG");
  static constexpr const char* kFrameNames[5] = {"TECHPIX1", "TECHPIX2", "TECHPIX3", "TECHPIX4", "TECHPIX5"};
  for (size_t i = 0; i < frames_.size(); ++i) frames_[i] = LoadBitmap(instance, kFrameNames[i]);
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
  for (HBITMAP b : {title_, description_, freeNotice_, copyright_, authorTag_, toolTag_}) DeleteObject(b);
  for (HBITMAP b : frames_) DeleteObject(b);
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
  const HGDIOBJ formerBitmap = SelectObject(memDC, title_);
  Copy(dc, memDC, picture_, 16, 16, 32, 32);
  // Always animated: each paint shows the next frame.
  int16_t& frame = aboutAnimation.aboutFrame;
  if (frame < 0 || frame > 4) frame = 0;
  Copy(dc, memDC, frames_[static_cast<size_t>(frame)], 261, 16, 32, 32);
  frame = static_cast<int16_t>(frame >= 4 ? 0 : frame + 1);
  Copy(dc, memDC, title_, static_cast<int16_t>(w / 2 - 102), 20, 200, 20);
  Copy(dc, memDC, description_, static_cast<int16_t>(w / 2 - 76), 42, 148, 32);
  Copy(dc, memDC, freeNotice_, static_cast<int16_t>(w / 2 - 139), 81, 275, 32);
  Copy(dc, memDC, copyright_, static_cast<int16_t>(w / 2 - 122), 120, 240, 16);
  const int16_t tagY = static_cast<int16_t>(h - screenMetrics.captionHeight - screenMetrics.borderHeight - 41);
  Copy(dc, memDC, authorTag_, 10, tagY, 112, 32);
  Copy(dc, memDC, toolTag_, static_cast<int16_t>(w - 124), tagY, 112, 32);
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
  const RECT* strip = &kAboutFrameStrip[a.aboutFrame >= 0 && a.aboutFrame <= 4 ? a.aboutFrame : 0];
  if (a.justOpened) {
    strip = &kAboutFirstStrip;
    a.justOpened = false;
  }
  InvalidateRect(monitorAbout->HWindow, strip, FALSE);
}
