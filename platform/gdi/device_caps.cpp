// The display mode and what GetDeviceCaps reports for it, as a Windows 3.1 display driver of
// that kind does (VGA planes for 16 colours, a palette device for 256).
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/gdi/objects.h"

namespace gdi {
namespace {
// Holds the one display mode the whole process shares and answers capability queries from it.
// SetDisplayMode changes the mode, GetDisplayMode hands out a copy that later changes do not
// affect, and GetDeviceCaps sorts the colour count into monochrome, VGA, palette or deeper and
// derives its answers from that. The device context passed to a query is only checked for
// existence, so a memory context reports the same values as the screen.
DisplayMode& Mode() {
  static DisplayMode mode;
  return mode;
}
}  // namespace

void SetDisplayMode(int16_t width, int16_t height, int32_t colors) {
  // Each argument stands alone, and one out of range keeps the current setting: (0, 0, 256)
  // changes just the colours.
  if (width > 0) Mode().width = width;
  if (height > 0) Mode().height = height;
  if (colors >= 2) Mode().colors = colors;
}

DisplayMode GetDisplayMode() { return Mode(); }

}  // namespace gdi

int16_t GetDeviceCaps(HDC hdc, int16_t index) {
  if (!gdi::FindDC(hdc)) return 0;
  const gdi::DisplayMode m = gdi::GetDisplayMode();
  const bool mono = m.colors <= 2, vga = m.colors > 2 && m.colors <= 16, palette = m.colors > 16 && m.colors <= 256;
  switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // An inch is 25.4 mm, hence 254 / 960; a width of 640 gives 169 after truncation.
    case HORZSIZE: return static_cast<int16_t>(m.width * 254 / 960);  // 96 dots an inch, in mm
    case VERTSIZE: return static_cast<int16_t>(m.height * 254 / 960);
    case HORZRES: return m.width;
    case VERTRES: return m.height;
    // Bits times planes gives the depth: 16 colours are 1 bit on 4 planes, 256 colours 8 bits on
    // one.
    case BITSPIXEL: return (mono || vga) ? 1 : palette ? 8 : 24;
    case PLANES: return vga ? 4 : 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return static_cast<int16_t>(mono ? 2 : vga ? 16 * 5 : 20 * 5);
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return static_cast<int16_t>(mono ? 2 : vga ? 16 : palette ? 20 : -1);
    case PDEVICESIZE: return 0x23;
    case CURVECAPS: return 0;
    case LINECAPS: return 0;
    case POLYGONALCAPS: return 0;
    case TEXTCAPS: return 0x0004;  // TC_CP_STROKE
    case CLIPCAPS: return 1;       // CP_RECTANGLE
    case RASTERCAPS:
      return static_cast<int16_t>(RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
                                  (palette ? RC_PALETTE : 0));
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two 36s above: the square root of 2592, about 50.9, rounded up.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 0;
    default: return 0;
  }
}
