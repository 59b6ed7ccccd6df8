// The control side of the hint line. The window that shows a hint line keeps a current-hint
// pointer and paints the text it points to; a control under the mouse points it at its own
// hint text and has the line repainted, once, when that changes the pointer.
#pragma once

#include "platform/kernel/win16.h"

// A control's hint: at most 35 characters and the terminating zero.
inline constexpr int16_t kHintTextSize = 37;
using HintText = char[kHintTextSize];

// Loads string `id` as a hint: LoadString with a limit of 36, so a longer string keeps its
// first 35 characters. A missing string gives an empty hint.
void LoadHintText(UINT id, HintText& hintText);

// Points *hintTarget at hintText unless it already points there. True when it changed, and
// the hint line must be invalidated; false for a null target, which shows no hint.
bool PointHintAt(LPCSTR* hintTarget, const HintText& hintText);

// PointHintAt, and when it changed the pointer, invalidates (erasing) `hintRect` in `owner`,
// the window whose hint line it is.
void ShowHintOnLine(LPCSTR* hintTarget, const HintText& hintText, HWND owner, const RECT& hintRect);
