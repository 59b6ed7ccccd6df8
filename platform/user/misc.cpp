// Cursors, system metrics, message boxes, beeps, help files and bitmap resources.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

using user::Window;
using user::WindowManager;

namespace {

// Serves the small user calls: cursors, metrics, message boxes, beeps, help and named bitmaps.
// MessageBox does the most: it puts a BoxState from its own stack on g_boxes, builds the window
// and runs a modal loop. MessageBoxProc reads the latest entry to paint and sets its done flag,
// which ends that loop. The owner is then enabled again, the window destroyed and the entry
// popped, in that order. Screen and cursor state belong to the one WindowManager the calls share.
constexpr HCURSOR kArrowCursor = 1;
// Cursor handles start at 1 because 0 means no cursor, which is also what LoadCursor returns when
// it fails.
constexpr HCURSOR kWaitCursor = 2;
constexpr HCURSOR kIBeamCursor = 3;
constexpr HCURSOR kCrossCursor = 4;

// A message box's state while it is up.
struct BoxState {
  std::string text;
  // The MB_ flags as the caller passed them; the bits under 0xF0 choose the icon.
  UINT type = 0;
  // MessageBox hands this to ModalLoop, so setting it is how the window procedure closes the box.
  bool done = false;
  int16_t result = IDOK;
  HWND ok = 0;
};
// Works as a stack, so a box opened while another is up comes last. The pointers are to locals of
// MessageBox, which must pop its entry on every way out after pushing.
std::vector<BoxState*> g_boxes;

// Breaks at '\n' and drops every '\r', so "a\r\nb" gives "a" and "b". The last piece is always
// added: empty text gives one empty line, and "a\n" gives "a" and an empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  lines.push_back(cur);
  return lines;
}

// The box's icon, drawn as Windows 3.1 draws its four: a stop sign, a question, an
// exclamation and an information mark, 32 x 32.
void DrawBoxIcon(HDC dc, int32_t x, int32_t y, UINT icon) {
  if (icon == 0) return;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  COLORREF fill = icon == MB_ICONHAND ? RGB(255, 0, 0) : icon == MB_ICONEXCLAMATION ? RGB(255, 255, 0) : RGB(255, 255, 255);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  const char* mark = icon == MB_ICONHAND ? "STOP" : icon == MB_ICONQUESTION ? "?" : icon == MB_ICONEXCLAMATION ? "!" : "i";
  // The exclamation mark sits in a triangle, the other three in a circle of the same 32 pixels.
  if (icon == MB_ICONEXCLAMATION) {
    POINT tri[3] = {{static_cast<int16_t>(x + 16), static_cast<int16_t>(y + 1)},
                    {static_cast<int16_t>(x + 31), static_cast<int16_t>(y + 30)},
                    {static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 30)}};
    Polygon(dc, tri, 3);
  } else {
    Ellipse(dc, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 32),
            static_cast<int16_t>(y + 32));
  }
  // Centres the mark across the icon: one 8 pixels wide starts at x + 12.
  int32_t tw = user::TextWidth(dc, mark);
  user::DrawTextLine(dc, x + (32 - tw) / 2, y + 8, mark, icon == MB_ICONHAND ? RGB(255, 255, 255) : RGB(0, 0, 0));
  // The old brush and pen go back first, because a GDI object must not be deleted while it is
  // selected into a DC.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace

