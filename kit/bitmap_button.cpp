#include "kit/bitmap_button.h"

#include "platform/gdi/gdi.h"

namespace {

HINSTANCE ProgramInstance() {
  const TApplication* app = TApplication::Current();
  return app ? app->hInstance : NULL_HANDLE;
}

void ReadBitmapSize(HBITMAP bitmap, int16_t& width, int16_t& height) {
  BITMAP bm{};
  if (bitmap && GetObject(bitmap, sizeof(bm), &bm)) {
    width = bm.bmWidth;
    height = bm.bmHeight;
  }
}

HWND WindowOf(const TWindow* w) { return w ? w->HWindow : NULL_HANDLE; }

}  // namespace

void DrawButtonFace(const DRAWITEMSTRUCT& dis, HBITMAP face, int16_t width, int16_t height) {
  const HDC memDC = CreateCompatibleDC(dis.hDC);
  if (!memDC) return;
  const HGDIOBJ former = SelectObject(memDC, face);
  BitBlt(dis.hDC, dis.rcItem.left, dis.rcItem.top, width, height, memDC, 0, 0, SRCCOPY);
  SelectObject(memDC, former);
  DeleteDC(memDC);
}

// ---- TBitmapButton ----

TBitmapButton::TBitmapButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h,
                             BOOL mainWindowFlag, HINSTANCE, LPCSTR upName, LPCSTR downName, UINT hintId,
                             LPCSTR* hintTarget, RECT hintRect)
    : TButton(parent, id, text, x, y, w, h, mainWindowFlag != FALSE),
      upBitmap(LoadBitmap(ProgramInstance(), upName)),
      downBitmap(LoadBitmap(ProgramInstance(), downName)),
      hintTarget(hintTarget),
      hintRect(hintRect),
      hintOnMainWindow(mainWindowFlag) {
  LoadHintText(hintId, hintText);
  ReadBitmapSize(upBitmap, bitmapWidth, bitmapHeight);
  Attr.Style |= BS_OWNERDRAW;
  RespondTo(WM_MOUSEMOVE, &TBitmapButton::WMMouseMove);
}

TBitmapButton::~TBitmapButton() {
  DeleteObject(upBitmap);
  DeleteObject(downBitmap);
}

void TBitmapButton::ODADrawEntire(DRAWITEMSTRUCT& dis) {
  DrawButtonFace(dis, (dis.itemState & ODS_SELECTED) ? downBitmap : upBitmap, bitmapWidth, bitmapHeight);
}

void TBitmapButton::ODASelect(DRAWITEMSTRUCT& dis) { ODADrawEntire(dis); }

void TBitmapButton::WMMouseMove(TMessage& msg) {
  const TApplication* app = TApplication::Current();
  const TWindow* owner = hintOnMainWindow ? (app ? app->MainWindow.get() : nullptr) : Parent;
  ShowHintOnLine(hintTarget, hintText, WindowOf(owner), hintRect);
  DefWndProc(msg);
}

// ---- TBitmapToggleButton ----

TBitmapToggleButton::TBitmapToggleButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w,
                                         int16_t h, BOOL isDefault, HINSTANCE, LPCSTR faceAUpName, LPCSTR faceADownName,
                                         LPCSTR faceBUpName, LPCSTR faceBDownName, UINT hintId, LPCSTR* hintTarget,
                                         RECT hintRect, BOOL initialShowFaceA)
    : TButton(parent, id, text, x, y, w, h, isDefault != FALSE),
      faceAUp(LoadBitmap(ProgramInstance(), faceAUpName)),
      faceADown(LoadBitmap(ProgramInstance(), faceADownName)),
      faceBUp(LoadBitmap(ProgramInstance(), faceBUpName)),
      faceBDown(LoadBitmap(ProgramInstance(), faceBDownName)),
      showFaceA(initialShowFaceA),
      hintTarget(hintTarget),
      hintRect(hintRect) {
  LoadHintText(hintId, hintText);
  ReadBitmapSize(faceAUp, bitmapWidth, bitmapHeight);
  Attr.Style |= BS_OWNERDRAW;
  RespondTo(WM_MOUSEMOVE, &TBitmapToggleButton::WMMouseMove);
}

TBitmapToggleButton::~TBitmapToggleButton() {
  DeleteObject(faceAUp);
  DeleteObject(faceADown);
  DeleteObject(faceBUp);
  DeleteObject(faceBDown);
}

void TBitmapToggleButton::Toggle() {
  showFaceA = showFaceA ? FALSE : TRUE;
  if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

void TBitmapToggleButton::ODADrawEntire(DRAWITEMSTRUCT& dis) {
  const bool down = (dis.itemState & ODS_SELECTED) != 0;
  const HBITMAP face = showFaceA ? (down ? faceADown : faceAUp) : (down ? faceBDown : faceBUp);
  DrawButtonFace(dis, face, bitmapWidth, bitmapHeight);
}

void TBitmapToggleButton::ODASelect(DRAWITEMSTRUCT& dis) { ODADrawEntire(dis); }

void TBitmapToggleButton::WMMouseMove(TMessage& msg) {
  ShowHintOnLine(hintTarget, hintText, WindowOf(Parent), hintRect);
  DefWndProc(msg);
}
