/*
 * Lets the user pick a stat file and a text file, type a system name and save the current results
 * to either or both. The constructor freezes the indexes in a snapshot; the first Paint creates
 * the controls, and each Paint renews the date and time texts that CmOk later writes. The plus,
 * comments and price buttons open entry windows, which answer through EntryClient and change the
 * file lists, currentObservation and, during a review, the record shown. CmOk checks the name,
 * runs outstanding scans, appends the record, then the report, and closes; a failure leaves the
 * dialog open.
 */
#include "bench/shell/save_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/results/saved_record.h"
#include "bench/results/stat_file.h"
#include "bench/settings/settings.h"
#include "bench/shell/main_window.h"
#include "bench/shell/startup.h"
#include "bench/sysinfo/bios_scan.h"
#include "kit/bitmap_button.h"
#include "kit/bitmap_text.h"
#include "kit/frames.h"
#include "kit/hinted_controls.h"
#include "kit/kit_state.h"
#include "kit/program_instance.h"
#include "platform/kernel/dos_stdio.h"

// CmOk reads these as the last Paint left them, so a save carries the time last drawn, not the
// moment OK is pressed.
SaveTexts saveTexts{};
std::time_t (*saveDialogClock)() = [] { return std::time(nullptr); };

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, which characters above 127 would give
  // where char is signed, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A file name typed for a new file: one to eight characters DOS names can hold, and nothing
// that would lead out of the working folder.
bool IsDosBaseName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) continue;
    // Dot, colon, slash, backslash and space are absent from this set, so an extension, drive or
    // path is refused.
    if (!std::strchr("!#$%&'()-@^_`{}~", c)) return false;
  }
  return true;
}

std::string TextOf(TWindow* control, int16_t limit) {
  if (!control || !control->HWindow) return {};
  // One byte more than the limit holds the terminator: with a limit of 63 the buffer has 64 bytes,
  // and longer text is cut to 63 characters.
  std::vector<char> buffer(static_cast<size_t>(limit) + 1, '\0');
  GetWindowText(control->HWindow, buffer.data(), static_cast<int16_t>(buffer.size()));
  return buffer.data();
}

// Kind 10 messages of the save.
void Tell(TWindow* parent, const char* text) { ShowMessageWindow(parent, text); }

// Right-aligns a number by stepping back 8 pixels a character, a minus sign included: 125 with
// right edge 40 starts at x = 16.
void DrawValue(HDC dc, HDC memDC, int32_t value, int16_t rightEdge, int16_t y) {
  const std::string text = std::to_string(value);
  DrawBitmapText(text.c_str(), static_cast<int16_t>(rightEdge - 8 * static_cast<int16_t>(text.size())), y, dc, memDC,
                 FALSE, FALSE);
}

}  // namespace

void FormatSaveTexts(const std::tm& local, BOOL dayFirst, SaveTexts& texts) {
  const unsigned day = static_cast<unsigned>(local.tm_mday) % 100u;
  // tm_mon counts from 0, so 5 March 2024 gives month 3 and the text 3/5/24, or 5/3/24 with the
  // day first. The remainders hold each part to two digits even for odd input.
  const unsigned month = static_cast<unsigned>(local.tm_mon + 1) % 100u;
  // Two digits of the year: the years since 1900 need three from 2000 on and would overrun
  // the record's eight-character date field.
  const unsigned year = static_cast<unsigned>((local.tm_year % 100 + 100) % 100);
  char text[32];
  std::snprintf(text, sizeof text, "%u/%u/%02u", dayFirst ? day : month, dayFirst ? month : day, year);
  std::snprintf(texts.saveDateText, sizeof texts.saveDateText, "%.8s", text);
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(local.tm_hour) % 100u,
                static_cast<unsigned>(local.tm_min) % 100u, static_cast<unsigned>(local.tm_sec) % 100u);
  std::snprintf(texts.saveTimeText, sizeof texts.saveTimeText, "%.8s", text);
}

