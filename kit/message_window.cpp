/*
 * Runs the programs' small information, entry and message windows around a shared table of which
 * kinds are open. OpenMessageWindow builds a window unless its kind is already open, and the
 * constructor enters it in the table. The first paint makes the controls and, for the entry and
 * message kinds, makes the window system-modal. OK offers the typed text to the client, which can
 * refuse it and so keep the window open; otherwise Close returns the focus and shuts the window
 * down. Release then takes back the table entry, the modal state and the hint.
 */
#include "kit/message_window.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/program_instance.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"

MessageWindowState messageWindows{};
MessageWindowHost messageWindowHost{};

namespace {

struct KindLayout {
  int16_t clientWidth;
  int16_t clientHeight;
  int16_t frameWidth;
  int16_t frameHeight;
};

// In each kind the frame measures 8 less than the client area both ways, as 116 x 60 in 124 x 68,
// so the two sizes change together.
KindLayout LayoutOf(int16_t kind) {
  switch (kind) {
    case kNewStatFileKind:
    case kNewTextFileKind:
    case kSavePriceKind:
    case kReviewPriceKind: return {124, 68, 116, 60};
    case kMessageKind: return {308, 88, 300, 80};
    default: return {308, 188, 300, 180};
  }
}

// An entry kind's field at (8, 8) and its buttons below it; a kind without Cancel has cancelX 0.
struct EntryLayout {
  int16_t fieldId;
  int16_t width, height;
  UINT textLen;
  BOOL multiLine;
  UINT hint;
  int16_t buttonY;
  int16_t okX;
  UINT okHint;
  int16_t cancelX;
  UINT cancelHint;
};
constexpr EntryLayout kFileNameEntry = {
    kFileNameFieldId, 108, 24, kFileNameTextLen, FALSE, 1249, 37, 8, 1232, 68, 1233};
constexpr EntryLayout kCommentsEntry = {
    kCommentsFieldId, 292, 138, kCommentsTextLen, TRUE, 1229, 152, 68, 1256, 184, 1257};
constexpr EntryLayout kPriceEntry = {kPriceFieldId, 108, 24, kPriceTextLen, FALSE, 1275, 37, 40, 1232, 0, 0};

// This range test needs the information kinds to be numbered without a gap and with no other kind
// between them.
bool IsInformationKind(int16_t kind) { return kind >= kCpuInfoKind && kind <= kMemoryInfoKind; }
bool HasIcon(int16_t kind) { return IsInformationKind(kind) || kind == kMessageKind; }
bool IsValidKind(int16_t kind) { return kind >= 1 && kind <= kMessageKinds; }

POINT Anchor() { return messageWindowHost.anchorPosition ? *messageWindowHost.anchorPosition : POINT{0, 0}; }

// Centred with signed 16-bit division, truncating toward zero, and never off the top or left.
int16_t Centred(int32_t screenPlusFrame, int16_t size) {
  // On a 640-pixel screen with 1-pixel borders, a 308-wide window gives 642 - 308 = 334 and so x =
  // 167. A window larger than the screen gives a negative result, which becomes 0.
  const int16_t sum = static_cast<int16_t>(screenPlusFrame - size);
  const int16_t at = static_cast<int16_t>(sum / 2);
  return at < 0 ? int16_t{0} : at;
}

void InvalidateMainHintLine() {
  if (const HWND main = MainWindowHandle()) InvalidateRect(main, &messageWindowHost.hintRect, TRUE);
}

}  // namespace

