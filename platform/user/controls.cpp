// The built-in control classes: BUTTON, EDIT, COMBOBOX (with its drop-down list) and SCROLLBAR.
#include <algorithm>
#include <cctype>

#include "platform/kernel/dos_find.h"
#include "platform/kernel/dos_path.h"
#include "platform/user/window_manager.h"

namespace user {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kHighlight = RGB(0, 0, 128);

// Packs the control's handle into the low word and the code into the high word of lParam, with the
// identifier in wParam. The message is sent, not posted: the parent's handler has run, and may
// have called back into the control, by the time this returns. A window that is gone or has no
// parent yields 0.
LPARAM Notify(HWND hwnd, WORD code) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w || !w->parent) return 0;
  return SendMessage(w->parent, WM_COMMAND, static_cast<WPARAM>(w->id), static_cast<LPARAM>(MAKELONG(hwnd, code)));
}

// The sign matters: with the mouse captured, a point left of the window arrives as a word such as
// 0xFFFB, which must read as -5.
int16_t LoX(LPARAM lp) { return static_cast<int16_t>(LOWORD(static_cast<DWORD>(lp))); }
int16_t HiY(LPARAM lp) { return static_cast<int16_t>(HIWORD(static_cast<DWORD>(lp))); }

// Measured once and then served from the static. A failed measurement is replaced by 16, so
// callers can divide by the result.
int32_t FontHeight() {
  static int32_t height = 0;  // the system font's, which never changes
  if (height > 0) return height;
  HDC dc = GetDC(0);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(0, dc);
  height = tm.tmHeight > 0 ? tm.tmHeight : 16;
  return height;
}

// Creates the state on first use and leaves it owned by the window, so it lives as long as the
// window keeps it. The cast is unchecked: one window must be asked for the same T throughout. Null
// means that the window does not exist.
template <class T>
T* StateOf(HWND hwnd) {
  Window* w = WindowManager::Get().Find(hwnd);
  if (!w) return nullptr;
  if (!w->control) w->control = std::make_unique<T>();
  return static_cast<T*>(w->control.get());
}

// ---- BUTTON ----

class ButtonState : public Control {
 public:
  // Whether the face is drawn sunken; during a press it turns false while the pointer is outside
  // the button.
  bool pressed = false;
  // True from the press to the release, wherever the pointer goes in between.
  bool tracking = false;
};

void DrawButton(HWND hwnd, HDC dc, UINT action) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  auto* s = StateOf<ButtonState>(hwnd);
  if (!w || !s) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The kind of button is a number in the low four bits, so it is compared as a whole and not
  // tested as a flag.
  if ((w->style & 0x0F) == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_BUTTON, w->id, 0, action, static_cast<UINT>((s->pressed ? ODS_SELECTED : 0) |
                                                                       (w->enabled ? 0 : ODS_DISABLED) |
                                                                       (wm.focus == hwnd ? ODS_FOCUS : 0)),
                       hwnd, dc, rc, 0};
    // An owner-drawn button leaves its whole appearance to the parent, which gets the state flags
    // and the context in the structure. The structure is on the stack, so it is valid just for the
    // duration of this call.
    SendMessage(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), PointerToLParam(&dis));
    return;
  }
  DrawBevel(dc, ToRect(rc), s->pressed);
  int32_t tw = TextWidth(dc, w->text);
  int32_t fh = FontHeight();
  // A pressed button shifts its text one pixel right and down. In a face 100 wide, text 40 wide
  // starts at 30, or at 31 when pressed.
  int32_t off = s->pressed ? 1 : 0;
  DrawTextLine(dc, (rc.right - tw) / 2 + off, (rc.bottom - fh) / 2 + off, w->text,
               w->enabled ? kBlack : RGB(128, 128, 128));
}

// Draws straight away instead of waiting for WM_PAINT, so a press or release is visible before the
// parent is told of the click.
void RedrawButtonNow(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  DrawButton(hwnd, dc, ODA_SELECT);
  ReleaseDC(hwnd, dc);
}

// ---- EDIT ----

class EditState : public Control {
 public:
  std::string text;
  // The moving end of the selection, as a byte offset into text.
  size_t caret = 0;
  // The fixed end of the selection. It may lie before or after the caret, and equals it when
  // nothing is selected.
  size_t anchor = 0;
  // Largest text size in bytes, with a line break counting as two.
  size_t limit = 30000;
  // Pixels by which the text is shifted left.
  int32_t scrollX = 0;
  // Index of the line drawn at the top of the field.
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

// Splits at "\r\n" and leaves the breaks out: "a\r\nb" gives the spans 0 to 1 and 3 to 4. There is
// at least one span, even for empty text, so callers may use size() - 1. A trailing break adds an
// empty last line.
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

// A position at the end of a line, before its break, still belongs to that line. One between the
// two break characters counts as the next line, since it exceeds the end of the first.
size_t LineOf(const std::vector<LineSpan>& lines, size_t pos) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (pos <= lines[i].end) return i;
  return lines.size() - 1;
}

// A range that is empty or runs backwards measures 0, which covers a caret standing inside a line
// break, ahead of the start of its line.
int32_t Width(HDC dc, const std::string& t, size_t from, size_t to) {
  return to > from ? TextWidth(dc, t.substr(from, to - from)) : 0;
}

