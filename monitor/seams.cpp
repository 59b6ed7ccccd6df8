/*
 * Holds the program's one hook table, value-initialised so that every hook starts null.
 */
#include "monitor/seams.h"

#include <cstdio>

MonitorSeams monitorSeams{};

void ShowErrorBox(LPCSTR text) {
  if (monitorSeams.errorBox) {
    monitorSeams.errorBox(text);
    return;
  }
  std::fprintf(stderr, "Error: %s\n", text);
}