// A kind out of range is turned into kMessageKind, so the member can index the shared arrays. The
// parameter keeps the raw number, which is why the body writes this->kind.
TMessageWindow::TMessageWindow(TWindow* parent, const char* title, int16_t kind, const char* iconOrText, UINT hintId,
                               TMessageWindowClient* client)
    : TWindow(parent, title), kind(IsValidKind(kind) ? kind : int16_t{kMessageKind}), client(client) {
  hintText[0] = '\0';
  bodyText[0] = '\0';
  const char* arg = iconOrText ? iconOrText : "";
  if (this->kind == kMessageKind) {
    iconBitmap = LoadBitmap(ProgramInstance(), "MSGICON");
    // A longer text is cut to the buffer and still ends in a null character.
    std::snprintf(bodyText, sizeof bodyText, "%s", arg);
  } else if (this->kind < kNewStatFileKind || this->kind > kReviewCommentsKind) {
    // Outside the message and entry kinds the argument names a bitmap resource; an empty one loads
    // nothing.
    if (arg[0] != '\0') iconBitmap = LoadBitmap(ProgramInstance(), arg);
  }
  LoadString(NULL_HANDLE, hintId, hintText, sizeof hintText);
  // The kind counts as open from here on, even before the window has a handle.
  messageWindows.kindOpen[this->kind] = TRUE;
  messageWindows.openWindow[this->kind] = this;

  const KindLayout layout = LayoutOf(this->kind);
  Attr.Style = WS_VISIBLE | WS_BORDER;
  // Attr holds the outer size, so borders and caption are added to make the client area come out
  // as the layout says.
  Attr.W = static_cast<int16_t>(layout.clientWidth + 2 * GetSystemMetrics(SM_CXBORDER));
  Attr.H =
      static_cast<int16_t>(layout.clientHeight + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER));
  const POINT anchor = Anchor();
  switch (this->kind) {
    case kNewStatFileKind:
    case kNewTextFileKind:
    case kSavePriceKind:
      Attr.X = static_cast<int16_t>(messageWindows.entryAnchor.x);
      Attr.Y = static_cast<int16_t>(messageWindows.entryAnchor.y);
      break;
    case kReviewPriceKind:
      Attr.X = static_cast<int16_t>(anchor.x + 60);
      Attr.Y = static_cast<int16_t>(anchor.y + 130);
      break;
    case kMessageKind:
      Attr.X = Centred(GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXBORDER), layout.clientWidth);
      Attr.Y =
          Centred(GetSystemMetrics(SM_CYSCREEN) + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER),
                  layout.clientHeight);
      break;
    default:  // the information windows and the comments
      // Open information windows are stepped to the right: the first stands at anchor.x + 40, the
      // second at + 50. The comments windows use the same offset but do not add to the count.
      Attr.X = static_cast<int16_t>(anchor.x + 40 + 10 * messageWindows.infoWindowCount);
      Attr.Y = static_cast<int16_t>(anchor.y + 16);
      break;
  }
  // Counted only after the position is set, so the first window gets no extra offset.
  if (IsInformationKind(this->kind)) ++messageWindows.infoWindowCount;
  controlsMade = FALSE;

  RespondTo(WM_MOUSEMOVE, &TMessageWindow::WMMouseMove);
  RespondTo(WM_DESTROY, &TMessageWindow::WMDestroy);
  RespondTo(WM_CLOSE, &TMessageWindow::WMClose);
  RespondToChild(kMessageOkId, &TMessageWindow::OkClicked);
  RespondToChild(kMessageCancelId, &TMessageWindow::CancelClicked);
}

TMessageWindow::~TMessageWindow() {
  // This does the work when no WM_DESTROY came before; otherwise it returns at once.
  Release();
  if (iconBitmap) DeleteObject(iconBitmap);
  iconBitmap = NULL_HANDLE;
}

// The program-wide part of destruction runs as the window goes, so that an opener never finds
// a closed window marked open while the framework has yet to free its object.
void TMessageWindow::Release() {
  // Between WM_DESTROY and the destructor a new window of this kind may open. A second pass would
  // mark that one closed and lower the information count twice.
  if (released_) return;
  released_ = TRUE;
  // Modality is given up only if this window still holds it, so another window's hold is left
  // alone.
  if (sysModal_ && HWindow && GetSysModalWindow() == HWindow) {
    // An entry window under a message it raised is system-modal again once the message goes.
    const HWND previous = previousSysModal_ && IsWindow(previousSysModal_) ? previousSysModal_ : NULL_HANDLE;
    SetSysModalWindow(previous);
  }
  messageWindows.kindOpen[kind] = FALSE;
  if (messageWindows.openWindow[kind] == this) messageWindows.openWindow[kind] = nullptr;
  if (IsInformationKind(kind) && messageWindows.infoWindowCount > 0) --messageWindows.infoWindowCount;
  // The line may point at hintText, which lies inside this object, so it must be turned elsewhere
  // before the object is freed.
  if (messageWindowHost.currentHint) *messageWindowHost.currentHint = messageWindowHost.titleHint;
  InvalidateMainHintLine();
}

