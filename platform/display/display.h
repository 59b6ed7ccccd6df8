// The display: the virtual screen everything is drawn into, and the input that comes back.
// Backends (headless, x11) differ only in where the pixels are shown and where input comes
// from; everything above sees this class alone.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/dirty_region.h"
#include "platform/display/event.h"
#include "platform/display/options.h"
#include "platform/display/script_player.h"
#include "platform/pixels/geometry.h"
#include "platform/pixels/surface.h"

namespace display {

enum class PointerShape : uint8_t { Arrow, Wait };

// A top-level window of the program, for a backend that shows each as a window of the host's.
struct HostWindow {
  uint16_t id = 0;     // the window's handle
  pixels::Rect rect;   // on the virtual screen
  std::string title;   // in the Windows character set
  uint16_t owner = 0;  // an owned window (a dialog, a message box) stays with its owner
  bool popup = false;  // a menu or a drop-down list: no window manager's business
  bool topmost = false;
  bool iconic = false;
  bool systemModal = false;  // the session's system-modal window: above every other, topmost too
  friend bool operator==(const HostWindow&, const HostWindow&) = default;
};

// Double-click rules for real input: a second press of the same button this soon, this near.
inline constexpr uint32_t kDoubleClickMs = 500;
inline constexpr int32_t kDoubleClickDistance = 4;

class Display {
 public:
  virtual ~Display();  // writes the --screenshot file, if one was asked for
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  virtual const char* BackendName() const = 0;
  // The backend and how it shows the screen, for logs ("x11 :0, scale 2, shared memory").
  virtual std::string Details() const { return BackendName(); }

  // The virtual screen. Draw into it, then MarkDirty or Present what changed.
  pixels::Surface& Screen() { return screen_; }
  const pixels::Surface& Screen() const { return screen_; }
  int32_t Width() const { return screen_.width; }
  int32_t Height() const { return screen_.height; }
  pixels::Rect Bounds() const { return {0, 0, screen_.width, screen_.height}; }
  virtual int32_t Scale() const { return 1; }

  // Notes a changed part; it is shown at the latest when the program next waits for input
  // (and, on a live screen, at least every few hundredths of a second while drawing goes on).
  void MarkDirty(const pixels::Rect& r);
  // Shows a changed part now, with everything marked before.
  void Present(const pixels::Rect& r);
  // Shows everything marked.
  void Present();
  // Waits until everything presented is on the screen's window (for measurements and tests).
  virtual void Sync() {}

  // Takes the next input event; false when there is none.
  bool PollEvent(Event& out);
  // Blocks until input is ready (true) or `timeoutMs` has passed (false), without spinning.
  // A negative timeout waits for ever. Shows pending changes first; runs the script's due
  // lines, taking `shot` screenshots here, when the program has taken all earlier input.
  bool WaitForEvent(int32_t timeoutMs);
  // Makes a waiting WaitForEvent return; safe from any thread and from signal handlers.
  void Wake();
  // Feeds an event through the path real input takes (pointer, button state, time).
  void PostInput(const Event& e);

  // The pointer on the virtual screen, and the buttons held.
  int32_t PointerX() const { return pointerX_; }
  int32_t PointerY() const { return pointerY_; }
  uint8_t ButtonsHeld() const { return buttons_; }
  // Moves the pointer (the screen's window's pointer too, when it is over it) and reports
  // the move as input, as SetCursorPos does.
  void SetPointer(int32_t x, int32_t y);

  void Bell();
  uint32_t BellCount() const { return bells_; }
  void SetPointerShape(PointerShape shape);
  PointerShape GetPointerShape() const { return cursor_; }
  // The title of the screen's window, in the Windows character set.
  void SetTitle(std::string_view title);

  // Whether the program's top-level windows are shown as host windows (x11), each at its own
  // place, rather than inside one screen.
  virtual bool ShowsHostWindows() const { return false; }
  // The top-level windows now visible, top first, and the active one; the screen's pixels
  // inside each rectangle are what that window shows.
  virtual void SetHostWindows(const std::vector<HostWindow>& stack, uint16_t active) {
    (void)stack;
    (void)active;
  }

  // Writes the screen, or the part of it inside `area`, as a PNG. False on failure.
  bool Screenshot(const std::string& path) const;
  bool Screenshot(const std::string& path, const pixels::Rect& area) const;

  // Input from a script, played on the display's clock.
  void SetScript(Script script);
  // No script, or every line of it played: nobody is left to answer a question.
  bool ScriptExhausted();

  // The file the screen is written to when the display closes; empty for none.
  void SetExitScreenshot(std::string path) { screenshotAtExit_ = std::move(path); }

  // Event times: the tick count of the machine's one clock, as GetMessageTime reports it.
  uint32_t Now() const;

 protected:
  Display(int32_t width, int32_t height);

  // Shows these parts of the screen (clipped to it, disjoint).
  virtual void ShowRects(const std::vector<pixels::Rect>& rects) = 0;
  // Reads input that has arrived, without blocking, into Deliver. May call ShowRects.
  virtual void ReadInput() {}
  // A file descriptor that becomes readable when input arrives, or -1.
  virtual int InputFd() const { return -1; }
  // Input already read from the fd but not yet handled.
  virtual bool InputBuffered() { return false; }
  // Whether drawing in progress should reach the eye (a live window).
  virtual bool Live() const { return false; }
  virtual void RingBell() {}
  virtual void ShowPointerShape(PointerShape) {}
  virtual void ShowTitle(const std::string&) {}
  virtual void WarpPointer(int32_t, int32_t) {}

  // The one path every input event takes: stamps it, tracks pointer and buttons, queues it.
  void Deliver(Event e);
  // The same for pointer motion from a live screen, merged with a move still queued.
  void DeliverMotion(Event e);
  bool QueueEmpty();

 private:
  void PlayScript(bool idle);
  // Waits on the input fd and the wake pipe; true when woken by Wake.
  bool WaitOnFds(int64_t timeoutMs);

  pixels::Surface screen_;
  DirtyRegion dirty_;
  uint64_t lastShownUs_ = 0;

  std::deque<Event> queue_;
  int wakePipe_[2] = {-1, -1};

  int32_t pointerX_ = 0;
  int32_t pointerY_ = 0;
  uint8_t buttons_ = 0;
  uint32_t bells_ = 0;
  PointerShape cursor_ = PointerShape::Arrow;

  ScriptPlayer player_;
  bool hasScript_ = false;
  std::string screenshotAtExit_;
};

// Opens the display the options ask for, with its script loaded and checked. On failure
// returns null and a message; a failed automatic x11 choice falls back to headless instead,
// saying so on standard error.
std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);

// The process's display, for the layer above: installed once by the program's entry.
Display* Current();
void Install(std::unique_ptr<Display> display);
// Closes the process's display, writing its --screenshot file.
void Shutdown();

}  // namespace display