namespace user {

// Window procedure of the message box. An answer only records the result and sets done; the window
// stays until MessageBox destroys it after the loop.
LRESULT MessageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null when no box is up, so the cases below check it before they use it.
  BoxState* box = g_boxes.empty() ? nullptr : g_boxes.back();
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillSolid(dc, ToRect(rc), RGB(255, 255, 255));
      if (box) {
        UINT icon = box->type & 0xF0;
        DrawBoxIcon(dc, 16, 16, icon);
        // Text beside an icon starts at 64: a 16 pixel margin, the 32 pixel icon and 16 more.
        // MessageBox counts the same 64 or 16 into its width, so the two must agree.
        int32_t x = icon ? 64 : 16;
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        int32_t y = 20;
        for (const std::string& line : SplitLines(box->text)) {
          DrawTextLine(dc, x, y, line, RGB(0, 0, 0));
          y += tm.tmHeight;
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
      // Other command ids are swallowed and leave the box up.
      if (box && (wParam == static_cast<WPARAM>(IDOK) || wParam == static_cast<WPARAM>(IDCANCEL))) {
        box->result = static_cast<int16_t>(wParam == static_cast<WPARAM>(IDCANCEL) ? IDCANCEL : IDOK);
        box->done = true;
      }
      return 0;
    case WM_KEYDOWN:
      // Escape answers IDOK like the others, since the box is built with an OK button alone. These
      // keys arrive here because MessageBox gives the focus to the box and not to the button.
      if (box && (wParam == display::vk::Return || wParam == display::vk::Escape || wParam == display::vk::Space)) {
        box->result = IDOK;
        box->done = true;
      }
      return 0;
    case WM_CLOSE:
      if (box) {
        box->result = IDOK;
        box->done = true;
      }
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void WaitForInput(int32_t timeoutMs) { WindowManager::Get().WaitForInput(timeoutMs); }

display::Display& Screen() { return WindowManager::Get().Screen(); }

// Takes ownership of the display. The reset comes first so that it cannot touch the newly
// installed screen.
void InstallDisplayForTesting(std::unique_ptr<display::Display> d) {
  WindowManager::Get().Reset();
  WindowManager::Get().InstallScreen(std::move(d));
}

void ResetForTesting() { WindowManager::Get().Reset(); }

void FlushScreen() { WindowManager::Get().Flush(); }

bool ScreenshotWindow(HWND hwnd, const std::string& path) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return false;
  wm.Flush();
  // Cuts off what lies beyond the screen; a window wholly outside leaves nothing to save and gives
  // false.
  display::Rect r = wm.ScreenRect(w).Intersected(wm.Screen().Bounds());
  if (r.IsEmpty()) return false;
  return wm.Screen().Screenshot(path, r);
}

}  // namespace user

// The standard cursors are named by a number passed in place of the string pointer, so the
// pointer's value is compared and never read through. A real string falls to the default and gives
// 0.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (instance != 0) return 0;  // programs carry no cursors of their own
  switch (reinterpret_cast<uintptr_t>(name)) {
    case 32512: return kArrowCursor;
    case 32513: return kIBeamCursor;
    case 32514: return kWaitCursor;
    case 32515: return kCrossCursor;
    default: return 0;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowManager& wm = WindowManager::Get();
  HCURSOR old = wm.cursor;
  wm.cursor = cursor;
  // Cursor 0 is recorded but leaves the shown shape alone, and setting the same cursor again does
  // not reach the display.
  if (cursor != 0 && cursor != old) {
    // The display is asked for two shapes here, so the I-beam and cross cursors show as the arrow.
    wm.Screen().SetPointerShape(cursor == kWaitCursor ? display::PointerShape::Wait : display::PointerShape::Arrow);
  }
  return old;
}

void GetCursorPos(POINT* p) {
  if (!p) return;
  display::Display& s = WindowManager::Get().Screen();
  *p = {static_cast<int16_t>(s.PointerX()), static_cast<int16_t>(s.PointerY())};
}

void SetCursorPos(int16_t x, int16_t y) {
  display::Display& s = WindowManager::Get().Screen();
  // Keeps the pointer on the last valid pixel: on a screen 640 wide, 700 becomes 639 and -5
  // becomes 0.
  s.SetPointer(std::clamp<int32_t>(x, 0, s.Width() - 1), std::clamp<int32_t>(y, 0, s.Height() - 1));
}

int16_t GetSystemMetrics(int16_t index) {
  WindowManager& wm = WindowManager::Get();
  switch (index) {
    case SM_CXSCREEN: return static_cast<int16_t>(wm.Screen().Width());
    case SM_CYSCREEN: return static_cast<int16_t>(wm.Screen().Height());
    case SM_CXFULLSCREEN: return static_cast<int16_t>(wm.Screen().Width());
    // The height left for a client area under a caption; the width above needs no such deduction.
    case SM_CYFULLSCREEN: return static_cast<int16_t>(wm.Screen().Height() - user::kCaption);
    case SM_CXBORDER:
    case SM_CYBORDER: return user::kBorder;
    case SM_CYCAPTION: return user::kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return user::kScrollWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_DEBUG: return kernel::DebugWindows() ? 1 : 0;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return static_cast<int16_t>(user::kCaption + 2);
    // The side of a caption button, the same kCaption - 1 that PaintNonClient uses for its boxes;
    // the remaining pixel is the line under the caption.
    case SM_CXSIZE:
    case SM_CYSIZE: return static_cast<int16_t>(user::kCaption - 1);
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return static_cast<int16_t>(user::kCaption + 2);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return static_cast<int16_t>(display::kDoubleClickDistance);
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return static_cast<int16_t>(user::kIconSpacing);
    default: return 0;
  }
}

// Shows the box and returns only when it is answered, running its own message loop meanwhile. A
// null text is shown as empty and a null caption as "Error".
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  WindowManager& wm = WindowManager::Get();
  display::Display& s = wm.Screen();
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  // Nobody is there to answer on an unattended headless run: say it, and carry on as if OK.
  if (std::string(s.BackendName()) == "headless" && s.ScriptExhausted()) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    return IDOK;
  }
  BoxState box;
  box.text = body;
  box.type = type;
  // Pushed before CreateWindow so that MessageBoxProc already finds the state if messages reach it
  // during creation.
  g_boxes.push_back(&box);
  // Size the box to its text.
  HDC probe = GetDC(0);
  TEXTMETRIC tm{};
  GetTextMetrics(probe, &tm);
  int32_t textW = 0;
  std::vector<std::string> lines = SplitLines(body);
  for (const auto& l : lines) textW = std::max(textW, user::TextWidth(probe, l));
  int32_t titleW = user::TextWidth(probe, title) + 60;
  ReleaseDC(0, probe);
  bool hasIcon = (type & 0xF0) != 0;
  // Text 200 wide needs 200 + 64 + 24 = 288 with an icon and 240 without. A long title or the
  // minimum of 160 can make the box wider.
  int32_t clientW = std::max({textW + (hasIcon ? 64 : 16) + 24, titleW, 160});
  int32_t textH = static_cast<int32_t>(lines.size()) * tm.tmHeight;
  // Two lines of 16 give 32 + 24 = 56, and the button row with its gaps adds 56, so the client is
  // 112 high. An icon keeps the first part at 56 or more even for a single line.
  int32_t clientH = std::max(textH + 24, hasIcon ? 56 : 0) + 16 + 28 + 12;
  // Adds a one pixel border on both sides and the caption, since CreateWindow takes the outer
  // size.
  int32_t outerW = clientW + 2, outerH = clientH + user::kCaption + 2;
  int32_t x = (s.Width() - outerW) / 2, y = (s.Height() - outerH) / 2;
  HWND hwnd = CreateWindow("#32770", title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, static_cast<int16_t>(x),
                           static_cast<int16_t>(y), static_cast<int16_t>(outerW), static_cast<int16_t>(outerH), owner,
                           0, 0, nullptr);
  // Without a window there is nothing to wait for; the entry must still be popped, as box is about
  // to go out of scope.
  if (!hwnd) {
    g_boxes.pop_back();
    return 0;
  }
  int32_t bw = 64, bh = 26;
  // The button's id is IDOK, which is what its click brings to WM_COMMAND as wParam.
  HWND ok = CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, static_cast<int16_t>((clientW - bw) / 2),
                         static_cast<int16_t>(clientH - bh - 12), static_cast<int16_t>(bw), static_cast<int16_t>(bh),
                         hwnd, static_cast<HMENU>(IDOK), 0, nullptr);
  box.ok = ok;
  HWND ownerTop = 0;
  // The owner may be a child window, so its top-level is the one to disable.
  if (Window* o = wm.Find(owner)) ownerTop = wm.TopLevelOf(o)->hwnd;
  // An owner that was already disabled, as under another modal box, is left so when this box
  // closes.
  bool reenable = ownerTop && IsWindowEnabled(ownerTop);
  if (reenable) EnableWindow(ownerTop, FALSE);
  HWND oldModal = 0;
  bool sysModal = (type & MB_SYSTEMMODAL) != 0;
  if (sysModal) oldModal = SetSysModalWindow(hwnd);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetFocus(hwnd);
  user::ModalLoop(box.done);
  if (sysModal) SetSysModalWindow(oldModal);
  // Enabled before the box is destroyed, because a disabled window could not take the activation
  // back.
  if (reenable) EnableWindow(ownerTop, TRUE);
  DestroyWindow(hwnd);
  // The owner may have been destroyed while the loop ran, hence the check on the handle.
  if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
  g_boxes.pop_back();
  return box.result;
}

