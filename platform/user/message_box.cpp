// Message boxes and the beep that goes with them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/gdi_layer.h"
#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

using user::Window;
using user::WindowManager;

namespace {

// A message box's state while it is up.
struct BoxState {
  std::string text;
  UINT type = 0;
  // ModalLoop holds a reference to this and stops once MessageBoxProc sets it.
  bool done = false;
  // Also the answer when WM_QUIT ends the loop before a button is chosen.
  int16_t result = IDOK;
  HWND ok = 0;
};
// The boxes now open, innermost last. The pointers lead to locals of running MessageBox calls, so
// each call must remove its entry before it returns.
std::vector<BoxState*> g_boxes;

// Splits at '\n' and drops '\r', so "a\r\nb" gives "a" and "b". There is at least one line even
// for empty text, and a trailing newline adds an empty one.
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
  COLORREF fill = icon == MB_ICONHAND          ? RGB(255, 0, 0)
                  : icon == MB_ICONEXCLAMATION ? RGB(255, 255, 0)
                                               : RGB(255, 255, 255);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  const char* mark = icon == MB_ICONHAND          ? "STOP"
                     : icon == MB_ICONQUESTION    ? "?"
                     : icon == MB_ICONEXCLAMATION ? "!"
                                                  : "i";
  if (icon == MB_ICONEXCLAMATION) {
    POINT tri[3] = {{static_cast<int16_t>(x + 16), static_cast<int16_t>(y + 1)},
                    {static_cast<int16_t>(x + 31), static_cast<int16_t>(y + 30)},
                    {static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 30)}};
    Polygon(dc, tri, 3);
  } else {
    Ellipse(dc, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 32),
            static_cast<int16_t>(y + 32));
  }
  int32_t tw = user::TextWidth(dc, mark);
  // Centres the mark across the 32-pixel icon: a mark 8 wide starts at x + 12.
  user::DrawTextLine(dc, x + (32 - tw) / 2, y + 8, mark, icon == MB_ICONHAND ? RGB(255, 255, 255) : RGB(0, 0, 0));
  // The old objects go back first, because a pen or brush must not be deleted while it is selected
  // into a device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace

namespace user {

// Never ends the box itself: it records the answer in the innermost BoxState and sets `done`,
// after which MessageBox takes the window down.
LRESULT MessageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
        // Must agree with the 64 or 16 that MessageBox adds when it works out the width, or lines
        // would run past the edge.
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
      if (box && (wParam == static_cast<WPARAM>(IDOK) || wParam == static_cast<WPARAM>(IDCANCEL))) {
        box->result = static_cast<int16_t>(wParam == static_cast<WPARAM>(IDCANCEL) ? IDCANCEL : IDOK);
        box->done = true;
      }
      return 0;
    case WM_KEYDOWN:
      if (box && (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE)) {
        // Escape answers IDOK as well, since OK is the only button.
        box->result = IDOK;
        box->done = true;
      }
      return 0;
    case WM_CLOSE:
      // Does not reach DefWindowProc, which would destroy the window while MessageBox is still
      // using it.
      if (box) {
        box->result = IDOK;
        box->done = true;
      }
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace user

// Shows a box with an OK button and returns only when it has been answered. Of `type`, only the
// icon bits and MB_SYSTEMMODAL are used.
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
  // Registered before the window is created, so messages sent during creation already find their
  // state.
  g_boxes.push_back(&box);
  // Size the box to its text.
  user::MeasuringDC probe;
  TEXTMETRIC tm{};
  GetTextMetrics(probe, &tm);
  int32_t textW = 0;
  std::vector<std::string> lines = SplitLines(body);
  for (const auto& l : lines) textW = std::max(textW, user::TextWidth(probe, l));
  int32_t titleW = user::TextWidth(probe, title) + 60;
  bool hasIcon = (type & 0xF0) != 0;
  // The widest of text, title and a minimum of 160. Text 200 wide with an icon needs 200 + 64 + 24
  // = 288.
  int32_t clientW = std::max({textW + (hasIcon ? 64 : 16) + 24, titleW, 160});
  int32_t textH = static_cast<int32_t>(lines.size()) * tm.tmHeight;
  int32_t clientH = std::max(textH + 24, hasIcon ? 56 : 0) + 16 + 28 + 12;
  int32_t outerW = clientW + 2, outerH = clientH + user::kCaption + 2;
  int32_t x = (s.Width() - outerW) / 2, y = (s.Height() - outerH) / 2;
  HWND hwnd = CreateWindow("#32770", title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, static_cast<int16_t>(x),
                           static_cast<int16_t>(y), static_cast<int16_t>(outerW), static_cast<int16_t>(outerH), owner,
                           0, 0, nullptr);
  if (!hwnd) {
    g_boxes.pop_back();
    return 0;
  }
  int32_t bw = 64, bh = 26;
  HWND ok =
      CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, static_cast<int16_t>((clientW - bw) / 2),
                   static_cast<int16_t>(clientH - bh - 12), static_cast<int16_t>(bw), static_cast<int16_t>(bh), hwnd,
                   static_cast<HMENU>(IDOK), 0, nullptr);
  box.ok = ok;
  HWND ownerTop = 0;
  if (Window* o = wm.Find(owner)) ownerTop = wm.TopLevelOf(o)->hwnd;
  // Only an owner that was enabled is enabled again later. One that was already disabled, perhaps
  // by another box, stays so.
  bool reenable = ownerTop && IsWindowEnabled(ownerTop);
  if (reenable) EnableWindow(ownerTop, FALSE);
  HWND oldModal = 0;
  bool sysModal = (type & MB_SYSTEMMODAL) != 0;
  if (sysModal) oldModal = SetSysModalWindow(hwnd);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  // The box itself takes the focus, not the button, so that Enter, Escape and Space reach
  // MessageBoxProc.
  SetFocus(hwnd);
  user::ModalLoop(box.done);
  // Puts back the earlier system-modal window, so that nested boxes unwind in order.
  if (sysModal) SetSysModalWindow(oldModal);
  // Comes before the box is destroyed, so that the owner can accept activation by then.
  if (reenable) EnableWindow(ownerTop, TRUE);
  DestroyWindow(hwnd);
  // The owner may have been destroyed while the loop ran, so its handle is checked first.
  if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
  g_boxes.pop_back();
  return box.result;
}

void MessageBeep(UINT) { WindowManager::Get().Screen().Bell(); }