// Finds the character boundary nearest to x by measuring ever longer pieces from the line's start.
// With boundaries at 0, 8 and 16, an x of 11 gives the one at 8, and 12, halfway, gives the one at
// 16. Beyond the last character the result is the line's end.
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
  // A single line is centred vertically, but never starts above the field; a multi-line text
  // starts one pixel down, as EditPointToPos assumes.
  int32_t y0 = IsMultiLine(hwnd) ? 1 : std::max(0, (rc.bottom - fh) / 2);
  for (size_t li = static_cast<size_t>(s->firstLine); li < lines.size(); ++li) {
    int32_t y = y0 + static_cast<int32_t>(li - static_cast<size_t>(s->firstLine)) * fh;
    if (y >= rc.bottom) break;
    const LineSpan& L = lines[li];
    int32_t x = 2 - s->scrollX;
    // The whole line is drawn in the plain colour first; the selected part is then painted over
    // it.
    DrawTextLine(dc, x, y, s->text.substr(L.start, L.end - L.start), w->enabled ? kBlack : RGB(128, 128, 128));
    // The selection is cut to this line, so one that spans several lines is drawn piece by piece.
    // It shows only while the field has the focus.
    if (s->focused && selA != selB && selB > L.start && selA <= L.end) {
      size_t a = std::max(selA, L.start), b = std::min(selB, L.end);
      int32_t xa = x + Width(dc, s->text, L.start, a), xb = x + Width(dc, s->text, L.start, b);
      FillSolid(dc, {xa, y, xb, y + fh}, kHighlight);
      DrawTextLine(dc, xa, y, s->text.substr(a, b - a), kWhite);
    }
    // LineOf settles which line owns the caret, so it is drawn on one line even next to a break.
    if (s->focused && LineOf(lines, s->caret) == li) {
      int32_t cx = x + Width(dc, s->text, L.start, s->caret);
      FillSolid(dc, {cx, y, cx + 1, y + fh}, kBlack);
    }
  }
}

// Leaves a pixel above and below the text. The minimum of one row keeps paging and scrolling
// working in a very low field.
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
  // The number of lines that do not fit is also the highest possible first line: 12 lines in 5
  // rows give a range of 0 to 7.
  int32_t extra = std::max(0, static_cast<int32_t>(Lines(s->text).size()) - EditRows(hwnd));
  // After lines were deleted the old first line may be too far down, so it is pulled back.
  s->firstLine = std::min(s->firstLine, extra);
  // The range goes first because SetScrollPos clamps to it. The redraw is left to the second call.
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
  // Two pixels of margin on either side; at least 1 so that a narrow field still has a width to
  // scroll by.
  int32_t visibleW = std::max(1, rc.right - 4);
  // The view jumps by more than the minimum, so that typing does not scroll at each character.
  // With 90 visible pixels and the caret at 100, scrollX becomes 40 and the caret shows at 60.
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

// The one place where typing, backspace, Enter and Delete change the text. With nothing selected
// it inserts at the caret; with an empty string it deletes the selection.
void EditReplaceSelection(HWND hwnd, const std::string& with) {
  auto* s = StateOf<EditState>(hwnd);
  size_t a = std::min(s->caret, s->anchor), b = std::max(s->caret, s->anchor);
  // The size after the change is tested before anything is touched, so a refused edit leaves text
  // and selection as they were. Replacing 3 of 10 bytes by 5 is tested as 12.
  if (s->text.size() - (b - a) + with.size() > s->limit) {
    MessageBeep(0);
    Notify(hwnd, EN_MAXTEXT);
    return;
  }
  s->text.replace(a, b - a, with);
  s->caret = s->anchor = a + with.size();
  EditScrollToCaret(hwnd);
  // Sent last, so a parent that reads the text or selection in its handler sees the finished edit.
  Notify(hwnd, EN_CHANGE);
}

// Moves the caret, cut to the text's length. Without extend the anchor follows and the selection
// collapses; with it the anchor stays and the selection grows or shrinks.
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
  // Takes off the 2 pixel margin and adds the scrolled distance, the reverse of the x used for
  // painting.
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
      // A line break is stepped over as one unit, so the caret does not stop between its two
      // characters. At the start of the text the move to 0 still drops a selection when Shift is
      // up.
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
      // On the first or last line there is nowhere to go, and both caret and selection stay.
      if (target == li) break;
      HDC dc = GetDC(0);
      // The column is carried over in pixels, not characters, so the caret keeps its place
      // visually between lines of different widths.
      int32_t x = Width(dc, s->text, lines[li].start, s->caret);
      size_t pos = PosFromX(dc, s->text, lines[target], x);
      ReleaseDC(0, dc);
      EditMove(hwnd, pos, shift);
      break;
    }
    case display::vk::Delete:
      if (s->caret == s->anchor) {
        if (s->caret >= s->text.size()) break;
        // With no selection, one is made over the next character, or over both bytes of a break,
        // for the common replace step to delete.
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
      // Backspace works like Delete, but selects what lies before the caret.
      s->anchor = s->caret >= 2 && s->text.compare(s->caret - 2, 2, "\r\n") == 0 ? s->caret - 2 : s->caret - 1;
    }
    EditReplaceSelection(hwnd, "");
    return 0;
  }
  // Enter is stored as the two-byte break that Lines looks for; a single-line field ignores it.
  if (ch == '\r') {
    if (IsMultiLine(hwnd)) EditReplaceSelection(hwnd, "\r\n");
    return 0;
  }
  // Drops the remaining control characters, so they do not end up in the text.
  if (ch < 0x20 || ch > 0xFF) return 0;
  char c = static_cast<char>(ch);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // characters from 0x80 up can be.
  if (w && (w->style & ES_UPPERCASE)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EditReplaceSelection(hwnd, std::string(1, c));
  return 0;
}

