/*
 * Builds the benchmark's main window and turns clicks, pointer movement and menu choices into
 * actions. The constructor loads settings, bitmaps, texts and the font into shared globals,
 * gathers the configuration facts and registers the handlers; the destructor releases the graphics
 * objects again. Button and system menu commands both end in Command, which is told where they
 * came from because a few cases differ. Secondary windows are tracked in slots in mainState, so a
 * second request focuses the open window rather than making another. A click on the client area
 * goes to the bar tests unless a review is active.
 */
#include "bench/shell/main_window.h"

#include "bench/measure/measurement_set.h"
#include "bench/measure/measurement_windows.h"
#include "bench/measure/timing.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/about_box.h"
#include "bench/shell/compare_window.h"
#include "bench/shell/options_dialog.h"
#include "bench/shell/save_dialog.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/startup.h"
#include "bench/shell/video_details.h"
#include "bench/sysinfo/system_facts.h"
#include "kit/kit_state.h"
#include "kit/message_window.h"
#include "kit/program_instance.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/tick_count.h"
#include "platform/kernel/version.h"

MainWindowState mainState{};
ShellTexts shellTexts{};
ShellBitmaps shellBitmaps{};

BOOL windows31 = FALSE;
HCURSOR waitCursor = 0;
HFONT sharedFont = 0;
ScreenMetrics screenMetrics{};

namespace {

TMainWindow* theMainWindow = nullptr;

// Every id here is registered for CmChild in the constructor; an id left out would not reach
// Command from its button.
constexpr UINT kChildCommands[] = {CM_ABOUT,    CM_HELP,        CM_OPTIONS,    CM_SAVE,    CM_REVIEW,
                                   CM_COMPARE,  CM_VIDEODETAIL, CM_QUIT,       CM_CPUINFO, CM_VIDEOINFO,
                                   CM_DISKINFO, CM_MEMORYINFO,  CM_WINDOWSINFO};
// The five information commands are absent, so from the system menu those ids would go on to
// DefWndProc instead of Command.
constexpr UINT kSystemMenuCommands[] = {CM_ABOUT,  CM_HELP,    CM_OPTIONS,     CM_SAVE,
                                        CM_REVIEW, CM_COMPARE, CM_VIDEODETAIL, CM_QUIT};

}  // namespace

TMainWindow::TMainWindow(TWindow* parent, const char* title) : TWindow(parent, title) {
  theMainWindow = this;

  // GetVersion holds the major version in the low byte and the minor in the next, so 0x0A03 is
  // 3.10. The test is for equality: 3.11 would give 0x0B03 and leave this FALSE.
  windows31 = LOWORD(GetVersion()) == 0x0A03 ? TRUE : FALSE;

  screenMetrics = ReadScreenMetrics();

  LoadBenchSettings();

  // The outer size is the client size plus the frame, so the metrics must be read first. With a
  // border of 1 the window is kClientWidth + 2 wide. The width is then needed to adjust the saved
  // position, which also has to be loaded by now.
  Attr.W = static_cast<int16_t>(kClientWidth + 2 * screenMetrics.borderWidth);
  Attr.H = static_cast<int16_t>(kClientHeight + screenMetrics.captionHeight + 2 * screenMetrics.borderHeight);
  const kit::WindowOrigin origin =
      kit::WithCaptionOnScreen({benchSettings.windowX, benchSettings.windowY}, Attr.W, screenMetrics);
  Attr.X = origin.x;
  Attr.Y = origin.y;
  Attr.Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

  const HINSTANCE instance = ProgramInstance();
  ShellBitmaps& b = shellBitmaps;
  b.iconFrame1 = LoadBitmap(instance, "KRSIBMP1");
  b.iconFrame2 = LoadBitmap(instance, "KRSIBMP2");
  b.notTested = LoadBitmap(instance, "STRNOTEST");
  b.allNotTested = LoadBitmap(instance, "STRALLNOTEST");
  b.ratings[0] = LoadBitmap(instance, "STRPOOR");
  b.ratings[1] = LoadBitmap(instance, "STROK");
  b.ratings[2] = LoadBitmap(instance, "STRGOOD");
  b.ratings[3] = LoadBitmap(instance, "STRGREAT");
  b.ratings[4] = LoadBitmap(instance, "STRSUPERB");
  b.cpuPicture = LoadBitmap(instance, "CPUB");
  b.videoPicture = LoadBitmap(instance, "VTESTB");
  b.diskPicture = LoadBitmap(instance, "DTESTB");
  b.windowsPicture = LoadBitmap(instance, "WINDB");
  b.memoryPicture = LoadBitmap(instance, "MEMB");
  b.largePicture = LoadBitmap(instance, "LARGEBMP");
  b.ballPicture = LoadBitmap(instance, "BALLBMP");
  b.cubePicture = LoadBitmap(instance, "CUBEBMP");
  b.pyramidPicture = LoadBitmap(instance, "PYRABMP");
  charSetBitmap = LoadBitmap(instance, "STRCHARS");
  redCharSetBitmap = LoadBitmap(instance, "STRRCHARS");

  waitCursor = LoadCursor(0, IDC_WAIT);
  sharedFont = CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FF_MODERN, "");

  ShellTexts& t = shellTexts;
  LoadString(instance, 1201, t.title, kHintTextSize);
  for (UINT i = 0; i < 5; ++i) LoadString(instance, 1202 + i, t.barLabels[i], kHintTextSize);
  LoadHintMessages(instance);
  // Hints are pointers into shellTexts, not copies, and WMMouseMove compares them by address.
  mainState.currentHint = t.title;
  messageWindows = {};
  // The host borrows the addresses of currentHint and anchorPosition and the font handle, so it is
  // filled after the font and title are loaded and emptied again when the font is deleted.
  messageWindowHost = {&mainState.currentHint, kHintRect, t.title, &mainState.anchorPosition, sharedFont};
  hintMessage.messageText = nullptr;
  hintMessage.messageShowing = FALSE;

  mainState.controlsCreated = FALSE;
  scheduler.launchTestsDone = FALSE;
  scheduler.cpuTestBegun = FALSE;
  hintMessage.messageShownAt = 0;
  mainState.iconFrame = FALSE;

  // Includes the drive table's refresh.
  GatherConfigurationFacts();

  ProgramSystemTimer();

  for (SecondaryWindowSlot& slot : mainState.windows) slot = {FALSE, nullptr};
  ClearMeasurementSet();

  // Counting starts from the present tick; starting from 0 would make the first interval look as
  // long as the system has been up.
  scheduler.lastTwoSecondTick = GetTickCount();

  for (UINT id : kChildCommands) RespondToChild(id, &TMainWindow::CmChild);
  RespondTo(WM_SYSCOMMAND, &TMainWindow::WMSysCommand);
  RespondTo(WM_MOUSEMOVE, &TMainWindow::WMMouseMove);
  RespondTo(WM_LBUTTONDOWN, &TMainWindow::WMLButtonDown);
  RespondTo(WM_MOVE, &TMainWindow::WMMove);
  RespondToReviewControls();
}

