// "About Kestrune": the program's title and notices as pictures, with a small animated
// picture that steps on at each repaint while "Wave Logo" is on.
#pragma once

#include <array>
#include <cstdint>

#include "kit/hint_line.h"
#include "platform/framework/framework.h"

class TBitmapButton;
class TMainWindow;

// The animation, program-wide: the frame the next paint shows, and whether the idle action
// has yet to repaint the picture since the box opened.
struct AboutAnimation {
  int16_t aboutFrame;
  BOOL justOpened;
  DWORD openedAt;
};
extern AboutAnimation aboutAnimation;

// Where the animation frames are copied, and the strip of it that changes when frame k
// (0 to 4) is about to be shown; the whole strip of the picture right after opening.
inline constexpr int16_t kAboutFrameX = 261;
inline constexpr int16_t kAboutFrameY = 16;
inline constexpr RECT kAboutFirstStrip = {262, 26, 292, 37};
inline constexpr RECT kAboutFrameStrip[5] = {
    {283, 26, 292, 37}, {262, 26, 292, 37}, {262, 26, 270, 37}, {271, 26, 279, 37}, {280, 26, 282, 37}};

class TAboutBox : public TWindow {
 public:
  TAboutBox(TMainWindow* mainWindow, const char* title);
  ~TAboutBox() override;

  const char* GetClassName() override { return "KestruneAbout"; }
  void GetWindowClass(WNDCLASS& wc) override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;

  void WMMouseMove(TMessage& msg);
  void WMDestroy(TMessage& msg);
  void CmClose(TMessage& msg);

  BOOL controlsCreated = FALSE;
  TBitmapButton* okButton = nullptr;

 private:
  TMainWindow* mainWindow_;
  HBITMAP title_;
  HBITMAP description_;
  HBITMAP freeNotice_;
  HBITMAP copyright_;
  HBITMAP authorTag_;
  HBITMAP toolTag_;
  std::array<HBITMAP, 5> frames_{};
  HintText boxHint_;
};

// The idle action's two-second duty while the box is open and "Wave Logo" is on: the strip of
// the picture that the next frame changes is invalidated, so that the repaint steps it on.
void InvalidateAboutPicture();
