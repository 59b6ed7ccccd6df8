// displaydemo: opens the display the layer options choose, draws a test pattern and echoes
// every input event to standard output. Clicks leave marks (left red, right blue, double
// green), dragging with the left button draws, W toggles the wait pointer, B rings the bell,
// Escape or closing the window ends it. With --idle=SECONDS it waits for input that long
// and reports the processor time the waiting used.
//
//   displaydemo [--display=headless|x11|x11-desktop] [--screen=WxH] [--scale=N] [--script=FILE]
//               [--screenshot=FILE.png] [--idle=SECONDS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/display.h"

namespace {

void Fill(pixels::Surface& s, const pixels::Rect& r, uint32_t c) {
  pixels::Rect k = r.Intersected({0, 0, s.width, s.height});
  for (int32_t y = k.top; y < k.bottom; ++y) std::fill_n(s.Row(y) + k.left, k.Width(), c);
}

// Gradients, the sixteen VGA colours, a pixel grid, a checkerboard, a frame and a centre mark:
// enough to see scaling, colour order and off-by-one edges at a glance.
void DrawPattern(pixels::Surface& s) {
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x)
      s.Row(y)[x] = static_cast<uint32_t>((x * 255 / s.width) << 16 | (y * 255 / s.height) << 8 | 0x40);
  static const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                   0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  const int32_t bar = s.width / 16;
  for (int i = 0; i < 16; ++i) Fill(s, pixels::Rect::FromSize(i * bar, 0, bar, 40), vga[i]);
  // One-pixel lines every 8 pixels, and a checkerboard of single pixels beside it.
  pixels::Rect grid = pixels::Rect::FromSize(16, 56, 129, 129);
  Fill(s, grid, 0x000000);
  for (int32_t y = grid.top; y < grid.bottom; ++y)
    for (int32_t x = grid.left; x < grid.right; ++x)
      if ((x - grid.left) % 8 == 0 || (y - grid.top) % 8 == 0) s.Row(y)[x] = 0xFFFFFF;
  pixels::Rect check = pixels::Rect::FromSize(160, 56, 128, 128);
  for (int32_t y = check.top; y < check.bottom; ++y)
    for (int32_t x = check.left; x < check.right; ++x) s.Row(y)[x] = ((x + y) & 1) ? 0xFFFFFF : 0x000000;
  for (int32_t x = 0; x < s.width; ++x) s.Row(0)[x] = s.Row(s.height - 1)[x] = 0xFFFFFF;
  for (int32_t y = 0; y < s.height; ++y) s.Row(y)[0] = s.Row(y)[s.width - 1] = 0xFFFFFF;
  const int32_t cx = s.width / 2, cy = s.height / 2;
  Fill(s, {cx - 20, cy, cx + 21, cy + 1}, 0xFFFFFF);
  Fill(s, {cx, cy - 20, cx + 1, cy + 21}, 0xFFFFFF);
}

long CpuMicros() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "displaydemo: %s\nusage: displaydemo [display options] [--idle=SECONDS]\n%s"
               "  --idle=SECONDS          wait for input that long and report the processor time used\n",
               why, display::DisplayOptionsHelp());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> layer;
  int idleSeconds = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (display::IsDisplayOption(a)) {
      layer.push_back(a);
    } else if (a.rfind("--idle=", 0) == 0) {
      idleSeconds = std::atoi(a.c_str() + 7);
      if (idleSeconds <= 0) return Usage("--idle needs a number of seconds");
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  display::DisplayOptions options;
  std::string err = display::ParseDisplayOptions(layer, options);
  if (!err.empty()) return Usage(err.c_str());
  auto opened = display::Open(options, err);
  if (!opened) {
    std::fprintf(stderr, "displaydemo: %s\n", err.c_str());
    return 1;
  }
  display::Install(std::move(opened));
  display::Display& d = *display::Current();
  // The screen shown as one window, at the corner of the X desktop or of the shared one.
  d.SetHostWindows({{1, d.Bounds(), "Display demo"}}, 1);
  std::printf("%s, %dx%d\n", d.Details().c_str(), d.Width(), d.Height());
  std::fflush(stdout);

  DrawPattern(d.Screen());
  d.Present(d.Bounds());

  if (idleSeconds > 0) {
    long cpu0 = CpuMicros();
    auto t0 = std::chrono::steady_clock::now();
    long waits = 0;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(idleSeconds)) {
      display::Event e;
      while (d.PollEvent(e)) {
      }
      d.WaitForEvent(50);
      ++waits;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double cpu = static_cast<double>(CpuMicros() - cpu0) / 1e6;
    std::printf("idle %.1f s in %ld waits of 50 ms: %.3f s of processor time (%.3f %% of one core)\n", wall, waits, cpu,
                100.0 * cpu / wall);
    display::Shutdown();
    return 0;
  }

  bool scriptAnnounced = d.ScriptExhausted();
  bool running = true;
  while (running) {
    display::Event e;
    while (running && d.PollEvent(e)) {
      std::printf("%8u %s\n", e.time, display::Describe(e).c_str());
      switch (e.type) {
        case display::EventType::ButtonDown:
        case display::EventType::DoubleClick: {
          uint32_t c = e.type == display::EventType::DoubleClick ? 0x00C000
                       : e.button == display::Button::Left       ? 0xE00000
                                                                 : 0x0000E0;
          pixels::Rect mark{e.x - 2, e.y - 2, e.x + 3, e.y + 3};
          Fill(d.Screen(), mark, c);
          d.MarkDirty(mark);
          break;
        }
        case display::EventType::MouseMove:
          if (e.buttons & display::kLeftButtonDown) {
            d.Screen().Row(e.y)[e.x] = 0xFFFF00;
            d.MarkDirty({e.x, e.y, e.x + 1, e.y + 1});
          }
          break;
        case display::EventType::KeyDown:
          if (e.key == VK_ESCAPE) running = false;
          if (e.key == 'W')
            d.SetPointerShape(d.GetPointerShape() == display::PointerShape::Wait ? display::PointerShape::Arrow
                                                                                 : display::PointerShape::Wait);
          if (e.key == 'B') d.Bell();
          break;
        case display::EventType::Quit:
        case display::EventType::WindowClosed: running = false; break;
        default: break;
      }
    }
    std::fflush(stdout);
    if (!scriptAnnounced && d.ScriptExhausted()) {
      std::printf("script finished\n");
      scriptAnnounced = true;
    }
    if (running) d.WaitForEvent(500);
  }
  display::Shutdown();
  return 0;
}