void MessageBeep(UINT) { WindowManager::Get().Screen().Bell(); }

namespace {

// Where a help file is installed: the Windows directory, or beside the program.
std::optional<std::string> FindHelpFile(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // A name with a separator or drive colon is taken as a DOS path and looked for there alone; a
  // bare name goes through the directories below.
  if (name.find_first_of("\\:/") != std::string::npos) {
    std::optional<std::string> p = kernel::DosPathToHost(name);
    if (p && std::filesystem::is_regular_file(*p)) return p;
    return std::nullopt;
  }
  std::vector<std::string> dirs;
  dirs.push_back(kernel::CurrentLayerConfig().windowsDirectory);
  std::error_code ec;
  // The link leads to the running program. With the error code overload a failure just drops this
  // directory and does not throw.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) dirs.push_back(exe.parent_path().string());
  for (const std::string& d : dirs) {
    if (d.empty()) continue;
    // The Windows directory comes first and wins if both have the file. The path is built from the
    // name as found on disk, which may differ in case from the one asked for.
    if (std::optional<std::string> found = kernel::FindNoCase(d, name)) return d + "/" + *found;
  }
  return std::nullopt;
}

}  // namespace

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD data) {
  if (command == HELP_QUIT) return TRUE;
  std::optional<std::string> file = FindHelpFile(helpFile ? helpFile : "");
  if (!file) return FALSE;
  // The help viewer is a host program named in SYSTEM.INI ([Layer] HelpViewer=), started with
  // the file and the context; without one the help cannot be shown and the caller says so.
  char viewer[260];
  GetPrivateProfileString("Layer", "HelpViewer", "", viewer, sizeof viewer, "SYSTEM.INI");
  if (!viewer[0]) return FALSE;
  // A context number is passed on for HELP_CONTEXT alone; other commands give the viewer "0".
  std::string context = std::to_string(command == HELP_CONTEXT ? data : 0);
  // Started twice removed, so that the program never has to reap it.
  pid_t pid = fork();
  if (pid == 0) {
    if (fork() == 0) {
      execlp(viewer, viewer, file->c_str(), context.c_str(), static_cast<char*>(nullptr));
      // Reached only if the viewer could not be started. _exit leaves the process without running
      // exit handlers or flushing stdio buffers copied from the parent.
      _exit(127);
    }
    _exit(0);
  }
  if (pid < 0) return FALSE;
  int status = 0;
  // Waits for the first child, which exits right after its own fork, so the caller is not held up
  // while the viewer is open.
  waitpid(pid, &status, 0);
  return TRUE;
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
  // A value below 0x10000 is a numeric resource id and not a pointer; bitmaps are found here by
  // string name.
  if (!name || reinterpret_cast<uintptr_t>(name) < 0x10000) return 0;
  const display::BitmapView* b = kernel::FindBitmapResource(name);
  if (!b || b->width <= 0 || b->height <= 0) return 0;
  std::vector<uint8_t> bits;
  // The indices hold one entry per pixel and are packed to one bit each here. The size check keeps
  // a short array from being read past its end.
  if (b->bitsPerPixel == 1 && b->indices.size() >= static_cast<size_t>(b->width) * b->height) {
    // Rows are padded to whole 32-bit words: width 10 takes 4 bytes, width 33 takes 8. The
    // leftmost pixel is the top bit, so x = 10 sets 0x20 in byte 1.
    size_t stride = ((static_cast<size_t>(b->width) + 31) / 32) * 4;
    bits.assign(stride * static_cast<size_t>(b->height), 0);
    for (int32_t y = 0; y < b->height; ++y)
      for (int32_t x = 0; x < b->width; ++x)
        if (b->indices[static_cast<size_t>(y) * b->width + x])
          bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return gdi::CreateBitmapFromImage(b->width, b->height, 1, b->palette, bits, false);
  }
  if (!b->indices.empty() && b->indices.size() >= static_cast<size_t>(b->width) * b->height) {
    // At one byte per pixel the padding to four bytes makes a width of 10 into a row of 12.
    size_t stride = ((static_cast<size_t>(b->width) + 3) / 4) * 4;
    bits.assign(stride * static_cast<size_t>(b->height), 0);
    for (int32_t y = 0; y < b->height; ++y)
      std::copy_n(b->indices.begin() + static_cast<std::ptrdiff_t>(y) * b->width, b->width,
                  bits.begin() + static_cast<std::ptrdiff_t>(y * stride));
    return gdi::CreateBitmapFromImage(b->width, b->height, 8, b->palette, bits, false);
  }
  // Direct colour is used when there are no usable indices. Four bytes a pixel need no row
  // padding, and 0x112233 is stored low byte first as 33 22 11 00.
  if (b->rgb.size() >= static_cast<size_t>(b->width) * b->height) {
    bits.resize(static_cast<size_t>(b->width) * b->height * 4);
    for (size_t i = 0; i < static_cast<size_t>(b->width) * b->height; ++i) {
      uint32_t v = b->rgb[i];
      bits[i * 4 + 0] = static_cast<uint8_t>(v & 0xFF);
      bits[i * 4 + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
      bits[i * 4 + 2] = static_cast<uint8_t>((v >> 16) & 0xFF);
      bits[i * 4 + 3] = 0;
    }
    return gdi::CreateBitmapFromImage(b->width, b->height, 32, {}, bits, false);
  }
  return 0;
}