// Copies by value from the settings, the measurement set and the current observation, so later
// changes to any of them do not reach a snapshot already taken.
SaveSnapshot TakeSaveSnapshot() {
  const MeasurementSet& m = measurementSet;
  SaveSnapshot s{};
  s.icompCpuIndex = benchSettings.icompCpuIndex;
  s.cpuIndex = m.cpuIndex;
  s.icompIndex = m.icompIndex;
  s.nativeCpuIndex = m.nativeCpuIndex;
  s.videoIndex = m.videoIndex;
  s.diskIndex = m.diskIndex;
  s.memoryIndex = m.memoryIndex;
  s.overallIndex = m.overallIndex;
  s.int16Index = m.int16Index;
  s.floatIndex = m.floatIndex;
  s.int32Index = m.int32Index;
  s.int16Ticks = m.int16Ticks;
  s.floatTicks = m.floatTicks;
  s.int32Ticks = m.int32Ticks;
  s.nativeTicks = m.nativeTicks;
  s.wordProcessingIndex = currentObservation.wordProcessingIndex;
  s.cadIndex = currentObservation.cadIndex;
  s.spreadsheetIndex = currentObservation.spreadsheetIndex;
  s.paintDrawIndex = currentObservation.paintDrawIndex;
  return s;
}

TSaveDialog::TSaveDialog(TMainWindow* mainWindow, const char* title)
    : TShellWindow(mainWindow, title, "KestruneSave", kSaveWindow, 1213) {
  LoadHintText(1242, statHint_);
  LoadHintText(1243, textHint_);
  const HINSTANCE instance = ProgramInstance();
  tickBitmap_ = LoadBitmap(instance, "CHECKTICK");
  noTickBitmap_ = LoadBitmap(instance, "CHECKNOTICK");

  PlaceBesideMainWindow(30, 4, 308, 198);
  helpContext_ = 3;
  snapshot = TakeSaveSnapshot();

  RespondTo(WM_LBUTTONDOWN, &TSaveDialog::WMLButtonDown);
  RespondToChild(kSaveNewStatFileId, &TSaveDialog::CmNewStatFile);
  RespondToChild(kSaveNewTextFileId, &TSaveDialog::CmNewTextFile);
  RespondToChild(kSaveCommentsId, &TSaveDialog::CmComments);
  RespondToChild(kSavePriceId, &TSaveDialog::CmPrice);
  RespondToChild(IDOK, &TSaveDialog::CmOk);
  RespondToChild(kSaveHelpId, &TSaveDialog::CmHelp);
  RespondToChild(IDCANCEL, &TSaveDialog::CmCancel);
}

TSaveDialog::~TSaveDialog() {
  // Paint puts the former bitmap back into its memory DC before deleting that DC, so neither tick
  // bitmap is still selected there when it is deleted here.
  DeleteObject(tickBitmap_);
  DeleteObject(noTickBitmap_);
}

// Its entry windows answer to this dialog, so they go with it.
void TSaveDialog::Going() {
  for (int16_t kind : {kNewStatFileKind, kNewTextFileKind, kSaveCommentsKind, kSavePriceKind}) {
    TMessageWindow* entry = messageWindows.kindOpen[kind] ? messageWindows.openWindow[kind] : nullptr;
    if (entry && entry->client == &entryClient_) {
      // Cleared before the shutdown so that the closing window cannot call back into a dialog that
      // is going away.
      entry->client = nullptr;
      entry->ShutDownWindow();
    }
  }
  if (MainWindowAlive()) SetFocus(mainWindow_->HWindow);
}

// Lists the files matching the pattern in lower case, with the standard name added once at the end
// whether or not the file exists, and selects it. The names are copied out first because the list
// is cleared and refilled: A.KRS and KESTRUNE.KRS become a.krs and kestrune.krs.
void TSaveDialog::FillList(THintComboBox* list, const char* pattern, const char* standard) {
  list->Dir(DDL_READWRITE, pattern);
  std::vector<std::string> names;
  const int16_t count = list->GetCount();
  for (int16_t i = 0; i < count; ++i) {
    char name[80] = {};
    if (list->GetStringLen(i) < static_cast<int16_t>(sizeof name)) list->GetString(name, i);
    names.push_back(Lower(name));
  }
  list->ClearList();
  for (const std::string& name : names)
    if (name != standard) list->AddString(name.c_str());
  list->AddString(standard);
  list->SetSelIndex(list->FindString(standard, -1));
}

