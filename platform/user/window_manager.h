// The window manager's insides: window objects keyed by their 16-bit handle, the z-order,
// focus, capture, the message queue, and composition of the windows onto the screen.
// Each top-level window draws into its own surface (its outer rectangle); the screen is the
// desktop with those surfaces laid on it back to front, so a covered window never shows
// through and painting outside WM_PAINT lands where it belongs.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/user/user.h"

namespace user {

// Metrics of the Windows 3.1 look at 640 x 480.
inline constexpr int32_t kBorder = 1;
inline constexpr int32_t kCaption = 19;  // SM_CYCAPTION: caption height including its bottom line
inline constexpr int32_t kIconSize = 36;
inline constexpr int32_t kIconSpacing = 76;
inline constexpr int32_t kScrollWidth = 17;
inline constexpr uint32_t kDesktopColour = 0xC0C0C0;  // as a pixel
inline constexpr COLORREF kDesktopColourRef = RGB(192, 192, 192);

struct ClassInfo {
  std::string name;
  WNDCLASS wc{};
  bool builtin = false;
};

// Per-window state of a built-in control, owned by its window.
class Control {
 public:
  virtual ~Control() = default;
};

struct ScrollState {
  int16_t min = 0;
  int16_t max = 0;
  int16_t pos = 0;
};

struct Window {
  HWND hwnd = 0;
  HLOCAL record = 0;  // the window's record in USER's heap
  const ClassInfo* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  HWND parent = 0;             // child windows only
  HWND owner = 0;              // popups: the window they belong to
  std::vector<HWND> children;  // top first
  UINT id = 0;
  pixels::Rect rect;         // outer: screen coordinates, or the parent's client coordinates
  pixels::Rect restoreRect;  // outer rectangle to go back to from icon or maximised
  std::string text;
  bool visible = false;
  bool enabled = true;
  bool iconic = false;
  bool maximized = false;         // WS_MAXIMIZE: kept through the program's own moves and sizes
  bool restoreMaximized = false;  // an icon minimised from maximised goes back maximised
  bool topmost = false;
  bool destroying = false;
  pixels::Rect update;  // client coordinates
  bool erase = false;
  bool ncDirty = false;
  HMENU sysMenu = 0;
  ScrollState vscroll;
  std::unique_ptr<pixels::Surface> surface;  // top-level windows: the outer rectangle's pixels
  std::unique_ptr<Control> control;
  int32_t iconSlot = -1;
};

// A DC handed out on a window (GetDC, BeginPaint), moved with the window.
struct DcEntry {
  HDC hdc = 0;
  HWND hwnd = 0;
  bool paint = false;
  pixels::Rect paintRect;  // BeginPaint: the update rectangle, client coordinates
  int32_t dx = 0;          // extra origin offset (scrolling)
  int32_t dy = 0;
  bool hidCaret = false;  // BeginPaint hid the window's caret; EndPaint shows it again
};

// The program's caret (Windows keeps one a queue): its shape, its place in its owner's client
// area, how often it is hidden, and its blink phase. It is never drawn into a window's surface:
// the screen's composition inverts it over whatever the window shows, so painting under it
// can never leave a stale one behind.
struct CaretState {
  HWND owner = 0;
  HBITMAP bitmap = 0;  // the program's bitmap, or 0 (solid) or 1 (grey)
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t hidden = 0;     // HideCaret calls not yet undone; a new caret starts hidden once
  bool on = false;        // the blink phase: inverted now
  uint64_t flipAtMs = 0;  // when the phase turns next, on the machine clock
  pixels::Rect shown;     // where the screen shows it inverted now; empty for nowhere
};

class WindowManager;

class WindowManager {
 public:
  static WindowManager& Get();

  // The display; opened from the layer options on first use.
  display::Display& Screen();
  bool HasScreen() const { return display::Current() != nullptr; }

