#include "kit/hint_line.h"

#include "platform/kernel/resources.h"

void LoadHintText(UINT id, HintText& hintText) {
  // Every process sees only its own program's strings, so no instance is needed.
  LoadString(NULL_HANDLE, id, hintText, kHintTextSize - 1);
}

bool PointHintAt(LPCSTR* hintTarget, const HintText& hintText) {
  if (!hintTarget || *hintTarget == hintText) return false;
  *hintTarget = hintText;
  return true;
}