// The review is abandoned first, while the shared bitmaps and font still exist. Handles are zeroed
// after deletion so that no global keeps a stale one.
TMainWindow::~TMainWindow() {
  AbandonReview();
  ShellBitmaps& b = shellBitmaps;
  for (HBITMAP bitmap :
       {b.iconFrame1, b.iconFrame2, b.notTested, b.allNotTested, b.ratings[0], b.ratings[1], b.ratings[2], b.ratings[3],
        b.ratings[4], b.cpuPicture, b.videoPicture, b.diskPicture, b.windowsPicture, b.memoryPicture, b.largePicture,
        b.ballPicture, b.cubePicture, b.pyramidPicture})
    DeleteObject(bitmap);
  b = {};
  DeleteObject(sharedFont);
  sharedFont = 0;
  messageWindowHost = {};
  DeleteObject(charSetBitmap);
  DeleteObject(redCharSetBitmap);
  charSetBitmap = redCharSetBitmap = 0;
  if (theMainWindow == this) theMainWindow = nullptr;
}

void TMainWindow::GetWindowClass(WNDCLASS& wc) {
  const HDC dc = GetDC(0);
  int32_t colours = GetDeviceCaps(dc, SIZEPALETTE);
  if (colours == 0) colours = GetDeviceCaps(dc, NUMCOLORS);
  ReleaseDC(0, dc);
  // The real count is kept whole, untouched by the clamp or by forced monochrome. colourCount has
  // only 16 bits: 65536 would be cut to 0 by the cast and choose the white brush, so it becomes
  // 32767.
  mainState.realColourCount = colours;
  colourCount = static_cast<int16_t>(colours > 0x7FFF ? 0x7FFF : colours);

  LOGBRUSH brush{};
  GetObject(GetStockObject(LTGRAY_BRUSH), sizeof brush, &brush);
  mainState.lightGreyColour = brush.lbColor;
  GetObject(GetStockObject(WHITE_BRUSH), sizeof brush, &brush);
  mainState.whiteColour = brush.lbColor;

  // Forced monochrome is applied before the brush is chosen, so that it too gets the white
  // background of a two-colour display.
  if (benchSettings.forceMono) colourCount = 2;

  TWindow::GetWindowClass(wc);
  // A 16-colour display gets the grey background, a two-colour one the white.
  wc.hbrBackground = GetStockObject(colourCount > 7 ? LTGRAY_BRUSH : WHITE_BRUSH);
  wc.hIcon = 0;

  mainState.iconFrame = TRUE;
  scheduler.cpuTestRequested = TRUE;
  scheduler.lastDiskTestTime = 0;
}

