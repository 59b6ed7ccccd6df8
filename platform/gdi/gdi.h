// The layer's GDI at its Windows 3.1 surface: device contexts, pens, brushes, fonts, bitmaps,
// drawing and text. Declarations are our own, written from the documented behaviour.
//
// Every object has a record in the GDI heap; creation returns a null handle when the heap is
// full, and calls given a null or dead handle fail and draw nothing. Coordinates are device
// pixels (MM_TEXT); text is placed by the top-left corner of its first cell.
#pragma once

#include "platform/kernel/win16.h"

// Device capabilities (GetDeviceCaps).
inline constexpr int16_t DRIVERVERSION = 0;
inline constexpr int16_t TECHNOLOGY = 2;
inline constexpr int16_t HORZSIZE = 4;
inline constexpr int16_t VERTSIZE = 6;
inline constexpr int16_t HORZRES = 8;
inline constexpr int16_t VERTRES = 10;
inline constexpr int16_t BITSPIXEL = 12;
inline constexpr int16_t PLANES = 14;
inline constexpr int16_t NUMBRUSHES = 16;
inline constexpr int16_t NUMPENS = 18;
inline constexpr int16_t NUMMARKERS = 20;
inline constexpr int16_t NUMFONTS = 22;
inline constexpr int16_t NUMCOLORS = 24;
inline constexpr int16_t PDEVICESIZE = 26;
inline constexpr int16_t CURVECAPS = 28;
inline constexpr int16_t LINECAPS = 30;
inline constexpr int16_t POLYGONALCAPS = 32;
inline constexpr int16_t TEXTCAPS = 34;
inline constexpr int16_t CLIPCAPS = 36;
inline constexpr int16_t RASTERCAPS = 38;
inline constexpr int16_t ASPECTX = 40;
inline constexpr int16_t ASPECTY = 42;
inline constexpr int16_t ASPECTXY = 44;
inline constexpr int16_t LOGPIXELSX = 88;
inline constexpr int16_t LOGPIXELSY = 90;
inline constexpr int16_t SIZEPALETTE = 104;
inline constexpr int16_t NUMRESERVED = 106;
inline constexpr int16_t COLORRES = 108;

inline constexpr int16_t DT_RASDISPLAY = 1;
inline constexpr int16_t RC_BITBLT = 0x0001;
inline constexpr int16_t RC_BITMAP64 = 0x0008;
inline constexpr int16_t RC_GDI20_OUTPUT = 0x0010;
inline constexpr int16_t RC_DI_BITMAP = 0x0080;
inline constexpr int16_t RC_PALETTE = 0x0100;
inline constexpr int16_t RC_DIBTODEV = 0x0200;

// Stock objects.
inline constexpr int16_t WHITE_BRUSH = 0;
inline constexpr int16_t LTGRAY_BRUSH = 1;
inline constexpr int16_t GRAY_BRUSH = 2;
inline constexpr int16_t DKGRAY_BRUSH = 3;
inline constexpr int16_t BLACK_BRUSH = 4;
inline constexpr int16_t NULL_BRUSH = 5;
inline constexpr int16_t HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int16_t WHITE_PEN = 6;
inline constexpr int16_t BLACK_PEN = 7;
inline constexpr int16_t NULL_PEN = 8;
inline constexpr int16_t OEM_FIXED_FONT = 10;
inline constexpr int16_t ANSI_FIXED_FONT = 11;
inline constexpr int16_t ANSI_VAR_FONT = 12;
inline constexpr int16_t SYSTEM_FONT = 13;
inline constexpr int16_t DEVICE_DEFAULT_FONT = 14;
inline constexpr int16_t SYSTEM_FIXED_FONT = 16;

// Pen styles: the layer draws solid and null pens; CreatePen refuses the others.
inline constexpr int16_t PS_SOLID = 0;
inline constexpr int16_t PS_NULL = 5;

// Brush styles (LOGBRUSH).
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

// Background modes.
inline constexpr int16_t TRANSPARENT = 1;
inline constexpr int16_t OPAQUE = 2;

