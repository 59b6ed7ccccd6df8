#include "bench/shell/about_box.h"

#include "bench/results/review_state.h"
#include "bench/shell/main_window.h"
#include "bench/settings/settings.h"
#include "kit/bitmap_button.h"
#include "kit/frames.h"
#include "kit/kit_state.h"
#include "platform/kernel/tick_count.h"

AboutAnimation aboutAnimation{};

namespace {

HINSTANCE ProgramInstance() {
  const TApplication* app = TApplication::Current();
  return app ? app->hInstance : NULL_HANDLE;
}

void Copy(HDC dc, HDC memDC, HBITMAP bitmap, int16_t x, int16_t y, int16_t w, int16_t h) {
  SelectObject(memDC, bitmap);
  BitBlt(dc, x, y, w, h, memDC, 0, 0, SRCCOPY);
}

}  // namespace

TAboutBox::TAboutBox(TMainWindow* mainWindow, const char* title) : TWindow(mainWindow, title), mainWindow_(mainWindow) {
  const HINSTANCE instance = ProgramInstance();
  title_ = LoadBitmap(instance, "STRKSTR");
  description_ = LoadBitmap(instance, "STRDESC");
  freeNotice_ = LoadBitmap(instance, "STRFREE");
  copyright_ = LoadBitmap(instance, "STRCOPY");
  authorTag_ = LoadBitmap(instance, "AUSTAG");
  toolTag_ = LoadBitmap(instance, "TOOLTAG");
  static constexpr const char* kFrameNames[5] = {"TECHPIX1", "TECHPIX2", "TECHPIX3", "TECHPIX4", "TECHPIX5"};
  for (size_t i = 0; i < frames_.size(); ++i) frames_[i] = LoadBitmap(instance, kFrameNames[i]);
  LoadHintText(1210, boxHint_);

  Attr.Style = WS_VISIBLE | WS_BORDER;
  Attr.X = static_cast<int16_t>(mainState.anchorPosition.x + 40);
  Attr.Y = static_cast<int16_t>(mainState.anchorPosition.y + 16);
  Attr.W = static_cast<int16_t>(308 + 2 * GetSystemMetrics(SM_CXBORDER));
  Attr.H = static_cast<int16_t>(188 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER));

  mainState.windows[kAboutWindow] = {TRUE, this};
  aboutAnimation = {0, TRUE, GetTickCount()};

  RespondTo(WM_MOUSEMOVE, &TAboutBox::WMMouseMove);
  RespondTo(WM_DESTROY, &TAboutBox::WMDestroy);
  RespondToChild(IDOK, &TAboutBox::CmClose);
  RespondToChild(IDCANCEL, &TAboutBox::CmClose);
}

TAboutBox::~TAboutBox() {
  for (HBITMAP b : {title_, description_, freeNotice_, copyright_, authorTag_, toolTag_}) DeleteObject(b);
  for (HBITMAP b : frames_) DeleteObject(b);
  // Also when its window could not be made.
  if (mainState.windows[kAboutWindow].window == this) mainState.windows[kAboutWindow] = {FALSE, nullptr};
}

// The window is going: the program forgets it at once, before the framework deletes the object.
void TAboutBox::WMDestroy(TMessage& msg) {
  if (mainState.windows[kAboutWindow].window == this) mainState.windows[kAboutWindow] = {FALSE, nullptr};
  // The hint line may point into this box or its button.
  mainState.currentHint = shellTexts.title;
  if (mainWindow_ && mainWindow_->HWindow && IsWindow(mainWindow_->HWindow))
    InvalidateRect(mainWindow_->HWindow, &kHintRect, TRUE);
  DefWndProc(msg);
}

void TAboutBox::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = GetStockObject(colourCount > 7 ? LTGRAY_BRUSH : WHITE_BRUSH);
}

void TAboutBox::Paint(HDC dc, PAINTSTRUCT&) {
  const int16_t w = Attr.W;
  const int16_t h = Attr.H;
  SetBkColor(dc, mainState.lightGreyColour);
  DrawRaisedFrame(dc, 0, 0, 300, 180);
  DrawSunkenPanel(dc, 10, 10, static_cast<int16_t>(w - 22), 130);

  if (!controlsCreated) {
    okButton = NewChild<TBitmapButton>(static_cast<int16_t>(IDOK), "", int16_t{131}, int16_t{150}, int16_t{48},
                                       int16_t{28}, TRUE, NULL_HANDLE, "OKUP", "OKDOWN", 1232u,
                                       &mainState.currentHint, kHintRect);
    controlsCreated = TRUE;
  }

  const HDC memDC = CreateCompatibleDC(dc);
  const HGDIOBJ formerBitmap = SelectObject(memDC, title_);
  Copy(dc, memDC, shellBitmaps.iconFrame1, 16, 16, 32, 32);
  if (benchSettings.waveLogo) {
    Copy(dc, memDC, frames_[static_cast<size_t>(aboutAnimation.aboutFrame)], kAboutFrameX, kAboutFrameY, 32, 32);
    aboutAnimation.aboutFrame = static_cast<int16_t>(aboutAnimation.aboutFrame >= 4 ? 0 : aboutAnimation.aboutFrame + 1);
  } else {
    Copy(dc, memDC, frames_[0], kAboutFrameX, kAboutFrameY, 32, 32);
  }
  Copy(dc, memDC, title_, static_cast<int16_t>(w / 2 - 82), 20, 160, 20);
  Copy(dc, memDC, description_, static_cast<int16_t>(w / 2 - 76), 42, 148, 32);
  Copy(dc, memDC, freeNotice_, static_cast<int16_t>(w / 2 - 139), 81, 275, 32);
  Copy(dc, memDC, copyright_, static_cast<int16_t>(w / 2 - 122), 120, 240, 16);
  const int16_t tagY =
      static_cast<int16_t>(h - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER) - 41);
  Copy(dc, memDC, authorTag_, 10, tagY, 112, 32);
  Copy(dc, memDC, toolTag_, static_cast<int16_t>(w - 124), tagY, 112, 32);
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}

void TAboutBox::WMMouseMove(TMessage&) {
  if (mainWindow_) ShowHintOnLine(&mainState.currentHint, boxHint_, mainWindow_->HWindow, kHintRect);
}

void TAboutBox::CmClose(TMessage&) {
  CloseWindow();
  const TWindow* review = mainState.windows[kReviewWindow].window;
  if (reviewActive && review && review->HWindow) SetFocus(review->HWindow);
}

void InvalidateAboutPicture() {
  const TWindow* box = mainState.windows[kAboutWindow].window;
  if (!mainState.windows[kAboutWindow].open || !box || !box->HWindow) return;
  AboutAnimation& a = aboutAnimation;
  const RECT* strip = &kAboutFrameStrip[a.aboutFrame >= 0 && a.aboutFrame <= 4 ? a.aboutFrame : 0];
  if (a.justOpened) {
    strip = &kAboutFirstStrip;
    a.justOpened = FALSE;
  }
  InvalidateRect(box->HWindow, strip, FALSE);
}
