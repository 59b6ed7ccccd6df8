#include "bench/shell/about_box.h"

#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/main_window.h"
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

using kit::CopyBitmap;

}  // namespace

TAboutBox::TAboutBox(TMainWindow* mainWindow, const char* title)
    : TWindow(mainWindow, title), mainWindow_(mainWindow), pictures_(ProgramInstance()) {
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
    okButton =
        NewChild<TBitmapButton>(static_cast<int16_t>(IDOK), "", int16_t{131}, int16_t{150}, int16_t{48}, int16_t{28},
                                TRUE, NULL_HANDLE, "OKUP", "OKDOWN", 1232u, &mainState.currentHint, kHintRect);
    controlsCreated = TRUE;
  }

  const HDC memDC = CreateCompatibleDC(dc);
  const HGDIOBJ formerBitmap = SelectObject(memDC, pictures_.title);
  CopyBitmap(dc, memDC, shellBitmaps.iconFrame1, 16, 16, 32, 32);
  // With "Wave Logo" off the first frame stands still.
  pictures_.PaintFrame(dc, memDC, benchSettings.waveLogo ? kit::TakeAboutFrame(aboutAnimation.aboutFrame) : int16_t{0});
  CopyBitmap(dc, memDC, pictures_.title, static_cast<int16_t>(w / 2 - 82), 20, 160, 20);
  const int16_t tagY = static_cast<int16_t>(h - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER) - 41);
  pictures_.PaintNotices(dc, memDC, w, tagY);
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
  InvalidateRect(box->HWindow, kit::AboutStripToStep(a.aboutFrame, a.justOpened), FALSE);
  a.justOpened = FALSE;
}