// Binary raster operations (SetROP2).
inline constexpr int16_t R2_BLACK = 1;
inline constexpr int16_t R2_NOTMERGEPEN = 2;
inline constexpr int16_t R2_MASKNOTPEN = 3;
inline constexpr int16_t R2_NOTCOPYPEN = 4;
inline constexpr int16_t R2_MASKPENNOT = 5;
inline constexpr int16_t R2_NOT = 6;
inline constexpr int16_t R2_XORPEN = 7;
inline constexpr int16_t R2_NOTMASKPEN = 8;
inline constexpr int16_t R2_MASKPEN = 9;
inline constexpr int16_t R2_NOTXORPEN = 10;
inline constexpr int16_t R2_NOP = 11;
inline constexpr int16_t R2_MERGENOTPEN = 12;
inline constexpr int16_t R2_COPYPEN = 13;
inline constexpr int16_t R2_MERGEPENNOT = 14;
inline constexpr int16_t R2_MERGEPEN = 15;
inline constexpr int16_t R2_WHITE = 16;

// Ternary raster operations: bits 16..23 are the operation's truth table over
// pattern (0xF0), source (0xCC) and destination (0xAA).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Polygon fill modes.
inline constexpr int16_t ALTERNATE = 1;
inline constexpr int16_t WINDING = 2;

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Font families and weights (CreateFont).
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr int16_t FW_NORMAL = 400;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr int16_t LF_FACESIZE = 32;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width, y unused
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  int16_t lbHatch;
};

struct BITMAP {
  int16_t bmType;
  int16_t bmWidth;
  int16_t bmHeight;
  int16_t bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  LPVOID bmBits;
};

struct LOGFONT {
  int16_t lfHeight;
  int16_t lfWidth;
  int16_t lfEscapement;
  int16_t lfOrientation;
  int16_t lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
  int16_t tmHeight;
  int16_t tmAscent;
  int16_t tmDescent;
  int16_t tmInternalLeading;
  int16_t tmExternalLeading;
  int16_t tmAveCharWidth;
  int16_t tmMaxCharWidth;
  int16_t tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;  // bit 0 set: variable pitch, as Windows reports it
  BYTE tmCharSet;
  int16_t tmOverhang;
  int16_t tmDigitizedAspectX;
  int16_t tmDigitizedAspectY;
};

// Device contexts.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int16_t GetDeviceCaps(HDC hdc, int16_t index);

// Objects.
HPEN CreatePen(int16_t style, int16_t width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* logPen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* logFont);
// Monochrome (planes x bits = 1) with optional bits, rows padded to 16 bits, a set bit white;
// the display's own format only without bits.
HBITMAP CreateBitmap(int16_t width, int16_t height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int16_t width, int16_t height);
HGDIOBJ GetStockObject(int16_t index);
// Returns the object of the same kind selected before, or 0 (a bitmap only goes into a memory
// DC, and into one at a time).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// FALSE for an object still selected into a DC, which stays intact; stock objects are never
// deleted (TRUE).
BOOL DeleteObject(HGDIOBJ object);
int16_t GetObject(HGDIOBJ object, int16_t size, void* buffer);

// DC state.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int16_t SetBkMode(HDC hdc, int16_t mode);
int16_t GetBkMode(HDC hdc);
int16_t SetROP2(HDC hdc, int16_t mode);
int16_t GetROP2(HDC hdc);
int16_t SetPolyFillMode(HDC hdc, int16_t mode);
int16_t GetPolyFillMode(HDC hdc);
DWORD MoveTo(HDC hdc, int16_t x, int16_t y);  // previous position: x low word, y high word
DWORD GetCurrentPosition(HDC hdc);
int16_t SetTextJustification(HDC hdc, int16_t breakExtra, int16_t breakCount);
COLORREF GetNearestColor(HDC hdc, COLORREF color);

// Drawing.
BOOL LineTo(HDC hdc, int16_t x, int16_t y);
BOOL Polyline(HDC hdc, const POINT* points, int16_t count);
BOOL Rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL Ellipse(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL Polygon(HDC hdc, const POINT* points, int16_t count);
BOOL Arc(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t xStart, int16_t yStart,
         int16_t xEnd, int16_t yEnd);
BOOL Pie(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t xStart, int16_t yStart,
         int16_t xEnd, int16_t yEnd);
BOOL Chord(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t xStart, int16_t yStart,
           int16_t xEnd, int16_t yEnd);
COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color);
COLORREF GetPixel(HDC hdc, int16_t x, int16_t y);
int16_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL PatBlt(HDC hdc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop);
BOOL BitBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC src, int16_t xSrc, int16_t ySrc,
            DWORD rop);

// Text.
BOOL TextOut(HDC hdc, int16_t x, int16_t y, LPCSTR text, int16_t count);
BOOL ExtTextOut(HDC hdc, int16_t x, int16_t y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* dx);
DWORD GetTextExtent(HDC hdc, LPCSTR text, int16_t count);  // width low word, height high word
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int16_t* widths);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
