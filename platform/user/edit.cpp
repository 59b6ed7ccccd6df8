// The EDIT class: single- and multi-line fields with a text limit, a caret, a selection made
// with the mouse or shift and the arrows, and scrolling that keeps the caret in view.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/user/control_support.h"

namespace user {

namespace {

class EditState : public Control {
 public:
  std::string text;
  size_t caret = 0;
  size_t anchor = 0;
  size_t limit = 30000;
  int32_t scrollX = 0;
  int32_t firstLine = 0;
  bool focused = false;
  bool dragging = false;
};

bool IsMultiLine(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  return w && (w->style & ES_MULTILINE);
}

struct LineSpan {
  size_t start;
  size_t end;  // before the line break
};

std::vector<LineSpan> Lines(const std::string& t) {
  std::vector<LineSpan> out;
  size_t start = 0;
  for (;;) {
    size_t br = t.find("\r\n", start);
    if (br == std::string::npos) {
      out.push_back({start, t.size()});
      return out;
    }
    out.push_back({start, br});
    start = br + 2;
  }
}

size_t LineOf(const std::vector<LineSpan>& lines, size_t pos) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (pos <= lines[i].end) return i;
  return lines.size() - 1;
}

int32_t Width(HDC dc, const std::string& t, size_t from, size_t to) {
  return to > from ? TextWidth(dc, t.substr(from, to - from)) : 0;
}

size_t PosFromX(HDC dc, const std::string& t, const LineSpan& line, int32_t x) {
  size_t best = line.start;
  for (size_t i = line.start; i <= line.end; ++i) {
    int32_t w0 = Width(dc, t, line.start, i);
    if (w0 > x) {
      int32_t wPrev = Width(dc, t, line.start, i - 1);
      return (x - wPrev < w0 - x) ? i - 1 : i;
    }
    best = i;
  }
  return best;
}

void EditPaint(HWND hwnd, HDC dc) {
  Window* w = WindowManager::Get().Find(hwnd);
  auto* s = StateOf<EditState>(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillSolid(dc, ToRect(rc), kWhite);
  int32_t fh = FontHeight();
  auto lines = Lines(s->text);
  size_t selA = std::min(s->caret, s->anchor), selB = std::max(s->caret, s->anchor);
  int32_t y0 = IsMultiLine(hwnd) ? 1 : std::max(0, (rc.bottom - fh) / 2);
  for (size_t li = static_cast<size_t>(s->firstLine); li < lines.size(); ++li) {
    int32_t y = y0 + static_cast<int32_t>(li - static_cast<size_t>(s->firstLine)) * fh;
    if (y >= rc.bottom) break;
    const LineSpan& L = lines[li];
    int32_t x = 2 - s->scrollX;
    DrawTextLine(dc, x, y, s->text.substr(L.start, L.end - L.start), w->enabled ? kBlack : kGrey);
    if (s->focused && selA != selB && selB > L.start && selA <= L.end) {
      size_t a = std::max(selA, L.start), b = std::min(selB, L.end);
      int32_t xa = x + Width(dc, s->text, L.start, a), xb = x + Width(dc, s->text, L.start, b);
      FillSolid(dc, {xa, y, xb, y + fh}, kHighlight);
      DrawTextLine(dc, xa, y, s->text.substr(a, b - a), kWhite);
    }
    if (s->focused && LineOf(lines, s->caret) == li) {
      int32_t cx = x + Width(dc, s->text, L.start, s->caret);
      FillSolid(dc, {cx, y, cx + 1, y + fh}, kBlack);
    }
  }
}

int32_t EditRows(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, (rc.bottom - 2) / FontHeight());
}

// A multi-line field's scroll bar covers the lines that do not fit.
void EditSyncScrollBar(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  auto* s = StateOf<EditState>(hwnd);
  if (!w || !(w->style & WS_VSCROLL)) return;
  int32_t extra = std::max(0, static_cast<int32_t>(Lines(s->text).size()) - EditRows(hwnd));
  s->firstLine = std::min(s->firstLine, extra);
  SetScrollRange(hwnd, SB_VERT, 0, static_cast<int16_t>(extra), FALSE);
  SetScrollPos(hwnd, SB_VERT, static_cast<int16_t>(s->firstLine), TRUE);
}

// Keeps the caret inside the visible part.
void EditScrollToCaret(HWND hwnd) {
  auto* s = StateOf<EditState>(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  HDC dc = GetDC(0);
  auto lines = Lines(s->text);
  size_t li = LineOf(lines, s->caret);
  int32_t cx = Width(dc, s->text, lines[li].start, s->caret);
  ReleaseDC(0, dc);
  int32_t visibleW = std::max(1, rc.right - 4);
  if (cx - s->scrollX > visibleW) s->scrollX = cx - visibleW + visibleW / 3;
  if (cx < s->scrollX) s->scrollX = std::max(0, cx - visibleW / 3);
  if (IsMultiLine(hwnd)) {
    int32_t rows = std::max(1, (rc.bottom - 2) / FontHeight());
    if (static_cast<int32_t>(li) < s->firstLine) s->firstLine = static_cast<int32_t>(li);
    if (static_cast<int32_t>(li) >= s->firstLine + rows) s->firstLine = static_cast<int32_t>(li) - rows + 1;
    EditSyncScrollBar(hwnd);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void EditReplaceSelection(HWND hwnd, const std::string& with) {
  auto* s = StateOf<EditState>(hwnd);
  size_t a = std::min(s->caret, s->anchor), b = std::max(s->caret, s->anchor);
  if (s->text.size() - (b - a) + with.size() > s->limit) {
    MessageBeep(0);
    Notify(hwnd, EN_MAXTEXT);
    return;
  }
  s->text.replace(a, b - a, with);
  s->caret = s->anchor = a + with.size();
  EditScrollToCaret(hwnd);
  Notify(hwnd, EN_CHANGE);
}

void EditMove(HWND hwnd, size_t to, bool extend) {
  auto* s = StateOf<EditState>(hwnd);
  s->caret = std::min(to, s->text.size());
  if (!extend) s->anchor = s->caret;
  EditScrollToCaret(hwnd);
}

size_t EditPointToPos(HWND hwnd, int32_t x, int32_t y) {
  auto* s = StateOf<EditState>(hwnd);
  auto lines = Lines(s->text);
  size_t li = 0;
  if (IsMultiLine(hwnd)) {
    int32_t row = std::max(0, (y - 1) / FontHeight()) + s->firstLine;
    li = std::min<size_t>(static_cast<size_t>(row), lines.size() - 1);
  }
  HDC dc = GetDC(0);
  size_t pos = PosFromX(dc, s->text, lines[li], x - 2 + s->scrollX);
  ReleaseDC(0, dc);
  return pos;
}

LRESULT EditKey(HWND hwnd, WPARAM key) {
  auto* s = StateOf<EditState>(hwnd);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  auto lines = Lines(s->text);
  size_t li = LineOf(lines, s->caret);
  switch (key) {
    case display::vk::Left:
      if (s->caret > 0) EditMove(hwnd, s->caret >= 2 && s->text.compare(s->caret - 2, 2, "\r\n") == 0 ? s->caret - 2 : s->caret - 1, shift);
      else EditMove(hwnd, 0, shift);
      break;
    case display::vk::Right:
      if (s->caret < s->text.size())
        EditMove(hwnd, s->text.compare(s->caret, 2, "\r\n") == 0 ? s->caret + 2 : s->caret + 1, shift);
      break;
    case display::vk::Home:
      EditMove(hwnd, lines[li].start, shift);
      break;
    case display::vk::End:
      EditMove(hwnd, lines[li].end, shift);
      break;
    case display::vk::Up:
    case display::vk::Down: {
      if (!IsMultiLine(hwnd)) break;
      size_t target = key == display::vk::Up ? (li == 0 ? 0 : li - 1) : std::min(li + 1, lines.size() - 1);
      if (target == li) break;
      HDC dc = GetDC(0);
      int32_t x = Width(dc, s->text, lines[li].start, s->caret);
      size_t pos = PosFromX(dc, s->text, lines[target], x);
      ReleaseDC(0, dc);
      EditMove(hwnd, pos, shift);
      break;
    }
    case display::vk::Delete:
      if (s->caret == s->anchor) {
        if (s->caret >= s->text.size()) break;
        s->anchor = s->text.compare(s->caret, 2, "\r\n") == 0 ? s->caret + 2 : s->caret + 1;
      }
      EditReplaceSelection(hwnd, "");
      break;
    default:
      break;
  }
  return 0;
}

LRESULT EditChar(HWND hwnd, WPARAM ch) {
  auto* s = StateOf<EditState>(hwnd);
  Window* w = WindowManager::Get().Find(hwnd);
  if (ch == '\b') {
    if (s->caret == s->anchor) {
      if (s->caret == 0) return 0;
      s->anchor = s->caret >= 2 && s->text.compare(s->caret - 2, 2, "\r\n") == 0 ? s->caret - 2 : s->caret - 1;
    }
    EditReplaceSelection(hwnd, "");
    return 0;
  }
  if (ch == '\r') {
    if (IsMultiLine(hwnd)) EditReplaceSelection(hwnd, "\r\n");
    return 0;
  }
  if (ch < 0x20 || ch > 0xFF) return 0;
  char c = static_cast<char>(ch);
  if (w && (w->style & ES_UPPERCASE)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EditReplaceSelection(hwnd, std::string(1, c));
  return 0;
}

// ---- message handlers ----

LRESULT OnCreate(HWND hwnd, EditState& s, LPARAM lParam) {
  auto* cs = static_cast<CREATESTRUCT*>(LParamToPointer(lParam));
  if (cs && cs->lpszName) s.text = cs->lpszName;
  EditSyncScrollBar(hwnd);
  return 0;
}

LRESULT OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) EditPaint(hwnd, dc);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT OnSetText(HWND hwnd, EditState& s, LPARAM lParam) {
  const char* t = static_cast<const char*>(LParamToPointer(lParam));
  s.text = t ? t : "";
  if (s.text.size() > s.limit) s.text.resize(s.limit);
  s.caret = s.anchor = 0;
  s.scrollX = 0;
  s.firstLine = 0;
  EditSyncScrollBar(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!IsMultiLine(hwnd)) Notify(hwnd, EN_CHANGE);
  return 1;
}

LRESULT OnGetText(const EditState& s, WPARAM wParam, LPARAM lParam) {
  char* buf = static_cast<char*>(LParamToPointer(lParam));
  if (!buf || wParam == 0) return 0;
  size_t n = std::min<size_t>(s.text.size(), wParam - 1u);
  std::copy_n(s.text.data(), n, buf);
  buf[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnSetSel(HWND hwnd, EditState& s, LPARAM lParam) {
  size_t a = LOWORD(static_cast<DWORD>(lParam)), b = HIWORD(static_cast<DWORD>(lParam));
  if (b == 0xFFFF) b = s.text.size();
  s.anchor = std::min(a, s.text.size());
  s.caret = std::min(b, s.text.size());
  EditScrollToCaret(hwnd);
  return 0;
}

LRESULT OnFocus(HWND hwnd, EditState& s, bool focused) {
  s.focused = focused;
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
  return 0;
}

LRESULT OnButtonDown(HWND hwnd, EditState& s, LPARAM lParam) {
  SetFocus(hwnd);
  s.caret = s.anchor = EditPointToPos(hwnd, LoX(lParam), HiY(lParam));
  s.dragging = true;
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnMouseMove(HWND hwnd, EditState& s, LPARAM lParam) {
  if (s.dragging) {
    s.caret = EditPointToPos(hwnd, LoX(lParam), HiY(lParam));
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return 0;
}

LRESULT OnButtonUp(EditState& s) {
  if (s.dragging) {
    s.dragging = false;
    ReleaseCapture();
  }
  return 0;
}

LRESULT OnVScroll(HWND hwnd, EditState& s, WPARAM wParam, LPARAM lParam) {
  if (!IsMultiLine(hwnd)) return 0;
  int32_t rows = EditRows(hwnd);
  int32_t extra = std::max(0, static_cast<int32_t>(Lines(s.text).size()) - rows);
  int32_t first = s.firstLine;
  switch (wParam) {
    case SB_LINEUP: first -= 1; break;
    case SB_LINEDOWN: first += 1; break;
    case SB_PAGEUP: first -= rows; break;
    case SB_PAGEDOWN: first += rows; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: first = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))); break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = extra; break;
    default: return 0;
  }
  first = std::clamp(first, 0, extra);
  if (first != s.firstLine) {
    s.firstLine = first;
    EditSyncScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return 0;
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<EditState>(hwnd);
  if (!s) return 0;
  switch (message) {
    case WM_CREATE:
      return OnCreate(hwnd, *s, lParam);
    case WM_PAINT:
      return OnPaint(hwnd);
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT:
      return OnSetText(hwnd, *s, lParam);
    case WM_GETTEXT:
      return OnGetText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->text.size());
    case EM_LIMITTEXT:
      s->limit = wParam == 0 ? 30000 : wParam;
      return 0;
    case EM_SETSEL:
      return OnSetSel(hwnd, *s, lParam);
    case EM_GETSEL:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min(s->caret, s->anchor)),
                                           static_cast<WORD>(std::max(s->caret, s->anchor))));
    case WM_SETFOCUS:
      return OnFocus(hwnd, *s, true);
    case WM_KILLFOCUS:
      return OnFocus(hwnd, *s, false);
    case WM_LBUTTONDOWN:
      return OnButtonDown(hwnd, *s, lParam);
    case WM_MOUSEMOVE:
      return OnMouseMove(hwnd, *s, lParam);
    case WM_LBUTTONUP:
      return OnButtonUp(*s);
    case WM_KEYDOWN:
      return EditKey(hwnd, wParam);
    case WM_CHAR:
      return EditChar(hwnd, wParam);
    case WM_VSCROLL:
      return OnVScroll(hwnd, *s, wParam, lParam);
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace user
