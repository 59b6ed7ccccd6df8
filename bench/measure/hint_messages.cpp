#include "bench/measure/hint_messages.h"

TestMessageHooks testMessageHooks;

void ShowTestMessage(HWND mainWindow, UINT stringId) {
  if (testMessageHooks.showMessage) testMessageHooks.showMessage(mainWindow, stringId);
}

void RestartTestMessageTime() {
  if (testMessageHooks.restartMessageTime) testMessageHooks.restartMessageTime();
}
