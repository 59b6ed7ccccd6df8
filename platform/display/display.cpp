/*
 * Keeps the screen picture, the event queue and the pointer state, and plays scripts into that
 * same queue. Drawing collects in the dirty region until Present passes it to ShowRects. Input
 * passes through Deliver, which stamps it with time, position and held buttons, and leaves through
 * PollEvent. WaitForEvent joins the two: it presents first, then sleeps until input, a script
 * line, a wake or the deadline. Open checks the options before making a display, and Install makes
 * one the program's current display until Shutdown.
 */
#include "platform/display/display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/display/headless.h"
#include "platform/display/x11_display.h"
#include "platform/machine/clock.h"
#include "platform/pixels/png.h"

namespace display {

namespace {

// The live screen refreshes for the eye, by the host's time whatever clock the machine runs on.
uint64_t HostMicros() { return machine::HostClock().Nanoseconds() / 1000u; }

// Script lines and waits run on the machine's clock, so a test clock drives them too.
uint64_t ClockMs() { return machine::MachineClock().Nanoseconds() / 1000000u; }

// How often drawing that goes on without a pause reaches a live screen.
constexpr uint64_t kLiveRefreshUs = 20000;

// A button other than left or right gives 0: its events are still queued, but the held-button mask
// does not change.
uint8_t ButtonBit(Button b) { return b == Button::Left ? kLeftButtonDown : b == Button::Right ? kRightButtonDown : 0; }

}  // namespace

Display::Display(int32_t width, int32_t height) : screen_(width, height), dirty_(pixels::Rect{0, 0, width, height}) {
  // Non-blocking ends matter twice: Wake cannot hang on a full pipe, and the draining loop in
  // WaitOnFds stops when the pipe is empty. Without a pipe, Wake does nothing and waits rely on
  // input and timeouts.
  if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
}

Display::~Display() {
  if (!screenshotAtExit_.empty() && !Screenshot(screenshotAtExit_))
    std::fprintf(stderr, "display: cannot write the screenshot %s\n", screenshotAtExit_.c_str());
  for (int fd : wakePipe_)
    if (fd >= 0) close(fd);
}

uint32_t Display::Now() const { return machine::TickCountMs(); }

void Display::MarkDirty(const pixels::Rect& r) {
  dirty_.Add(r);
  // Continuous drawing reaches a live screen at most once every 20 ms. A change 5 ms after the
  // last showing stays in the region and goes out with a later Present, at the latest when the
  // program waits for an event.
  if (Live() && !dirty_.Empty() && HostMicros() - lastShownUs_ >= kLiveRefreshUs) Present();
}

void Display::Present(const pixels::Rect& r) {
  dirty_.Add(r);
  Present();
}

void Display::Present() {
  if (dirty_.Empty()) return;
  ShowRects(dirty_.Take());
  if (Live()) lastShownUs_ = HostMicros();
}

bool Display::QueueEmpty() { return queue_.empty(); }

void Display::Deliver(Event e) {
  e.time = Now();
  switch (e.type) {
    case EventType::MouseMove:
    case EventType::ButtonDown:
    case EventType::ButtonUp:
    case EventType::DoubleClick:
      // The pointer cannot leave the screen, whatever the window system reports.
      e.x = std::clamp(e.x, 0, screen_.width - 1);
      e.y = std::clamp(e.y, 0, screen_.height - 1);
      pointerX_ = e.x;
      pointerY_ = e.y;
      break;
    case EventType::WindowMoved: break;  // where the window went
    default:
      // Events without a position of their own, such as keys, carry the last pointer position.
      e.x = pointerX_;
      e.y = pointerY_;
      break;
  }
  // The mask changes before it is copied into the event, so a press includes its own button and a
  // release no longer does. A double click counts as a press, since it stands in place of the
  // second one.
  if (e.type == EventType::ButtonDown || e.type == EventType::DoubleClick) buttons_ |= ButtonBit(e.button);
  if (e.type == EventType::ButtonUp) buttons_ &= static_cast<uint8_t>(~ButtonBit(e.button));
  e.buttons = buttons_;
  queue_.push_back(e);
}

void Display::DeliverMotion(Event e) {
  e.x = std::clamp(e.x, 0, screen_.width - 1);
  e.y = std::clamp(e.y, 0, screen_.height - 1);
  if (e.x == pointerX_ && e.y == pointerY_) return;
  // Only the newest queued event may be replaced, so a move never jumps over a click or key.
  // Differing modifiers also keep both moves.
  if (!queue_.empty() && queue_.back().type == EventType::MouseMove && queue_.back().modifiers == e.modifiers) {
    queue_.pop_back();  // a newer position replaces one not yet taken, as Windows merges moves
  }
  Deliver(e);
}

void Display::PostInput(const Event& e) { Deliver(e); }

void Display::SetPointer(int32_t x, int32_t y) {
  x = std::clamp(x, 0, screen_.width - 1);
  y = std::clamp(y, 0, screen_.height - 1);
  // The move is queued even if the pointer is already there. Deliver records the new place, so a
  // report of the same position through DeliverMotion is then dropped.
  WarpPointer(x, y);
  Event e;
  e.type = EventType::MouseMove;
  e.x = x;
  e.y = y;
  Deliver(e);
}

bool Display::PollEvent(Event& out) {
  // New input and script lines are fetched only once the queue is empty. Passing false holds
  // screenshots back, because a poll does not show that the program has gone idle.
  if (queue_.empty()) {
    ReadInput();
    PlayScript(false);
  }
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

void Display::PlayScript(bool idle) {
  if (!hasScript_) return;
  while (const ScriptLine* l = player_.Due(ClockMs())) {
    if (l->command == ScriptCommand::Shot) {
      // Only once the program has handled everything before it and gone idle, so the picture
      // shows the result of the earlier lines.
      if (!idle || !queue_.empty()) return;
      Present();
      if (!Screenshot(l->text))
        std::fprintf(stderr, "display: %s:%d: cannot write the screenshot %s\n", player_.Name().c_str(), l->line,
                     l->text.c_str());
      player_.Pop();
      continue;
    }
    for (const Event& e : EventsForLine(*l, pointerX_, pointerY_)) Deliver(e);
    // The line is removed last, since its contents are used up to here.
    player_.Pop();
  }
}

bool Display::WaitOnFds(int64_t timeoutMs) {
  // Input already read into a buffer no longer makes the descriptor readable, so poll could sleep
  // past it. Returning lets the caller read it first.
  if (InputBuffered()) return false;
  pollfd fds[2];
  nfds_t n = 0;
  if (wakePipe_[0] >= 0) fds[n++] = {wakePipe_[0], POLLIN, 0};
  if (InputFd() >= 0) fds[n++] = {InputFd(), POLLIN, 0};
  int t = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, INT_MAX));
  int r = poll(fds, n, t);
  if (r <= 0) return false;  // timeout, or a signal: the caller looks at the clock again
  bool woken = false;
  if (wakePipe_[0] >= 0 && (fds[0].revents & POLLIN)) {
    char buf[64];
    // Several wakes may have piled up; draining them all turns them into one return.
    while (read(wakePipe_[0], buf, sizeof buf) > 0) {
    }
    woken = true;
  }
  return woken;
}

