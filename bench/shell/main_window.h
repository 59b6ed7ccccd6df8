// The benchmark's main window: five bars with ratings and LED read-outs, the command buttons,
// the hint line, and the animated icon with the CPU number when minimised.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bench/measure/hint_messages.h"
#include "kit/bitmap_button.h"
#include "kit/hint_line.h"
#include "kit/hinted_controls.h"
#include "kit/led_display.h"
#include "platform/framework/framework.h"

// Command identifiers of the buttons and of the system menu's items.
inline constexpr UINT CM_ABOUT = 201;
inline constexpr UINT CM_HELP = 202;
inline constexpr UINT CM_OPTIONS = 203;
inline constexpr UINT CM_VIDEOINFO = 204;
inline constexpr UINT CM_DISKINFO = 205;
inline constexpr UINT CM_QUIT = 206;
inline constexpr UINT CM_SAVE = 207;
inline constexpr UINT CM_CPUINFO = 208;
inline constexpr UINT CM_WINDOWSINFO = 219;
inline constexpr UINT CM_MEMORYINFO = 220;
inline constexpr UINT CM_COMPARE = 233;
inline constexpr UINT CM_VIDEODETAIL = 238;
inline constexpr UINT CM_REVIEW = 239;

// The results review's controls.
inline constexpr int16_t kReviewCloseId = 2;
inline constexpr int16_t kReviewFileListId = 227;
inline constexpr int16_t kReviewDeleteId = 232;
inline constexpr int16_t kReviewPriceId = 234;
inline constexpr int16_t kReviewNameListId = 236;
inline constexpr int16_t kReviewCommentsId = 237;

// The minimised window's icon area, in client coordinates (the hint line's is kHintRect).
inline constexpr RECT kIconRect = {8, 8, 36, 36};
inline constexpr int16_t kClientWidth = 304;
inline constexpr int16_t kClientHeight = 248;

// The windows the main window opens, each at most once.
enum SecondaryWindow : int16_t {
  kAboutWindow,
  kOptionsWindow,
  kSaveWindow,
  kReviewWindow,
  kCompareWindow,
  kVideoDetailWindow,
  kCpuInfoWindow,
  kVideoInfoWindow,
  kDiskInfoWindow,
  kWindowsInfoWindow,
  kMemoryInfoWindow,
  kMessageWindow,
  kSecondaryWindows
};

struct SecondaryWindowSlot {
  BOOL open;
  TWindow* window;
};

struct MainWindowState {
  BOOL controlsCreated;
  LPCSTR currentHint;
  POINT clientOrigin;
  POINT anchorPosition;
  BOOL iconFrame;
  int32_t realColourCount;
  COLORREF lightGreyColour;
  COLORREF whiteColour;
  SecondaryWindowSlot windows[kSecondaryWindows];
};
extern MainWindowState mainState;

// Texts loaded at start-up: the title and the five bar labels (the coded messages: hintMessage).
struct ShellTexts {
  HintText title;
  HintText barLabels[5];
};
extern ShellTexts shellTexts;

// The bitmaps the main window and the tests draw, loaded by the main window and deleted with it.
struct ShellBitmaps {
  HBITMAP iconFrame1;
  HBITMAP iconFrame2;
  HBITMAP notTested;
  HBITMAP allNotTested;
  HBITMAP ratings[5];
  HBITMAP cpuPicture;
  HBITMAP videoPicture;
  HBITMAP diskPicture;
  HBITMAP windowsPicture;
  HBITMAP memoryPicture;
  HBITMAP largePicture;
  HBITMAP ballPicture;
  HBITMAP cubePicture;
  HBITMAP pyramidPicture;
};
extern ShellBitmaps shellBitmaps;

// What both video windows draw with, from the main window: the text background and the pictures.
template <class Setup>
void SetVideoPictures(Setup& setup) {
  setup.textBackground = mainState.lightGreyColour;
  setup.largeBitmap = shellBitmaps.largePicture;
  setup.ballBitmap = shellBitmaps.ballPicture;
  setup.cubeBitmap = shellBitmaps.cubePicture;
  setup.pyramidBitmap = shellBitmaps.pyramidPicture;
}

// A secondary window is opened once: while the window of `slot` is open, TRUE, and it has the
// focus.
BOOL FocusedIfOpen(SecondaryWindow slot);

class TMainWindow : public TWindow {
 public:
  TMainWindow(TWindow* parent, const char* title);
  ~TMainWindow() override;

  const char* GetClassName() override { return "KestruneMain"; }
  void GetWindowClass(WNDCLASS& wc) override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  // The whole paint; with no DC it takes the window's own and releases it at the end.
  void PaintWindow(HDC dc);

  void CmChild(TMessage& msg);
  void WMSysCommand(TMessage& msg);
  void WMMouseMove(TMessage& msg);
  void WMLButtonDown(TMessage& msg);
  void WMMove(TMessage& msg);

  // The command of a button or of a system-menu item.
  void Command(UINT id, BOOL fromSystemMenu);
  // The five small buttons: the information window of kind 1 to 5, scanning first for kinds
  // 1 and 2.
  void OpenInformationWindow(int16_t kind);

  // The five LED displays made again in place, so that they draw in the current colour mode.
  void RecreateLedDisplays();

  std::array<TBitmapButton*, 13> buttons{};
  std::array<TLedDisplay*, 5> leds{};

  // The results review, a mode of this window (main_window_review.cpp). Starting it while it
  // is active only focuses its name list.
  void StartReview();
  void CloseReview();
  void FocusReview();
  // The program ends: a review still open goes without writing anything.
  void AbandonReview();
  struct ReviewControls {
    TBitmapButton* comments;
    TBitmapButton* price;
    THintComboBox* names;
    THintComboBox* files;
    TBitmapButton* remove;
    TBitmapButton* close;
  };
  ReviewControls reviewControls{};

 private:
  void PaintIcon(HDC dc);
  void PaintNormal(HDC dc);
  void CreateControls();
  void CreateLedDisplay(int16_t row);
  // A secondary window of `slot`: focused when open, else made with the main window as parent.
  template <class T>
  void OpenSecondary(SecondaryWindow slot, const char* title);

  void RespondToReviewControls();
  void LoadReviewFile(const std::string& name);
  void ShowReviewSelection();
  void CmReviewClose(TMessage& msg);
  void CmReviewFileList(TMessage& msg);
  void CmReviewDelete(TMessage& msg);
  void CmReviewPrice(TMessage& msg);
  void CmReviewNameList(TMessage& msg);
  void CmReviewComments(TMessage& msg);
};
