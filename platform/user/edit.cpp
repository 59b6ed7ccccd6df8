// The EDIT class: single- and multi-line fields with a text limit, a caret, a selection made
// with the mouse or shift and the movement keys, scrolling that keeps the caret in view, the
// clipboard keys and one level of undo, as the Windows 3.1 edit control behaves. Lines end in
// CR LF, which count two characters against the limit; lines never wrap. The caret is the
// system's, made while the field has the focus.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/global_heap.h"
#include "platform/user/control_support.h"

namespace user {

namespace {

constexpr size_t kDefaultLimit = 30000;

class EditState : public Control {
 public:
  std::string text;
  size_t caret = 0;   // where typing goes; one end of the selection
  size_t anchor = 0;  // the selection's other end
  size_t limit = kDefaultLimit;
  int32_t scrollX = 0;    // pixels of the lines scrolled off to the left
  int32_t firstLine = 0;  // multi-line: the line at the top
  bool focused = false;
  bool dragging = false;  // a selection made with the mouse, the caret hidden meanwhile
  bool modified = false;
  bool readOnly = false;
  // One level of undo: what the text and selection were before the last change. Undoing swaps
  // them with the present, so a second undo redoes. Typing in one run is one change.
  bool canUndo = false;
  bool typing = false;
  std::string undoText;
  size_t undoCaret = 0;
  size_t undoAnchor = 0;

