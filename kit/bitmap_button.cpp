/*
 * Draws push buttons from loaded bitmaps and passes their hint to a hint line on mouse moves. The
 * shared base class loads the hint, measures one face and handles the mouse; the derived classes
 * own their bitmaps and choose a face from the pressed state, and for the toggle also from the
 * current pair. Both then draw through the same copy routine.
 */
#include "kit/bitmap_button.h"

#include "kit/program_instance.h"
#include "platform/gdi/gdi.h"

namespace {

HWND WindowOf(const TWindow* w) { return w ? w->HWindow : NULL_HANDLE; }

}  // namespace

void DrawButtonFace(const DRAWITEMSTRUCT& dis, HBITMAP face, int16_t width, int16_t height) {
  const HDC memDC = CreateCompatibleDC(dis.hDC);
  if (!memDC) return;
  const HGDIOBJ former = SelectObject(memDC, face);
  BitBlt(dis.hDC, dis.rcItem.left, dis.rcItem.top, width, height, memDC, 0, 0, SRCCOPY);
  // The face is deselected before the DC goes, leaving it free to be selected again at the next
  // draw and deleted later.
  SelectObject(memDC, former);
  DeleteDC(memDC);
}

// ---- TFacedButton ----

TFacedButton::TFacedButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h,
                           BOOL isDefault, UINT hintId, LPCSTR* hintTarget, RECT hintRect, BOOL hintOnMainWindow)
    : TButton(parent, id, text, x, y, w, h, isDefault != FALSE),
      hintTarget(hintTarget),
      hintRect(hintRect),
      hintOnMainWindow(hintOnMainWindow) {
  LoadHintText(hintId, hintText);
  // The button type is a number in the low four bits, not a set of flags. OR still works:
  // BS_OWNERDRAW is 0x0B, and a default button's 0x01 is already contained in it.
  Attr.Style |= BS_OWNERDRAW;
  RespondTo(WM_MOUSEMOVE, &TFacedButton::WMMouseMove);
}

void TFacedButton::ReadFaceSize(HBITMAP face) {
  BITMAP bm{};
  // If the bitmap is missing or cannot be read, both sizes stay 0 and later copies cover no
  // pixels.
  if (face && GetObject(face, sizeof(bm), &bm)) {
    bitmapWidth = bm.bmWidth;
    bitmapHeight = bm.bmHeight;
  }
}

void TFacedButton::WMMouseMove(TMessage& msg) {
  const TApplication* app = TApplication::Current();
  // Without an application or main window the owner is null, and WindowOf turns that into a null
  // handle.
  const TWindow* owner = hintOnMainWindow ? (app ? app->MainWindow.get() : nullptr) : Parent;
  ShowHintOnLine(hintTarget, hintText, WindowOf(owner), hintRect);
  DefWndProc(msg);
}

// ---- TBitmapButton ----

TBitmapButton::TBitmapButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h,
                             BOOL mainWindowFlag, HINSTANCE, LPCSTR upName, LPCSTR downName, UINT hintId,
                             LPCSTR* hintTarget, RECT hintRect)
    : TFacedButton(parent, id, text, x, y, w, h, mainWindowFlag, hintId, hintTarget, hintRect, mainWindowFlag),
      upBitmap(LoadBitmap(ProgramInstance(), upName)),
      downBitmap(LoadBitmap(ProgramInstance(), downName)) {
  // One face is measured for both, so the down bitmap must have the same size.
  ReadFaceSize(upBitmap);
}

TBitmapButton::~TBitmapButton() {
  DeleteObject(upBitmap);
  DeleteObject(downBitmap);
}

void TBitmapButton::ODADrawEntire(DRAWITEMSTRUCT& dis) {
  // Selection changes also arrive here through ODASelect, which is how a press swaps the face.
  DrawButtonFace(dis, (dis.itemState & ODS_SELECTED) ? downBitmap : upBitmap, bitmapWidth, bitmapHeight);
}

// ---- TBitmapToggleButton ----

TBitmapToggleButton::TBitmapToggleButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w,
                                         int16_t h, BOOL isDefault, HINSTANCE, LPCSTR faceAUpName, LPCSTR faceADownName,
                                         LPCSTR faceBUpName, LPCSTR faceBDownName, UINT hintId, LPCSTR* hintTarget,
                                         RECT hintRect, BOOL initialShowFaceA)
    : TFacedButton(parent, id, text, x, y, w, h, isDefault, hintId, hintTarget, hintRect, FALSE),
      faceAUp(LoadBitmap(ProgramInstance(), faceAUpName)),
      faceADown(LoadBitmap(ProgramInstance(), faceADownName)),
      faceBUp(LoadBitmap(ProgramInstance(), faceBUpName)),
      faceBDown(LoadBitmap(ProgramInstance(), faceBDownName)),
      showFaceA(initialShowFaceA) {
  // This size is applied to all four faces.
  ReadFaceSize(faceAUp);
}

TBitmapToggleButton::~TBitmapToggleButton() {
  DeleteObject(faceAUp);
  DeleteObject(faceADown);
  DeleteObject(faceBUp);
  DeleteObject(faceBDown);
}

void TBitmapToggleButton::Toggle() {
  showFaceA = showFaceA ? FALSE : TRUE;
  // Before the window exists only the flag changes; the first paint then shows the chosen pair.
  if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

void TBitmapToggleButton::ODADrawEntire(DRAWITEMSTRUCT& dis) {
  const bool down = (dis.itemState & ODS_SELECTED) != 0;
  // With showFaceA off and the button held down, this picks faceBDown.
  const HBITMAP face = showFaceA ? (down ? faceADown : faceAUp) : (down ? faceBDown : faceBUp);
  DrawButtonFace(dis, face, bitmapWidth, bitmapHeight);
}
