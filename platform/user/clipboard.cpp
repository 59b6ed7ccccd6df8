// The clipboard of this program's USER, text only. Its data lives in a global block of the
// session, as on Windows, so what it holds counts against the global heap.
#include "platform/kernel/global_heap.h"
#include "platform/user/window_manager.h"

using user::WindowManager;

BOOL OpenClipboard(HWND) {
  WindowManager& wm = WindowManager::Get();
  if (wm.clipboardOpen) return FALSE;
  wm.clipboardOpen = true;
  return TRUE;
}

BOOL CloseClipboard() {
  WindowManager& wm = WindowManager::Get();
  if (!wm.clipboardOpen) return FALSE;
  wm.clipboardOpen = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  WindowManager& wm = WindowManager::Get();
  if (!wm.clipboardOpen) return FALSE;
  if (wm.clipboardText) GlobalFree(wm.clipboardText);
  wm.clipboardText = 0;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  WindowManager& wm = WindowManager::Get();
  if (!wm.clipboardOpen || format != CF_TEXT || !data) return 0;
  if (wm.clipboardText && wm.clipboardText != data) GlobalFree(wm.clipboardText);
  wm.clipboardText = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  WindowManager& wm = WindowManager::Get();
  if (!wm.clipboardOpen || format != CF_TEXT) return 0;
  return wm.clipboardText;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return format == CF_TEXT && WindowManager::Get().clipboardText != 0 ? TRUE : FALSE;
}
