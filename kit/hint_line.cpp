#include "kit/hint_line.h"

#include "platform/kernel/resources.h"
#include "platform/user/user.h"

void LoadHintText(UINT id, HintText& hintText) {
  // Every process sees only its own program's strings, so no instance is needed.
  LoadString(NULL_HANDLE, id, hintText, kHintTextSize - 1);
}

bool PointHintAt(LPCSTR* hintTarget, const HintText& hintText) {
  if (!hintTarget || *hintTarget == hintText) return false;
  *hintTarget = hintText;
  return true;
}

void ShowHintOnLine(LPCSTR* hintTarget, const HintText& hintText, HWND owner, const RECT& hintRect) {
  if (PointHintAt(hintTarget, hintText) && owner) InvalidateRect(owner, &hintRect, TRUE);
}
