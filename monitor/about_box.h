// "About Kestrune SRM": the monitor's title and notices as pictures, with a small picture that
// steps on once a sample while the box is open.
#pragma once

#include "kit/about_pictures.h"
#include "monitor/sub_window.h"

class TBitmapButton;

// The animation, program-wide: the frame the next paint shows, and whether a sample has yet to
// repaint the picture since the box opened.
struct AboutAnimation {
  int16_t aboutFrame;
  bool justOpened;
};
extern AboutAnimation aboutAnimation;

class TAboutBox : public TMonitorSubWindow<TAboutBox> {
 public:
  // Placed by the main window's last known top-left corner; `picture` is the main window's
  // KRSIBMP1.
  TAboutBox(TWindow* mainWindow, HBITMAP picture);

  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void CmOk(TMessage& msg);

  TBitmapButton* okButton = nullptr;

 private:
  void Going() override;

  HBITMAP picture_;
  kit::AboutPictures pictures_;
};

// The open box, null while there is none.
extern TAboutBox* monitorAbout;

// A sample's step while the box is open: the strip of the picture that the next frame changes
// is invalidated, so that the repaint steps it on.
void AboutBoxSample();
