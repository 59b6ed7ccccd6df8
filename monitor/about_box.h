// "About Kestrune SRM": the monitor's title and notices as pictures, with a small picture that
// steps on once a sample while the box is open.
#pragma once

#include <array>

#include "kit/hint_line.h"
#include "platform/framework/framework.h"

class TBitmapButton;

// The animation, program-wide: the frame the next paint shows, and whether a sample has yet to
// repaint the picture since the box opened.
struct AboutAnimation {
  int16_t aboutFrame;
  bool justOpened;
};
extern AboutAnimation aboutAnimation;

inline constexpr RECT kAboutFirstStrip = {262, 26, 292, 37};
// The strip of the picture that frame k (0 to 4), about to be shown, changes.
inline constexpr RECT kAboutFrameStrip[5] = {
    {283, 26, 292, 37}, {262, 26, 292, 37}, {262, 26, 270, 37}, {271, 26, 279, 37}, {280, 26, 282, 37}};

class TAboutBox : public TWindow {
 public:
  // Placed by the main window's last known top-left corner; `picture` is the main window's
  // KRSIBMP1.
  TAboutBox(TWindow* mainWindow, HBITMAP picture);
  ~TAboutBox() override;

  const char* GetClassName() override { return "KstrSRMAbout"; }
  void GetWindowClass(WNDCLASS& wc) override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;

  void WMMouseMove(TMessage& msg);
  void WMDestroy(TMessage& msg);
  void CmOk(TMessage& msg);

  bool controlsCreated = false;
  TBitmapButton* okButton = nullptr;

 private:
  HBITMAP picture_;
  HBITMAP title_;
  HBITMAP description_;
  HBITMAP freeNotice_;
  HBITMAP copyright_;
  HBITMAP authorTag_;
  HBITMAP toolTag_;
  std::array<HBITMAP, 5> frames_{};
  HintText boxHint_;
};

// The open box, null while there is none.
extern TAboutBox* monitorAbout;

// A sample's step while the box is open: the strip of the picture that the next frame changes
// is invalidated, so that the repaint steps it on.
void AboutBoxSample();
