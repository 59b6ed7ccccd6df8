// The coded messages the memory and disk tests put in the main window's hint line. The main
// window installs its message procedure here; the tests name the message by its string number.
#pragma once

#include "platform/kernel/win16.h"

inline constexpr UINT IDS_E001_INSUFFICIENT_MEMOY = 1301;   // "E001 - Insufficient Memoy"
inline constexpr UINT IDS_W001_LOW_DISK_SPACE = 1302;       // "W001 - Low Disk Space"
inline constexpr UINT IDS_E002_INSUFFICIENT_MEMORY = 1303;  // "E002 - Insufficient Memory"
inline constexpr UINT IDS_W002_LOW_MEMORY = 1304;           // "W002 - Low Memory"

struct TestMessageHooks {
  // Shows string `stringId` in the hint line: message text, `messageShowing`, hint line
  // invalidated, `messageShownAt` set.
  void (*showMessage)(HWND mainWindow, UINT stringId) = nullptr;
  // If a message is showing, `messageShownAt` = tick count, so that it stays visible after
  // the test that put it up.
  void (*restartMessageTime)() = nullptr;
};

extern TestMessageHooks testMessageHooks;

void ShowTestMessage(HWND mainWindow, UINT stringId);
void RestartTestMessageTime();
