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
#include "platform/kernel/session.h"
#include "tools/heapwalk/report.h"

namespace {

std::string g_dir;
kernel::SessionOptions g_options;
std::unique_ptr<kernel::Session> g_holder;
std::vector<uint8_t> g_pristine;
size_t g_damageable = 0;  // the header, the firmware copies and the arena's first blocks

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kestrune-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  g_dir = tmpl;
  setenv("XDG_RUNTIME_DIR", tmpl.c_str(), 1);
  setenv("XDG_DATA_HOME", tmpl.c_str(), 1);
  std::atexit([] {
    g_holder.reset();
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
  });
  // A damaged lock word must fail an attach quickly, not after the programs' 5 s.
  kernel::detail::SetLockWaitForTesting(std::chrono::milliseconds(20));
  g_options.name = "attach-" + std::to_string(getpid());
  g_options.arenaBytes = 1u << 20;
  g_holder = kernel::Session::Open(g_options, nullptr);
  if (!g_holder) std::abort();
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
  size_t fileBytes = kernel::detail::HeaderOf(*g_holder).fileBytes;
  g_pristine.assign(g_holder->base(), g_holder->base() + fileBytes);
  g_damageable = std::min<size_t>(fileBytes, kernel::detail::HeaderOf(*g_holder).arenaStart + 256 * 1024);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* file = g_holder->base();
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
