#include "monitor/monitor_app.h"

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow) {
  return RunMonitor(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