  size_t SelStart() const { return std::min(caret, anchor); }
  size_t SelEnd() const { return std::max(caret, anchor); }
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

// The system font's advance of each character, measured once.
int32_t CharAdvance(unsigned char c) {
  static std::array<int16_t, 256> widths{};
  static bool measured = false;
  if (!measured) {
    MeasuringDC dc;
    for (int i = 0; i < 256; ++i)
      widths[static_cast<size_t>(i)] = static_cast<int16_t>(TextWidth(dc, std::string(1, static_cast<char>(i))));
    measured = true;
  }
  return widths[c];
}

// The position in `line` nearest to x pixels from the line's start.
size_t PosFromX(const std::string& t, const LineSpan& line, int32_t x) {
  int32_t at = 0;
  for (size_t i = line.start; i < line.end; ++i) {
    int32_t next = at + CharAdvance(static_cast<unsigned char>(t[i]));
    if (next > x) return (x - at < next - x) ? i : i + 1;
    at = next;
  }
  return line.end;
}

bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

size_t NextWordStart(const std::string& t, size_t pos) {
  size_t i = pos;
  if (i < t.size() && t[i] == '\r') return std::min(t.size(), i + 2);
  while (i < t.size() && IsWordChar(t[i])) ++i;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  return i;
}

size_t PrevWordStart(const std::string& t, size_t pos) {
  size_t i = pos;
  if (i >= 2 && t.compare(i - 2, 2, "\r\n") == 0) return i - 2;
  while (i > 0 && (t[i - 1] == ' ' || t[i - 1] == '\t')) --i;
  while (i > 0 && IsWordChar(t[i - 1])) --i;
  return i;
}

// One step left or right, a line break being one step.
size_t StepLeft(const std::string& t, size_t pos) {
  if (pos == 0) return 0;
  return pos >= 2 && t.compare(pos - 2, 2, "\r\n") == 0 ? pos - 2 : pos - 1;
}
size_t StepRight(const std::string& t, size_t pos) {
  if (pos >= t.size()) return t.size();
  return t.compare(pos, 2, "\r\n") == 0 ? pos + 2 : pos + 1;
}

// Text from outside (a paste, EM_REPLACESEL) as the field can hold it: a single-line field
// takes the first line only; a multi-line field gets CR LF for every kind of line break.
// Other control characters are dropped.
std::string Normalised(const char* in, bool multiLine) {
  std::string out;
  for (const char* p = in; *p; ++p) {
    char c = *p;
    if (c == '\r' || c == '\n') {
      if (!multiLine) break;
      if (c == '\r' && p[1] == '\n') ++p;
      out += "\r\n";
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      out += c;
    }
  }
  return out;
}

// The text's first row, in client coordinates.
int32_t EditTop(HWND hwnd) {
  if (IsMultiLine(hwnd)) return 1;
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(0, (rc.bottom - FontHeight()) / 2);
}

void EditPaint(HWND hwnd, HDC dc) {
  Window* w = WindowManager::Get().Find(hwnd);
  auto* s = StateOf<EditState>(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillSolid(dc, ToRect(rc), kWhite);
  int32_t fh = FontHeight();
  auto lines = Lines(s->text);
  size_t selA = s->SelStart(), selB = s->SelEnd();
  bool showSel = s->focused || (w->style & ES_NOHIDESEL);
  int32_t y0 = EditTop(hwnd);
  for (size_t li = static_cast<size_t>(s->firstLine); li < lines.size(); ++li) {
    int32_t y = y0 + static_cast<int32_t>(li - static_cast<size_t>(s->firstLine)) * fh;
    if (y >= rc.bottom) break;
    const LineSpan& L = lines[li];
    int32_t x = 2 - s->scrollX;
    DrawTextLine(dc, x, y, s->text.substr(L.start, L.end - L.start), w->enabled ? kBlack : kGrey);
    if (showSel && selA != selB && selB > L.start && selA <= L.end) {
      size_t a = std::max(selA, L.start), b = std::min(selB, L.end);
      int32_t xa = x + Width(dc, s->text, L.start, a), xb = x + Width(dc, s->text, L.start, b);
      FillSolid(dc, {xa, y, xb, y + fh}, kHighlight);
      DrawTextLine(dc, xa, y, s->text.substr(a, b - a), kWhite);
    }
  }
}

// The system caret goes where typing goes: a line as tall as the text, before the character.
void EditPlaceCaret(HWND hwnd) {
  auto* s = StateOf<EditState>(hwnd);
  if (!s || !s->focused) return;
  auto lines = Lines(s->text);
  size_t li = LineOf(lines, s->caret);
  int32_t x = 2 - s->scrollX;
  for (size_t i = lines[li].start; i < s->caret; ++i) x += CharAdvance(static_cast<unsigned char>(s->text[i]));
  int32_t y = EditTop(hwnd) + (static_cast<int32_t>(li) - s->firstLine) * FontHeight();
  SetCaretPos(static_cast<int16_t>(std::clamp(x, -0x7FFF, 0x7FFF)),
              static_cast<int16_t>(std::clamp(y, -0x7FFF, 0x7FFF)));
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
  auto lines = Lines(s->text);
  size_t li = LineOf(lines, s->caret);
  int32_t cx = Width(MeasuringDC(), s->text, lines[li].start, s->caret);
  int32_t visibleW = std::max(1, rc.right - 4);
  if (cx - s->scrollX > visibleW) s->scrollX = cx - visibleW + visibleW / 3;
  if (cx < s->scrollX) s->scrollX = std::max(0, cx - visibleW / 3);
  if (IsMultiLine(hwnd)) {
    int32_t rows = EditRows(hwnd);
    if (static_cast<int32_t>(li) < s->firstLine) s->firstLine = static_cast<int32_t>(li);
    if (static_cast<int32_t>(li) >= s->firstLine + rows) s->firstLine = static_cast<int32_t>(li) - rows + 1;
    EditSyncScrollBar(hwnd);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  EditPlaceCaret(hwnd);
}

void RememberForUndo(EditState& s) {
  s.undoText = s.text;
  s.undoCaret = s.caret;
  s.undoAnchor = s.anchor;
  s.canUndo = true;
}

// Replaces the selection with `with`, as much of it as the limit admits; a change that the
// limit refuses altogether beeps. Either way the parent hears EN_MAXTEXT.
void EditReplaceSelection(HWND hwnd, std::string with, bool typed = false) {
  auto* s = StateOf<EditState>(hwnd);
  size_t a = s->SelStart(), b = s->SelEnd();
  size_t kept = s->text.size() - (b - a);
  size_t room = s->limit > kept ? s->limit - kept : 0;
  if (with.size() > room) {
    if (typed || room == 0) {
      MessageBeep(0);
      Notify(hwnd, EN_MAXTEXT);
      return;
    }
    size_t cut = room;
    if (cut > 0 && with[cut - 1] == '\r') --cut;  // never half a line break
    with.resize(cut);
    Notify(hwnd, EN_MAXTEXT);
  }
  if (with.empty() && a == b) return;
  bool continuesTyping = typed && s->typing && a == b;
  if (!continuesTyping) RememberForUndo(*s);
  s->typing = typed;
  s->text.replace(a, b - a, with);
  s->caret = s->anchor = a + with.size();
  s->modified = true;
  EditScrollToCaret(hwnd);
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
}

void EditMove(HWND hwnd, size_t to, bool extend) {
  auto* s = StateOf<EditState>(hwnd);
  s->caret = std::min(to, s->text.size());
  if (!extend) s->anchor = s->caret;
  s->typing = false;
  EditScrollToCaret(hwnd);
}

size_t EditPointToPos(HWND hwnd, int32_t x, int32_t y) {
  auto* s = StateOf<EditState>(hwnd);
  auto lines = Lines(s->text);
  size_t li = 0;
  if (IsMultiLine(hwnd)) {
    int32_t row = (y - 1) / FontHeight();
    if (y < 1) row = -1;
    row += s->firstLine;
    li = static_cast<size_t>(std::clamp<int32_t>(row, 0, static_cast<int32_t>(lines.size()) - 1));
  }
  return PosFromX(s->text, lines[li], x - 2 + s->scrollX);
}

// ---- the clipboard ----

void EditCopy(const EditState& s) {
  if (s.SelStart() == s.SelEnd()) return;
  std::string t = s.text.substr(s.SelStart(), s.SelEnd() - s.SelStart());
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(t.size() + 1));
  if (!mem) return;
  if (char* p = static_cast<char*>(GlobalLock(mem))) {
    std::memcpy(p, t.c_str(), t.size() + 1);
    GlobalUnlock(mem);
  }
  if (!OpenClipboard(0)) {
    GlobalFree(mem);
    return;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

void EditPaste(HWND hwnd, const EditState& s) {
  if (s.readOnly || !OpenClipboard(hwnd)) return;
  std::string t;
  if (HANDLE mem = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(mem))) {
      t.assign(p, strnlen(p, GlobalSize(mem)));
      GlobalUnlock(mem);
    }
  }
  CloseClipboard();
  if (!t.empty()) EditReplaceSelection(hwnd, Normalised(t.c_str(), IsMultiLine(hwnd)));
}

void EditClear(HWND hwnd, const EditState& s) {
  if (!s.readOnly && s.SelStart() != s.SelEnd()) EditReplaceSelection(hwnd, "");
}

void EditCut(HWND hwnd, const EditState& s) {
  if (s.readOnly) return;
  EditCopy(s);
  EditClear(hwnd, s);
}

void EditUndo(HWND hwnd, EditState& s) {
  if (!s.canUndo || s.readOnly) return;
  std::swap(s.text, s.undoText);
  std::swap(s.caret, s.undoCaret);
  std::swap(s.anchor, s.undoAnchor);
  s.caret = std::min(s.caret, s.text.size());
  s.anchor = std::min(s.anchor, s.text.size());
  s.typing = false;
  s.modified = true;
  EditScrollToCaret(hwnd);
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
}

// ---- keyboard ----

LRESULT EditKey(HWND hwnd, EditState& s, WPARAM key) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  auto lines = Lines(s.text);
  size_t li = LineOf(lines, s.caret);
  bool multi = IsMultiLine(hwnd);
  auto toLine = [&](size_t target) {
    int32_t x = Width(MeasuringDC(), s.text, lines[li].start, s.caret);
    EditMove(hwnd, PosFromX(s.text, lines[target], x), shift);
  };
  switch (key) {
    case VK_LEFT:
      // Without shift, a selection collapses; Windows 3.1 steps from the caret all the same.
      EditMove(hwnd, control ? PrevWordStart(s.text, s.caret) : StepLeft(s.text, s.caret), shift);
      break;
    case VK_RIGHT: EditMove(hwnd, control ? NextWordStart(s.text, s.caret) : StepRight(s.text, s.caret), shift); break;
    case VK_HOME: EditMove(hwnd, control ? 0 : lines[li].start, shift); break;
    case VK_END: EditMove(hwnd, control ? s.text.size() : lines[li].end, shift); break;
    case VK_UP:
      if (multi && li > 0) toLine(li - 1);
      break;
    case VK_DOWN:
      if (multi && li + 1 < lines.size()) toLine(li + 1);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!multi) break;
      size_t rows = static_cast<size_t>(EditRows(hwnd));
      size_t target = key == VK_PRIOR ? (li > rows ? li - rows : 0) : std::min(li + rows, lines.size() - 1);
      if (target == li) break;
      int32_t shiftBy = static_cast<int32_t>(target) - static_cast<int32_t>(li);
      s.firstLine = std::max(0, s.firstLine + shiftBy);
      toLine(target);
      break;
    }
    case VK_DELETE:
      if (s.readOnly) break;
      if (shift) {
        EditCut(hwnd, s);
        break;
      }
      if (s.caret == s.anchor) {
        if (s.caret >= s.text.size()) break;
        s.anchor = StepRight(s.text, s.caret);
      }
      EditReplaceSelection(hwnd, "");
      break;
    case VK_INSERT:
      if (shift) EditPaste(hwnd, s);
      else if (control) EditCopy(s);
      break;
    default: break;
  }
  return 0;
}

LRESULT EditChar(HWND hwnd, EditState& s, WPARAM ch) {
  Window* w = WindowManager::Get().Find(hwnd);
  switch (ch) {
    case 0x03:  // Ctrl+C
      EditCopy(s);
      return 0;
    case 0x16:  // Ctrl+V
      EditPaste(hwnd, s);
      return 0;
    case 0x18:  // Ctrl+X
      EditCut(hwnd, s);
      return 0;
    case 0x1A:  // Ctrl+Z
      EditUndo(hwnd, s);
      return 0;
    default: break;
  }
  if (s.readOnly) return 0;
  if (ch == '\b') {
    if (s.caret == s.anchor) {
      if (s.caret == 0) return 0;
      s.anchor = StepLeft(s.text, s.caret);
    }
    EditReplaceSelection(hwnd, "");
    return 0;
  }
  if (ch == '\r') {
    if (IsMultiLine(hwnd)) EditReplaceSelection(hwnd, "\r\n", true);
    return 0;
  }
  if (ch < 0x20 || ch > 0xFF || ch == 0x7F) return 0;
  char c = static_cast<char>(ch);
  if (w && (w->style & ES_UPPERCASE)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EditReplaceSelection(hwnd, std::string(1, c), true);
  return 0;
}

// ---- message handlers ----

LRESULT OnCreate(HWND hwnd, EditState& s, LPARAM lParam) {
  auto* cs = static_cast<CREATESTRUCT*>(LParamToPointer(lParam));
  if (cs && cs->lpszName) s.text = Normalised(cs->lpszName, IsMultiLine(hwnd));
  if (Window* w = WindowManager::Get().Find(hwnd)) s.readOnly = (w->style & ES_READONLY) != 0;
  EditSyncScrollBar(hwnd);
  return 0;
}

// Text set by the program keeps the limit too, so a field never holds more than it admits.
LRESULT OnSetText(HWND hwnd, EditState& s, LPARAM lParam) {
  const char* t = static_cast<const char*>(LParamToPointer(lParam));
  s.text = t ? t : "";
  if (s.text.size() > s.limit) {
    size_t cut = s.limit;
    if (cut > 0 && s.text[cut - 1] == '\r' && cut < s.text.size() && s.text[cut] == '\n') --cut;
    s.text.resize(cut);
  }
  s.caret = s.anchor = 0;
  s.scrollX = 0;
  s.firstLine = 0;
  s.modified = false;
  s.canUndo = false;
  s.typing = false;
  EditSyncScrollBar(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  EditPlaceCaret(hwnd);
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

// Start and end in the low and high words: an end of 0xFFFF is the end of the text, a start
// of 0xFFFF takes the selection away. The caret goes to the end.
LRESULT OnSetSel(HWND hwnd, EditState& s, LPARAM lParam) {
  size_t a = LOWORD(static_cast<DWORD>(lParam)), b = HIWORD(static_cast<DWORD>(lParam));
  if (a == 0xFFFF) {
    s.anchor = s.caret;
  } else {
    if (b == 0xFFFF) b = s.text.size();
    s.anchor = std::min(a, s.text.size());
    s.caret = std::min(b, s.text.size());
  }
  s.typing = false;
  EditScrollToCaret(hwnd);
  return 0;
}

LRESULT OnFocus(HWND hwnd, EditState& s, bool focused) {
  s.focused = focused;
  if (!focused && s.dragging) {
    s.dragging = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  if (focused) {
    CreateCaret(hwnd, 0, 1, static_cast<int16_t>(FontHeight()));
    EditPlaceCaret(hwnd);
    ShowCaret(hwnd);
  } else if (WindowManager::Get().caret.owner == hwnd) {
    DestroyCaret();
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
  return 0;
}

LRESULT OnButtonDown(HWND hwnd, EditState& s, WPARAM wParam, LPARAM lParam) {
  SetFocus(hwnd);
  s.caret = EditPointToPos(hwnd, LoX(lParam), HiY(lParam));
  if (!(wParam & MK_SHIFT)) s.anchor = s.caret;
  s.typing = false;
  if (!s.dragging) HideCaret(hwnd);
  s.dragging = true;
  SetCapture(hwnd);
  EditScrollToCaret(hwnd);
  return 0;
}

// A double click selects the word under the pointer.
LRESULT OnDoubleClick(HWND hwnd, EditState& s, LPARAM lParam) {
  size_t at = EditPointToPos(hwnd, LoX(lParam), HiY(lParam));
  size_t a = at, b = at;
  while (a > 0 && IsWordChar(s.text[a - 1])) --a;
  while (b < s.text.size() && IsWordChar(s.text[b])) ++b;
  s.anchor = a;
  s.caret = b;
  s.typing = false;
  EditScrollToCaret(hwnd);
  return 0;
}

// Dragging past an edge scrolls, since the caret follows the pointer and stays in view.
LRESULT OnMouseMove(HWND hwnd, EditState& s, LPARAM lParam) {
  if (!s.dragging) return 0;
  size_t at = EditPointToPos(hwnd, LoX(lParam), HiY(lParam));
  if (at != s.caret) {
    s.caret = at;
    EditScrollToCaret(hwnd);
  }
  return 0;
}

LRESULT OnButtonUp(HWND hwnd, EditState& s) {
  if (s.dragging) {
    s.dragging = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    ShowCaret(hwnd);
  }
  return 0;
}

void ScrollToLine(HWND hwnd, EditState& s, int32_t first) {
  int32_t extra = std::max(0, static_cast<int32_t>(Lines(s.text).size()) - EditRows(hwnd));
  first = std::clamp(first, 0, extra);
  if (first == s.firstLine) return;
  s.firstLine = first;
  EditSyncScrollBar(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  EditPlaceCaret(hwnd);
}

LRESULT OnVScroll(HWND hwnd, EditState& s, WPARAM wParam, LPARAM lParam) {
  if (!IsMultiLine(hwnd)) return 0;
  int32_t rows = EditRows(hwnd);
  int32_t first = s.firstLine;
  switch (wParam) {
    case SB_LINEUP: first -= 1; break;
    case SB_LINEDOWN: first += 1; break;
    case SB_PAGEUP: first -= rows; break;
    case SB_PAGEDOWN: first += rows; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: first = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))); break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = 0x7FFF; break;
    default: return 0;
  }
  ScrollToLine(hwnd, s, first);
  Notify(hwnd, EN_VSCROLL);
  return 0;
}

// Lines down in the low word, characters right in the high word.
LRESULT OnLineScroll(HWND hwnd, EditState& s, LPARAM lParam) {
  if (!IsMultiLine(hwnd)) return FALSE;
  int16_t lines = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
  int16_t chars = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)));
  ScrollToLine(hwnd, s, s.firstLine + lines);
  if (chars != 0) {
    s.scrollX = std::max(0, s.scrollX + chars * CharAdvance('x'));
    InvalidateRect(hwnd, nullptr, TRUE);
    EditPlaceCaret(hwnd);
  }
  return TRUE;
}

// The line holding character `index`; -1 (0xFFFF) stands for the caret's.
size_t LineIndexOf(const EditState& s, const std::vector<LineSpan>& lines, WPARAM index) {
  size_t at = static_cast<int16_t>(index) < 0 ? s.caret : std::min<size_t>(index, s.text.size());
  return LineOf(lines, at);
}

LRESULT OnLineIndex(const EditState& s, WPARAM wParam) {
  auto lines = Lines(s.text);
  int16_t line = static_cast<int16_t>(wParam);
  size_t li = line < 0 ? LineOf(lines, s.caret) : static_cast<size_t>(line);
  return li < lines.size() ? static_cast<LRESULT>(lines[li].start) : -1;
}

// The length of the line holding the character; for -1, the characters of the selection's
// lines that are not selected.
LRESULT OnLineLength(const EditState& s, WPARAM wParam) {
  auto lines = Lines(s.text);
  if (static_cast<int16_t>(wParam) < 0) {
    const LineSpan& first = lines[LineOf(lines, s.SelStart())];
    const LineSpan& last = lines[LineOf(lines, s.SelEnd())];
    return static_cast<LRESULT>((s.SelStart() - first.start) + (last.end - std::min(last.end, s.SelEnd())));
  }
  const LineSpan& l = lines[LineIndexOf(s, lines, wParam)];
  return static_cast<LRESULT>(l.end - l.start);
}

// Copies a line into the buffer, whose first word gives its size; no zero is added.
LRESULT OnGetLine(const EditState& s, WPARAM wParam, LPARAM lParam) {
  char* buf = static_cast<char*>(LParamToPointer(lParam));
  auto lines = Lines(s.text);
  if (!buf || wParam >= lines.size()) return 0;
  uint16_t size = 0;
  std::memcpy(&size, buf, sizeof size);
  const LineSpan& l = lines[wParam];
  size_t n = std::min<size_t>(l.end - l.start, size);
  std::memcpy(buf, s.text.data() + l.start, n);
  return static_cast<LRESULT>(n);
}

LRESULT OnGetRect(HWND hwnd, LPARAM lParam) {
  auto* r = static_cast<RECT*>(LParamToPointer(lParam));
  if (!r) return 0;
  GetClientRect(hwnd, r);
  r->left = 2;
  r->top = IsMultiLine(hwnd) ? 1 : 0;
  return 0;
}

LRESULT OnFirstVisible(HWND hwnd, const EditState& s) {
  if (IsMultiLine(hwnd)) return s.firstLine;
  auto lines = Lines(s.text);
  return static_cast<LRESULT>(PosFromX(s.text, lines[0], s.scrollX));
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<EditState>(hwnd);
  if (!s) return 0;
  switch (message) {
    case WM_CREATE: return OnCreate(hwnd, *s, lParam);
    case WM_PAINT: return PaintControl(hwnd, [hwnd](HDC dc) { EditPaint(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return OnSetText(hwnd, *s, lParam);
    case WM_GETTEXT: return OnGetText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case EM_LIMITTEXT: s->limit = wParam == 0 ? kDefaultLimit : wParam; return 0;
    case EM_SETSEL: return OnSetSel(hwnd, *s, lParam);
    case EM_GETSEL:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->SelStart()), static_cast<WORD>(s->SelEnd())));
    case EM_REPLACESEL:
      if (const char* t = static_cast<const char*>(LParamToPointer(lParam)))
        EditReplaceSelection(hwnd, Normalised(t, IsMultiLine(hwnd)));
      return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(Lines(s->text).size());
    case EM_LINEINDEX: return OnLineIndex(*s, wParam);
    case EM_LINELENGTH: return OnLineLength(*s, wParam);
    case EM_LINEFROMCHAR: {
      auto lines = Lines(s->text);
      return static_cast<LRESULT>(LineIndexOf(*s, lines, wParam));
    }
    case EM_GETLINE: return OnGetLine(*s, wParam, lParam);
    case EM_LINESCROLL: return OnLineScroll(hwnd, *s, lParam);
    case EM_GETFIRSTVISIBLELINE: return OnFirstVisible(hwnd, *s);
    case EM_GETRECT: return OnGetRect(hwnd, lParam);
    case EM_GETMODIFY: return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_CANUNDO: return s->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: EditUndo(hwnd, *s); return s->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      s->canUndo = false;
      s->typing = false;
      return 0;
    case EM_SETREADONLY: s->readOnly = wParam != 0; return TRUE;
    case WM_CUT: EditCut(hwnd, *s); return 0;
    case WM_COPY: EditCopy(*s); return 0;
    case WM_PASTE: EditPaste(hwnd, *s); return 0;
    case WM_CLEAR: EditClear(hwnd, *s); return 0;
    case WM_SETFOCUS: return OnFocus(hwnd, *s, true);
    case WM_KILLFOCUS: return OnFocus(hwnd, *s, false);
    case WM_LBUTTONDOWN: return OnButtonDown(hwnd, *s, wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnDoubleClick(hwnd, *s, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, *s, lParam);
    case WM_LBUTTONUP: return OnButtonUp(hwnd, *s);
    case WM_KEYDOWN: return EditKey(hwnd, *s, wParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_BACK) {  // Alt+Backspace, the other undo key
        EditUndo(hwnd, *s);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR: return EditChar(hwnd, *s, wParam);
    case WM_VSCROLL: return OnVScroll(hwnd, *s, wParam, lParam);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SIZE: EditPlaceCaret(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace user
