/* For the host-GDI tools: a top-down 32-bit DIB section, w x h pixels, each a DWORD 0x00RRGGBB
   at (*bits)[y * w + x], so that what the host draws can be read back pixel by pixel. */
#ifndef KESTRUNE_TOOLS_DIB_SECTION_H
#define KESTRUNE_TOOLS_DIB_SECTION_H

#include <windows.h>
#include <string.h>

static HBITMAP NewDibSection(int w, int h, DWORD **bits) {
  BITMAPINFO bi;
  memset(&bi, 0, sizeof bi);
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  return CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void **)bits, NULL, 0);
}

#endif
