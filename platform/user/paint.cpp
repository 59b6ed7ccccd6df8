// Update regions, DCs on windows, and the non-client area in the Windows 3.1 look.
#include <algorithm>

#include "platform/gdi/gdi_layer.h"
#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

namespace user {

namespace {

// Paints windows and keeps track of what needs painting. Every window draws on the surface of its
// top-level, through a DC whose origin and clip are worked out from the window's place there. The
// manager lists these DCs, so they can be realigned when a window changes and recognised when they
// are released. BeginPaint takes over the pending update rectangle and opens such a DC; EndPaint
// or ReleaseDC closes it and composes the result to the screen. Frames, captions and scroll bars
// are drawn separately by PaintNonClient.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);

// The DC origin and clip of a window's client on its top-level's surface.
void ClientPlacement(WindowManager& wm, Window* w, pixels::Point& origin, pixels::Rect& clip) {
  // The surface starts at the top-level's corner, so screen positions are made relative to it:
  // with the top-level at (100, 50) and the client at (104, 70), the origin is (4, 20).
  Window* top = wm.TopLevelOf(w);
  pixels::Rect c = wm.ClientScreenRect(w);
  origin = {c.left - top->rect.left, c.top - top->rect.top};
  clip = wm.VisibleClientOnSurface(w);
}

// Climbs the parents and stops after testing the top-level, so whatever a top-level has as its
// parent does not count as an ancestor.
bool IsDescendantOrSelf(WindowManager& wm, Window* w, HWND ancestor) {
  for (; w; w = wm.Find(w->parent)) {
    if (w->hwnd == ancestor) return true;
    if (wm.IsTopLevel(w)) break;
  }
  return false;
}

void Triangle(HDC dc, int32_t cx, int32_t cy, bool up) {
  // A small solid arrow head, 7 pixels wide, 4 high.
  for (int32_t i = 0; i < 4; ++i) {
    // Pointing up, the rows run from 1 pixel wide at cy - 2 to 7 wide at cy + 1. Pointing down
    // they fill the same four rows in the opposite order.
    int32_t y = up ? cy - 2 + i : cy + 1 - i;
    FillSolid(dc, {cx - i, y, cx + i + 1, y + 1}, kBlack);
  }
}

}  // namespace

// Makes and deletes a brush on each call, so callers have nothing to clean up. An empty rectangle
// draws nothing.
void FillSolid(HDC hdc, const pixels::Rect& r, COLORREF colour) {
  if (r.IsEmpty()) return;
  HBRUSH b = CreateSolidBrush(colour);
  RECT rr = ToRECT(r);
  FillRect(hdc, &rr, b);
  DeleteObject(b);
}

void DrawBevel(HDC hdc, const pixels::Rect& r, bool pressed) {
  // Below 4 by 4 there is no room for the frame and the edges inside it.
  if (r.Width() < 4 || r.Height() < 4) return;
  // The black frame with its corners left out, as push buttons are drawn.
  FillSolid(hdc, {r.left + 1, r.top, r.right - 1, r.top + 1}, kBlack);
  FillSolid(hdc, {r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, kBlack);
  FillSolid(hdc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, kBlack);
  FillSolid(hdc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, kBlack);
  pixels::Rect in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  FillSolid(hdc, in, kFace);
  // A pressed button has a single shadow line at the top and left and no highlight, so it looks
  // sunk.
  if (pressed) {
    FillSolid(hdc, {in.left, in.top, in.right, in.top + 1}, kShadow);
    FillSolid(hdc, {in.left, in.top, in.left + 1, in.bottom}, kShadow);
    return;
  }
  // The white edges stop one pixel short and the shadows start one pixel in, which gives the two
  // free corners a slanted join. The shadows are drawn last and win where they meet the white.
  FillSolid(hdc, {in.left, in.top, in.right - 1, in.top + 2}, kWhite);
  FillSolid(hdc, {in.left, in.top, in.left + 2, in.bottom - 1}, kWhite);
  FillSolid(hdc, {in.left + 1, in.bottom - 2, in.right, in.bottom}, kShadow);
  FillSolid(hdc, {in.right - 2, in.top + 1, in.right, in.bottom}, kShadow);
}

// Draws over whatever is there without filling behind the letters, and puts the DC's mode and
// colour back afterwards because the DC may be the program's own.
void DrawTextLine(HDC hdc, int32_t x, int32_t y, const std::string& text, COLORREF colour) {
  if (text.empty()) return;
  int16_t oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(hdc, colour);
  TextOut(hdc, static_cast<int16_t>(x), static_cast<int16_t>(y), text.c_str(), static_cast<int16_t>(text.size()));
  SetTextColor(hdc, oldColour);
  SetBkMode(hdc, oldMode);
}

int32_t TextWidth(HDC hdc, const std::string& text) {
  if (text.empty()) return 0;
  // GetTextExtent packs the width into the low word and the height into the high one.
  return LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int16_t>(text.size())));
}

