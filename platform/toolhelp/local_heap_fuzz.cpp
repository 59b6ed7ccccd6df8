// A heap segment with hostile contents (another process scribbled on it): walking it,
// allocating in it and freeing bogus handles must stay inside the segment.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"
#include "platform/toolhelp/toolhelp.h"

namespace {

kernel::SessionOptions SmallArena() {
  kernel::SessionOptions o;
  o.arenaBytes = 1u << 20;
  return o;
}

struct FuzzSession {
  kernel::testing::PrivateSession session{SmallArena()};
  HGLOBAL block = 0;
  FuzzSession() {
    block = GlobalAlloc(GMEM_FIXED, 4096);
    LocalInit(block, 0, 0);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzSession f;
  if (!f.session || size < 2) return 0;
  auto* seg = static_cast<uint8_t*>(GlobalLock(f.block));
  // Keep the heap's signature so the damage reaches the item walk.
  std::memset(seg + 0x20, 0, 4096 - 0x20);
  std::memcpy(seg + 0x20, data, std::min<size_t>(size, 4096 - 0x20));
  LOCALENTRY le{};
  le.dwSize = sizeof le;
  int n = 0;
  for (BOOL ok = LocalFirst(&le, f.block); ok && n < 5000; ok = LocalNext(&le)) ++n;
  kernel::LocalCountFree(f.block);
  for (size_t i = 0; i + 1 < std::min<size_t>(size, 64); i += 2) {
    WORD h = static_cast<WORD>(data[i] | (data[i + 1] << 8));
    kernel::LocalSizeOn(f.block, h);
    kernel::LocalLockOn(f.block, h);
    kernel::LocalFreeOn(f.block, h);
  }
  HLOCAL a = kernel::LocalAllocOn(f.block, LMEM_ZEROINIT, data[0] * 4u);
  if (a) kernel::LocalFreeOn(f.block, a);
  // Start clean for the next input.
  LocalInit(f.block, 0, 0);
  return 0;
}
