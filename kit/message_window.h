// The benchmark's small windows of fixed layout, all one class: the five information windows,
// the plain message with its icon, and the entry windows for a new file's name, comments and a
// price. The kind, given at construction, decides size, place, icon, children and whether the
// window is system-modal.
//
// The kit lays the window out and runs it; what it shows and what its OK does belong to the
// program, which hands each window a TMessageWindowClient:
//
//   class TInfoPainter : public TMessageWindowClient {
//     void PaintInformation(TMessageWindow& w, HDC dc, HDC memDC) override { ... }
//   };
//   mainState.anchorPosition = mainState.clientOrigin;
//   OpenMessageWindow(mainWindow, "More CPU/System Information", kCpuInfoKind, "CPUB", 1217, &painter);
//
// Before the first window opens the program fills messageWindowHost with its main window's hint
// line, anchor and font, and clears messageWindows.
#pragma once

#include <string>

#include "kit/bitmap_button.h"
#include "kit/hinted_controls.h"
#include "platform/framework/framework.h"

enum MessageKind : int16_t {
  kCpuInfoKind = 1,
  kVideoInfoKind = 2,
  kDiskInfoKind = 3,
  kWindowsInfoKind = 4,
  kMemoryInfoKind = 5,
  kNewStatFileKind = 6,
  kNewTextFileKind = 7,
  kSaveCommentsKind = 8,
  kReviewCommentsKind = 9,
  kMessageKind = 10,
  kSavePriceKind = 11,
  kReviewPriceKind = 12,
};
inline constexpr int16_t kMessageKinds = 12;

// Child identifiers of the windows' controls.
inline constexpr int16_t kMessageOkId = 1;
inline constexpr int16_t kMessageCancelId = 2;
inline constexpr int16_t kFileNameFieldId = 231;
inline constexpr int16_t kPriceFieldId = 235;
inline constexpr int16_t kCommentsFieldId = 237;

// Text lengths of the fields, counting the terminating zero as TEdit does.
inline constexpr UINT kFileNameTextLen = 9;
inline constexpr UINT kPriceTextLen = 9;
inline constexpr UINT kCommentsTextLen = 500;

// Program-wide state of the message windows.
struct MessageWindowState {
  BOOL kindOpen[kMessageKinds + 1];                     // by kind; set by the constructor, cleared by the destructor
  class TMessageWindow* openWindow[kMessageKinds + 1];  // the open window of each kind, for focusing
  int16_t infoWindowCount;                              // information windows (kinds 1 to 5) that exist
  POINT entryAnchor;                                    // where kinds 6, 7 and 11 open, set by their opener
};
extern MessageWindowState messageWindows;

// What the windows use of the program's main window.
struct MessageWindowHost {
  LPCSTR* currentHint;          // the main window's current-hint pointer
  RECT hintRect;                // its hint line, in its client coordinates
  LPCSTR titleHint;             // the text the hint line goes back to when a window closes
  const POINT* anchorPosition;  // the anchor kinds 1 to 5, 8, 9 and 12 are placed from
  HFONT font;                   // the shared font, selected around every paint
};
extern MessageWindowHost messageWindowHost;

class TMessageWindow;

// The program's part of one window. Every member has a default that does nothing, so a kind
// needs only what it uses; the client must outlive the window (openers pass themselves or a
// program-wide object).
class TMessageWindowClient {
 public:
  virtual ~TMessageWindowClient() = default;
  // Kinds 1 to 5, every paint, after the frame and the icon: the information of the kind.
  // `memDC` is compatible with `dc` and free for the character sets.
  virtual void PaintInformation(TMessageWindow&, HDC, HDC) {}
  // Kinds 8 and 9: the comments put in the field on the first paint.
  virtual std::string InitialComments(TMessageWindow&) { return {}; }
  // Kinds 11 and 12: the price put in the field on the first paint, as a decimal number.
  virtual int32_t InitialPrice(TMessageWindow&) { return 0; }
  // OK of kinds 6 to 9, 11 and 12, with the field's text. FALSE keeps the window open with its
  // text (kinds 6 and 7 when the file cannot be made, after raising their message).
  virtual BOOL Complete(TMessageWindow&, const char*) { return TRUE; }
  // After OK or Cancel, just before the window is destroyed: gives the focus where it belongs
  // (the save dialog's name field, the review's name list).
  virtual void ReturnFocus(TMessageWindow&, BOOL /*ok*/) {}
};

class TMessageWindow : public TWindow {
 public:
  // `iconOrText` is the icon's bitmap name for kinds 1 to 5 (empty for 11 and 12, ignored for
  // 6 to 9) and the message for kind 10. The opener has the application make the window at
  // once.
  TMessageWindow(TWindow* parent, const char* title, int16_t kind, const char* iconOrText, UINT hintId,
                 TMessageWindowClient* client = nullptr);
  ~TMessageWindow() override;

  // The main window's class, so that its background is the main window's.
  const char* GetClassName() override;
  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void WMMouseMove(TMessage& msg);
  void WMDestroy(TMessage& msg);
  void OkClicked(TMessage& msg);
  void CancelClicked(TMessage& msg);
  void WMClose(TMessage& msg);

  // The entry field of the kind, or null.
  THintEdit* EntryField() const;

  int16_t kind;
  HBITMAP iconBitmap = NULL_HANDLE;
  char hintText[37];
  char bodyText[50];
  BOOL controlsMade = FALSE;
  TBitmapButton* okButton = nullptr;
  TBitmapButton* cancelButton = nullptr;
  THintEdit* fileNameField = nullptr;
  THintEdit* commentsField = nullptr;
  THintEdit* priceField = nullptr;
  TMessageWindowClient* client;

 private:
  void MakeControls();
  void Close(BOOL ok);
  void Release();
  BOOL released_ = FALSE;
  HWND previousSysModal_ = NULL_HANDLE;
  BOOL sysModal_ = FALSE;
  std::string className_;
};

// Opens a window of `kind` as every opener does: when one of that kind is open it is given the
// focus instead (for kind 10 nothing is shown), and that window (null for kind 10) is returned.
// Returns the new window, or null when it could not be made.
TMessageWindow* OpenMessageWindow(TWindow* parent, const char* title, int16_t kind, const char* iconOrText, UINT hintId,
                                  TMessageWindowClient* client = nullptr);

// A plain message (kind 10, titled "Message"): false when one is already open, and this one is
// not shown.
bool ShowMessageWindow(TWindow* parent, const char* text);