const char* TMessageWindow::GetClassName() {
  const TApplication* app = TApplication::Current();
  // If this were the main window, asking it for its class name would call this method again
  // without end. Keeping the name in a member makes the returned pointer outlast the call.
  if (app && app->MainWindow && app->MainWindow.get() != this) {
    className_ = app->MainWindow->GetClassName();
    return className_.c_str();
  }
  return TWindow::GetClassName();
}

// MakeControls makes at most one of the three fields, so the order of the tests does not matter.
THintEdit* TMessageWindow::EntryField() const {
  if (fileNameField) return fileNameField;
  if (commentsField) return commentsField;
  return priceField;
}

// The controls come first, then the starting text, the focus and last the modal state, because
// SetFocus needs the handle of a field that exists.
void TMessageWindow::MakeControls() {
  LPCSTR* target = messageWindowHost.currentHint;
  const RECT& line = messageWindowHost.hintRect;
  auto button = [&](int16_t id, int16_t x, int16_t y, LPCSTR up, LPCSTR down, UINT hint) {
    return NewChild<TBitmapButton>(id, "", x, y, int16_t{48}, int16_t{28}, TRUE, NULL_HANDLE, up, down, hint, target,
                                   line);
  };
  auto ok = [&](int16_t x, int16_t y, UINT hint) { okButton = button(kMessageOkId, x, y, "OKUP", "OKDOWN", hint); };
  auto cancel = [&](int16_t x, int16_t y, UINT hint) {
    cancelButton = button(kMessageCancelId, x, y, "CANCELUP", "CANCELDOWN", hint);
  };
  auto entry = [&](THintEdit*& field, const EntryLayout& e) {
    field = NewChild<THintEdit>(e.fieldId, "", int16_t{8}, int16_t{8}, e.width, e.height, e.textLen, e.multiLine,
                                e.hint, target, line);
    ok(e.okX, e.buttonY, e.okHint);
    if (e.cancelX != 0) cancel(e.cancelX, e.buttonY, e.cancelHint);
  };
  switch (kind) {
    case kNewStatFileKind:
    case kNewTextFileKind: entry(fileNameField, kFileNameEntry); break;
    case kSaveCommentsKind:
    case kReviewCommentsKind: entry(commentsField, kCommentsEntry); break;
    case kSavePriceKind:
    case kReviewPriceKind: entry(priceField, kPriceEntry); break;
    case kMessageKind: ok(131, 50, 1232); break;
    default: ok(131, 150, 1232); break;
  }

  auto makeSysModal = [&] {
    // The former modal window is remembered so that Release can hand the state back, for instance
    // to an entry window beneath a message.
    previousSysModal_ = SetSysModalWindow(HWindow);
    sysModal_ = TRUE;
  };
  switch (kind) {
    case kNewStatFileKind:
    case kNewTextFileKind:
      SetFocus(fileNameField->HWindow);
      makeSysModal();
      break;
    case kSavePriceKind:
    case kReviewPriceKind: {
      char price[16];
      // Without a client the price starts at 0 and the comments start empty.
      std::snprintf(price, sizeof price, "%ld", static_cast<long>(client ? client->InitialPrice(*this) : 0));
      priceField->SetText(price);
      SetFocus(priceField->HWindow);
      makeSysModal();
      break;
    }
    case kSaveCommentsKind:
    case kReviewCommentsKind:
      commentsField->SetText(client ? client->InitialComments(*this).c_str() : "");
      SetFocus(commentsField->HWindow);
      makeSysModal();
      break;
    case kMessageKind: makeSysModal(); break;
    default: break;
  }
  controlsMade = TRUE;
}