// Opens a DC on the window's client area. It gives 0 when the top-level has no surface to draw on.
HDC WindowManager::MakeDC(Window* w, bool paint, const pixels::Rect& paintRect) {
  Window* top = TopLevelOf(w);
  if (!top || !top->surface) return 0;
  pixels::Point origin;
  pixels::Rect clip;
  ClientPlacement(*this, w, origin, clip);
  // paintRect is in client coordinates and the clip in surface coordinates, so it is shifted by
  // the origin before the two are cut.
  if (paint) clip = clip.Intersected(paintRect.Translated(origin));
  HDC dc = gdi::CreateDCForSurface(*top->surface, origin, clip, {top->rect.left, top->rect.top});
  // The record keeps the handle and not the Window pointer, so it can outlive the window; users
  // look it up again with Find.
  if (dc) dcs_.push_back({dc, w->hwnd, paint, paintRect});
  return dc;
}

// Closes a DC from the list. For one not listed it returns false, deletes nothing and leaves
// *owner unset, which is how ReleaseDC recognises a screen DC.
bool WindowManager::ReleaseDCEntry(HDC hdc, HWND* owner) {
  auto it = std::find_if(dcs_.begin(), dcs_.end(), [&](const DcEntry& e) { return e.hdc == hdc; });
  if (it == dcs_.end()) return false;
  // Read before the erase below, which ends the entry.
  if (owner) *owner = it->hwnd;
  ::DeleteDC(hdc);
  dcs_.erase(it);
  return true;
}

// Realigns the DCs still held on the changed window and on those inside it, by the same
// calculation as MakeDC. Without this a DC kept across a move would draw in the old place.
void WindowManager::UpdateDCs(Window* changed) {
  for (DcEntry& e : dcs_) {
    Window* w = Find(e.hwnd);
    if (!w || !IsDescendantOrSelf(*this, w, changed->hwnd)) continue;
    pixels::Point origin;
    pixels::Rect clip;
    ClientPlacement(*this, w, origin, clip);
    // The paint rectangle was kept in client coordinates, so it follows the window to its new
    // place.
    if (e.paint) clip = clip.Intersected(e.paintRect.Translated(origin));
    Window* top = TopLevelOf(w);
    // The offset a program has added through OffsetWindowDCOrigin is kept on top of the fresh
    // origin.
    gdi::SetDCOriginAndClip(e.hdc, {origin.x + e.dx, origin.y + e.dy}, clip,
                            top ? pixels::Point{top->rect.left, top->rect.top} : pixels::Point{});
  }
}

// Shifts the origin of a window's DC while its clip stays with the window. It returns false for a
// DC that is not in the list, such as one for the whole screen.
bool OffsetWindowDCOrigin(HDC hdc, int32_t dx, int32_t dy) {
  WindowManager& wm = WindowManager::Get();
  for (DcEntry& e : wm.DCs()) {
    if (e.hdc != hdc) continue;
    Window* w = wm.Find(e.hwnd);
    if (!w) return false;
    // Offsets add up in the entry: an origin of (4, 20) moved twice by (5, 0) ends at (14, 20),
    // and UpdateDCs can apply the total again later.
    e.dx += dx;
    e.dy += dy;
    pixels::Point origin;
    pixels::Rect clip;
    ClientPlacement(wm, w, origin, clip);
    if (e.paint) clip = clip.Intersected(e.paintRect.Translated(origin));
    Window* top = wm.TopLevelOf(w);
    return gdi::SetDCOriginAndClip(hdc, {origin.x + e.dx, origin.y + e.dy}, clip,
                                   top ? pixels::Point{top->rect.left, top->rect.top} : pixels::Point{}) != FALSE;
  }
  return false;
}

