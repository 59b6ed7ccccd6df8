/*
 * Runs the timed GDI operations on the window's first paint and shows the results on that and
 * later paints. Paint sets up pens, brushes and a memory DC, lets RunGdiOperations fill the shared
 * record, then has DrawResults create the controls, store the indices and draw the text. testDone
 * and controlsMade keep the two one-time steps from repeating, and an active review replaces the
 * run by the rates already stored. The main window learns of this one through pointers in the
 * setup, which the constructor sets and WindowGone puts back.
 */
#include "bench/video/gdi_test_window.h"

#include "bench/results/review_state.h"
#include "bench/video/gdi_results_table.h"
#include "bench/video/gdi_scores.h"
#include "bench/video/video_test_window.h"
#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"

namespace {

constexpr COLORREF kGdiLightGrey = 0x00C0C0C0;

HINSTANCE ProgramInstance() {
  const TApplication* app = TApplication::Current();
  return app ? app->hInstance : NULL_HANDLE;
}

// The member pointer lets one loop draw all five indices, each picked out of GdiIndices by its
// row.
struct IndexLine {
  LPCSTR label;
  int16_t labelX, y, valueRight;
  double GdiIndices::*value;
};
// The labels keep their spaces, so the colons line up.
constexpr IndexLine kIndexLines[5] = {
    {"Overall    :", 13, 166, 142, &GdiIndices::overall},
    {"Word Proc. :", 13, 182, 142, &GdiIndices::wordProcessing},
    {"CAD/Draw   :", 190, 182, 320, &GdiIndices::cad},
    {"Spreadsheet:", 13, 198, 142, &GdiIndices::spreadsheet},
    {"Paint      :", 190, 198, 320, &GdiIndices::paintDraw},
};

}  // namespace

TGdiTestWindow::TGdiTestWindow(TWindow* parent, const char* title, const GdiTestSetup& setup)
    : TWindow(parent, title), setup_(setup) {
  PrepareVideoTestWindow(Attr, setup_.diskReset);
  LoadString(ProgramInstance(), 1259, hintText, kHintTextSize);
  testDone = 0;
  controlsMade = 0;
  if (setup_.open) *setup_.open = TRUE;
  if (setup_.object) *setup_.object = this;
  RespondTo(WM_MOUSEMOVE, &TGdiTestWindow::WMMouseMove);
  RespondTo(WM_DESTROY, &TGdiTestWindow::WMDestroy);
  RespondToChild(kGdiOkButton, &TGdiTestWindow::CmOk);
  RespondToChild(kGdiHelpButton, &TGdiTestWindow::CmHelp);
}

TGdiTestWindow::~TGdiTestWindow() { WindowGone(); }

void TGdiTestWindow::WMDestroy(TMessage& msg) {
  WindowGone();
  DefWndProc(msg);
}

// Reached from WM_DESTROY and again from the destructor; gone_ lets only the first call act, so a
// late destructor cannot reset the flag or hint of a window opened since. The InvalidateRect has
// the main window redraw its hint line.
void TGdiTestWindow::WindowGone() {
  if (gone_) return;
  gone_ = TRUE;
  if (setup_.open) *setup_.open = FALSE;
  if (setup_.object && *setup_.object == this) *setup_.object = nullptr;
  if (setup_.hintTarget) *setup_.hintTarget = setup_.defaultHint;
  if (setup_.mainWindow) InvalidateRect(setup_.mainWindow, &setup_.hintRect, TRUE);
}

void TGdiTestWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  // The raised frame is drawn for a grey surface.
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
}

void TGdiTestWindow::WMMouseMove(TMessage& msg) {
  ShowHintOnLine(setup_.hintTarget, hintText, setup_.mainWindow, setup_.hintRect);
  DefWndProc(msg);
}

void TGdiTestWindow::CmOk(TMessage&) {
  // reviewWindow points to a pointer, so the review is looked up at the click and may be null by
  // then. It gets the focus before this window shuts down.
  if (reviewActive && setup_.reviewWindow) {
    const TWindow* review = *setup_.reviewWindow;
    if (review && review->HWindow) SetFocus(review->HWindow);
  }
  ShutDownWindow();
}

void TGdiTestWindow::CmHelp(TMessage&) {
  if (!WinHelp(HWindow, "KESTRUNE.HLP", HELP_CONTEXT, kGdiHelpContext) && setup_.helpFailed) setup_.helpFailed();
}