void TMessageWindow::Paint(HDC dc, PAINTSTRUCT&) {
  const HGDIOBJ formerFont = messageWindowHost.font ? SelectObject(dc, messageWindowHost.font) : NULL_HANDLE;
  const KindLayout layout = LayoutOf(kind);
  DrawRaisedFrame(dc, 0, 0, layout.frameWidth, layout.frameHeight);
  const HDC memDC = CreateCompatibleDC(dc);
  HGDIOBJ formerBitmap = NULL_HANDLE;
  if (HasIcon(kind) && memDC) {
    formerBitmap = SelectObject(memDC, iconBitmap);
    BitBlt(dc, 8, 8, 28, 28, memDC, 0, 0, SRCCOPY);
  }
  // The flag limits this to the first paint; repeating it would add a second set of controls and
  // overwrite previousSysModal_ with this window.
  if (!controlsMade) MakeControls();
  if (kind == kMessageKind && memDC) DrawBitmapText(bodyText, 36, 16, dc, memDC, FALSE, FALSE);
  if (IsInformationKind(kind) && client && memDC) client->PaintInformation(*this, dc, memDC);
  if (memDC) {
    // The icon has to leave the memory DC before that is deleted. For kinds without an icon
    // formerBitmap stays null and there is nothing to put back.
    if (formerBitmap) SelectObject(memDC, formerBitmap);
    DeleteDC(memDC);
  }
  if (formerFont) SelectObject(dc, formerFont);
}

void TMessageWindow::WMMouseMove(TMessage& msg) {
  // Pointers are compared, so the line is repainted when the mouse arrives from elsewhere and not
  // at each move.
  if (messageWindowHost.currentHint && *messageWindowHost.currentHint != hintText) {
    *messageWindowHost.currentHint = hintText;
    InvalidateMainHintLine();
  }
  DefWndProc(msg);
}

void TMessageWindow::WMDestroy(TMessage& msg) {
  Release();
  DefWndProc(msg);
}

void TMessageWindow::OkClicked(TMessage&) {
  if (THintEdit* field = EntryField(); field && client) {
    // The buffer is sized for the comments plus a terminator and serves the file name and price
    // fields too.
    std::vector<char> text(kCommentsTextLen + 1, '\0');
    field->GetText(text.data(), static_cast<int16_t>(text.size()));
    // A refusal leaves before Close, so the window stays open with the typed text in place.
    if (!client->Complete(*this, text.data())) return;
  }
  Close(TRUE);
}

void TMessageWindow::CancelClicked(TMessage&) { Close(FALSE); }

// Alt+F4 closes the window as Cancel does: nothing typed is kept, the focus goes back.
void TMessageWindow::WMClose(TMessage&) { Close(FALSE); }

void TMessageWindow::Close(BOOL ok) {
  // The client is called while the window still exists. Shutting down comes last, and no member is
  // used after it.
  if (client) client->ReturnFocus(*this, ok);
  ShutDownWindow();
}

TMessageWindow* OpenMessageWindow(TWindow* parent, const char* title, int16_t kind, const char* iconOrText, UINT hintId,
                                  TMessageWindowClient* client) {
  if (!IsValidKind(kind)) return nullptr;
  if (messageWindows.kindOpen[kind]) {
    // A second message is turned away, since the open window shows a different text. For other
    // kinds the open window gets the focus and the new title, text, hint and client are ignored.
    if (kind == kMessageKind) return nullptr;
    TMessageWindow* open = messageWindows.openWindow[kind];
    if (open && open->HWindow) SetFocus(open->HWindow);
    return open;
  }
  TApplication* app = TApplication::Current();
  // This has to come before the window object is built, because its constructor would already mark
  // the kind open.
  if (!app) return nullptr;
  TWindow* made = app->MakeWindow(std::make_unique<TMessageWindow>(parent, title, kind, iconOrText, hintId, client));
  return static_cast<TMessageWindow*>(made);
}

bool ShowMessageWindow(TWindow* parent, const char* text) {
  // False tells the caller that this text was not shown, either because a message is already up or
  // because no window could be made.
  if (messageWindows.kindOpen[kMessageKind]) return false;
  return OpenMessageWindow(parent, "Message", kMessageKind, text, 1248, nullptr) != nullptr;
}