void DrawVScroll(HDC hdc, const pixels::Rect& r, const ScrollState& s) {
  // Arrow boxes at both ends, the grey shaft, and the thumb when the range is not empty.
  FillSolid(hdc, r, kBlack);
  pixels::Rect shaft{r.left + 1, r.top + kScrollWidth - 1, r.right - 1, r.bottom - kScrollWidth + 1};
  FillSolid(hdc, shaft, kFace);
  pixels::Rect upBox{r.left, r.top, r.right, r.top + kScrollWidth};
  pixels::Rect downBox{r.left, r.bottom - kScrollWidth, r.right, r.bottom};
  for (const pixels::Rect& b : {upBox, downBox}) {
    FillSolid(hdc, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, kFace);
    FillSolid(hdc, {b.left + 1, b.top + 1, b.right - 2, b.top + 2}, kWhite);
    FillSolid(hdc, {b.left + 1, b.top + 1, b.left + 2, b.bottom - 2}, kWhite);
    FillSolid(hdc, {b.left + 2, b.bottom - 2, b.right - 1, b.bottom - 1}, kShadow);
    FillSolid(hdc, {b.right - 2, b.top + 2, b.right - 1, b.bottom - 1}, kShadow);
  }
  int32_t cx = (r.left + r.right) / 2;
  Triangle(hdc, cx, (upBox.top + upBox.bottom) / 2, true);
  Triangle(hdc, cx, (downBox.top + downBox.bottom) / 2, false);
  // An empty range would divide by zero below, and a shaft no taller than the thumb leaves it
  // nowhere to move.
  if (s.max > s.min && shaft.Height() > kScrollWidth) {
    // The two extra pixels let the thumb's black edge lie one pixel beyond the shaft at either end
    // of its travel.
    int32_t travel = shaft.Height() - kScrollWidth + 2;
    // With a travel of 90, a range of 0 to 100 and pos 50, the thumb starts at shaft.top - 1 + 45.
    // The product is taken in 64 bits so that a wide range cannot overflow it.
    int32_t t = shaft.top - 1 + static_cast<int32_t>(int64_t{travel} * (s.pos - s.min) / (s.max - s.min));
    pixels::Rect thumb{r.left, t, r.right, t + kScrollWidth};
    FillSolid(hdc, thumb, kBlack);
    FillSolid(hdc, {thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1}, kFace);
    FillSolid(hdc, {thumb.left + 1, thumb.top + 1, thumb.right - 2, thumb.top + 2}, kWhite);
    FillSolid(hdc, {thumb.left + 1, thumb.top + 1, thumb.left + 2, thumb.bottom - 2}, kWhite);
    FillSolid(hdc, {thumb.left + 2, thumb.bottom - 2, thumb.right - 1, thumb.bottom - 1}, kShadow);
    FillSolid(hdc, {thumb.right - 2, thumb.top + 2, thumb.right - 1, thumb.bottom - 1}, kShadow);
  }
}