  Window* Find(HWND hwnd);
  Window* TopLevelOf(Window* w);
  bool IsTopLevel(const Window* w) const { return (w->style & WS_CHILD) == 0; }
  const std::vector<HWND>& ZOrder() const { return zorder_; }  // top first
  std::map<HWND, std::unique_ptr<Window>>& Windows() { return windows_; }

  // Geometry.
  pixels::Rect ScreenRect(Window* w);              // the outer rectangle on the screen
  pixels::Rect ClientScreenRect(Window* w);        // the client area on the screen
  pixels::Rect ClientRect(Window* w);              // relative to the outer rectangle
  pixels::Rect VisibleClientOnSurface(Window* w);  // the client on its top-level's surface, clipped
  bool ReallyVisible(Window* w);

  // Classes.
  ClassInfo* FindClass(const std::string& name);
  std::map<std::string, std::unique_ptr<ClassInfo>>& Classes() { return classes_; }

  // Creating and destroying.
  HWND NewHandle(UINT extraBytes, HLOCAL& record);
  void FreeHandle(Window& w);
  void Insert(Window* w);  // into z-order or the parent's child list
  void Unlink(Window* w);

  // Z-order.
  void PlaceInZOrder(Window* w, HWND insertAfter);
  void RaiseOwned(Window* w);

  // Layout of the icon row.
  pixels::Rect IconSlotRect(int32_t slot);
  // Where the title of an icon at `icon` shows: beneath it, kept on the screen.
  pixels::Rect IconTitleRect(const pixels::Rect& icon, const std::string& text);
  // What a top-level window covers on the screen: its rectangle, and an icon's title.
  pixels::Rect ShownRect(const Window* w);
  int32_t FreeIconSlot();

  // Painting and composition.
  void Invalidate(Window* w, const pixels::Rect& clientRect, bool erase);
  void InvalidateScreen(const pixels::Rect& r);  // every window under r repaints it
  void Recompose(const pixels::Rect& screenRect);
  void Flush();            // composes what changed and hands it to the display
  void ShowHostWindows();  // a display of host windows (x11) is told which are shown where
  void Compose(const pixels::Rect& screenRect) { pendingCompose_.push_back(screenRect); }
  void PaintNonClient(Window* w);
  Window* NextToPaint();
  void SurfaceResized(Window* w);
  void UpdateDCs(Window* w);
  HDC MakeDC(Window* w, bool paint, const pixels::Rect& paintRect);
  bool ReleaseDCEntry(HDC hdc, HWND* owner);
  std::vector<DcEntry>& DCs() { return dcs_; }

  // Input.
  bool WaitForInput(int32_t timeoutMs);
  HWND HitTest(int32_t x, int32_t y, int16_t* hit);
  int16_t NonClientHit(Window* w, int32_t x, int32_t y);
  // Modal loops (moving, menus, message boxes) run this to see one input event at a time.
  bool NextRawEvent(display::Event& e, int32_t timeoutMs);

  // Queue.
  std::deque<MSG>& Queue() { return queue_; }
  void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool quitPosted = false;
  int16_t quitCode = 0;

  // The system-modal window as this program sees it: one of its own, which input must reach,
  // or another program's of the session, while which no window of this one takes input. The
  // session holds it (sysModal below is this program's own, for a window the session's heap
  // could not hold); read at input time, so a program waiting for input pays nothing for it.
  struct SysModalView {
    HWND own = 0;
    bool foreign = false;
  };
  SysModalView SysModalNow();

  HWND focus = 0;
  HWND active = 0;
  HWND capture = 0;
  HWND sysModal = 0;
  HCURSOR cursor = 0;
  POINT lastMessagePos{0, 0};
  uint8_t lastModifiers = 0;
  uint8_t lastButtons = 0;
  DWORD lastMessageTime = 0;
  HWND mainWindow = 0;  // the first top-level window: what a script's quit closes
  bool inMenu = false;

