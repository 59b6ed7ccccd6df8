// The five small buttons of the main window: each opens its information window, the BIOS
// scans running first, under the wait cursor, for the CPU/System and Video windows.
#include "bench/shell/main_window.h"
#include "bench/shell/startup.h"
#include "bench/sysinfo/bios_scan.h"

void TMainWindow::OpenInformationWindow(int16_t kind) {
  if (kind == 1 || kind == 2) {
    const HCURSOR former = SetCursor(waitCursor);
    if (kind == 1) {
      ScanRomBios();
    } else {
      ScanVideoBios();
    }
    SetCursor(former);
  }
}
