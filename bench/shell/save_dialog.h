// "Save Information": saves the current observation as a record of a stat file (.krs) and as
// a report in a text file (.krt), under the system name typed, with comments and a price.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "bench/results/text_report.h"
#include "bench/shell/shell_window.h"
#include "kit/message_window.h"

class TBitmapButton;
class THintComboBox;
class THintEdit;

inline constexpr UINT kSaveNewStatFileId = 229;
inline constexpr UINT kSaveNewTextFileId = 230;
inline constexpr UINT kSaveStatListId = 227;
inline constexpr UINT kSaveTextListId = 228;
inline constexpr UINT kSaveCommentsId = 237;
inline constexpr UINT kSavePriceId = 234;
inline constexpr UINT kSaveNameFieldId = 216;
inline constexpr UINT kSaveHelpId = 998;

inline constexpr RECT kSaveStatTickArea = {18, 20, 126, 40};
inline constexpr RECT kSaveTextTickArea = {18, 50, 126, 70};

// The date and time of the save, rewritten on every paint of the dialog. The year is written
// in two digits, so the date always fits the record's eight-character field.
struct SaveTexts {
  char saveDateText[9];
  char saveTimeText[9];
};
extern SaveTexts saveTexts;

// The clock the dialog dates a save by: the host's, or a test's.
extern std::time_t (*saveDialogClock)();

// "M/D/YY", or "D/M/YY" with `dayFirst`, and "HH:MM:SS", of a local time.
void FormatSaveTexts(const std::tm& local, BOOL dayFirst, SaveTexts& texts);

// What a save takes of the measurement set and the settings when it starts.
SaveSnapshot TakeSaveSnapshot();

class TSaveDialog : public TShellWindow {
 public:
  TSaveDialog(TMainWindow* mainWindow, const char* title);
  ~TSaveDialog() override;

  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  const HintText& HintAt(POINT p) override;
  void WMLButtonDown(TMessage& msg);
  void CmNewStatFile(TMessage& msg);
  void CmNewTextFile(TMessage& msg);
  void CmComments(TMessage& msg);
  void CmPrice(TMessage& msg);
  void CmOk(TMessage& msg);

  BOOL statTick = FALSE;
  BOOL textTick = TRUE;
  SaveSnapshot snapshot{};

  THintComboBox* statList = nullptr;
  THintComboBox* textList = nullptr;
  THintEdit* nameField = nullptr;
  std::array<TBitmapButton*, 7> buttons{};

  // The entry windows' OK: a new file's name, the comments, the price.
  BOOL CompleteNewFile(TMessageWindow& entry, const char* typed);
  void FocusNameField();

 private:
  void MakeControls();
  void FillList(THintComboBox* list, const char* pattern, const char* standard);
  void OpenEntry(int16_t kind, const char* title, UINT hint, int16_t dx, int16_t dy);
  void Going() override;

  HBITMAP tickBitmap_;
  HBITMAP noTickBitmap_;
  HintText statHint_;
  HintText textHint_;

  class EntryClient : public TMessageWindowClient {
   public:
    explicit EntryClient(TSaveDialog& dialog) : dialog_(dialog) {}
    std::string InitialComments(TMessageWindow&) override;
    int32_t InitialPrice(TMessageWindow&) override;
    BOOL Complete(TMessageWindow& w, const char* text) override;
    void ReturnFocus(TMessageWindow&, BOOL) override;

   private:
    TSaveDialog& dialog_;
  };
  EntryClient entryClient_{*this};
};
