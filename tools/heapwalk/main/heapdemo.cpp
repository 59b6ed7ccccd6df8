// heapdemo: a small program that holds objects in the session while it sleeps, so that
// heapwalk has something to show.  heapdemo [seconds] [pens]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/kernel/entry.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/system_heaps.h"

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t) {
  int seconds = 30, pens = 25;
  std::sscanf(lpCmdLine, "%d %d", &seconds, &pens);
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 100000);
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 32768);
  int made = 0;
  for (int i = 0; i < pens; ++i) made += kernel::LocalAllocOn(heaps.gdi, LMEM_ZEROINIT, 40, 1 /* a pen */) ? 1 : 0;
  HLOCAL window = kernel::LocalAllocOn(heaps.user, LMEM_ZEROINIT, 120);
  HLOCAL menu = kernel::NewMenuRecord(32);
  HLOCAL text = kernel::NewMenuText("&About heapdemo");
  std::printf(
      "heapdemo: instance %04X (previous %04X), blocks %04X %04X, %d GDI items, window %04X, menu %04X, text %04X\n",
      hInstance, hPrevInstance, block, fixed, made, window, menu, text);
  std::fflush(stdout);
  sleep(static_cast<unsigned>(seconds));
  return 0;
}
