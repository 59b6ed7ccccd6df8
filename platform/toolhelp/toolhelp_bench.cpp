/*
 * Times full walks of the session's global heap and of GDI's local heap. Both benchmarks call
 * Bench() before their timed loop, so the session is opened and filled once, outside the measured
 * time, and both run against the same blocks. An iteration starts from a zeroed entry with dwSize
 * set, because the walk calls refuse a wrong size, and the count of the last walk becomes the
 * benchmark's counter.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/session.h"
#include "platform/kernel/system_heaps.h"
#include "platform/toolhelp/toolhelp.h"

namespace {

struct BenchSession {
  kernel::testing::PrivateSession session;
  BenchSession() {
    // A system with some programs' blocks and a GDI heap holding a few hundred objects.
    for (int i = 0; i < 200; ++i) GlobalAlloc(GMEM_MOVEABLE, 2048);
    for (int i = 0; i < 500; ++i) kernel::LocalAllocOn(kernel::SystemHeaps().gdi, 0, 40, LT_GDI_PEN);
  }
};

BenchSession& Bench() {
  // Built on the first call and kept until exit, so a benchmark run alone still finds a filled
  // session.
  static BenchSession b;
  return b;
}

void BM_GlobalWalk(benchmark::State& state) {
  Bench();
  int n = 0;
  for (auto _ : state) {
    GLOBALENTRY ge{};
    ge.dwSize = sizeof ge;
    n = 0;
    for (BOOL ok = GlobalFirst(&ge, GLOBAL_ALL); ok; ok = GlobalNext(&ge, GLOBAL_ALL)) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.counters["blocks"] = n;
}
BENCHMARK(BM_GlobalWalk);

void BM_LocalWalkGdiHeap(benchmark::State& state) {
  Bench();
  WORD gdi = kernel::SystemHeaps().gdi;
  int n = 0;
  for (auto _ : state) {
    LOCALENTRY le{};
    le.dwSize = sizeof le;
    n = 0;
    for (BOOL ok = LocalFirst(&le, gdi); ok; ok = LocalNext(&le)) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.counters["items"] = n;
}
BENCHMARK(BM_LocalWalkGdiHeap);

}  // namespace
