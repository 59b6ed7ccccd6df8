/*
 * Opens a small pop-up beside a click and explains the gauge row under it. The constructor places
 * the box from the main window's corner and keeps the click; Paint turns that click into a topic
 * through HelpTopicAt and draws the topic's three lines over the background picture. A press of
 * either button on the box closes it.
 */
#include "monitor/context_help.h"

#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/program_instance.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/startup_facts.h"

TMonitorHelp* monitorHelp = nullptr;

// The first five topics stand in the order of the gauge rows, the sixth is the general text;
// HelpTopicAt's result is the index.
const char* const kHelpLines[6][3] = {
    {"System Heap:  The total amount", "of memory available to Windows", "% used and K bytes left.      "},
    {"GDI Heap: Memory used to store", "graphic elements (Icons, Pens,", "etc.) % used and bytes left.  "},
    {"User Heap: Memory used to hold", "information on active Windows,", "percent used and bytes left.  "},
    {"Menu Heap:  Data about  active", "menu structures.  Percent used", "and bytes remaining.          "},
    {"String Heap: Holds strings for", "active menus. Percent used and", "bytes remaining.              "},
    {"SRM Main Window:  Shows status", "of various  Windows resources.", "Select help from System Menu. "},
};

// PtInRect leaves out the right and bottom edges, so a click there counts as outside the row.
int16_t HelpTopicAt(POINT click) {
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    if (PtInRect(&monitorDisplay.rowRect[k], click)) return k;
  }
  return kResourceKinds;
}

TMonitorHelp::TMonitorHelp(TWindow* mainWindow, const char* title, POINT clickPoint)
    : TMonitorSubWindow(this, monitorHelp, mainWindow, title, "KstrSRMHelp", nullptr, HintLine{}, 0),
      click(clickPoint) {
  // Stays zero without a main window, which places the box from the screen's corner.
  RECT main{};
  if (mainWindow && mainWindow->HWindow) GetWindowRect(mainWindow->HWindow, &main);
  Attr.Style = WS_POPUP | WS_VISIBLE | WS_BORDER;
  Attr.X = static_cast<int16_t>(main.left + click.x + 10);
  Attr.Y = static_cast<int16_t>(main.top + click.y + 10);
  Attr.W = 252;
  Attr.H = 58;
  picture_ = LoadBitmap(ProgramInstance(), "RMHELPBMP");
  RespondTo(WM_LBUTTONDOWN, &TMonitorHelp::WMButtonDown);
  RespondTo(WM_RBUTTONDOWN, &TMonitorHelp::WMButtonDown);
}

TMonitorHelp::~TMonitorHelp() { DeleteObject(picture_); }

void TMonitorHelp::WMButtonDown(TMessage&) { CloseWindow(); }

void TMonitorHelp::Paint(HDC dc, PAINTSTRUCT&) {
  // Over the history graph the box stays empty.
  if (monitorDisplay.historyView) return;
  const HDC memDC = CreateCompatibleDC(dc);
  // The former bitmap is put back below, since the destructor could not delete picture_ while a DC
  // still held it.
  const HGDIOBJ former = SelectObject(memDC, picture_);
  BitBlt(dc, 0, 0, 250, 56, memDC, 0, 0, SRCCOPY);
  SetBkColor(dc, kLightGrey);
  const int16_t topic = HelpTopicAt(click);
  // The lines stand 16 pixels apart, at 4, 20 and 36.
  for (int16_t line = 0; line < 3; ++line)
    DrawBitmapText(kHelpLines[topic][line], 5, static_cast<int16_t>(4 + 16 * line), dc, memDC, TRUE);
  SelectObject(memDC, former);
  DeleteDC(memDC);
}
