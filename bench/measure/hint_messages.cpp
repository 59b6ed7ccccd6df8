/*
 * Holds the hint line's state: the texts are loaded once, and showing a message points at its
 * loaded entry, requests a repaint and notes the tick count.
 */
#include "bench/measure/hint_messages.h"

#include "platform/kernel/resources.h"
#include "platform/kernel/tick_count.h"
#include "platform/user/user.h"

HintMessageState hintMessage{};

void LoadHintMessages(HINSTANCE instance) {
  for (UINT i = 0; i < 5; ++i)
    LoadString(instance, IDS_E001_INSUFFICIENT_MEMOY + i, hintMessage.texts[i], kHintTextSize);
}

void ShowHintMessage(HWND mainWindow, UINT stringId) {
  if (stringId < IDS_E001_INSUFFICIENT_MEMOY || stringId > IDS_E003_UNABLE_TO_FIND_WINHELP) return;
  // Id 1303 selects entry 2; the range check above keeps the index within 0 to 4.
  hintMessage.messageText = hintMessage.texts[stringId - IDS_E001_INSUFFICIENT_MEMOY];
  hintMessage.messageShowing = TRUE;
  InvalidateRect(mainWindow, &kHintRect, TRUE);
  hintMessage.messageShownAt = GetTickCount();
}

void RestartHintMessageTime() {
  if (hintMessage.messageShowing) hintMessage.messageShownAt = GetTickCount();
}