void TSaveDialog::MakeControls() {
  const RECT hint = kHintRect;
  LPCSTR* target = &mainState.currentHint;
  auto button = [&](UINT id, int16_t x, int16_t y, int16_t w, int16_t h, LPCSTR up, LPCSTR down, UINT hintId) {
    return NewChild<TBitmapButton>(static_cast<int16_t>(id), "", x, y, w, h, TRUE, NULL_HANDLE, up, down, hintId,
                                   target, hint);
  };
  buttons[0] = button(kSaveNewStatFileId, 126, 16, 18, 24, "PLUSUP", "PLUSDOWN", 1244);
  statList = NewChild<THintComboBox>(static_cast<int16_t>(kSaveStatListId), int16_t{144}, int16_t{16}, int16_t{148},
                                     int16_t{90}, static_cast<DWORD>(CBS_DROPDOWNLIST), 0u, 1245u, target, hint);
  FillList(statList, "*.krs", "kestrune.krs");
  buttons[1] = button(kSaveNewTextFileId, 126, 46, 18, 24, "PLUSUP", "PLUSDOWN", 1246);
  textList = NewChild<THintComboBox>(static_cast<int16_t>(kSaveTextListId), int16_t{144}, int16_t{46}, int16_t{148},
                                     int16_t{90}, static_cast<DWORD>(CBS_DROPDOWNLIST), 0u, 1247u, target, hint);
  FillList(textList, "*.krt", "kestrune.krt");
  buttons[2] = button(kSaveCommentsId, 16, 87, 18, 24, "INFOUP", "INFODOWN", 1229);
  buttons[3] = button(kSavePriceId, 34, 87, 18, 24, "PRICEUP", "PRICEDOWN", 1275);
  nameField = NewChild<THintEdit>(static_cast<int16_t>(kSaveNameFieldId), "", int16_t{52}, int16_t{87}, int16_t{240},
                                  int16_t{24}, 64u, FALSE, 1230u, target, hint);
  if (reviewActive && nameField->HWindow) SetWindowText(nameField->HWindow, reviewName);
  buttons[4] = button(IDOK, 31, 160, 48, 28, "OKUP", "OKDOWN", 1250);
  buttons[5] = button(kSaveHelpId, 131, 160, 48, 28, "TXTHELPUP", "TXTHELPDOWN", 1251);
  buttons[6] = button(IDCANCEL, 231, 160, 48, 28, "CANCELUP", "CANCELDOWN", 1252);
  // Set last; Paint tests it so that later repaints do not create a second set of controls.
  controlsCreated = TRUE;
}

void TSaveDialog::Paint(HDC dc, PAINTSTRUCT&) {
  if (!controlsCreated) MakeControls();

  const int16_t w = Attr.W;
  SetBkColor(dc, colourCount > 7 ? mainState.lightGreyColour : mainState.whiteColour);
  DrawRaisedFrame(dc, 0, 0, 300, 190);
  DrawSunkenPanel(dc, 10, 10, static_cast<int16_t>(w - 22), 140);

  const HDC memDC = CreateCompatibleDC(dc);
  // This first selection serves to obtain the DC's own bitmap, which is put back before the DC is
  // deleted.
  const HGDIOBJ formerBitmap = SelectObject(memDC, tickBitmap_);
  SelectObject(memDC, statTick ? tickBitmap_ : noTickBitmap_);
  BitBlt(dc, 18, 20, 13, 13, memDC, 0, 0, SRCCOPY);
  SelectObject(memDC, textTick ? tickBitmap_ : noTickBitmap_);
  BitBlt(dc, 18, 50, 13, 13, memDC, 0, 0, SRCCOPY);
  DrawBitmapText("Stat File:", 38, 20, dc, memDC, FALSE, FALSE);
  DrawBitmapText("Text File:", 38, 50, dc, memDC, FALSE, FALSE);
  DrawBitmapText("System Name", 16, 70, dc, memDC, FALSE, FALSE);

  // Not while one of its entry windows is open, which would lose the focus at every repaint.
  bool entryOpen = false;
  for (int16_t kind : {kNewStatFileKind, kNewTextFileKind, kSaveCommentsKind, kSavePriceKind})
    entryOpen = entryOpen || (messageWindows.kindOpen[kind] && messageWindows.openWindow[kind] &&
                              messageWindows.openWindow[kind]->client == &entryClient_);
  if (!entryOpen) FocusNameField();

  // Read again at each paint, so toggling a tick or uncovering the window also renews the time to
  // be saved.
  const std::time_t now = saveDialogClock();
  std::tm local{};
  localtime_r(&now, &local);
  FormatSaveTexts(local, benchSettings.datesDayFirst, saveTexts);

  DrawBitmapText("CPU  Video  Disk  Memory  Overall", 16, 115, dc, memDC, FALSE, FALSE);
  const SaveSnapshot& s = snapshot;
  // The CPU column shows one of two indexes, chosen by the setting captured when the dialog opened
  // rather than the present one.
  DrawValue(dc, memDC, s.icompCpuIndex ? s.icompIndex : s.nativeCpuIndex, 40, 133);
  DrawValue(dc, memDC, s.videoIndex, 88, 133);
  DrawValue(dc, memDC, s.diskIndex, 136, 133);
  DrawValue(dc, memDC, s.memoryIndex, 192, 133);
  DrawValue(dc, memDC, s.overallIndex, 264, 133);

  SelectObject(memDC, formerBitmap);
  DeleteDC(memDC);
}

