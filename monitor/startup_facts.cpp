/*
 * Works out the start-up facts, turns away a second instance and clears the old log.
 */
#include "monitor/startup_facts.h"

#include "platform/framework/framework.h"
#include "platform/kernel/dos_stdio.h"
#include "platform/kernel/version.h"
#include "platform/user/user.h"

bool windows31 = false;
int16_t debugWindows = 0;

void DecideStartupFacts() {
  // The low byte is the major version and the high byte the minor, so 3.10 reads 0x0A03.
  WORD version = LOWORD(GetVersion());
  windows31 = LOBYTE(version) == 3 && HIBYTE(version) == 10;
  debugWindows = GetSystemMetrics(SM_DEBUG);
}

bool RefuseSecondInstance(HINSTANCE hPrevInstance) {
  if (hPrevInstance == 0) return false;
  MessageBox(0, "Kestrune SRM Already Active", "Error", MB_ICONHAND);
  return true;
}

void DeleteOldLog() { dos_remove("KSTRSRM.LOG"); }