  // The clipboard: its text as a global block it owns, and who has it open.
  HGLOBAL clipboardText = 0;
  bool clipboardOpen = false;

  // The caret (caret.cpp). The blink is a deadline of the waits for input, so a program
  // without a shown caret never wakes for it.
  CaretState caret;
  int32_t caretBlinkMs = -1;    // -1 until read from WIN.INI
  pixels::Rect CaretShowsAt();  // on the screen, clipped to its window; empty while not shown
  void InvertCaret(pixels::Surface& screen, Window* top, const pixels::Rect& area);
  void SyncCaret();  // composes where the caret shows and where it showed, if they differ
  void CaretWindowGone(HWND hwnd);
  void ResetCaret();
  // WaitForEvent with the caret blinking on time meanwhile: true when input is ready, false
  // when `timeoutMs` (negative: for ever) has passed or the display was woken without input.
  bool WaitBlinking(int32_t timeoutMs);

  // Test support: forgets every window and the display.
  void Reset();
  void InstallScreen(std::unique_ptr<display::Display> d);

  void TranslateEvent(const display::Event& e);
  void HostWindowEvent(const display::Event& e);

 private:
  WindowManager() = default;
  void OpenScreen();

  std::map<HWND, std::unique_ptr<Window>> windows_;
  std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
  std::vector<HWND> zorder_;
  std::deque<MSG> queue_;
  std::vector<pixels::Rect> pendingCompose_;
  std::vector<DcEntry> dcs_;
  uint16_t nextFallbackHandle_ = 0x2000;
};

std::string UpperCase(std::string s);
pixels::Rect ToRect(const RECT& r);
RECT ToRECT(const pixels::Rect& r);

// Drawing helpers on a DC, in the Windows 3.1 look.
void FillSolid(HDC hdc, const pixels::Rect& r, COLORREF colour);
void DrawBevel(HDC hdc, const pixels::Rect& r, bool pressed);
void DrawTextLine(HDC hdc, int32_t x, int32_t y, const std::string& text, COLORREF colour);
int32_t TextWidth(HDC hdc, const std::string& text);

// A DC for measuring text in the system font. Unlike a screen DC from GetDC(0), giving it back
// does not mark the whole screen as drawn on, so measuring while typing repaints nothing.
class MeasuringDC {
 public:
  MeasuringDC() : dc_(CreateCompatibleDC(0)) {}
  ~MeasuringDC() {
    if (dc_) DeleteDC(dc_);
  }
  MeasuringDC(const MeasuringDC&) = delete;
  MeasuringDC& operator=(const MeasuringDC&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
};

// Built-in classes.
void RegisterBuiltinClasses(WindowManager& wm);
void ResetMenus();
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT MenuPopupProc(HWND, UINT, WPARAM, LPARAM);
LRESULT MessageBoxProc(HWND, UINT, WPARAM, LPARAM);

// The scroll bar of a WS_VSCROLL window: drawing and clicks.
void DrawVScroll(HDC hdc, const pixels::Rect& r, const ScrollState& s);
void VScrollClick(Window* w, int32_t y, const pixels::Rect& barRect);

// Shows the system menu of `w` at (x, y) on the screen and runs it until a choice or cancel.
// Returns the chosen item's id, 0 for none. Opened from the keyboard, its first enabled item
// is highlighted; an item's underlined letter chooses it.
UINT TrackSystemMenu(Window* w, int32_t x, int32_t y, bool fromKeyboard = false);

// Moves `w` with the pointer while the left button stays down (caption drag).
void TrackMove(Window* w, int32_t startX, int32_t startY);
// The system menu's Move (or Size, for a window with a sizing border): an outline moved by the
// arrow keys or the pointer until Enter or a click places the window, or Esc leaves it.
void TrackKeyboardMoveSize(Window* w, bool size);

// Runs messages until `done` is set or the queue holds WM_QUIT (which is left in place).
void ModalLoop(const bool& done);

}  // namespace user