void TGdiTestWindow::Paint(HDC paintDC, PAINTSTRUCT&) {
  // Without a paint DC the method fetches one itself, and releases only that one at the end.
  const HDC dc = paintDC ? paintDC : GetDC(HWindow);

  GdiTools tools;
  VideoTools& v = tools.video;
  CreateColouredBrushes(v);
  const HBRUSH lightGreyBrush = CreateSolidBrush(kGdiLightGrey);
  CreateColouredPens(v);
  const HPEN lightGreyPen = CreatePen(PS_SOLID, 2, kGdiLightGrey);
  // The brush and pen found in the DC are kept and selected back at the end, because a GDI object
  // must not be deleted while a DC still holds it.
  const HGDIOBJ formerBrush = SelectObject(dc, v.redBrush);
  SetBkColor(dc, setup_.textBackground);
  DrawRaisedFrame(dc, 0, 0, 350, 250);
  tools.darkGreyPen = CreatePen(PS_SOLID, 1, kVideoDarkGrey);
  const HGDIOBJ formerPen = SelectObject(dc, tools.darkGreyPen);
  v.memoryDC = CreateCompatibleDC(dc);
  v.largeBitmap = setup_.largeBitmap;
  v.ballBitmap = setup_.ballBitmap;
  v.cubeBitmap = setup_.cubeBitmap;
  v.pyramidBitmap = setup_.pyramidBitmap;
  tools.mainWindow = setup_.mainWindow;
  tools.hintRect = setup_.hintRect;

  // The next mouse movement gives the pointer its shape back.
  POINT remembered;
  GetCursorPos(&remembered);
  // Ten pixels left of and above the window's corner, so the pointer does not lie over the
  // drawing; the end of Paint restores its position.
  SetCursorPos(static_cast<int16_t>(Attr.X - 10), static_cast<int16_t>(Attr.Y - 10));
  SetCursor(LoadCursor(0, IDC_WAIT));

  // A reviewed observation is shown with the rates it was stored with.
  if (reviewActive) testDone = 1;
  if (testDone == 0) {
    // Set before the run, so a paint arriving during it would not start a second one.
    testDone = 1;
    RunGdiOperations(dc, tools, setup_.tickCount, *setup_.block);
    SelectObject(dc, lightGreyPen);
    SelectObject(dc, lightGreyBrush);
    // Grey pen and grey brush together wipe what the operations drew before the results go on top.
    Rectangle(dc, 4, 4, 354, 254);
  }

  DrawResults(dc, v.memoryDC);

  DeleteDC(v.memoryDC);
  SelectObject(dc, formerPen);
  SelectObject(dc, formerBrush);
  DeleteColouredPensAndBrushes(v);
  for (HGDIOBJ object : {lightGreyBrush, lightGreyPen, tools.darkGreyPen}) DeleteObject(object);
  if (!paintDC) ReleaseDC(HWindow, dc);
  SetCursorPos(remembered.x, remembered.y);
}

void TGdiTestWindow::DrawResults(HDC dc, HDC memoryDC) {
  // The children are made after the timed run, so none of them covers the drawing area while it is
  // measured.
  if (controlsMade == 0) {
    const HINSTANCE instance = ProgramInstance();
    okButton = NewChild<TBitmapButton>(kGdiOkButton, "", 87, 220, 48, 28, TRUE, instance, "OKUP", "OKDOWN", 1260,
                                       setup_.hintTarget, setup_.hintRect);
    helpButton = NewChild<TBitmapButton>(kGdiHelpButton, "", 222, 220, 48, 28, TRUE, instance, "TXTHELPUP",
                                         "TXTHELPDOWN", 1261, setup_.hintTarget, setup_.hintRect);
    table = NewChild<TGdiResultsTable>(setup_.block, setup_.textBackground, setup_.hintTarget, setup_.mainWindow,
                                       setup_.hintRect);
    controlsMade = 1;
  }

  DrawBitmapText("GDI Operation", 13, 8, dc, memoryDC, FALSE, FALSE);
  DrawBitmapText("Ops/Sec", 215, 8, dc, memoryDC, FALSE, FALSE);
  DrawBitmapText("Index", 293, 8, dc, memoryDC, FALSE, FALSE);

  // The indices shown are computed from the rates in a review too, and may therefore differ from
  // those saved in the record.
  const GdiIndices indices = ComputeGdiIndices(setup_.block->gdiRates);
  // A stored observation keeps the indices it was saved with; the live one gets its own.
  if (!reviewActive) StoreGdiIndices(*setup_.block);
  for (const IndexLine& line : kIndexLines) {
    DrawBitmapText(line.label, line.labelX, line.y, dc, memoryDC, FALSE, FALSE);
    DrawNumber(WholeForDisplay(indices.*line.value, kMaxShownIndex), line.valueRight, line.y, dc, memoryDC, TRUE, "");
  }
}
