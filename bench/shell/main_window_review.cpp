// The results review, a mode of the main window: the window grows by a strip with the name
// and file lists and four buttons, the current observation block shows the stored observation
// selected, and the live one comes back when the review closes. Deletions and comment and
// price edits reach the stat file when the review closes or switches files.
#include <cstring>
#include <initializer_list>
#include <string>

#include "bench/measure/measurement_windows.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/settings/settings.h"
#include "bench/shell/main_window.h"
#include "bench/shell/observation_windows.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/startup.h"
#include "kit/message_window.h"

namespace {

constexpr const char* kNoObservationsEntry = "No Observations in File!";
constexpr const char* kNoStatFileEntry = "No .KRS File Found!";
// The item data that marks a placeholder, so that a record that happens to carry a
// placeholder's text is still a record.
constexpr DWORD kPlaceholderItem = 1;

constexpr int16_t kReviewExtension = 80;

// The name list stands for the review wherever a window gives "the review" the focus.
void FocusNameList() {
  const TWindow* names = mainState.windows[kReviewWindow].window;
  if (reviewActive && names && names->HWindow) SetFocus(names->HWindow);
}

// The entry's whole text, however long the stored name is.
std::string EntryText(TComboBox& list, int16_t index) {
  const int16_t length = list.GetStringLen(index);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  list.GetString(text.data(), index);
  text.resize(std::strlen(text.c_str()));
  return text;
}

BOOL IsPlaceholder(TComboBox& list, int16_t index) {
  return SendMessage(list.HWindow, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) ==
                 static_cast<LRESULT>(kPlaceholderItem)
             ? TRUE
             : FALSE;
}

void AddPlaceholder(TComboBox& list, const char* text) {
  const int16_t at = list.AddString(text);
  if (at >= 0) SendMessage(list.HWindow, CB_SETITEMDATA, static_cast<WPARAM>(at), kPlaceholderItem);
  list.SetSelIndex(at);
}

void SetReviewName(const std::string& text) {
  std::strncpy(reviewName, text.c_str(), kReviewNameMaxChars);
  reviewName[kReviewNameMaxChars] = '\0';
}

// The k-th entry with the selected entry's text, counted from the first such entry of the list
// as the search that wraps around from the entry after each one found meets them.
int16_t OccurrenceOf(TComboBox& list, int16_t selected, const std::string& text) {
  const int16_t count = list.GetCount();
  int16_t occurrence = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (EntryText(list, i) != text) continue;
    ++occurrence;
    if (i == selected) return occurrence;
  }
  return 0;
}

HWND ReviewZOrder() {
  if (!windows31) return HWND_TOP;
  return benchSettings.floatOnTop ? HWND_TOPMOST : HWND_NOTOPMOST;
}

void ResizeForReview(HWND window, int16_t clientHeight) {
  RECT outer{};
  GetWindowRect(window, &outer);
  SetWindowPos(window, ReviewZOrder(), outer.left, outer.top,
               static_cast<int16_t>(kClientWidth + 2 * screenMetrics.borderWidth),
               static_cast<int16_t>(clientHeight + screenMetrics.captionHeight + 2 * screenMetrics.borderHeight), 0);
}

// The loaded file written back. A rewrite that fails leaves the file as it was; the user is
// told, rather than finding the edits gone later.
void WriteBackReviewedFile(TWindow* mainWindow) {
  if (!reviewList.modified) return;
  if (!RewriteStatFile(loadedStatFile, reviewList)) ShowMessageWindow(mainWindow, "Unable to open Stat File");
}

// The comments and price windows of the review: they edit the shown observation and, where
// the text changed, the stored record it came from.
class TReviewCommentsClient : public TMessageWindowClient {
 public:
  std::string InitialComments(TMessageWindow&) override { return std::string(FieldText(currentObservation.comments)); }
  BOOL Complete(TMessageWindow&, const char* text) override {
    SetFieldText(currentObservation.comments, text, kCommentsMaxChars);
    StatRecord* element = reviewList.current;
    if (element && FieldText(element->comments) != FieldText(currentObservation.comments)) {
      SetFieldText(element->comments, FieldText(currentObservation.comments), kCommentsMaxChars);
      reviewList.modified = TRUE;
    }
    return TRUE;
  }
  void ReturnFocus(TMessageWindow&, BOOL) override { FocusNameList(); }
};

class TReviewPriceClient : public TMessageWindowClient {
 public:
  int32_t InitialPrice(TMessageWindow&) override { return currentObservation.price; }
  BOOL Complete(TMessageWindow&, const char* text) override {
    currentObservation.price = PriceFromText(text);
    StatRecord* element = reviewList.current;
    if (element && element->price != currentObservation.price) {
      element->price = currentObservation.price;
      reviewList.modified = TRUE;
    }
    return TRUE;
  }
  void ReturnFocus(TMessageWindow&, BOOL) override { FocusNameList(); }
};

TReviewCommentsClient reviewCommentsClient;
TReviewPriceClient reviewPriceClient;

}  // namespace