// Draws the frame, caption and vertical scroll bar in coordinates that start at the window's outer
// corner, then composes the window.
void WindowManager::PaintNonClient(Window* w) {
  // Cleared before the early returns, so a window with no frame to draw, such as an iconic one,
  // does not stay marked.
  w->ncDirty = false;
  Window* top = TopLevelOf(w);
  if (!top || !top->surface || w->iconic) return;
  pixels::Rect outer = ScreenRect(w);
  outer = outer.Translated({-top->rect.left, -top->rect.top});
  pixels::Rect clip = outer;
  // A child's frame must not show outside the visible client area of its parent.
  if (!IsTopLevel(w)) {
    if (Window* p = Find(w->parent)) clip = clip.Intersected(VisibleClientOnSurface(p));
  }
  HDC dc = gdi::CreateDCForSurface(*top->surface, {outer.left, outer.top}, clip, {top->rect.left, top->rect.top});
  if (!dc) return;
  const int32_t W = outer.Width(), H = outer.Height();
  int32_t b = 0;
  // The three fills lie inside each other and leave a frame of one black, two grey and one black
  // pixel, which makes b = 4.
  if (w->style & WS_THICKFRAME) {
    FillSolid(dc, {0, 0, W, H}, kBlack);
    FillSolid(dc, {1, 1, W - 1, H - 1}, kFace);
    FillSolid(dc, {3, 3, W - 3, H - 3}, kBlack);
    b = 4;
  } else if (w->style & (WS_BORDER | WS_DLGFRAME)) {
    FillSolid(dc, {0, 0, W, 1}, kBlack);
    FillSolid(dc, {0, H - 1, W, H}, kBlack);
    FillSolid(dc, {0, 0, 1, H}, kBlack);
    FillSolid(dc, {W - 1, 0, W, H}, kBlack);
    b = kBorder;
  }
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits have to be set; either one
  // alone is just a border.
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    bool active = w->hwnd == this->active;
    pixels::Rect cap{b, b, W - b, b + kCaption - 1};
    FillSolid(dc, cap, active ? kActiveCaption : kWhite);
    FillSolid(dc, {b, cap.bottom, W - b, cap.bottom + 1}, kBlack);
    const int32_t box = kCaption - 1;
    int32_t textLeft = cap.left, textRight = cap.right;
    if (w->style & WS_SYSMENU) {
      pixels::Rect sb{cap.left, cap.top, cap.left + box, cap.bottom};
      FillSolid(dc, sb, kFace);
      FillSolid(dc, {sb.right, cap.top, sb.right + 1, cap.bottom}, kBlack);
      int32_t my = (sb.top + sb.bottom) / 2;
      // Shadow, black bar and white core are drawn in that order, each covering part of the last,
      // so the shadow shows below and to the right.
      FillSolid(dc, {sb.left + 3, my - 1, sb.right - 2, my + 2}, kShadow);
      FillSolid(dc, {sb.left + 2, my - 2, sb.right - 3, my + 1}, kBlack);
      FillSolid(dc, {sb.left + 3, my - 1, sb.right - 4, my}, kWhite);
      textLeft = sb.right + 1;
    }
    // The right end of the space still free; each button drawn moves it left, and the title gets
    // what remains.
    int32_t right = cap.right;
    auto captionButton = [&](bool up, bool both) {
      pixels::Rect bb{right - box, cap.top, right, cap.bottom};
      FillSolid(dc, {bb.left - 1, cap.top, bb.left, cap.bottom}, kBlack);
      FillSolid(dc, bb, kFace);
      FillSolid(dc, {bb.left, bb.top, bb.right - 1, bb.top + 1}, kWhite);
      FillSolid(dc, {bb.left, bb.top, bb.left + 1, bb.bottom - 1}, kWhite);
      FillSolid(dc, {bb.left + 1, bb.bottom - 2, bb.right, bb.bottom}, kShadow);
      FillSolid(dc, {bb.right - 2, bb.top + 1, bb.right, bb.bottom}, kShadow);
      int32_t cx = (bb.left + bb.right) / 2 - 1, cy = (bb.top + bb.bottom) / 2 - 1;
      if (both) {
        Triangle(dc, cx, cy - 3, true);
        Triangle(dc, cx, cy + 3, false);
      } else {
        Triangle(dc, cx, cy, up);
      }
      // Steps past the button and the black line on its left side.
      right = bb.left - 1;
    };
    // Drawn first and so rightmost, with the minimise box to its left. On a maximised window it
    // carries both arrow heads.
    if (w->style & WS_MAXIMIZEBOX) captionButton(true, w->maximized);
    if (w->style & WS_MINIMIZEBOX) captionButton(false, false);
    textRight = right;
    if (!w->text.empty()) {
      int32_t tw = TextWidth(dc, w->text);
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      // A title 80 wide in a space of 200 starts 60 in. One that is too long starts at the left
      // end and is cut on the right.
      int32_t x = textLeft + std::max(0, (textRight - textLeft - tw) / 2);
      int32_t y = cap.top + (cap.Height() - tm.tmHeight) / 2;
      pixels::Rect textClip{textLeft, cap.top, textRight, cap.bottom};
      // A second DC with a narrower clip keeps a long title off the caption boxes.
      HDC tdc = gdi::CreateDCForSurface(*top->surface, {outer.left, outer.top},
                                        textClip.Translated({outer.left, outer.top}).Intersected(clip),
                                        {top->rect.left, top->rect.top});
      if (tdc) {
        DrawTextLine(tdc, x, y, w->text, active ? kWhite : kBlack);
        ::DeleteDC(tdc);
      }
    }
  }
  if (w->style & WS_VSCROLL) {
    pixels::Rect c = ClientRect(w);
    // The bar stands just right of the client area and reaches one pixel over it on the left, top
    // and bottom, so that its black edge falls on the lines already there.
    DrawVScroll(dc, {c.right - 1, c.top - 1, c.right + kScrollWidth - 1, c.bottom + 1}, w->vscroll);
  }
  ::DeleteDC(dc);
  Compose(ScreenRect(w));
}

}  // namespace user