void TMainWindow::CmChild(TMessage& msg) { Command(msg.WParam, FALSE); }

void TMainWindow::WMSysCommand(TMessage& msg) {
  for (UINT id : kSystemMenuCommands) {
    if (msg.WParam == id) {
      Command(id, TRUE);
      return;
    }
  }
  // Moving, closing and the other standard system commands depend on this call.
  DefWndProc(msg);
}

// Finds the bar under the pointer, or falls back to the title. The hint line is repainted only
// when the pointer to the text changes, so moving about within one bar causes no flicker.
void TMainWindow::WMMouseMove(TMessage& msg) {
  const POINT p = {static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
  LPCSTR hint = shellTexts.title;
  for (int16_t row = kCpuBar; row < kBarRows; ++row) {
    if (PtInRect(&kBarRect[row], p)) {
      hint = shellTexts.barLabels[row];
      break;
    }
  }
  if (hint != mainState.currentHint) {
    mainState.currentHint = hint;
    InvalidateRect(HWindow, &kHintRect, TRUE);
  }
}

// While a review is active a click starts no test, even if the review window cannot be focused.
void TMainWindow::WMLButtonDown(TMessage& msg) {
  if (reviewActive) {
    const TWindow* review = mainState.windows[kReviewWindow].window;
    if (review && review->HWindow) SetFocus(review->HWindow);
    return;
  }
  RunBarClick(*this, static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi()));
}

void TMainWindow::WMMove(TMessage& msg) {
  // A minimised window reports the icon's place, which must not replace the saved position or the
  // origin handed to secondary windows.
  if (!IsIconic(HWindow)) {
    mainState.clientOrigin = {static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
    SaveWindowPosition(mainState.clientOrigin.x, mainState.clientOrigin.y);
  }
  DefWndProc(msg);
}

// Returns TRUE for a slot marked open even when it has no window handle to focus, so the caller
// still makes no second window.
BOOL FocusedIfOpen(SecondaryWindow slot) {
  const SecondaryWindowSlot& open = mainState.windows[slot];
  if (!open.open) return FALSE;
  if (open.window && open.window->HWindow) SetFocus(open.window->HWindow);
  return TRUE;
}

template <class T>
void TMainWindow::OpenSecondary(SecondaryWindow slot, const char* title) {
  if (FocusedIfOpen(slot)) return;
  TApplication* app = TApplication::Current();
  if (!app) return;
  // Set before the window is constructed, so that its constructor can already place itself by it.
  mainState.anchorPosition = mainState.clientOrigin;
  // The window marks itself open while it exists; one that cannot be made is gone again.
  app->MakeWindow(std::make_unique<T>(this, title));
}

void TMainWindow::Command(UINT id, BOOL fromSystemMenu) {
  switch (id) {
    case CM_ABOUT: OpenSecondary<TAboutBox>(kAboutWindow, "About Kestrune"); break;
    case CM_OPTIONS: OpenSecondary<TOptionsDialog>(kOptionsWindow, "Kestrune Options"); break;
    case CM_SAVE:
      // Only the button checks that there is something to save.
      if (!fromSystemMenu && currentObservation.cpuClass == kEmptyObservationClass) {
        ShowMessageWindow(this, "No Information To Save");
        break;
      }
      OpenSecondary<TSaveDialog>(kSaveWindow, "Save Information");
      break;
    case CM_HELP:
      if (!WinHelp(HWindow, "KESTRUNE.HLP", HELP_CONTENTS, 0))
        ShowHintMessage(HWindow, IDS_E003_UNABLE_TO_FIND_WINHELP);
      break;
    // The window may be destroyed when SendMessage returns, so nothing after this, here or in the
    // callers, may touch the object.
    case CM_QUIT: SendMessage(HWindow, WM_CLOSE, 0, 0); break;
    case CM_CPUINFO: OpenInformationWindow(1); break;
    case CM_VIDEOINFO: OpenInformationWindow(2); break;
    case CM_DISKINFO: OpenInformationWindow(3); break;
    // Windows is 4 and memory 5, the reverse of their order in kChildCommands.
    case CM_WINDOWSINFO: OpenInformationWindow(4); break;
    case CM_MEMORYINFO: OpenInformationWindow(5); break;
    case CM_COMPARE: OpenSecondary<TCompareWindow>(kCompareWindow, "Comparison of Results"); break;
    case CM_VIDEODETAIL: OpenVideoDetails(*this, fromSystemMenu ? "Video Details" : "Detailed GDI Analysis"); break;
    case CM_REVIEW: StartReview(); break;
    default: break;
  }
}
