// The session's system-modal window. Windows keeps one for the whole system: while a program's
// is up, every other program's windows are refused input. The session holds it, so that every
// program of the session sees the same one, and it goes with its owner, even one that died.
//
//   HWND previous = 0;
//   kernel::SetSessionSysModal(hwnd, true, &previous);  // this program's window takes all input
//   if (kernel::GetSessionSysModal().foreign()) ...     // another program's does
#pragma once

#include "platform/kernel/win16.h"

namespace kernel {

struct SessionSysModal {
  HWND hwnd = 0;      // 0: none
  bool ours = false;  // a window of this attachment
  bool foreign() const { return hwnd != 0 && !ours; }
};

// The current session's system-modal window (none without a session). While there is none this
// reads one word of the shared file; otherwise an owner whose process has died is released on
// the way, its system-modal window with it.
SessionSysModal GetSessionSysModal();

// Makes `hwnd` the session's system-modal window, 0 for none. `ours`: a window of this program;
// otherwise it must be a window of another running program of the session (a record in USER's
// heap that its task owns), as when a message box puts back the one it replaced. FALSE, with
// nothing changed, for any other handle or without a session. `previous` (may be null) gets the
// window it replaced.
bool SetSessionSysModal(HWND hwnd, bool ours, HWND* previous);

// This program's window `hwnd` is going: if it is the system-modal window, there is none now.
void EndSessionSysModal(HWND hwnd);

}  // namespace kernel