using user::WindowManager;

// Starts a paint: the frame first if it is marked, then a DC clipped to the update rectangle, then
// the background. It returns 0 for an unknown window or a null ps.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  WindowManager& wm = WindowManager::Get();
  user::Window* w = wm.Find(hwnd);
  if (!w || !ps) return 0;
  if (w->ncDirty) wm.PaintNonClient(w);
  // Taken and cleared before anything is drawn, so an area invalidated during the painting is kept
  // for the next WM_PAINT.
  pixels::Rect upd = w->update;
  bool erase = w->erase;
  w->update = {};
  w->erase = false;
  *ps = PAINTSTRUCT{};
  HDC dc = wm.MakeDC(w, true, upd);
  // As on Windows, the window's caret is off while it paints.
  if (dc && wm.caret.owner == hwnd) {
    HideCaret(hwnd);
    // back() is the entry MakeDC has just added; the mark tells EndPaint to show the caret again.
    wm.DCs().back().hidCaret = true;
  }
  ps->hdc = dc;
  ps->rcPaint = user::ToRECT(upd);
  // fErase is TRUE when an erase was due and the window answered WM_ERASEBKGND with 0, which
  // leaves the background to the program.
  if (dc && erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
  return dc;
}

// Ends a paint: releases the DC, brings the painted part to the screen and has the children it
// touched paint again.
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  WindowManager& wm = WindowManager::Get();
  if (!ps) return;
  auto& dcs = wm.DCs();
  auto it = std::find_if(dcs.begin(), dcs.end(), [&](const user::DcEntry& e) { return e.hdc == ps->hdc; });
  if (it == dcs.end()) return;
  // Both values are copied out because ReleaseDCEntry removes the entry that it points to.
  pixels::Rect painted = it->paintRect;
  const bool hidCaret = it->hidCaret;
  wm.ReleaseDCEntry(ps->hdc, nullptr);
  if (hidCaret) ShowCaret(hwnd);
  user::Window* w = wm.Find(hwnd);
  if (!w) return;
  pixels::Rect c = wm.ClientScreenRect(w);
  wm.Compose({c.left + painted.left, c.top + painted.top, c.left + painted.right, c.top + painted.bottom});
  // What the parent painted covered its children there: they paint again on top.
  for (HWND ch : w->children) {
    user::Window* cw = wm.Find(ch);
    if (!cw || !cw->visible) continue;
    pixels::Rect part = cw->rect.Intersected(painted);
    if (part.IsEmpty()) continue;
    pixels::Rect cc = wm.ClientRect(cw);
    // Turns the parent's client coordinates into the child's: with the child at 50 and its client
    // 1 further in, a part starting at 60 becomes 9.
    int32_t dx = cw->rect.left + cc.left, dy = cw->rect.top + cc.top;
    wm.Invalidate(cw, {part.left - dx, part.top - dy, part.right - dx, part.bottom - dy}, true);
    cw->ncDirty = true;
  }
}

