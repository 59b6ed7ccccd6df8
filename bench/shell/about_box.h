// "About Kestrune": the program's title and notices as pictures, with a small animated
// picture that steps on at each repaint while "Wave Logo" is on.
#pragma once

#include <cstdint>

#include "bench/shell/shell_window.h"
#include "kit/about_pictures.h"

class TBitmapButton;

// The animation, program-wide: the frame the next paint shows, and whether the idle action
// has yet to repaint the picture since the box opened.
struct AboutAnimation {
  int16_t aboutFrame;
  BOOL justOpened;
  DWORD openedAt;
};
extern AboutAnimation aboutAnimation;

class TAboutBox : public TShellWindow {
 public:
  TAboutBox(TMainWindow* mainWindow, const char* title);

  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void CmClose(TMessage& msg);

  TBitmapButton* okButton = nullptr;

 private:
  kit::AboutPictures pictures_;
};

// The idle action's two-second duty while the box is open and "Wave Logo" is on: the strip of
// the picture that the next frame changes is invalidated, so that the repaint steps it on.
void InvalidateAboutPicture();