void TMainWindow::RespondToReviewControls() {
  RespondToChild(kReviewCloseId, &TMainWindow::CmReviewClose);
  RespondToChild(kReviewFileListId, &TMainWindow::CmReviewFileList);
  RespondToChild(kReviewDeleteId, &TMainWindow::CmReviewDelete);
  RespondToChild(kReviewPriceId, &TMainWindow::CmReviewPrice);
  RespondToChild(kReviewNameListId, &TMainWindow::CmReviewNameList);
  RespondToChild(kReviewCommentsId, &TMainWindow::CmReviewComments);
}

void TMainWindow::FocusReview() {
  if (reviewActive && reviewControls.names) SetFocus(reviewControls.names->HWindow);
}

void TMainWindow::StartReview() {
  if (reviewActive) {
    FocusReview();
    return;
  }
  // A video test whose window has not painted yet runs now, on the live observation, rather
  // than at a paint during the review, which would measure into the stored one shown; and its
  // window goes now, since its going weighs the Overall index of the observation shown.
  if (scheduler.videoTestWindow && scheduler.videoTestWindow->HWindow)
    UpdateWindow(scheduler.videoTestWindow->HWindow);
  CloseFinishedVideoWindow();
  // So does a detailed GDI test asked for just before, which a paint during the review skips.
  if (const TWindow* gdi = mainState.windows[kVideoDetailWindow].window; gdi && gdi->HWindow) UpdateWindow(gdi->HWindow);
  SaveCurrentObservation();
  reviewActive = 1;
  ResizeForReview(HWindow, kClientHeight + kReviewExtension);

  RECT line = kHintRect;
  ReviewControls& c = reviewControls;
  auto button = [&](int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, LPCSTR up, LPCSTR down, UINT hint) {
    return NewChild<TBitmapButton>(id, "", x, y, w, h, FALSE, NULL_HANDLE, up, down, hint, &mainState.currentHint,
                                   line);
  };
  c.comments = button(kReviewCommentsId, 8, 260, 18, 24, "INFOUP", "INFODOWN", 1229);
  c.price = button(kReviewPriceId, 26, 260, 18, 24, "PRICEUP", "PRICEDOWN", 1275);
  c.names = NewChild<THintComboBox>(kReviewNameListId, int16_t{44}, int16_t{260}, int16_t{252}, int16_t{110},
                                    static_cast<DWORD>(CBS_DROPDOWNLIST), 0u, 1230u, &mainState.currentHint, line);
  c.files = NewChild<THintComboBox>(kReviewFileListId, int16_t{8}, int16_t{292}, int16_t{148}, int16_t{90},
                                    static_cast<DWORD>(CBS_DROPDOWNLIST), 0u, 1231u, &mainState.currentHint, line);
  c.remove = button(kReviewDeleteId, 188, 292, 48, 28, "DELOBSUP", "DELOBSDOWN", 1227);
  c.close = button(kReviewCloseId, 248, 292, 48, 28, "CANCELUP", "CANCELDOWN", 1228);
  mainState.windows[kReviewWindow] = {TRUE, c.names};

  reviewList.modified = FALSE;
  reviewList.current = nullptr;
  loadedStatFile[0] = '\0';
  reviewName[0] = '\0';
  lastShownIndex = -1;

  c.files->Dir(DDL_READWRITE, "*.krs");
  int16_t first = c.files->FindString(DefaultStatFile, -1);
  if (first < 0) first = 0;
  c.files->SetSelIndex(first);
  LoadReviewFile(EntryText(*c.files, first).substr(0, kLoadedStatFileMaxChars));
  FocusReview();
}

void TMainWindow::LoadReviewFile(const std::string& name) {
  TComboBox& names = *reviewControls.names;
  const int16_t loaded =
      name.empty() ? kNoStatFile : LoadStatFile(name.c_str(), reviewList, [&](const StatRecord& record) {
        names.AddString(std::string(FieldText(record.systemName)).c_str());
      });
  if (loaded == kNoStatFile) {
    AddPlaceholder(names, kNoStatFileEntry);
    reviewName[0] = '\0';
    lastShownIndex = -1;
    ShowReviewSelection();
    return;
  }
  std::strncpy(loadedStatFile, name.c_str(), kLoadedStatFileMaxChars);
  loadedStatFile[kLoadedStatFileMaxChars] = '\0';
  if (loaded > 0) {
    names.SetSelIndex(0);
    SetReviewName(EntryText(names, 0));
  } else {
    AddPlaceholder(names, kNoObservationsEntry);
    reviewName[0] = '\0';
  }
  lastShownIndex = -1;
  ShowReviewSelection();
}

