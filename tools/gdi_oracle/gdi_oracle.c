/* Draws the shapes our pixel tests pin into a 32-bit DIB section with the host's GDI
   and prints each scene as text art: '.' background, '#' pen, 'o' brush, '?' other.
   Build with mingw-w64 and run under wine: the output is pasted into test fixtures. */
#include <windows.h>
#include <stdio.h>

#include "dib_section.h"

#define W 24
#define H 16

static HDC dc;
static DWORD *bits;

/* Starts a scene on a white field with a fresh black pen and grey brush. SelectObject returns the
   object it displaces, which can be deleted because it is no longer selected. The polygon fill
   mode is not reset here, so a scene that changes it must put it back itself. */
static void begin(int penWidth) {
  RECT r = {0, 0, W, H};
  FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  DeleteObject(SelectObject(dc, CreatePen(PS_SOLID, penWidth, RGB(0, 0, 0))));
  DeleteObject(SelectObject(dc, CreateSolidBrush(RGB(128, 128, 128))));
  MoveToEx(dc, 0, 0, NULL);
}

static void dump(const char *name) {
  int x, y;
  /* GDI may hold drawing calls in a batch; without the flush the loop could read pixels that are
     not drawn yet. */
  GdiFlush();
  printf("== %s\n", name);
  for (y = 0; y < H; y++) {
    for (x = 0; x < W; x++) {
      /* The top byte is not part of the colour, so it is masked off before comparing. */
      DWORD p = bits[y * W + x] & 0xFFFFFF;
      putchar(p == 0xFFFFFF ? '.' : p == 0 ? '#' : p == 0x808080 ? 'o' : '?');
    }
    putchar('\n');
  }
}

int main(void) {
  HBITMAP bm;
  POINT tri[3] = {{2, 2}, {20, 6}, {6, 13}};
  POINT star[5] = {{12, 1}, {18, 14}, {3, 5}, {21, 5}, {6, 14}};
  bm = NewDibSection(W, H, &bits);
  dc = CreateCompatibleDC(NULL);
  /* A new memory DC holds only a 1 x 1 monochrome bitmap, so the section has to be selected before
     the first scene. */
  SelectObject(dc, bm);

  begin(1); MoveToEx(dc, 1, 1, NULL); LineTo(dc, 20, 6); MoveToEx(dc, 2, 14, NULL); LineTo(dc, 9, 3);
  MoveToEx(dc, 22, 1, NULL); LineTo(dc, 22, 12); MoveToEx(dc, 3, 13, NULL); LineTo(dc, 15, 13); dump("lines1");
  begin(2); MoveToEx(dc, 1, 1, NULL); LineTo(dc, 20, 6); MoveToEx(dc, 22, 1, NULL); LineTo(dc, 22, 12);
  MoveToEx(dc, 3, 13, NULL); LineTo(dc, 15, 13); dump("lines2");
  /* The second rectangle gives its corners in reverse order, to record how the host orders them. */
  begin(1); Rectangle(dc, 2, 2, 10, 8); Rectangle(dc, 20, 12, 13, 4); dump("rect1");
  begin(2); Rectangle(dc, 2, 2, 10, 8); Rectangle(dc, 20, 12, 13, 4); dump("rect2");
  begin(1); Ellipse(dc, 1, 1, 12, 8); Ellipse(dc, 13, 2, 23, 15); dump("ellipse1");
  begin(2); Ellipse(dc, 2, 2, 12, 10); dump("ellipse2");
  begin(1); Polygon(dc, tri, 3); dump("polygon_tri");
  /* The star's edges cross. In the default alternate mode its centre stays empty, while the
     winding scene further down fills it. */
  begin(1); SelectObject(dc, GetStockObject(NULL_PEN)); Polygon(dc, star, 5); dump("polygon_star_nullpen");
  begin(1); Pie(dc, 2, 1, 16, 15, 2, 1, 16, 15); dump("pie");
  begin(1); Arc(dc, 2, 1, 16, 15, 2, 1, 16, 15); dump("arc");
  begin(1); Chord(dc, 2, 1, 16, 15, 2, 1, 16, 15); dump("chord");
  begin(1); Pie(dc, 16, 15, 2, 1, 16, 15, 2, 1); dump("pie_reversed");
  /* These lines have slopes of exactly 1:2 or 2:1. From (1,1) to (9,5), y reaches a half at every
     other step, so the scene records which way the host rounds ties in each direction. */
  begin(1); MoveToEx(dc, 1, 1, NULL); LineTo(dc, 9, 5); MoveToEx(dc, 9, 7, NULL); LineTo(dc, 1, 3);
  MoveToEx(dc, 12, 1, NULL); LineTo(dc, 16, 9); MoveToEx(dc, 22, 9, NULL); LineTo(dc, 18, 1);
  MoveToEx(dc, 1, 14, NULL); LineTo(dc, 9, 10); MoveToEx(dc, 21, 10, NULL); LineTo(dc, 13, 14); dump("line_ties");
  begin(1); SelectObject(dc, GetStockObject(NULL_PEN)); Rectangle(dc, 2, 2, 8, 7); Ellipse(dc, 10, 2, 20, 12);
  dump("nullpen_rect_ellipse");
  begin(1); SelectObject(dc, GetStockObject(BLACK_BRUSH)); PatBlt(dc, 6, 6, -4, -3, PATCOPY);
  { RECT r = {12, 2, 8, 6}; FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)); }
  { RECT r = {14, 2, 18, 6}; FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)); }
  dump("patblt_fillrect");
  begin(1); SetPolyFillMode(dc, WINDING); Polygon(dc, star, 5); SetPolyFillMode(dc, ALTERNATE);
  dump("polygon_star_winding");
  begin(1); Pie(dc, 13, 2, 23, 15, 23, 8, 18, 2); Arc(dc, 1, 1, 12, 8, 1, 8, 12, 1); dump("pie_quarter_arc_lower");
  begin(1); Chord(dc, 13, 2, 23, 15, 23, 8, 18, 2); Chord(dc, 1, 1, 12, 8, 12, 1, 1, 8); dump("chords_small_large");
  return 0;
}