bool Display::WaitForEvent(int32_t timeoutMs) {
  Present();
  const uint64_t start = ClockMs();
  for (;;) {
    ReadInput();
    PlayScript(true);
    if (!queue_.empty()) return true;
    const uint64_t now = ClockMs();
    int64_t sleep = -1;  // for ever
    if (timeoutMs >= 0) {
      uint64_t end = start + static_cast<uint64_t>(timeoutMs);
      // Input and script were looked at just before, so a timeout of 0 still finds events that are
      // ready.
      if (now >= end) return false;
      sleep = static_cast<int64_t>(end - now);
    }
    if (auto ends = player_.WaitEnds(now)) {
      auto untilScript = static_cast<int64_t>(*ends - now);
      // The earlier of the two ends wins: with 500 ms left and a script wait ending in 120, the
      // sleep is 120 and the loop then plays the next line.
      sleep = sleep < 0 ? untilScript : std::min(sleep, untilScript);
    }
    bool woken = false;
    // A test clock is moved by the whole sleep, in nanoseconds, so the next round finds the
    // deadline or script line due without real waiting. An endless wait has no amount to move by
    // and blocks on the descriptors.
    if (sleep >= 0 && machine::AdvanceTestClock(static_cast<uint64_t>(sleep) * 1000000u)) {
      // Nothing happens until a test clock moves: it has been moved; look at the fds.
      woken = WaitOnFds(0);
    } else {
      woken = WaitOnFds(sleep);
    }
    if (woken) {
      ReadInput();
      PlayScript(true);
      // A wake ends the wait even with nothing queued, so false can come before the timeout has
      // passed.
      return !queue_.empty();
    }
  }
}

