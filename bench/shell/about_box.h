// "About Kestrune": the program's title and notices as pictures, with a small animated
// picture that steps on at each repaint while "Wave Logo" is on.
#pragma once

#include <cstdint>

#include "kit/about_pictures.h"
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
  kit::AboutPictures pictures_;
  HintText boxHint_;
};

// The idle action's two-second duty while the box is open and "Wave Logo" is on: the strip of
// the picture that the next frame changes is invalidated, so that the repaint steps it on.
void InvalidateAboutPicture();
