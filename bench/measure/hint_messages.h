// The coded messages of the main window's hint line: the memory and disk tests and the Help
// command put one up, and the idle action takes it down three to five seconds later.
#pragma once

#include "kit/hint_line.h"
#include "platform/kernel/win16.h"

// The hint line, in the main window's client coordinates.
inline constexpr RECT kHintRect = {9, 225, 295, 241};

inline constexpr UINT IDS_E001_INSUFFICIENT_MEMOY = 1301;      // "E001 - Insufficient Memoy"
inline constexpr UINT IDS_W001_LOW_DISK_SPACE = 1302;          // "W001 - Low Disk Space"
inline constexpr UINT IDS_E002_INSUFFICIENT_MEMORY = 1303;     // "E002 - Insufficient Memory"
inline constexpr UINT IDS_W002_LOW_MEMORY = 1304;              // "W002 - Low Memory"
inline constexpr UINT IDS_E003_UNABLE_TO_FIND_WINHELP = 1305;  // "E003 - Unable to find WINHELP.EXE"

struct HintMessageState {
  LPCSTR messageText;
  BOOL messageShowing;
  DWORD messageShownAt;
  // Strings 1301 to 1305, loaded at start-up.
  HintText texts[5];
};
extern HintMessageState hintMessage;

// Loads the five message texts from the program's string table.
void LoadHintMessages(HINSTANCE instance);

// Puts message `stringId` (1301 to 1305) in the hint line of `mainWindow`: the text,
// `messageShowing`, the hint line invalidated with erasing, `messageShownAt` set.
void ShowHintMessage(HWND mainWindow, UINT stringId);

// A showing message starts its time again, so it stays visible after the test that put it up.
void RestartHintMessageTime();
