/*
 * Builds and paints the about box and steps its animated picture. Each paint with "Wave Logo" on
 * takes the next frame from the global aboutAnimation; InvalidateAboutPicture causes such paints
 * by invalidating part of the window.
 */
#include "bench/shell/about_box.h"

#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/main_window.h"
#include "kit/bitmap_button.h"
#include "kit/frames.h"
#include "kit/kit_state.h"
#include "kit/program_instance.h"
#include "platform/kernel/tick_count.h"

AboutAnimation aboutAnimation{};

namespace {

using kit::CopyBitmap;

}  // namespace

TAboutBox::TAboutBox(TMainWindow* mainWindow, const char* title)
    : TShellWindow(mainWindow, title, "KestruneAbout", kAboutWindow, 1210), pictures_(ProgramInstance()) {
  PlaceBesideMainWindow(40, 16, 308, 188);
  // Every opening starts again at frame 0 with the first-strip flag set.
  aboutAnimation = {0, TRUE, GetTickCount()};
  RespondToChild(IDOK, &TAboutBox::CmClose);
  RespondToChild(IDCANCEL, &TAboutBox::CmClose);
}

void TAboutBox::Paint(HDC dc, PAINTSTRUCT&) {
  const int16_t w = Attr.W;
  const int16_t h = Attr.H;
  SetBkColor(dc, mainState.lightGreyColour);
  DrawRaisedFrame(dc, 0, 0, 300, 180);
  DrawSunkenPanel(dc, 10, 10, static_cast<int16_t>(w - 22), 130);

  // The button is made during the first paint; without the flag each repaint would add another.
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
  // The title bitmap must leave the memory DC before the DC goes, as pictures_ still uses it for
  // later paints.
  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}

void TAboutBox::CmClose(TMessage&) {
  CloseWindow();
  FocusReview();
}

void InvalidateAboutPicture() {
  const TWindow* box = mainState.windows[kAboutWindow].window;
  // The slot may be empty or its window not yet created, and then there is nothing to invalidate.
  if (!mainState.windows[kAboutWindow].open || !box || !box->HWindow) return;
  AboutAnimation& a = aboutAnimation;
  InvalidateRect(box->HWindow, kit::AboutStripToStep(a.aboutFrame, a.justOpened), FALSE);
  // Cleared only after a strip was invalidated, so a call with no box open does not use up the
  // first strip.
  a.justOpened = FALSE;
}
