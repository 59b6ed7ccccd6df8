/*
 * Times the heaps, selector reads, the system-modal query and the opening and closing of sessions.
 * Most benchmarks share one session, built by the first call to Bench(), so each calls it before
 * touching a heap. Setup such as filling a heap stays outside the timed loop. A benchmark that
 * attaches a second time puts the shared session back as the current one before it returns,
 * because the next benchmark's API calls depend on it.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/selector.h"
#include "platform/kernel/session.h"
#include "platform/kernel/session_sys_modal.h"
#include "platform/kernel/system_heaps.h"

namespace {

// One private session for the whole benchmark run, with a task of its own.
struct BenchSession {
  kernel::testing::PrivateSession session;
  BenchSession() {
    kernel::Session::TaskStart t;
    if (session) session->StartTask("BENCH", "bench", &t);
  }
};

BenchSession& Bench() {
  static BenchSession b;
  return b;
}

void BM_GlobalAllocFree(benchmark::State& state) {
  Bench();
  // A populated heap, as a running system has.
  std::vector<HGLOBAL> held;
  // These blocks stay allocated during the timing, so comparing 0 with 500 shows what a fuller
  // heap costs. Each timed allocation is freed in the same pass, which keeps that number steady.
  for (int i = 0; i < state.range(0); ++i) held.push_back(GlobalAlloc(GMEM_MOVEABLE, 1024));
  for (auto _ : state) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 32768);
    benchmark::DoNotOptimize(h);
    GlobalFree(h);
  }
  for (HGLOBAL h : held) GlobalFree(h);
}
BENCHMARK(BM_GlobalAllocFree)->Arg(0)->Arg(500);

void BM_LocalAllocFree(benchmark::State& state) {
  Bench();
  WORD gdi = kernel::SystemHeaps().gdi;
  std::vector<HLOCAL> held;
  // 500 items of 40 bytes take 20000 bytes before any overhead, well within one 64K segment.
  for (int i = 0; i < state.range(0); ++i) held.push_back(kernel::LocalAllocOn(gdi, 0, 40));
  for (auto _ : state) {
    HLOCAL h = kernel::LocalAllocOn(gdi, 0, 40);
    benchmark::DoNotOptimize(h);
    kernel::LocalFreeOn(gdi, h);
  }
  for (HLOCAL h : held) kernel::LocalFreeOn(gdi, h);
}
BENCHMARK(BM_LocalAllocFree)->Arg(0)->Arg(500);

void BM_SelectorByte(benchmark::State& state) {
  Bench();
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 65536);
  WORD off = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MAKELP(h, off).Byte());
    // 7 shares no factor with 65536, so the offset visits every byte before it repeats; after
    // 65534 the cast wraps 65541 to 5.
    off = static_cast<WORD>(off + 7);
  }
  GlobalFree(h);
}
BENCHMARK(BM_SelectorByte);

void BM_SelectorWordAcrossWrap(benchmark::State& state) {
  Bench();
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 65536);
  // FFFFh + 2 passes the end of the segment, so Read skips its single copy and runs the check and
  // copy loops.
  for (auto _ : state) benchmark::DoNotOptimize(MAKELP(h, 0xFFFF).Word());
  GlobalFree(h);
}
BENCHMARK(BM_SelectorWordAcrossWrap);

// What every input event of every program pays to learn whether a system-modal window holds
// it: arg 0, none is up; arg 1, another program's is (its owner's liveness checked each time).
void BM_SysModalAtInput(benchmark::State& state) {
  BenchSession& b = Bench();
  std::unique_ptr<kernel::Session> other;
  if (state.range(0) == 1) {
    kernel::SessionOptions o = b.session.options();
    o.create = false;
    other = kernel::Session::Open(o, nullptr);
    kernel::Session::TaskStart t;
    if (!other || !other->StartTask("OTHER", "other", &t)) {
      state.SkipWithError("no second attachment");
      return;
    }
    // The block and the modal state are made with the other attachment current, so they belong to
    // it; the switch back makes the timed query see them from outside.
    kernel::Session::MakeCurrent(other.get());
    const HLOCAL w = kernel::LocalAllocOn(kernel::SystemHeaps().user, LMEM_ZEROINIT, 0x40);
    kernel::SetSessionSysModal(w, true, nullptr);
    kernel::Session::MakeCurrent(b.session.get());
  }
  for (auto _ : state) benchmark::DoNotOptimize(kernel::GetSessionSysModal());
  kernel::Session::MakeCurrent(nullptr);
  other.reset();
  kernel::Session::MakeCurrent(b.session.get());
}
BENCHMARK(BM_SysModalAtInput)->Arg(0)->Arg(1);

void BM_AttachDetach(benchmark::State& state) {
  BenchSession& b = Bench();
  kernel::SessionOptions o = b.session.options();
  o.create = false;
  // A pass covers both Open and the destructor at the end of the body. The shared session stays
  // registered, so Open finds a live process and attaches, and leaving never removes the file.
  for (auto _ : state) {
    auto s = kernel::Session::Open(o, nullptr);
    benchmark::DoNotOptimize(s.get());
  }
  kernel::Session::MakeCurrent(b.session.get());
}
BENCHMARK(BM_AttachDetach);

void BM_CreateSession(benchmark::State& state) {
  Bench();
  kernel::SessionOptions o;
  // The process id keeps runs at the same time from sharing a file.
  o.name = "bench-create-" + std::to_string(getpid());
  for (auto _ : state) {
    // This is the session's sole attachment, so its destructor removes the file and the next pass
    // creates it again, including the reservation of the default 16 MB arena.
    auto s = kernel::Session::Open(o, nullptr);
    benchmark::DoNotOptimize(s.get());
  }
}
BENCHMARK(BM_CreateSession);

}  // namespace