// ---- COMBOBOX ----

class ComboState : public Control {
 public:
  std::vector<std::string> items;
  // Index into items, or -1 for no choice. Inserting and deleting must shift it so that it stays
  // on the same item.
  int32_t sel = -1;
  // Height available to the open list, borders included; set when the control is created.
  int32_t listHeight = 100;
  // Nonzero just while the list is open, so it also serves as the open flag.
  HWND list = 0;
  int32_t top = 0;   // first item shown in the list
  int32_t hot = -1;  // the list's highlighted item
  bool focused = false;
};

// Compares byte by byte without case. If one text is the start of the other, the shorter comes
// first: "item" is less than "Item 01". ComboAdd sorts by this order.
int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  return CompareNoCase(s.substr(0, prefix.size()), prefix) == 0;
}

// The text plus one pixel above and one below.
int32_t ItemHeight() { return FontHeight() + 2; }

LRESULT ComboAdd(HWND hwnd, const char* text) {
  Window* w = WindowManager::Get().Find(hwnd);
  auto* s = StateOf<ComboState>(hwnd);
  if (!text) return CB_ERR;
  // Messages carry item indexes as signed 16-bit values, so the list must not outgrow them.
  if (s->items.size() >= 0x7FFF) return CB_ERRSPACE;
  std::string t = text;
  size_t at = s->items.size();
  if (w->style & CBS_SORT) {
    // Finds the place after any equal texts, so duplicates keep the order they were added in. The
    // search relies on the items already being in this order.
    at = static_cast<size_t>(std::upper_bound(s->items.begin(), s->items.end(), t,
                                              [](const std::string& a, const std::string& b) {
                                                return CompareNoCase(a, b) < 0;
                                              }) - s->items.begin());
  }
  s->items.insert(s->items.begin() + static_cast<std::ptrdiff_t>(at), t);
  // An item placed at or before the selection pushes it down by one: with sel 4, inserting at 2
  // gives 5. A sel of -1 is below any position and stays.
  if (s->sel >= static_cast<int32_t>(at)) ++s->sel;
  if (s->list) InvalidateRect(s->list, nullptr, TRUE);
  return static_cast<LRESULT>(at);
}

// The combo box's directory fill: matching files in lower case, then subdirectories as
// "[name]", 8.3 names only, through the kernel's DOS listing.
LRESULT ComboDir(HWND hwnd, UINT attrs, const char* spec) {
  if (!spec) return CB_ERR;
  std::string pattern = spec;
  size_t cut = pattern.find_last_of("\\/:");
  // The directory keeps its separator or colon: "C:\SUB\*.TXT" gives "C:\SUB\". A spec that ends
  // there, or is empty, then gets "*.*" as its pattern.
  std::string dir = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
  if (cut + 1 == pattern.size() || pattern.empty()) pattern += "*.*";
  if (!dir.empty() && !kernel::DosPathToHost(dir)) return CB_ERR;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  LRESULT last = CB_ERR;
  for (const kernel::DosDirEntry& e : kernel::ListDosDirectory(pattern, false))
    if (!e.directory) last = ComboAdd(hwnd, lower(e.name).c_str());
  if (attrs & DDL_DIRECTORY) {
    // Subdirectories are listed with "*.*" whatever pattern chose the files, so "*.TXT" still
    // offers every directory.
    for (const kernel::DosDirEntry& e : kernel::ListDosDirectory(dir + "*.*", true))
      if (e.directory) last = ComboAdd(hwnd, std::string(1, '[').append(lower(e.name)).append("]").c_str());
  }
  // The index of the entry added last, or CB_ERR if none was added.
  return last;
}

