// A session file that a living program holds, damaged anywhere in its header, descriptor table
// or first blocks; then a second program attaches to it and walks it as heapwalk does. The
// attach must refuse the file or survive it: no fault, no hang, nothing outside the file.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/module.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"
#include "tools/heapwalk/report.h"

namespace {

std::unique_ptr<kernel::testing::PrivateSession> g_holder;
kernel::SessionOptions g_options;
std::vector<uint8_t> g_pristine;
size_t g_damageable = 0;  // the header, the firmware copies and the arena's first blocks

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A damaged lock word must fail an attach quickly, not after the programs' 5 s.
  kernel::detail::SetLockWaitForTesting(std::chrono::milliseconds(20));
  kernel::SessionOptions o;
  o.arenaBytes = 1u << 20;
  g_holder = std::make_unique<kernel::testing::PrivateSession>(o);
  if (!*g_holder) std::abort();
  std::atexit([] { g_holder.reset(); });
  g_options = g_holder->options();
  // A program that died with a task and objects, so that every attach reaps it.
  pid_t child = fork();
  if (child == 0) {
    auto s = kernel::Session::Open(g_options, nullptr);
    kernel::Session::TaskStart t;
    if (!s || !s->StartTask("DEAD", "C:\\DEAD.EXE", &t)) _exit(1);
    kernel::Session::MakeCurrent(s.get());
    GlobalAlloc(GMEM_MOVEABLE, 3000);
    kernel::LocalAllocOn(kernel::detail::HeaderOf(*s).userDS, 0, 100);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  size_t fileBytes = kernel::detail::HeaderOf(*g_holder->get()).fileBytes;
  g_pristine.assign((*g_holder)->base(), (*g_holder)->base() + fileBytes);
  g_damageable = std::min<size_t>(fileBytes, kernel::detail::HeaderOf(*g_holder->get()).arenaStart + 256 * 1024);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* file = (*g_holder)->base();
  std::memcpy(file, g_pristine.data(), g_pristine.size());
  // The input is a list of damages: a 3-byte offset (scaled to the damageable part), a length
  // byte, then that many bytes written there.
  for (size_t at = 0; at + 4 <= size;) {
    size_t offset = (data[at] | (data[at + 1] << 8) | (static_cast<size_t>(data[at + 2]) << 16)) % g_damageable;
    size_t length = std::min<size_t>({data[at + 3], size - at - 4, g_damageable - offset});
    std::memcpy(file + offset, data + at + 4, length);
    at += 4 + length;
  }
  kernel::SessionOptions attach = g_options;
  attach.create = false;
  std::string error;
  auto second = kernel::Session::Open(attach, &error);
  if (!second) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  kernel::Session::MakeCurrent(second.get());
  heapwalk::Object report = heapwalk::Collect();
  (void)report;
  char path[128];
  GetModuleFileName(GetModuleHandle("USER"), path, sizeof path);
  GetHeapSpaces(GetModuleHandle("GDI"));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5000);
  if (void* p = GlobalLock(block)) std::memset(p, 0xAB, 5000);
  GlobalUnlock(block);
  GlobalFree(block);
  GlobalCompact(0);
  kernel::Session::MakeCurrent(nullptr);
  second.reset();
  return 0;
}
