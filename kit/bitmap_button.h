// Push buttons drawn from bitmap pairs, which put their hint into the owner's hint line while
// the mouse pointer is over them.
#pragma once

#include "kit/hint_line.h"
#include "platform/framework/framework.h"

// What both kinds share: drawn by their owner from bitmaps of one size, and the hint shown on a
// hint line while the mouse is over them.
class TFacedButton : public TButton {
 public:
  // `hintOnMainWindow`: the hint line is the application's main window's, else the parent's.
  TFacedButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h,
               BOOL isDefault, UINT hintId, LPCSTR* hintTarget, RECT hintRect, BOOL hintOnMainWindow);

  void ODASelect(DRAWITEMSTRUCT& dis) override { ODADrawEntire(dis); }
  void WMMouseMove(TMessage& msg);

  int16_t bitmapWidth = 0;
  int16_t bitmapHeight = 0;
  HintText hintText;
  LPCSTR* hintTarget;
  RECT hintRect;
  BOOL hintOnMainWindow;

 protected:
  // The faces' size, from one of them.
  void ReadFaceSize(HBITMAP face);
};

class TBitmapButton : public TFacedButton {
 public:
  // `mainWindowFlag` is TButton's default-button argument and also says whose hint line the
  // hint goes to: the application's main window's when set, else the parent's. `module` is
  // accepted for the callers' sake; the bitmaps come from the program's own resources. A null
  // `hintTarget` makes a button without a hint.
  TBitmapButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h,
                BOOL mainWindowFlag, HINSTANCE module, LPCSTR upName, LPCSTR downName, UINT hintId, LPCSTR* hintTarget,
                RECT hintRect);
  ~TBitmapButton() override;

  void ODADrawEntire(DRAWITEMSTRUCT& dis) override;

  HBITMAP upBitmap;
  HBITMAP downBitmap;
};

// A bitmap button with two pairs of faces; the owner switches the pair with Toggle. Its hint
// line is always its parent's.
class TBitmapToggleButton : public TFacedButton {
 public:
  TBitmapToggleButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h,
                      BOOL isDefault, HINSTANCE module, LPCSTR faceAUpName, LPCSTR faceADownName, LPCSTR faceBUpName,
                      LPCSTR faceBDownName, UINT hintId, LPCSTR* hintTarget, RECT hintRect, BOOL initialShowFaceA);
  ~TBitmapToggleButton() override;

  // Shows the other pair of faces.
  void Toggle();

  void ODADrawEntire(DRAWITEMSTRUCT& dis) override;

  HBITMAP faceAUp;
  HBITMAP faceADown;
  HBITMAP faceBUp;
  HBITMAP faceBDown;
  BOOL showFaceA;
};

// Copies `face` to the top-left corner of the item rectangle, width x height from its (0, 0),
// whatever size the button itself has. No focus indication is drawn.
void DrawButtonFace(const DRAWITEMSTRUCT& dis, HBITMAP face, int16_t width, int16_t height);
