// What showing the screen costs, and what waiting for input costs when nothing happens.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/display/xvfb_fixture.h"

namespace {

display::testing::XvfbServer& Server() {
  static display::testing::XvfbServer server("1600x1200x24");
  return server;
}

std::unique_ptr<display::Display> OpenX11(int scale, bool shm, benchmark::State& state) {
  if (!Server().Running()) {
    state.SkipWithError("Xvfb is not available");
    return nullptr;
  }
  display::DisplayOptions o;
  o.backend = display::Backend::X11;
  o.xDisplayName = Server().Name();
  o.scale = scale;
  o.xSharedMemory = shm;
  std::string err;
  auto d = display::Open(o, err);
  if (!d) state.SkipWithError(err.c_str());
  // One window as large as the screen, as a maximised one is.
  if (d) d->SetHostWindows({{1, d->Bounds(), "Bench"}}, 1);
  return d;
}

// A 300 x 250 window is shown (one pixel changes, so drawing costs nothing here); Sync waits
// until the server has put it on the window, so the figure is the whole cost.
void PresentWindow(benchmark::State& state, display::Display& d, bool sync) {
  const pixels::Rect r = pixels::Rect::FromSize(170, 115, 300, 250);
  uint32_t colour = 0;
  for (auto _ : state) {
    colour += 0x010203;
    d.Screen().Row(r.top)[r.left] = colour & 0xFFFFFF;
    d.Present(r);
    if (sync) d.Sync();
  }
  state.SetLabel(d.Details());
  state.SetItemsProcessed(state.iterations() * r.Width() * r.Height());
}

void BM_PresentHeadless300x250(benchmark::State& state) {
  display::HeadlessDisplay d;
  PresentWindow(state, d, false);
}
BENCHMARK(BM_PresentHeadless300x250);

void BM_PresentX11_300x250(benchmark::State& state) {
  auto d = OpenX11(static_cast<int>(state.range(0)), state.range(1) != 0, state);
  if (d) PresentWindow(state, *d, true);
}
// clang-format off
BENCHMARK(BM_PresentX11_300x250)->ArgNames({"scale", "shm"})->Args({1, 1})->Args({1, 0})->Args({2, 1})->Args({2, 0})
    // clang-format on
    ->Unit(benchmark::kMicrosecond);

// What a drawing call pays to note the part it changed.
void BM_MarkDirtyScattered(benchmark::State& state) {
  display::HeadlessDisplay d;
  uint32_t seed = 1;
  int n = 0;
  for (auto _ : state) {
    seed = seed * 1103515245u + 12345u;
    d.MarkDirty(
        pixels::Rect::FromSize(static_cast<int32_t>(seed >> 8) % 600, static_cast<int32_t>(seed >> 20) % 440, 20, 20));
    if (++n == 64) {  // a program that waits for input now and then
      d.Present();
      n = 0;
    }
  }
}
BENCHMARK(BM_MarkDirtyScattered);

long CpuMicros() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
}

// A message loop with nothing to do: wait 50 ms at a time for 5 s.
void IdleLoop(benchmark::State& state, display::Display& d) {
  for (auto _ : state) {
    long cpu0 = CpuMicros();
    auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
      display::Event e;
      while (d.PollEvent(e)) {
      }
      d.WaitForEvent(50);
    }
    double wallUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    state.counters["cpu_percent"] = 100.0 * static_cast<double>(CpuMicros() - cpu0) / wallUs;
  }
  state.SetLabel(d.Details());
}

void BM_IdleWaitHeadless(benchmark::State& state) {
  display::HeadlessDisplay d;
  IdleLoop(state, d);
}
BENCHMARK(BM_IdleWaitHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleWaitX11(benchmark::State& state) {
  auto d = OpenX11(1, true, state);
  if (d) IdleLoop(state, *d);
}
BENCHMARK(BM_IdleWaitX11)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