void TSaveDialog::FocusNameField() {
  if (nameField && nameField->HWindow) SetFocus(nameField->HWindow);
}

// The tick boxes are painted, not child windows, so their hints are found by position; elsewhere
// the window's own hint applies.
const HintText& TSaveDialog::HintAt(POINT p) {
  if (PtInRect(&kSaveStatTickArea, p)) return statHint_;
  return PtInRect(&kSaveTextTickArea, p) ? textHint_ : windowHint;
}

// The areas reach to x = 126, so a click on the label toggles the tick as well. Only the box is
// invalidated; the repaint it causes then draws the other bitmap.
void TSaveDialog::WMLButtonDown(TMessage& msg) {
  const POINT p = {static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
  if (PtInRect(&kSaveStatTickArea, p)) {
    statTick = statTick ? FALSE : TRUE;
    const RECT box = {18, 20, 34, 40};
    InvalidateRect(HWindow, &box, TRUE);
  } else if (PtInRect(&kSaveTextTickArea, p)) {
    textTick = textTick ? FALSE : TRUE;
    const RECT box = {18, 50, 34, 70};
    InvalidateRect(HWindow, &box, TRUE);
  }
}

void TSaveDialog::OpenEntry(int16_t kind, const char* title, UINT hint, int16_t dx, int16_t dy) {
  RECT outer{};
  GetWindowRect(HWindow, &outer);
  // The offsets are added to the dialog's screen position, and the anchor is set before the entry
  // window opens so that it is there to be read. With the dialog at 100, 50, a new stat file's
  // anchor is 226, 66.
  messageWindows.entryAnchor = {static_cast<int16_t>(outer.left + dx), static_cast<int16_t>(outer.top + dy)};
  OpenMessageWindow(this, title, kind, "", hint, &entryClient_);
}

void TSaveDialog::CmNewStatFile(TMessage&) { OpenEntry(kNewStatFileKind, "New Stat File", 1244, 126, 16); }
void TSaveDialog::CmNewTextFile(TMessage&) { OpenEntry(kNewTextFileKind, "New Text File", 1246, 126, 46); }
void TSaveDialog::CmPrice(TMessage&) { OpenEntry(kSavePriceKind, "Price", 1275, 126, 46); }
void TSaveDialog::CmComments(TMessage&) {
  OpenMessageWindow(this, "Comments", kSaveCommentsKind, "", 1229, &entryClient_);
}

// FALSE means the name was refused or the file could be neither opened nor created. An empty
// entry, or a name already listed, returns TRUE and leaves the list and its selection alone.
BOOL TSaveDialog::CompleteNewFile(TMessageWindow& entry, const char* typed) {
  const bool stat = entry.kind == kNewStatFileKind;
  std::string base(typed ? typed : "");
  // Cut before the extension goes on: "kestrune2" becomes kestrune.krs or kestrune.krt.
  if (base.size() > 8) base.resize(8);
  if (base.empty()) return TRUE;
  const std::string name = Lower(base) + (stat ? ".krs" : ".krt");
  THintComboBox* list = stat ? statList : textList;
  if (!list) return TRUE;
  for (int16_t i = 0; i < list->GetCount(); ++i) {
    char listed[80] = {};
    if (list->GetStringLen(i) < static_cast<int16_t>(sizeof listed)) list->GetString(listed, i);
    if (name == listed) return TRUE;
  }
  // Reading is tried first because opening with "w" would empty a file that exists. A name that
  // fails the check reaches neither open.
  DosFile* file = IsDosBaseName(base) ? dos_fopen(name.c_str(), "r") : nullptr;
  if (!file && IsDosBaseName(base)) file = dos_fopen(name.c_str(), "w");
  if (!file) {
    // Raised by the entry window, whose message it is.
    Tell(&entry, stat ? "Unable To Open New Stat File" : "Unable To Open New Text File");
    return FALSE;
  }
  dos_fclose(file);
  list->SetSelIndex(list->AddString(name.c_str()));
  return TRUE;
}

std::string TSaveDialog::EntryClient::InitialComments(TMessageWindow&) {
  return std::string(FieldText(currentObservation.comments));
}

int32_t TSaveDialog::EntryClient::InitialPrice(TMessageWindow&) { return currentObservation.price; }

// Applies an entry by the kind of its window; a null text counts as empty for the comments. Only
// the two file kinds can return FALSE.
BOOL TSaveDialog::EntryClient::Complete(TMessageWindow& w, const char* text) {
  const std::string_view typed = text ? text : "";
  switch (w.kind) {
    case kNewStatFileKind:
    case kNewTextFileKind: return dialog_.CompleteNewFile(w, text);
    case kSaveCommentsKind: {
      SetFieldText(currentObservation.comments, typed, kCommentsMaxChars);
      // The stored observation the review shows takes the edit too, and is written back when
      // the review closes.
      StatRecord* shown = reviewActive ? reviewList.current : nullptr;
      // Compares the stored texts, after any cut to the maximum length, so confirming an unchanged
      // comment does not mark the list for rewriting.
      if (shown && FieldText(shown->comments) != FieldText(currentObservation.comments)) {
        SetFieldText(shown->comments, FieldText(currentObservation.comments), kCommentsMaxChars);
        reviewList.modified = TRUE;
      }
      return TRUE;
    }
    case kSavePriceKind: {
      // The same reading as the review's price window.
      const int32_t price = PriceFromText(text);
      currentObservation.price = price;
      StatRecord* shown = reviewActive ? reviewList.current : nullptr;
      if (shown && shown->price != price) {
        shown->price = price;
        reviewList.modified = TRUE;
      }
      return TRUE;
    }
    default: return TRUE;
  }
}

void TSaveDialog::EntryClient::ReturnFocus(TMessageWindow&, BOOL) { dialog_.FocusNameField(); }

// Any early return keeps the dialog open with its entries intact. With both ticks off a name is
// still required, but nothing is written and the dialog closes.
void TSaveDialog::CmOk(TMessage&) {
  const std::string name = TextOf(nameField, static_cast<int16_t>(kSystemNameMaxChars));
  if (name.empty()) {
    Tell(this, "System Name Required For Save");
    return;
  }

  // The record names the machine, so the pending firmware scans run first.
  if (!currentObservation.biosScanned) {
    const HCURSOR former = SetCursor(waitCursor);
    ScanRomBios();
    SetCursor(former);
  }
  if (!currentObservation.videoBiosScanned) {
    const HCURSOR former = SetCursor(waitCursor);
    ScanVideoBios();
    SetCursor(former);
  }

  if (statTick) {
    const std::string file = TextOf(statList, 63);
    // The review keeps this file's records in its own list and can write them back when it closes,
    // so a record appended now would be absent from that list.
    if (reviewActive && file == loadedStatFile) {
      Tell(this, "Cannot Add to Open Stat File!");
      return;
    }
    // The record is given only the date; the time goes into the text report alone.
    const StatRecord record = MakeSavedRecord(currentObservation, snapshot, name.c_str(), saveTexts.saveDateText);
    if (file.empty() || !AppendObservation(file.c_str(), record)) {
      Tell(this, "Unable to open Stat File");
      return;
    }
  }

  if (textTick) {
    const std::string file = TextOf(textList, 63);
    const ReportTexts texts = {name.c_str(), saveTexts.saveTimeText, saveTexts.saveDateText,
                               benchSettings.useWindowsClock};
    const std::string report = FormatTextReport(currentObservation, snapshot, texts);
    // A record already appended stays, and the ticks stay as they are: OK again appends it
    // once more, as a save always does.
    if (file.empty() || !AppendTextReport(file.c_str(), report)) {
      Tell(this, "Unable to open Text File");
      return;
    }
  }

  CloseWindow();
  // Comes after the close, because Going gives the focus to the main window; during a review it
  // belongs to the review window.
  const TWindow* review = mainState.windows[kReviewWindow].window;
  if (reviewActive && review && review->HWindow) SetFocus(review->HWindow);
}
