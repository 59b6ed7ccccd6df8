// The BUTTON class: push buttons, drawn by the layer or by their owner (BS_OWNERDRAW), with
// the capture held while the mouse button is down.
#include "platform/user/control_support.h"

namespace user {

namespace {

// pressed is what the button shows; tracking says that a mouse press which began on it is still
// held. They differ when the pointer is dragged outside.
class ButtonState : public Control {
 public:
  bool pressed = false;
  bool tracking = false;
};

// The action matters only to an owner, who is told through it why the drawing is asked for; the
// layer's own drawing is the same for each.
void DrawButton(HWND hwnd, HDC dc, UINT action) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  auto* s = StateOf<ButtonState>(hwnd);
  if (!w || !s) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The low four bits of the style hold the kind of button, so the other style bits must be masked
  // off before comparing.
  if ((w->style & 0x0F) == BS_OWNERDRAW) {
    // clang-format off
    DRAWITEMSTRUCT dis{ODT_BUTTON, w->id, 0, action, static_cast<UINT>((s->pressed ? ODS_SELECTED : 0) |
                                                                       (w->enabled ? 0 : ODS_DISABLED) |
                                                                       (wm.focus == hwnd ? ODS_FOCUS : 0)),
                       hwnd, dc, rc, 0};
    // clang-format on
    SendMessage(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), PointerToLParam(&dis));
    return;
  }
  DrawBevel(dc, ToRect(rc), s->pressed);
  int32_t tw = TextWidth(dc, w->text);
  int32_t fh = FontHeight();
  // A pressed button's text moves one pixel right and down.
  int32_t off = s->pressed ? 1 : 0;
  DrawTextLine(dc, (rc.right - tw) / 2 + off, (rc.bottom - fh) / 2 + off, w->text, w->enabled ? kBlack : kGrey);
}

// Draws straight away instead of waiting for WM_PAINT, so the button follows the mouse at once.
void RedrawButtonNow(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  DrawButton(hwnd, dc, ODA_SELECT);
  ReleaseDC(hwnd, dc);
}

bool InsideClient(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // PtInRect leaves out the right and bottom edges: in a client area 80 wide, x = 79 is inside and
  // x = 80 is not.
  return PtInRect(&rc, POINT{LoX(lParam), HiY(lParam)});
}

LRESULT OnButtonDown(HWND hwnd, ButtonState& s) {
  // With the capture, moves and the release reach this button even when the pointer has left it.
  SetCapture(hwnd);
  s.tracking = true;
  s.pressed = true;
  SetFocus(hwnd);
  RedrawButtonNow(hwnd);
  return 0;
}

// While the button is held, it shows pressed only with the pointer inside it.
LRESULT OnMouseMove(HWND hwnd, ButtonState& s, LPARAM lParam) {
  if (!s.tracking) return 0;
  bool inside = InsideClient(hwnd, lParam);
  // Redraws only when the pointer crosses the edge, not on each move.
  if (inside != s.pressed) {
    s.pressed = inside;
    RedrawButtonNow(hwnd);
  }
  return 0;
}

// A release inside the button clicks it; outside, it only lets go.
LRESULT OnButtonUp(HWND hwnd, ButtonState& s, LPARAM lParam) {
  // A release whose press did not begin here is no click.
  if (!s.tracking) return 0;
  s.tracking = false;
  ReleaseCapture();
  bool inside = InsideClient(hwnd, lParam);
  if (s.pressed) {
    s.pressed = false;
    RedrawButtonNow(hwnd);
  }
  // Comes last, after the button shows released; the parent may do anything in answer, and the
  // state is not touched again.
  if (inside) Notify(hwnd, BN_CLICKED);
  return 0;
}

LRESULT OnSetState(HWND hwnd, ButtonState& s, WPARAM wParam) {
  if ((wParam != 0) != s.pressed) {
    s.pressed = wParam != 0;
    RedrawButtonNow(hwnd);
  }
  return 0;
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ButtonState>(hwnd);
  if (!s) return 0;
  switch (message) {
    case WM_PAINT: return PaintControl(hwnd, [hwnd](HDC dc) { DrawButton(hwnd, dc, ODA_DRAWENTIRE); });
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and must press the button like
    // the first.
    case WM_LBUTTONDBLCLK: return OnButtonDown(hwnd, *s);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, *s, lParam);
    case WM_LBUTTONUP: return OnButtonUp(hwnd, *s, lParam);
    case WM_KEYUP:
      // The click comes when the key is released, so holding it down does not repeat it.
      if (wParam == VK_SPACE || wParam == VK_RETURN) Notify(hwnd, BN_CLICKED);
      return 0;
    case BM_SETSTATE: return OnSetState(hwnd, *s, wParam);
    case BM_GETSTATE: return s->pressed ? 4 : 0;
    case WM_SETTEXT: {
      // The default handling stores the new text first; the repaint asked for next then draws it.
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace user