void TMainWindow::ShowReviewSelection() {
  TComboBox& names = *reviewControls.names;
  const int16_t index = names.GetSelIndex();
  const std::string text = index >= 0 ? EntryText(names, index) : std::string();
  StatRecord* element = nullptr;
  if (index >= 0 && !text.empty() && !IsPlaceholder(names, index)) {
    if (index == lastShownIndex) return;
    element = FindObservation(reviewList, text.c_str(), OccurrenceOf(names, index, text));
  }
  if (!element) {
    currentObservation = StatRecord{};
    currentObservation.cpuClass = kEmptyObservationClass;
    currentObservation.biosScanned = 1;
    currentObservation.videoBiosScanned = 1;
    reviewList.current = nullptr;
  } else {
    currentObservation = *element;
    currentObservation.link = nullptr;
    reviewList.current = element;
    SetReviewName(text);
    lastShownIndex = index;
  }
  RefreshMeasurementWindows();
  for (int16_t row = kCpuBar; row < kBarRows; ++row) InvalidateBar(HWindow, static_cast<BarRow>(row));
}

void TMainWindow::CmReviewNameList(TMessage& msg) {
  if (reviewActive && msg.LP_Hi() == CBN_SELCHANGE) ShowReviewSelection();
}

void TMainWindow::CmReviewFileList(TMessage& msg) {
  if (!reviewActive || msg.LP_Hi() != CBN_SELCHANGE) return;
  const int16_t index = reviewControls.files->GetSelIndex();
  const std::string name = index >= 0 ? EntryText(*reviewControls.files, index).substr(0, kLoadedStatFileMaxChars) : "";
  if (name == loadedStatFile) return;
  WriteBackReviewedFile(this);
  FreeObservationList(reviewList);
  loadedStatFile[0] = '\0';
  reviewName[0] = '\0';
  lastShownIndex = -1;
  reviewControls.names->ClearList();
  LoadReviewFile(name);
}

void TMainWindow::CmReviewDelete(TMessage&) {
  if (!reviewActive) return;
  TComboBox& names = *reviewControls.names;
  const int16_t index = names.GetSelIndex();
  const std::string text = index >= 0 ? EntryText(names, index) : std::string();
  if (index < 0 || text.empty() || IsPlaceholder(names, index)) return;
  StatRecord* element = FindObservation(reviewList, text.c_str(), OccurrenceOf(names, index, text));
  if (element) RemoveObservation(reviewList, element);
  names.DeleteString(index);
  const int16_t next = index > 0 ? static_cast<int16_t>(index - 1) : int16_t{0};
  if (names.GetCount() > 0) {
    names.SetSelIndex(next);
    SetReviewName(EntryText(names, next));
  } else {
    reviewName[0] = '\0';
    AddPlaceholder(names, kNoObservationsEntry);
  }
  reviewList.current = nullptr;
  lastShownIndex = -1;
  ShowReviewSelection();
  FocusReview();
}

namespace {

// The comments and the price of the shown observation are corrected in an entry window; with no
// observation shown the review keeps the focus.
void OpenReviewEntry(TMainWindow& main, const char* title, int16_t kind, UINT hint, TMessageWindowClient* client) {
  if (!reviewActive) return;
  if (!reviewList.current) {
    main.FocusReview();
    return;
  }
  mainState.anchorPosition = mainState.clientOrigin;
  OpenMessageWindow(&main, title, kind, "", hint, client);
}

}  // namespace

void TMainWindow::CmReviewComments(TMessage&) {
  OpenReviewEntry(*this, "Comments", kReviewCommentsKind, 1229, &reviewCommentsClient);
}

void TMainWindow::CmReviewPrice(TMessage&) {
  OpenReviewEntry(*this, "Price", kReviewPriceKind, 1275, &reviewPriceClient);
}

void TMainWindow::CmReviewClose(TMessage&) { CloseReview(); }

void TMainWindow::CloseReview() {
  if (!reviewActive) return;
  WriteBackReviewedFile(this);

  ReviewControls& c = reviewControls;
  // The hint line must not point into a control that goes.
  for (LPCSTR hint : {c.comments->hintText, c.price->hintText, c.names->hintText, c.files->hintText, c.remove->hintText,
                      c.close->hintText}) {
    if (mainState.currentHint == hint) {
      mainState.currentHint = shellTexts.title;
      InvalidateRect(HWindow, &kHintRect, TRUE);
    }
  }
  for (TWindow* control : std::initializer_list<TWindow*>{c.comments, c.price, c.names, c.files, c.remove, c.close})
    DeleteChild(control);
  c = {};
  mainState.windows[kReviewWindow] = {FALSE, nullptr};

  FreeObservationList(reviewList);
  loadedStatFile[0] = '\0';
  reviewName[0] = '\0';
  lastShownIndex = -1;
  RestoreCurrentObservation(HWindow);

  reviewActive = 0;
  ResizeForReview(HWindow, kClientHeight);
}

void TMainWindow::AbandonReview() {
  if (!reviewActive) return;
  FreeObservationList(reviewList);
  loadedStatFile[0] = '\0';
  reviewName[0] = '\0';
  lastShownIndex = -1;
  currentObservation = savedObservation;
  reviewControls = {};
  mainState.windows[kReviewWindow] = {FALSE, nullptr};
  reviewActive = 0;
}
