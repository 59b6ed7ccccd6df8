/*
 * Draws the About window and moves its small picture on by one frame per paint. On a sample,
 * AboutBoxSample invalidates only the strip that the frame held in aboutAnimation will change; the
 * repaint that follows draws that frame and advances the counter. Both work on the one
 * program-wide aboutAnimation, which the constructor starts afresh. The OK command closes the box,
 * and Going then gives the main window's hint line its title back.
 */
#include "monitor/about_box.h"

#include "kit/bitmap_button.h"
#include "kit/frames.h"
#include "kit/program_instance.h"
#include "monitor/main_window.h"
#include "monitor/startup_facts.h"
#include "monitor/window_state.h"

AboutAnimation aboutAnimation{};
TAboutBox* monitorAbout = nullptr;

namespace {

using kit::CopyBitmap;

}  // namespace

TAboutBox::TAboutBox(TWindow* mainWindow, HBITMAP picture)
    : TMonitorSubWindow(this, monitorAbout, mainWindow, "About Kestrune SRM", "KstrSRMAbout", mainWindow,
                        HintLine{&monitorWindow.currentHint, &monitorWindow.hintRect}, 1200),
      picture_(picture),
      pictures_(ProgramInstance()) {
  Attr.Style = WS_OVERLAPPED | WS_VISIBLE | WS_BORDER;
  Attr.X = static_cast<int16_t>(monitorWindow.windowX + 40);
  Attr.Y = static_cast<int16_t>(monitorWindow.windowY + 16);
  Attr.W = static_cast<int16_t>(2 * screenMetrics.borderWidth + 308);
  Attr.H = static_cast<int16_t>(2 * screenMetrics.borderHeight + screenMetrics.captionHeight + 188);

  // The first paint shows frame 0, and the flag makes the first sample repaint the whole strip.
  aboutAnimation = {0, true};

  RespondToChild(IDOK, &TAboutBox::CmOk);
}

// The main window's hint line, which may point into this box or its button, shows the title
// again.
void TAboutBox::Going() {
  if (monitorMainWindow) monitorMainWindow->RestoreDefaultHint();
}

void TAboutBox::Paint(HDC dc, PAINTSTRUCT&) {
  const int16_t w = Attr.W;
  const int16_t h = Attr.H;
  SetBkColor(dc, kLightGrey);
  DrawRaisedFrame(dc, 0, 0, 300, 180);
  DrawSunkenPanel(dc, 10, 10, static_cast<int16_t>(w - 22), 130);

  // The button is made in the first paint and kept; without the flag each repaint would add
  // another.
  if (!controlsCreated) {
    okButton = NewChild<TBitmapButton>(static_cast<int16_t>(IDOK), "", int16_t{131}, int16_t{150}, int16_t{48},
                                       int16_t{28}, TRUE, NULL_HANDLE, "OKUP", "OKDOWN", 1206u,
                                       &monitorWindow.currentHint, monitorWindow.hintRect);
    controlsCreated = true;
  }

  const HDC memDC = CreateCompatibleDC(dc);
  // The DC's own bitmap is selected again before DeleteDC, so that no picture is still held by the
  // DC when it goes.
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

void TAboutBox::CmOk(TMessage&) { CloseWindow(); }

void AboutBoxSample() {
  // The object may stand without a window, and InvalidateRect on a null window would repaint every
  // window on the screen.
  if (!monitorAbout || !monitorAbout->HWindow) return;
  AboutAnimation& a = aboutAnimation;
  InvalidateRect(monitorAbout->HWindow, kit::AboutStripToStep(a.aboutFrame, a.justOpened), FALSE);
  a.justOpened = false;
}
