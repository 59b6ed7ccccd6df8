// The benchmark's entry: one copy at a time.
#include "bench/shell/bench_app.h"
#include "platform/user/user.h"

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow) {
  if (hPrevInstance) {
    MessageBox(0, "Kestrune Already Active", "Error", MB_ICONSTOP | MB_OK);
    return 0;
  }
  return RunBenchmark(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