HDC GetDC(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  if (hwnd == 0) {
    // Window 0 means the whole screen. This DC is not put in the list, and ReleaseDC relies on
    // that.
    pixels::Surface& s = wm.Screen().Screen();
    return gdi::CreateDCForSurface(s, {0, 0}, {0, 0, s.width, s.height});
  }
  user::Window* w = wm.Find(hwnd);
  if (!w) return 0;
  return wm.MakeDC(w, false, {});
}

int16_t ReleaseDC(HWND hwnd, HDC hdc) {
  WindowManager& wm = WindowManager::Get();
  HWND owner = 0;
  if (!wm.ReleaseDCEntry(hdc, &owner)) {
    // An unlisted DC is accepted only together with window 0; otherwise nothing is deleted and 0
    // comes back.
    if (hwnd != 0) return 0;
    // A screen DC: what was drawn is on the screen itself.
    ::DeleteDC(hdc);
    // Nothing records where a screen DC drew, so the whole screen is marked.
    wm.Screen().MarkDirty(wm.Screen().Bounds());
    return 1;
  }
  // Goes by the window recorded with the DC and not by the hwnd passed in. The whole client is
  // composed, as the drawn part is not known.
  if (user::Window* w = wm.Find(owner)) wm.Compose(wm.ClientScreenRect(w));
  return 1;
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  WindowManager& wm = WindowManager::Get();
  if (hwnd == 0) {
    wm.InvalidateScreen(wm.Screen().Bounds());
    return;
  }
  user::Window* w = wm.Find(hwnd);
  if (!w) return;
  pixels::Rect c = wm.ClientRect(w);
  // A null rectangle stands for the whole client area.
  pixels::Rect r = rect ? user::ToRect(*rect) : pixels::Rect{0, 0, c.Width(), c.Height()};
  // Corners given the wrong way round are swapped, or the rectangle would count as empty.
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  wm.Invalidate(w, r, erase != 0);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
  WindowManager& wm = WindowManager::Get();
  user::Window* w = wm.Find(hwnd);
  if (!w) return;
  if (!rect) {
    w->update = {};
    w->erase = false;
    return;
  }
  pixels::Rect v = user::ToRect(*rect);
  // A window keeps one update rectangle and not a true region, so an area is removed only if the
  // rest is still a rectangle. With rows 0 to 100 pending, validating 0 to 30 across the full
  // width leaves 30 to 100; validating 40 to 60 changes nothing.
  pixels::Rect& u = w->update;
  if (v.Contains(u)) {
    u = {};
    w->erase = false;
  } else if (v.left <= u.left && v.right >= u.right) {
    // A band across the whole width: what is left is still one rectangle.
    if (v.top <= u.top && v.bottom > u.top) u.top = v.bottom;
    else if (v.bottom >= u.bottom && v.top < u.bottom) u.bottom = v.top;
  } else if (v.top <= u.top && v.bottom >= u.bottom) {
    if (v.left <= u.left && v.right > u.left) u.left = v.right;
    else if (v.right >= u.right && v.left < u.right) u.right = v.left;
  }
  if (u.IsEmpty()) u = {};
}

// Looks without taking: the update rectangle stays pending, and the last parameter is ignored.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  user::Window* w = WindowManager::Get().Find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = user::ToRECT(w->update);
  return w->update.IsEmpty() ? FALSE : TRUE;
}