void ComboPaintField(HWND hwnd, HDC dc) {
  Window* w = WindowManager::Get().Find(hwnd);
  auto* s = StateOf<ComboState>(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The button is as wide as the field is high, up to 18 pixels.
  int32_t bw = std::min<int32_t>(rc.bottom, 18);
  display::Rect field{0, 0, rc.right - bw, rc.bottom};
  FillSolid(dc, field, kWhite);
  RECT frame{0, 0, rc.right, rc.bottom};
  HBRUSH black = CreateSolidBrush(kBlack);
  FrameRect(dc, &frame, black);
  DeleteObject(black);
  FillSolid(dc, {field.right - 1, 0, field.right, rc.bottom}, kBlack);
  display::Rect text{field.left + 2, field.top + 2, field.right - 3, field.bottom - 2};
  int32_t fh = FontHeight();
  if (s->sel >= 0 && s->sel < static_cast<int32_t>(s->items.size())) {
    // While the list is open the highlight belongs there, so the field shows its text plain.
    bool hi = s->focused && !s->list;
    if (hi) FillSolid(dc, text, kHighlight);
    DrawTextLine(dc, text.left + 1, (rc.bottom - fh) / 2, s->items[static_cast<size_t>(s->sel)],
                 hi ? kWhite : (w->enabled ? kBlack : RGB(128, 128, 128)));
  }
  if (s->focused && (s->sel < 0)) {
    RECT fr = ToRECT(text);
    DrawFocusRect(dc, &fr);
  }
  // The arrow button: a raised face with a down arrow over a bar.
  display::Rect b{rc.right - bw, 1, rc.right - 1, rc.bottom - 1};
  FillSolid(dc, b, RGB(192, 192, 192));
  FillSolid(dc, {b.left, b.top, b.right - 1, b.top + 1}, kWhite);
  FillSolid(dc, {b.left, b.top, b.left + 1, b.bottom - 1}, kWhite);
  FillSolid(dc, {b.left, b.bottom - 1, b.right, b.bottom}, RGB(128, 128, 128));
  FillSolid(dc, {b.right - 1, b.top, b.right, b.bottom}, RGB(128, 128, 128));
  int32_t cx = (b.left + b.right) / 2 - 1, cy = (b.top + b.bottom) / 2 - 2;
  // Four rows of 7, 5, 3 and 1 pixels form the arrow. The bar follows after a gap of one row.
  for (int32_t i = 0; i < 4; ++i) FillSolid(dc, {cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, kBlack);
  FillSolid(dc, {cx - 3, cy + 5, cx + 4, cy + 6}, kBlack);
}

// Whole rows that fit between the borders: a height of 176 with 18-pixel items gives 9. It is at
// least one.
int32_t VisibleRows(ComboState* s) { return std::max(1, (s->listHeight - 2) / ItemHeight()); }

void ComboClose(HWND hwnd) {
  auto* s = StateOf<ComboState>(hwnd);
  if (!s || !s->list) return;
  HWND list = s->list;
  // Cleared before the list is destroyed, so a close that comes in during these calls returns at
  // once and CBN_CLOSEUP is sent once for the opening.
  s->list = 0;
  // The capture is released just when the list still holds it, not when another window has taken
  // it over.
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, CBN_CLOSEUP);
}

void ComboSelect(HWND hwnd, int32_t index, bool notify) {
  auto* s = StateOf<ComboState>(hwnd);
  // An index out of range or equal to the present one does nothing and sends nothing. The key
  // handling leans on this: Down on item 19 of 20 asks for 20 and is ignored.
  if (index < 0 || index >= static_cast<int32_t>(s->items.size()) || index == s->sel) return;
  s->sel = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (s->list) {
    // The open list follows the keyboard, scrolling to keep the choice in view.
    s->hot = index;
    RECT rc;
    GetClientRect(s->list, &rc);
    int32_t rows = std::max(1, rc.bottom / ItemHeight());
    // Scrolls by the least amount needed: with 6 rows and item 2 on top, choosing 9 makes item 4
    // the top.
    if (index < s->top) s->top = index;
    if (index >= s->top + rows) s->top = index - rows + 1;
    SetScrollPos(s->list, SB_VERT, static_cast<int16_t>(s->top), TRUE);
    InvalidateRect(s->list, nullptr, TRUE);
  }
  // Sent after the state is updated, so a parent asking for the selection gets the new one.
  if (notify) Notify(hwnd, CBN_SELCHANGE);
}

void ComboDrop(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  auto* s = StateOf<ComboState>(hwnd);
  Window* w = wm.Find(hwnd);
  if (!s || !w || s->list) return;
  // Comes before the items are counted, so a parent may fill the combo in its handler and the list
  // is sized to fit.
  Notify(hwnd, CBN_DROPDOWN);
  display::Rect r = wm.ScreenRect(w);
  // No more rows than items, and one blank row for an empty combo.
  int32_t rows = std::max<int32_t>(1, std::min<int32_t>(static_cast<int32_t>(s->items.size()), VisibleRows(s)));
  int32_t h = rows * ItemHeight() + 2;
  bool scroll = static_cast<int32_t>(s->items.size()) > rows;
  // Opens with the selection on the last row where possible: item 15 with 6 rows and 20 items
  // gives a top of 10. Near the start the top stays at 0.
  s->top = std::clamp(s->sel - rows + 1, 0, std::max(0, static_cast<int32_t>(s->items.size()) - rows));
  if (s->sel >= 0 && s->sel < s->top + rows && s->sel >= s->top) {
  } else {
    s->top = 0;
  }
  s->hot = s->sel;
  int32_t y = r.bottom;
  // The list opens below the field unless it would cross the bottom of the screen; then it ends at
  // the field's top edge.
  if (y + h > wm.Screen().Height()) y = r.top - h;
  HWND list = CreateWindow("ComboLBox", "", WS_POPUP | WS_BORDER | (scroll ? WS_VSCROLL : 0),
                           static_cast<int16_t>(r.left), static_cast<int16_t>(y), static_cast<int16_t>(r.Width()),
                           static_cast<int16_t>(h), hwnd, 0, 0, nullptr);
  // With no list window s->list stays 0, and the combo still counts as closed.
  if (!list) return;
  s->list = list;
  // ComboListProc finds its combo, and through it the items, by this handle.
  if (Window* lw = wm.Find(list)) lw->id = hwnd;  // the list's combo
  if (scroll) {
    // The highest top that still fills the list: 20 items in 6 rows give 14.
    SetScrollRange(list, SB_VERT, 0, static_cast<int16_t>(static_cast<int32_t>(s->items.size()) - rows), FALSE);
    SetScrollPos(list, SB_VERT, static_cast<int16_t>(s->top), FALSE);
  }
  // Showing without activation leaves the focus on the combo, which needs it for the keys and
  // would close the list on losing it.
  SetWindowPos(list, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // With the capture, clicks anywhere reach the list, which is how one outside can close it.
  SetCapture(list);
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ButtonState>(hwnd);
  if (!s) return 0;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) DrawButton(hwnd, dc, ODA_DRAWENTIRE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Painting covers the whole client area, so the message is answered as done and no background
    // is erased first.
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second press of a quick pair arrives as this
    // message and has to count as a press too.
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd);
      s->tracking = true;
      s->pressed = true;
      SetFocus(hwnd);
      RedrawButtonNow(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        bool inside = PtInRect(&rc, POINT{LoX(lParam), HiY(lParam)});
        // Redraws just when the pointer crosses the edge, not on every move.
        if (inside != s->pressed) {
          s->pressed = inside;
          RedrawButtonNow(hwnd);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
        RECT rc;
        GetClientRect(hwnd, &rc);
        bool inside = PtInRect(&rc, POINT{LoX(lParam), HiY(lParam)});
        // The button is raised on screen before the parent hears of the click, whose handler may
        // take long. A release outside sends no click.
        if (s->pressed) {
          s->pressed = false;
          RedrawButtonNow(hwnd);
        }
        if (inside) Notify(hwnd, BN_CLICKED);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == display::vk::Space || wParam == display::vk::Return) Notify(hwnd, BN_CLICKED);
      return 0;
    case BM_SETSTATE:
      if ((wParam != 0) != s->pressed) {
        s->pressed = wParam != 0;
        RedrawButtonNow(hwnd);
      }
      return 0;
    case BM_GETSTATE:
      return s->pressed ? 4 : 0;
    case WM_SETTEXT: {
      // The default procedure stores the text first; the repaint then shows it.
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<EditState>(hwnd);
  if (!s) return 0;
  switch (message) {
    case WM_CREATE: {
      auto* cs = static_cast<CREATESTRUCT*>(LParamToPointer(lParam));
      if (cs && cs->lpszName) s->text = cs->lpszName;
      EditSyncScrollBar(hwnd);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) EditPaint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      const char* t = static_cast<const char*>(LParamToPointer(lParam));
      // A null pointer empties the text. Anything over the limit is cut off, not refused as it is
      // for typing.
      s->text = t ? t : "";
      if (s->text.size() > s->limit) s->text.resize(s->limit);
      s->caret = s->anchor = 0;
      s->scrollX = 0;
      s->firstLine = 0;
      EditSyncScrollBar(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      if (!IsMultiLine(hwnd)) Notify(hwnd, EN_CHANGE);
      return 1;
    }
    case WM_GETTEXT: {
      char* buf = static_cast<char*>(LParamToPointer(lParam));
      if (!buf || wParam == 0) return 0;
      // One byte is kept for the terminator: a buffer of 5 gets up to 4 characters, and the result
      // does not count the terminator.
      size_t n = std::min<size_t>(s->text.size(), wParam - 1u);
      std::copy_n(s->text.data(), n, buf);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->text.size());
    case EM_LIMITTEXT:
      // Zero restores the default. Text that is already longer is not cut here.
      s->limit = wParam == 0 ? 30000 : wParam;
      return 0;
    case EM_SETSEL: {
      // The start is in the low word and the end in the high word, where 0xFFFF means the end of
      // the text. Both are cut to its length, so 0 and 0xFFFF select everything.
      size_t a = LOWORD(static_cast<DWORD>(lParam)), b = HIWORD(static_cast<DWORD>(lParam));
      if (b == 0xFFFF) b = s->text.size();
      s->anchor = std::min(a, s->text.size());
      s->caret = std::min(b, s->text.size());
      EditScrollToCaret(hwnd);
      return 0;
    }
    case EM_GETSEL:
      // The smaller offset is returned first, whichever way the selection was made; offsets are
      // cut to 16 bits.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min(s->caret, s->anchor)),
                                           static_cast<WORD>(std::max(s->caret, s->anchor))));
    case WM_SETFOCUS:
      s->focused = true;
      // Caret and selection are drawn only with the focus, so both focus messages need a repaint.
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // A press puts both ends at the point; dragging then moves the caret alone, and the anchor
      // marks where the selection began.
      s->caret = s->anchor = EditPointToPos(hwnd, LoX(lParam), HiY(lParam));
      s->dragging = true;
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (s->dragging) {
        s->caret = EditPointToPos(hwnd, LoX(lParam), HiY(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        s->dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_KEYDOWN:
      return EditKey(hwnd, wParam);
    case WM_CHAR:
      return EditChar(hwnd, wParam);
    case WM_VSCROLL: {
      if (!IsMultiLine(hwnd)) return 0;
      int32_t rows = EditRows(hwnd);
      int32_t extra = std::max(0, static_cast<int32_t>(Lines(s->text).size()) - rows);
      int32_t first = s->firstLine;
      switch (wParam) {
        case SB_LINEUP: first -= 1; break;
        case SB_LINEDOWN: first += 1; break;
        case SB_PAGEUP: first -= rows; break;
        case SB_PAGEDOWN: first += rows; break;
        case SB_THUMBPOSITION:
        // The thumb's position comes in the low word of lParam.
        case SB_THUMBTRACK: first = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))); break;
        case SB_TOP: first = 0; break;
        case SB_BOTTOM: first = extra; break;
        // Other codes, such as the SB_ENDSCROLL that VScrollClick sends after each action, change
        // nothing.
        default: return 0;
      }
      first = std::clamp(first, 0, extra);
      if (first != s->firstLine) {
        s->firstLine = first;
        EditSyncScrollBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ComboState>(hwnd);
  if (!s) return 0;
  WindowManager& wm = WindowManager::Get();
  switch (message) {
    case WM_CREATE: {
      // The window is the field; the height asked for includes the list beneath it.
      Window* w = wm.Find(hwnd);
      int32_t field = FontHeight() + 8;
      // With a font height of 16 the field takes 24 pixels, so a requested height of 200 leaves
      // 176 for the list. The list gets room for at least one row and its borders.
      s->listHeight = std::max(w->rect.Height() - field, ItemHeight() + 2);
      w->rect.bottom = w->rect.top + field;
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) ComboPaintField(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      if (s->list) ComboClose(hwnd);
      else ComboDrop(hwnd);
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // Harmless when no list is open, as ComboClose then returns at once.
      ComboClose(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN:
      // From no selection, -1, both Down and Up choose item 0. End in an empty combo asks for -1,
      // which ComboSelect ignores.
      if (wParam == display::vk::Down) ComboSelect(hwnd, s->sel + 1, true);
      else if (wParam == display::vk::Up) ComboSelect(hwnd, std::max(0, s->sel - 1), true);
      else if (wParam == display::vk::Home) ComboSelect(hwnd, 0, true);
      else if (wParam == display::vk::End) ComboSelect(hwnd, static_cast<int32_t>(s->items.size()) - 1, true);
      else if (wParam == (display::vk::F1 + 3)) s->list ? ComboClose(hwnd) : ComboDrop(hwnd);
      else if (wParam == display::vk::Escape || wParam == display::vk::Return) ComboClose(hwnd);
      return 0;
    case WM_CHAR: {
      // A typed letter selects the next item starting with it.
      std::string prefix(1, static_cast<char>(wParam));
      // The search begins after the present selection and wraps, so typing the same letter again
      // walks through its matches.
      LRESULT i = SendMessage(hwnd, CB_FINDSTRING, static_cast<WPARAM>(s->sel), PointerToLParam(prefix.c_str()));
      if (i >= 0) ComboSelect(hwnd, static_cast<int32_t>(i), true);
      return 0;
    }
    case CB_ADDSTRING:
      return ComboAdd(hwnd, static_cast<const char*>(LParamToPointer(lParam)));
    case CB_INSERTSTRING: {
      const char* t = static_cast<const char*>(LParamToPointer(lParam));
      // Read as signed 16 bits, so 0xFFFF becomes -1, which appends. The item goes where asked,
      // whatever the sort style.
      int32_t at = static_cast<int16_t>(wParam);
      if (!t || at > static_cast<int32_t>(s->items.size())) return CB_ERR;
      if (at < 0) at = static_cast<int32_t>(s->items.size());
      s->items.insert(s->items.begin() + at, t);
      if (s->sel >= at) ++s->sel;
      return at;
    }
    case CB_DELETESTRING: {
      int32_t at = static_cast<int16_t>(wParam);
      if (at < 0 || at >= static_cast<int32_t>(s->items.size())) return CB_ERR;
      s->items.erase(s->items.begin() + at);
      // Deleting the chosen item leaves no choice. Deleting an earlier one moves the index down:
      // sel 4 becomes 3 when item 2 goes.
      if (s->sel == at) s->sel = -1;
      else if (s->sel > at) --s->sel;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (s->list) InvalidateRect(s->list, nullptr, TRUE);
      return static_cast<LRESULT>(s->items.size());
    }
    case CB_RESETCONTENT:
      // The items go before the list closes, so a parent handling CBN_CLOSEUP finds the combo
      // empty.
      s->items.clear();
      s->sel = -1;
      s->top = 0;
      ComboClose(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return CB_OKAY;
    case CB_DIR:
      return ComboDir(hwnd, wParam, static_cast<const char*>(LParamToPointer(lParam)));
    case CB_GETCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case CB_GETCURSEL:
      return s->sel;
    case CB_SETCURSEL: {
      int32_t at = static_cast<int16_t>(wParam);
      // Any index out of range, -1 included, clears the selection and returns CB_ERR. Choices made
      // by message send no CBN_SELCHANGE.
      if (at < 0 || at >= static_cast<int32_t>(s->items.size())) {
        s->sel = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_ERR;
      }
      s->sel = at;
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case CB_GETLBTEXT: {
      int32_t at = static_cast<int16_t>(wParam);
      char* buf = static_cast<char*>(LParamToPointer(lParam));
      if (!buf || at < 0 || at >= static_cast<int32_t>(s->items.size())) return CB_ERR;
      const std::string& t = s->items[static_cast<size_t>(at)];
      // No size is passed, so the caller's buffer must hold the text and its terminator;
      // CB_GETLBTEXTLEN gives the length without it.
      std::copy(t.begin(), t.end(), buf);
      buf[t.size()] = '\0';
      return static_cast<LRESULT>(t.size());
    }
    case CB_GETLBTEXTLEN: {
      int32_t at = static_cast<int16_t>(wParam);
      if (at < 0 || at >= static_cast<int32_t>(s->items.size())) return CB_ERR;
      return static_cast<LRESULT>(s->items[static_cast<size_t>(at)].size());
    }
    case CB_FINDSTRING:
    case CB_SELECTSTRING: {
      const char* t = static_cast<const char*>(LParamToPointer(lParam));
      int32_t n = static_cast<int32_t>(s->items.size());
      if (!t || n == 0) return CB_ERR;
      int32_t start = static_cast<int16_t>(wParam);
      // An unusable start becomes -1, which makes the first item the first one tried.
      if (start < -1 || start >= n) start = -1;
      for (int32_t k = 1; k <= n; ++k) {
        // Tries the item after start first and start itself last: with 5 items and a start of 3
        // the order is 4, 0, 1, 2, 3.
        int32_t i = (start + k) % n;
        if (StartsWithNoCase(s->items[static_cast<size_t>(i)], t)) {
          if (message == CB_SELECTSTRING) {
            s->sel = i;
            InvalidateRect(hwnd, nullptr, TRUE);
          }
          return i;
        }
      }
      return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) ComboDrop(hwnd);
      else ComboClose(hwnd);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->list ? TRUE : FALSE;
    case WM_GETTEXT: {
      char* buf = static_cast<char*>(LParamToPointer(lParam));
      if (!buf || wParam == 0) return 0;
      // The combo's text is that of the chosen item, and empty without a choice.
      std::string t = s->sel >= 0 ? s->items[static_cast<size_t>(s->sel)] : std::string();
      size_t n = std::min<size_t>(t.size(), wParam - 1u);
      std::copy_n(t.data(), n, buf);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return s->sel >= 0 ? static_cast<LRESULT>(s->items[static_cast<size_t>(s->sel)].size()) : 0;
    case WM_DESTROY:
      // The list is a separate popup, so it is taken down with its combo.
      ComboClose(hwnd);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Works on the combo's state, as the list keeps none of its own: hot follows the mouse here, while
// sel changes only through ComboSelect when the button is released over an item.
LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowManager& wm = WindowManager::Get();
  Window* lw = wm.Find(hwnd);
  if (!lw) return 0;
  HWND combo = static_cast<HWND>(lw->id);
  Window* cw = wm.Find(combo);
  if (!cw || !cw->control) return DefWindowProc(hwnd, message, wParam, lParam);
  auto* s = static_cast<ComboState*>(cw->control.get());
  RECT rc;
  GetClientRect(hwnd, &rc);
  int32_t ih = ItemHeight();
  int32_t rows = std::max(1, rc.bottom / ih);
  int32_t n = static_cast<int32_t>(s->items.size());
  auto itemAt = [&](int32_t y) {
    int32_t i = s->top + y / ih;
    // The test for y is needed because division rounds towards zero, so a small negative y would
    // count as the first row. With 18-pixel rows and item 3 on top, a y of 40 is item 5; blank
    // space is -1.
    return (y >= 0 && i < n) ? i : -1;
  };
  auto scrollTo = [&](int32_t top) {
    // The inner maximum keeps the bounds in order when the items do not fill the list.
    top = std::clamp(top, 0, std::max(0, n - rows));
    if (top == s->top) return;
    s->top = top;
    SetScrollPos(hwnd, SB_VERT, static_cast<int16_t>(top), TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
  };
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      FillSolid(dc, ToRect(rc), kWhite);
      int32_t fh = FontHeight();
      for (int32_t r = 0; r < rows && s->top + r < n; ++r) {
        int32_t i = s->top + r;
        bool hot = i == s->hot;
        display::Rect ir{0, r * ih, rc.right, (r + 1) * ih};
        if (hot) FillSolid(dc, ir, kHighlight);
        DrawTextLine(dc, 2, ir.top + (ih - fh) / 2, s->items[static_cast<size_t>(i)], hot ? kWhite : kBlack);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE: {
      int16_t x = LoX(lParam), y = HiY(lParam);
      // The capture also delivers points outside the list; these leave the highlight where it was.
      if (x >= 0 && x < rc.right && y >= 0 && y < rc.bottom) {
        int32_t i = itemAt(y);
        if (i >= 0 && i != s->hot) {
          s->hot = i;
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int16_t x = LoX(lParam), y = HiY(lParam);
      display::Rect outer = wm.ScreenRect(lw);
      display::Rect client = wm.ClientScreenRect(lw);
      // The scroll bar lies outside the client area, yet with the capture its clicks arrive here
      // in client coordinates. Screen coordinates allow a comparison with both rectangles.
      int32_t sx = client.left + x, sy = client.top + y;
      if ((lw->style & WS_VSCROLL) && sx >= client.right && sx < outer.right && sy >= outer.top && sy < outer.bottom) {
        VScrollClick(lw, y, {client.right, client.top - 1, client.right + kScrollWidth - 1, client.bottom + 1});
        return 0;
      }
      if (x < 0 || x >= rc.right || y < 0 || y >= rc.bottom) {
        ComboClose(combo);  // a click elsewhere only closes the list
        return 0;
      }
      s->hot = itemAt(y);
      return 0;
    }
    case WM_LBUTTONUP: {
      int16_t x = LoX(lParam), y = HiY(lParam);
      // The release of the click that opened the list also arrives here, with a point on the
      // field; ignoring it keeps the list open.
      if (x < 0 || x >= rc.right || y < 0 || y >= rc.bottom) return 0;
      int32_t i = itemAt(y);
      // The item is worked out first, because closing destroys this window. The parent therefore
      // gets CBN_CLOSEUP before CBN_SELCHANGE.
      ComboClose(combo);
      if (i >= 0) ComboSelect(combo, i, true);
      return 0;
    }
    case WM_VSCROLL:
      switch (wParam) {
        case SB_LINEUP: scrollTo(s->top - 1); break;
        case SB_LINEDOWN: scrollTo(s->top + 1); break;
        case SB_PAGEUP: scrollTo(s->top - rows); break;
        case SB_PAGEDOWN: scrollTo(s->top + rows); break;
        case SB_THUMBPOSITION: scrollTo(static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)))); break;
        default: break;
      }
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// A scroll-bar control keeps its range and position in the window's own vscroll, the same place
// the scroll functions below read and write.
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowManager& wm = WindowManager::Get();
  Window* w = wm.Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      DrawVScroll(dc, ToRect(rc), w->vscroll);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      VScrollClick(w, HiY(lParam), ToRect(rc));
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Turns a press into one scroll code by comparing the point with the arrows, then with the thumb.
// It moves nothing itself: the receiver of WM_VSCROLL decides on the new position and sets it.
void VScrollClick(Window* w, int32_t y, const display::Rect& bar) {
  const ScrollState& s = w->vscroll;
  // A window's own bar starts one pixel above its client; a scroll-bar control's is its client.
  bool control = !(w->style & WS_VSCROLL);
  int32_t at = control ? y : y + 1;
  int32_t h = bar.Height();
  int32_t shaftTop = kScrollWidth - 1, shaftBottom = h - kScrollWidth + 1;
  int32_t travel = shaftBottom - shaftTop - kScrollWidth + 2;
  // With a kScrollWidth of 17 and a height of 100, the travel is 53; position 5 in a range of 0 to
  // 10 puts the thumb at 41. A range without extent gives -1, which rules out the paging codes.
  // The product is formed in 64 bits so that it cannot overflow.
  int32_t thumb =
      s.max > s.min ? shaftTop - 1 + static_cast<int32_t>(int64_t{travel} * (s.pos - s.min) / (s.max - s.min)) : -1;
  WPARAM code;
  if (at < kScrollWidth) code = SB_LINEUP;
  else if (at >= h - kScrollWidth) code = SB_LINEDOWN;
  else if (thumb >= 0 && at < thumb) code = SB_PAGEUP;
  else if (thumb >= 0 && at >= thumb + kScrollWidth) code = SB_PAGEDOWN;
  else code = SB_THUMBPOSITION;
  // A window's own bar reports to that window, a control to its parent, with its handle in the
  // high word to tell which bar it was.
  HWND target = control ? w->parent : w->hwnd;
  // Taken before sending, so both messages carry the position from before the scroll.
  LPARAM lp = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(s.pos), control ? w->hwnd : 0));
  SendMessage(target, WM_VSCROLL, code, lp);
  SendMessage(target, WM_VSCROLL, SB_ENDSCROLL, lp);
}

void RegisterBuiltinClasses(WindowManager& wm) {
  auto add = [&](const char* name, WNDPROC proc, HBRUSH brush, UINT style) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->builtin = true;
    info->wc.lpfnWndProc = proc;
    info->wc.hbrBackground = brush;
    info->wc.style = style;
    // Stored under the upper-case name, while the class keeps the spelling given.
    wm.Classes()[UpperCase(name)] = std::move(info);
  };
  add("BUTTON", ButtonProc, 0, CS_DBLCLKS);
  add("EDIT", EditProc, 0, CS_DBLCLKS);
  add("COMBOBOX", ComboProc, 0, CS_DBLCLKS);
  add("ComboLBox", ComboListProc, 0, 0);
  add("SCROLLBAR", ScrollBarProc, 0, 0);
  add("#32768", MenuPopupProc, 0, 0);
  add("#32770", MessageBoxProc, 0, 0);
}

}  // namespace user

void SetScrollRange(HWND hwnd, int16_t bar, int16_t min, int16_t max, BOOL redraw) {
  user::WindowManager& wm = user::WindowManager::Get();
  user::Window* w = wm.Find(hwnd);
  // Only the vertical bar and scroll-bar controls have state here; a horizontal request is
  // ignored.
  if (!w || bar == SB_HORZ) return;
  w->vscroll.min = min;
  w->vscroll.max = max;
  // Narrowing the range can move the position. The bounds are put in order because std::clamp
  // requires it and a caller may pass min above max.
  w->vscroll.pos = std::clamp(w->vscroll.pos, std::min(min, max), std::max(min, max));
  if (redraw) {
    // A control draws its bar in its client area, whereas a window's own bar lies in the frame,
    // which ncDirty marks for redrawing.
    if (bar == SB_CTL) InvalidateRect(hwnd, nullptr, FALSE);
    else w->ncDirty = true;
  }
}

void GetScrollRange(HWND hwnd, int16_t, int16_t* min, int16_t* max) {
  user::Window* w = user::WindowManager::Get().Find(hwnd);
  // Either pointer may be null. A window that does not exist reports a range of 0 to 0.
  if (min) *min = w ? w->vscroll.min : 0;
  if (max) *max = w ? w->vscroll.max : 0;
}

int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL redraw) {
  user::Window* w = user::WindowManager::Get().Find(hwnd);
  if (!w || bar == SB_HORZ) return 0;
  int16_t old = w->vscroll.pos;
  // A position outside the range is cut to its nearest end: 20 in a range of 0 to 14 becomes 14.
  // Hence the range must be set before the position.
  w->vscroll.pos = std::clamp(pos, std::min(w->vscroll.min, w->vscroll.max), std::max(w->vscroll.min, w->vscroll.max));
  if (redraw) {
    if (bar == SB_CTL) InvalidateRect(hwnd, nullptr, FALSE);
    else w->ncDirty = true;
  }
  return old;
}

int16_t GetScrollPos(HWND hwnd, int16_t) {
  user::Window* w = user::WindowManager::Get().Find(hwnd);
  return w ? w->vscroll.pos : 0;
}