void Display::Wake() {
  if (wakePipe_[1] < 0) return;
  char c = 1;
  ssize_t r = write(wakePipe_[1], &c, 1);
  (void)r;  // a full pipe already wakes the waiter
}

void Display::Bell() {
  ++bells_;
  RingBell();
}

void Display::SetPointerShape(PointerShape shape) {
  if (shape == cursor_) return;
  cursor_ = shape;
  ShowPointerShape(shape);
}

void Display::SetTitle(std::string_view title) { ShowTitle(std::string(title)); }

bool Display::Screenshot(const std::string& path) const { return Screenshot(path, Bounds()); }

bool Display::Screenshot(const std::string& path, const pixels::Rect& area) const {
  pixels::Rect r = area.Intersected(Bounds());
  if (r.IsEmpty()) return false;
  if (r == Bounds()) return WritePng(path, screen_);
  pixels::Surface part(r.Width(), r.Height());
  // Rows are copied one by one because the part's rows are shorter than the screen's.
  for (int32_t y = 0; y < r.Height(); ++y) std::copy_n(screen_.Row(r.top + y) + r.left, r.Width(), part.Row(y));
  return WritePng(path, part);
}

void Display::SetScript(Script script) {
  player_ = ScriptPlayer(std::move(script));
  hasScript_ = true;
}

bool Display::ScriptExhausted() { return !hasScript_ || player_.Exhausted(ClockMs()); }

namespace {

// Whether a file can be made at `path` (its folder exists and is writable), so that a run is
// not wasted on a picture that cannot be written at its end.
std::string CheckWritable(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path and is checked against the current directory.
  if (dir.empty()) dir = ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "the folder " + dir.string() + " does not exist";
  if (access(dir.c_str(), W_OK) != 0) return "the folder " + dir.string() + " is not writable";
  return {};
}

std::unique_ptr<Display> g_display;

}  // namespace

std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error) {
  error.clear();
  if (options.width < kMinScreenSide || options.width > kMaxScreenSide || options.height < kMinScreenSide ||
      options.height > kMaxScreenSide) {
    error = "the screen must be between " + std::to_string(kMinScreenSide) + " and " + std::to_string(kMaxScreenSide) +
            " pixels each way, not " + std::to_string(options.width) + "x" + std::to_string(options.height);
    return nullptr;
  }
  if (options.scale < 0 || options.scale > kMaxScale) {
    error = "the scale must be a whole factor from 1 to " + std::to_string(kMaxScale);
    return nullptr;
  }
  Script script;
  bool haveScript = !options.scriptPath.empty();
  if (haveScript) {
    error = LoadScript(options.scriptPath, script);
    if (error.empty()) error = CheckScriptFits(script, options.width, options.height);
    if (!error.empty()) return nullptr;
  }
  if (!options.screenshotPath.empty()) {
    std::string why = CheckWritable(options.screenshotPath);
    if (!why.empty()) {
      error = "--screenshot=" + options.screenshotPath + ": " + why;
      return nullptr;
    }
  }

  std::unique_ptr<Display> d;
  Backend backend = options.backend;
  if (backend == Backend::Automatic) {
    const char* env = std::getenv("DISPLAY");
    backend = (!options.xDisplayName.empty() || (env && *env)) ? Backend::X11 : Backend::Headless;
    if (backend == Backend::X11) {
      std::string why;
      DisplayOptions x11 = options;
      x11.backend = Backend::X11;
      d = OpenX11(x11, why);
      // Only the automatic choice falls back to headless, with the reason on stderr and the
      // caller's error left empty. An X11 back end asked for by name returns null with its error
      // instead.
      if (!d) std::fprintf(stderr, "display: %s; running headless\n", why.c_str());
    }
  } else if (backend == Backend::X11 || backend == Backend::X11Desktop) {
    d = OpenX11(options, error);
    if (!d) return nullptr;
  }
  if (!d) d = std::make_unique<HeadlessDisplay>(options.width, options.height);
  if (haveScript) d->SetScript(std::move(script));
  d->SetExitScreenshot(options.screenshotPath);
  return d;
}

Display* Current() { return g_display.get(); }

// A display installed earlier is destroyed here, which also writes its exit screenshot if one was
// set.
void Install(std::unique_ptr<Display> display) { g_display = std::move(display); }

void Shutdown() { g_display.reset(); }

}  // namespace display