// Paints at once by sending WM_PAINT, then does the same for the children that have something
// pending. A window that is not really visible keeps its update for later.
void UpdateWindow(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  user::Window* w = wm.Find(hwnd);
  if (!w || !wm.ReallyVisible(w)) return;
  if (!w->update.IsEmpty()) SendMessage(hwnd, WM_PAINT, 0, 0);
  // Looked up again because the paint handler may have destroyed the window.
  w = wm.Find(hwnd);
  if (!w) return;
  // A copy, since painting one child may change the list being walked.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    user::Window* cw = wm.Find(c);
    if (cw && cw->visible && !cw->update.IsEmpty()) UpdateWindow(c);
  }
}

COLORREF GetSysColor(int16_t index) {
  static const COLORREF colours[] = {RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 128),     RGB(255, 255, 255),
                                     RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
                                     RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
                                     RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
                                     RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(0, 0, 0),
                                     RGB(255, 255, 255)};
  // The table covers indexes 0 to 20; anything else gives 0, which is black.
  if (index < 0 || index >= static_cast<int16_t>(std::size(colours))) return 0;
  return colours[index];
}

void SetRect(RECT* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (r) *r = {left, top, right, bottom};
}
// Right and bottom are outside: a rectangle from 0 to 10 holds 0 and 9 but not 10. A null
// rectangle holds no point.
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// Both inputs are converted before out is written, so out may be the same RECT as a or b. It is
// written even when they do not meet.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  pixels::Rect i = user::ToRect(*a).Intersected(user::ToRect(*b));
  *out = user::ToRECT(i);
  return i.IsEmpty() ? FALSE : TRUE;
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  pixels::Rect u = user::ToRect(*a).United(user::ToRect(*b));
  *out = user::ToRECT(u);
  return u.IsEmpty() ? FALSE : TRUE;
}
void OffsetRect(RECT* r, int16_t dx, int16_t dy) {
  r->left = static_cast<int16_t>(r->left + dx);
  r->right = static_cast<int16_t>(r->right + dx);
  r->top = static_cast<int16_t>(r->top + dy);
  r->bottom = static_cast<int16_t>(r->bottom + dy);
}
// Moves each side outward, so 10 to 20 with dx = 2 becomes 8 to 22; a negative dx shrinks it, with
// -2 giving 12 to 18.
void InflateRect(RECT* r, int16_t dx, int16_t dy) {
  r->left = static_cast<int16_t>(r->left - dx);
  r->right = static_cast<int16_t>(r->right + dx);
  r->top = static_cast<int16_t>(r->top - dy);
  r->bottom = static_cast<int16_t>(r->bottom + dy);
}
int16_t FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
  if (!r || r->right <= r->left || r->bottom <= r->top) return 0;
  // The four strips are one pixel thick and lie inside the rectangle, since right and bottom are
  // just past its last pixels.
  RECT sides[4] = {{r->left, r->top, r->right, static_cast<int16_t>(r->top + 1)},
                   {r->left, static_cast<int16_t>(r->bottom - 1), r->right, r->bottom},
                   {r->left, r->top, static_cast<int16_t>(r->left + 1), r->bottom},
                   {static_cast<int16_t>(r->right - 1), r->top, r->right, r->bottom}};
  for (const RECT& s : sides) FillRect(hdc, &s, brush);
  return 1;
}
// Inverts every second pixel around the edge, so drawing the same rectangle a second time takes it
// away again.
void DrawFocusRect(HDC hdc, const RECT* r) {
  if (!r) return;
  int16_t old = SetROP2(hdc, R2_NOT);
  for (int16_t x = r->left; x < r->right; x = static_cast<int16_t>(x + 2)) {
    PatBlt(hdc, x, r->top, 1, 1, DSTINVERT);
    PatBlt(hdc, x, static_cast<int16_t>(r->bottom - 1), 1, 1, DSTINVERT);
  }
  // Starts below the top row and stops above the bottom one, because a pixel inverted twice would
  // disappear.
  for (int16_t y = static_cast<int16_t>(r->top + 2); y < r->bottom - 1; y = static_cast<int16_t>(y + 2)) {
    PatBlt(hdc, r->left, y, 1, 1, DSTINVERT);
    PatBlt(hdc, static_cast<int16_t>(r->right - 1), y, 1, 1, DSTINVERT);
  }
  SetROP2(hdc, old);
}
