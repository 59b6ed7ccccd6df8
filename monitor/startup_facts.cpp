#include "monitor/startup_facts.h"

#include "monitor/seams.h"
#include "platform/kernel/dos_stdio.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/version.h"

bool windows31 = false;
int16_t debugWindows = 0;

int16_t DebugMetric() { return kernel::DebugWindows() ? 1 : 0; }

void DecideStartupFacts() {
  WORD version = LOWORD(GetVersion());
  windows31 = LOBYTE(version) == 3 && HIBYTE(version) == 10;
  debugWindows = DebugMetric();
}

bool RefuseSecondInstance(HINSTANCE hPrevInstance) {
  if (hPrevInstance == 0) return false;
  ShowErrorBox("Kestrune SRM Already Active");
  return true;
}

void DeleteOldLog() { dos_remove("KSTRSRM.LOG"); }
