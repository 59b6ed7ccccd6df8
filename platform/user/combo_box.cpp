// The COMBOBOX class as drop-down lists: a field showing the selection and, while dropped, a
// popup list ("ComboLBox") beneath it that takes the mouse until it closes. Sorted boxes keep
// their items in case-blind order; CB_DIR fills one from a DOS directory listing.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/kernel/dos_find.h"
#include "platform/kernel/dos_path.h"
#include "platform/user/control_support.h"

namespace user {

namespace {

// Keeps the items, selection and open list of one combo box, and turns its window messages into
// changes to them. ComboProc serves the field and ComboListProc the popup; both work on the same
// ComboState, which the popup reaches through the combo handle stored in its window's id.
// ComboDrop creates the popup and gives it the mouse capture, while the keyboard stays with the
// field, so keys go through ComboSelect and clicks through the ListOn handlers. A choice ends in
// ComboEnd, which notifies the parent and calls ComboClose. A nonzero `list` is what marks the
// list as open.
class ComboState : public Control {
 public:
  std::vector<std::string> items;
  std::vector<DWORD> itemData;  // CB_SETITEMDATA's value of each item, beside it
  // The index of the selected item, or -1 for none; Insert and Erase keep it on the same item as
  // the indices shift.
  int32_t sel = -1;
  int32_t listHeight = 100;
  HWND list = 0;
  int32_t top = 0;   // first item shown in the list
  int32_t hot = -1;  // the list's highlighted item
  bool focused = false;
  bool entered = false;  // the pointer has been inside the open list

  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  bool Valid(int32_t i) const { return i >= 0 && i < Count(); }
  // Needs 0 <= at <= Count(). Both vectors grow together so that an index means the same item in
  // each. An item at or after `at` moves down one, so with sel 2 an insert at 2 makes sel 3; a sel
  // or hot of -1 is below every valid `at` and stays -1.
  void Insert(int32_t at, std::string text) {
    items.insert(items.begin() + at, std::move(text));
    itemData.insert(itemData.begin() + at, 0);
    if (sel >= at) ++sel;
    if (hot >= at) ++hot;
  }
  // Needs a valid index. Removing the selected or highlighted item leaves none, and removing one
  // before it shifts the index down: with sel 3, erasing 1 makes sel 2.
  void Erase(int32_t at) {
    items.erase(items.begin() + at);
    itemData.erase(itemData.begin() + at);
    if (sel == at) sel = -1;
    else if (sel > at) --sel;
    if (hot == at) hot = -1;
    else if (hot > at) --hot;
  }
};

// Returns -1, 0 or 1. When one string is the start of the other the shorter sorts first, so "ab"
// comes before "ABC".
int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast to unsigned char matters for characters above 127: where char is signed they would
    // be negative, which tolower does not accept.
    int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// An empty prefix matches every string.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  return CompareNoCase(s.substr(0, prefix.size()), prefix) == 0;
}

int32_t ItemHeight() { return FontHeight() + 2; }

// Returns the index the item landed at, which in a sorted box need not be the end.
LRESULT ComboAdd(HWND hwnd, const char* text) {
  Window* w = WindowManager::Get().Find(hwnd);
  auto* s = StateOf<ComboState>(hwnd);
  if (!text) return CB_ERR;
  // Message handlers read an item index as an int16_t, so the count stops at 32767 and the highest
  // index, 32766, still fits.
  if (s->items.size() >= 0x7FFF) return CB_ERRSPACE;
  std::string t = text;
  size_t at = s->items.size();
  if (w->style & CBS_SORT) {
    // upper_bound puts an item after those equal to it: adding "APPLE" to "apple", "Pear" gives
    // index 1. The search relies on the items already being in this order.
    at = static_cast<size_t>(
        std::upper_bound(s->items.begin(), s->items.end(), t,
                         [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; }) -
        s->items.begin());
  }
  s->Insert(static_cast<int32_t>(at), t);
  if (s->list) InvalidateRect(s->list, nullptr, TRUE);
  return static_cast<LRESULT>(at);
}

// The combo box's directory fill: matching files in lower case, then subdirectories as
// "[name]", 8.3 names only, through the kernel's DOS listing.
LRESULT ComboDir(HWND hwnd, UINT attrs, const char* spec) {
  // The result is the index of the last item added, or CB_ERR when nothing matched or the
  // directory is not found.
  if (!spec) return CB_ERR;
  std::string pattern = spec;
  size_t cut = pattern.find_last_of("\\/:");
  // The directory part keeps its separator, so that a name can be appended directly:
  // "C:\DOS\*.TXT" gives "C:\DOS\", "C:*.TXT" gives "C:", and "*.TXT" gives an empty string.
  std::string dir = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
  // A spec that is empty or ends in a separator names no files, so it gets "*.*". With no
  // separator, cut is npos and cut + 1 wraps to 0, which equals the size only for an empty
  // pattern.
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
    // Subdirectories are listed with "*.*" and not with the caller's pattern, so "*.TXT" still
    // offers every directory to move into.
    for (const kernel::DosDirEntry& e : kernel::ListDosDirectory(dir + "*.*", true))
      if (e.directory) last = ComboAdd(hwnd, std::string(1, '[').append(lower(e.name)).append("]").c_str());
  }
  return last;
}

void ComboPaintField(HWND hwnd, HDC dc) {
  Window* w = WindowManager::Get().Find(hwnd);
  auto* s = StateOf<ComboState>(hwnd);
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The button is 18 pixels wide, or as wide as the field is high if that is less.
  int32_t bw = std::min<int32_t>(rc.bottom, 18);
  pixels::Rect field{0, 0, rc.right - bw, rc.bottom};
  FillSolid(dc, field, kWhite);
  RECT frame{0, 0, rc.right, rc.bottom};
  HBRUSH black = CreateSolidBrush(kBlack);
  FrameRect(dc, &frame, black);
  DeleteObject(black);
  FillSolid(dc, {field.right - 1, 0, field.right, rc.bottom}, kBlack);
  pixels::Rect text{field.left + 2, field.top + 2, field.right - 3, field.bottom - 2};
  int32_t fh = FontHeight();
  if (s->sel >= 0 && s->sel < static_cast<int32_t>(s->items.size())) {
    // The field is highlighted only while the list is closed; once it is open, the list shows the
    // highlight instead.
    bool hi = s->focused && !s->list;
    if (hi) FillSolid(dc, text, kHighlight);
    DrawTextLine(dc, text.left + 1, (rc.bottom - fh) / 2, s->items[static_cast<size_t>(s->sel)],
                 hi ? kWhite : (w->enabled ? kBlack : kGrey));
  }
  // With no selection there is no text to highlight, so a focus rectangle shows where the keyboard
  // is.
  if (s->focused && (s->sel < 0)) {
    RECT fr = ToRECT(text);
    DrawFocusRect(dc, &fr);
  }
  // The arrow button: a raised face with a down arrow over a bar.
  pixels::Rect b{rc.right - bw, 1, rc.right - 1, rc.bottom - 1};
  FillSolid(dc, b, RGB(192, 192, 192));
  FillSolid(dc, {b.left, b.top, b.right - 1, b.top + 1}, kWhite);
  FillSolid(dc, {b.left, b.top, b.left + 1, b.bottom - 1}, kWhite);
  FillSolid(dc, {b.left, b.bottom - 1, b.right, b.bottom}, RGB(128, 128, 128));
  FillSolid(dc, {b.right - 1, b.top, b.right, b.bottom}, RGB(128, 128, 128));
  int32_t cx = (b.left + b.right) / 2 - 1, cy = (b.top + b.bottom) / 2 - 2;
  // Four rows one pixel high and 7, 5, 3 and 1 pixels wide, centred on cx, make the arrow.
  for (int32_t i = 0; i < 4; ++i) FillSolid(dc, {cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, kBlack);
  FillSolid(dc, {cx - 3, cy + 5, cx + 4, cy + 6}, kBlack);
}

// How many whole rows the height given at creation allows, less 2 pixels for the border, and at
// least one. With a listHeight of 76 and items 18 high it is 74 / 18 = 4.
int32_t VisibleRows(ComboState* s) { return std::max(1, (s->listHeight - 2) / ItemHeight()); }

// Sends only CBN_CLOSEUP; ComboEnd adds the notification of how the choice ended. Does nothing
// when the list is closed.
void ComboClose(HWND hwnd) {
  auto* s = StateOf<ComboState>(hwnd);
  if (!s || !s->list) return;
  HWND list = s->list;
  // Cleared before the window is destroyed and the parent told, so a call that comes back here
  // from either finds the list already closed and returns.
  s->list = 0;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, CBN_CLOSEUP);
}

// An open list is measured by its real client area, because ComboDrop makes it shorter than
// VisibleRows when there are few items. The const_cast is only for VisibleRows' parameter type; it
// changes nothing.
int32_t ListRows(const ComboState& s) {
  if (!s.list) return VisibleRows(const_cast<ComboState*>(&s));
  RECT rc;
  GetClientRect(s.list, &rc);
  return std::max(1, rc.bottom / ItemHeight());
}

// The open list follows the selection, scrolling to keep it in view.
void ShowInList(ComboState& s, int32_t index) {
  if (!s.list) return;
  // An index of -1 clears the highlight and leaves the scroll position alone.
  s.hot = index;
  if (index >= 0) {
    int32_t rows = ListRows(s);
    if (index < s.top) s.top = index;
    // Scrolls just far enough to make the item the last row: index 7 with 4 rows gives top 4,
    // showing 4 to 7.
    if (index >= s.top + rows) s.top = index - rows + 1;
    SetScrollPos(s.list, SB_VERT, static_cast<int16_t>(s.top), TRUE);
  }
  InvalidateRect(s.list, nullptr, TRUE);
}

void ComboSelect(HWND hwnd, int32_t index, bool notify) {
  auto* s = StateOf<ComboState>(hwnd);
  // Refusing an invalid index lets the key handlers pass what their arithmetic yields, such as -1
  // in an empty box. Refusing the current one means that pressing Down on the last item sends no
  // CBN_SELCHANGE.
  if (!s->Valid(index) || index == s->sel) return;
  s->sel = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  ShowInList(*s, index);
  // Sent last, so a parent that asks for the selection in its handler gets the new one.
  if (notify) Notify(hwnd, CBN_SELCHANGE);
}

// Closes the list as the user ends a choice: Enter or a click on an item accepts it, Escape
// or a click elsewhere does not (the selection the keys made stays, as in Windows 3.1).
void ComboEnd(HWND hwnd, bool accepted) {
  auto* s = StateOf<ComboState>(hwnd);
  if (!s || !s->list) return;
  // The parent hears this while the list is still open. If its handler closes the list, ComboClose
  // finds nothing left to do.
  Notify(hwnd, accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
  ComboClose(hwnd);
}

void ComboDrop(HWND hwnd) {
  WindowManager& wm = WindowManager::Get();
  auto* s = StateOf<ComboState>(hwnd);
  Window* w = wm.Find(hwnd);
  if (!s || !w || s->list) return;
  // Sent before anything is measured, so a program may fill the box in its handler and the list is
  // sized for the new items.
  Notify(hwnd, CBN_DROPDOWN);
  pixels::Rect r = wm.ScreenRect(w);
  int32_t rows = std::max<int32_t>(1, std::min<int32_t>(static_cast<int32_t>(s->items.size()), VisibleRows(s)));
  int32_t h = rows * ItemHeight() + 2;
  bool scroll = static_cast<int32_t>(s->items.size()) > rows;
  // Puts the selection on the last row where it can: sel 7 of 10 items in 4 rows gives top 4. The
  // clamp keeps top from going negative for an early or absent selection, and from leaving blank
  // rows at the end.
  s->top = std::clamp(s->sel - rows + 1, 0, std::max(0, static_cast<int32_t>(s->items.size()) - rows));
  if (s->sel >= 0 && s->sel < s->top + rows && s->sel >= s->top) {
  } else {
    s->top = 0;
  }
  s->hot = s->sel;
  s->entered = false;
  int32_t y = r.bottom;
  // A list that would run past the bottom of the screen opens above the field instead.
  if (y + h > wm.Screen().Height()) y = r.top - h;
  // Created without WS_VISIBLE, so its id and scroll bar are set up before SetWindowPos shows it.
  HWND list = CreateWindow("ComboLBox", "", WS_POPUP | WS_BORDER | (scroll ? WS_VSCROLL : 0),
                           static_cast<int16_t>(r.left), static_cast<int16_t>(y), static_cast<int16_t>(r.Width()),
                           static_cast<int16_t>(h), hwnd, 0, 0, nullptr);
  if (!list) return;
  s->list = list;
  // ComboListProc finds the combo box, and through it the items, by this handle.
  if (Window* lw = wm.Find(list)) lw->id = hwnd;  // the list's combo
  if (scroll) {
    // The range ends at the highest top that still fills the list, the same limit
    // ListView::ScrollTo clamps to: 10 items in 4 rows scroll from 0 to 6.
    SetScrollRange(list, SB_VERT, 0, static_cast<int16_t>(static_cast<int32_t>(s->items.size()) - rows), FALSE);
    SetScrollPos(list, SB_VERT, static_cast<int16_t>(s->top), FALSE);
  }
  // SWP_NOACTIVATE leaves activation as it is, so the keys still reach the field, whose handlers
  // move the highlight in the list.
  SetWindowPos(list, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // With the capture, clicks outside the list reach it too, which is how a click elsewhere closes
  // it.
  SetCapture(list);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- the field's message handlers ----

// The window is the field; the height asked for includes the list beneath it.
LRESULT OnCreate(HWND hwnd, ComboState& s) {
  Window* w = WindowManager::Get().Find(hwnd);
  int32_t field = FontHeight() + 8;
  // The list gets what is left under the field, but room for one item at least. For a height of
  // 100 and a font 16 high, the field is 24 and the list 76.
  s.listHeight = std::max(w->rect.Height() - field, ItemHeight() + 2);
  w->rect.bottom = w->rect.top + field;
  return 0;
}

LRESULT OnButtonDown(HWND hwnd, const ComboState& s) {
  SetFocus(hwnd);
  if (s.list) ComboClose(hwnd);
  else ComboDrop(hwnd);
  return 0;
}

LRESULT OnFocus(HWND hwnd, ComboState& s, bool focused) {
  s.focused = focused;
  // Losing the focus closes an open list as a cancel, before CBN_KILLFOCUS is sent; with the list
  // closed ComboEnd sends nothing.
  if (!focused) ComboEnd(hwnd, false);
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
  return 0;
}

void ToggleList(HWND hwnd, const ComboState& s) {
  if (s.list) ComboEnd(hwnd, true);
  else ComboDrop(hwnd);
}

// The movement keys choose, dropped or not; F4 and Alt with an arrow open and close the list.
LRESULT OnKeyDown(HWND hwnd, ComboState& s, WPARAM key) {
  int32_t last = s.Count() - 1;
  // A page is one row less than the list shows, so one row stays in view as context.
  int32_t page = std::max(1, ListRows(s) - 1);
  switch (key) {
    // From no selection, sel + 1 is 0, so Down picks the first item.
    case VK_DOWN: ComboSelect(hwnd, std::min(s.sel + 1, last), true); break;
    case VK_UP: ComboSelect(hwnd, std::max(0, s.sel - 1), true); break;
    // max(s.sel, 0) counts an absent selection as the first item; without it a page down from -1
    // would land one item short.
    case VK_NEXT: ComboSelect(hwnd, std::min(std::max(s.sel, 0) + page, last), true); break;
    case VK_PRIOR: ComboSelect(hwnd, std::max(0, s.sel - page), true); break;
    case VK_HOME: ComboSelect(hwnd, 0, true); break;
    case VK_END: ComboSelect(hwnd, last, true); break;
    case VK_F4: ToggleList(hwnd, s); break;
    case VK_RETURN: ComboEnd(hwnd, true); break;
    case VK_ESCAPE: ComboEnd(hwnd, false); break;
    default: break;
  }
  return 0;
}

LRESULT OnSysKeyDown(HWND hwnd, const ComboState& s, UINT message, WPARAM key, LPARAM lParam) {
  if (key == VK_DOWN || key == VK_UP) {
    ToggleList(hwnd, s);
    return 0;
  }
  return DefWindowProc(hwnd, message, key, lParam);
}

// A typed letter selects the next item starting with it.
LRESULT OnChar(HWND hwnd, const ComboState& s, WPARAM ch) {
  std::string prefix(1, static_cast<char>(ch));
  // The search starts after the selection and comes round to it last, so typing the same letter
  // again steps through the items that begin with it.
  LRESULT i = SendMessage(hwnd, CB_FINDSTRING, static_cast<WPARAM>(s.sel), PointerToLParam(prefix.c_str()));
  if (i >= 0) ComboSelect(hwnd, static_cast<int32_t>(i), true);
  return 0;
}

// Inserts where it is told, without regard to CBS_SORT. A negative index appends, and one equal to
// the count does the same.
LRESULT OnInsertString(ComboState& s, WPARAM wParam, LPARAM lParam) {
  const char* t = static_cast<const char*>(LParamToPointer(lParam));
  int32_t at = static_cast<int16_t>(wParam);
  if (!t || at > static_cast<int32_t>(s.items.size())) return CB_ERR;
  if (at < 0) at = static_cast<int32_t>(s.items.size());
  s.Insert(at, t);
  if (s.list) InvalidateRect(s.list, nullptr, TRUE);
  return at;
}

LRESULT OnDeleteString(HWND hwnd, ComboState& s, WPARAM wParam) {
  int32_t at = static_cast<int16_t>(wParam);
  if (at < 0 || at >= static_cast<int32_t>(s.items.size())) return CB_ERR;
  s.Erase(at);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (s.list) InvalidateRect(s.list, nullptr, TRUE);
  // A successful delete answers with the number of items left.
  return static_cast<LRESULT>(s.items.size());
}

LRESULT OnResetContent(HWND hwnd, ComboState& s) {
  s.items.clear();
  s.itemData.clear();
  s.sel = -1;
  s.hot = -1;
  s.top = 0;
  // The state is emptied before the list closes, so a parent handling CBN_CLOSEUP already sees an
  // empty box.
  ComboClose(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  return CB_OKAY;
}

LRESULT OnSetCurSel(HWND hwnd, ComboState& s, WPARAM wParam) {
  int32_t at = static_cast<int16_t>(wParam);
  // Any index out of range, -1 included, clears the selection and returns CB_ERR. The parent gets
  // no CBN_SELCHANGE, because the program made this change itself.
  s.sel = s.Valid(at) ? at : -1;
  InvalidateRect(hwnd, nullptr, TRUE);
  ShowInList(s, s.sel);
  return s.sel >= 0 ? at : CB_ERR;
}

// Matches the whole text, case-blind, where OnFindString matches only its beginning; the search
// order is the same.
LRESULT OnFindExact(const ComboState& s, WPARAM wParam, LPARAM lParam) {
  const char* t = static_cast<const char*>(LParamToPointer(lParam));
  int32_t n = s.Count();
  if (!t || n == 0) return CB_ERR;
  int32_t start = static_cast<int16_t>(wParam);
  if (start < -1 || start >= n) start = -1;
  for (int32_t k = 1; k <= n; ++k) {
    int32_t i = (start + k) % n;
    if (CompareNoCase(s.items[static_cast<size_t>(i)], t) == 0) return i;
  }
  return CB_ERR;
}

// The list's rectangle on the screen, as it drops (or is dropped).
LRESULT OnGetDroppedRect(HWND hwnd, const ComboState& s, LPARAM lParam) {
  auto* r = static_cast<RECT*>(LParamToPointer(lParam));
  if (!r) return CB_ERR;
  if (s.list) {
    GetWindowRect(s.list, r);
    return CB_OKAY;
  }
  GetWindowRect(hwnd, r);
  // While the list is closed its size is worked out as ComboDrop would, from the smaller of the
  // item count and the rows allowed, and placed directly beneath the field.
  int32_t rows = std::max(1, std::min(s.Count(), VisibleRows(const_cast<ComboState*>(&s))));
  r->top = r->bottom;
  r->bottom = static_cast<int16_t>(r->top + rows * ItemHeight() + 2);
  return CB_OKAY;
}

LRESULT OnItemData(ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  int32_t at = static_cast<int16_t>(wParam);
  if (!s.Valid(at)) return CB_ERR;
  if (message == CB_GETITEMDATA) return static_cast<LRESULT>(s.itemData[static_cast<size_t>(at)]);
  s.itemData[static_cast<size_t>(at)] = static_cast<DWORD>(lParam);
  return CB_OKAY;
}

// Copies the whole text and a terminating zero with no limit, so the caller's buffer must hold one
// character more than CB_GETLBTEXTLEN reports.
LRESULT OnGetLbText(const ComboState& s, WPARAM wParam, LPARAM lParam) {
  int32_t at = static_cast<int16_t>(wParam);
  char* buf = static_cast<char*>(LParamToPointer(lParam));
  if (!buf || at < 0 || at >= static_cast<int32_t>(s.items.size())) return CB_ERR;
  const std::string& t = s.items[static_cast<size_t>(at)];
  std::copy(t.begin(), t.end(), buf);
  buf[t.size()] = '\0';
  return static_cast<LRESULT>(t.size());
}

LRESULT OnGetLbTextLen(const ComboState& s, WPARAM wParam) {
  int32_t at = static_cast<int16_t>(wParam);
  if (at < 0 || at >= static_cast<int32_t>(s.items.size())) return CB_ERR;
  return static_cast<LRESULT>(s.items[static_cast<size_t>(at)].size());
}

// CB_FINDSTRING and CB_SELECTSTRING: the first item after `wParam` that starts with the text,
// case-blind, searching round to the start.
LRESULT OnFindString(HWND hwnd, ComboState& s, bool select, WPARAM wParam, LPARAM lParam) {
  const char* t = static_cast<const char*>(LParamToPointer(lParam));
  int32_t n = static_cast<int32_t>(s.items.size());
  if (!t || n == 0) return CB_ERR;
  int32_t start = static_cast<int16_t>(wParam);
  // A start out of range counts as -1, which makes the search begin at item 0.
  if (start < -1 || start >= n) start = -1;
  for (int32_t k = 1; k <= n; ++k) {
    // Visits each item once and the starting one last: with 4 items and start 2 the order is 3, 0,
    // 1, 2.
    int32_t i = (start + k) % n;
    if (StartsWithNoCase(s.items[static_cast<size_t>(i)], t)) {
      if (select) {
        s.sel = i;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return i;
    }
  }
  return CB_ERR;
}

LRESULT OnGetText(const ComboState& s, WPARAM wParam, LPARAM lParam) {
  char* buf = static_cast<char*>(LParamToPointer(lParam));
  if (!buf || wParam == 0) return 0;
  std::string t = s.sel >= 0 ? s.items[static_cast<size_t>(s.sel)] : std::string();
  // wParam is the buffer size with the terminating zero: for "apple" and 4, "app" is copied and 3
  // returned. The test for 0 above keeps the subtraction from wrapping round.
  size_t n = std::min<size_t>(t.size(), wParam - 1u);
  std::copy_n(t.data(), n, buf);
  buf[n] = '\0';
  return static_cast<LRESULT>(n);
}

// ---- the dropped list's message handlers ----

// The open list as its handlers see it: its window, its combo box and the rows that fit.
struct ListView {
  HWND hwnd;
  Window* lw;
  HWND combo;
  ComboState* s;
  RECT rc;
  int32_t ih;
  int32_t rows;
  int32_t n;

  int32_t ItemAt(int32_t y) const {
    int32_t i = s->top + y / ih;
    // The test on y is needed because division rounds toward zero: y = -5 would otherwise give the
    // top row. Blank space below the last item gives -1.
    return (y >= 0 && i < n) ? i : -1;
  }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && x < rc.right && y >= 0 && y < rc.bottom; }
  void ScrollTo(int32_t top) const {
    // Callers may pass a top beyond either end; it stops where the last item reaches the bottom
    // row, or at 0 when everything fits.
    top = std::clamp(top, 0, std::max(0, n - rows));
    if (top == s->top) return;
    s->top = top;
    SetScrollPos(hwnd, SB_VERT, static_cast<int16_t>(top), TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
};

LRESULT ListOnPaint(const ListView& v) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(v.hwnd, &ps);
  FillSolid(dc, ToRect(v.rc), kWhite);
  int32_t fh = FontHeight();
  // Only whole rows are drawn; the white fill covers whatever is left below them.
  for (int32_t r = 0; r < v.rows && v.s->top + r < v.n; ++r) {
    int32_t i = v.s->top + r;
    bool hot = i == v.s->hot;
    pixels::Rect ir{0, r * v.ih, v.rc.right, (r + 1) * v.ih};
    if (hot) FillSolid(dc, ir, kHighlight);
    DrawTextLine(dc, 2, ir.top + (v.ih - fh) / 2, v.s->items[static_cast<size_t>(i)], hot ? kWhite : kBlack);
  }
  EndPaint(v.hwnd, &ps);
  return 0;
}

// The highlight follows the pointer; dragging out past the top or the bottom of the list, once
// inside it, scrolls a row toward the pointer.
LRESULT ListOnMouseMove(const ListView& v, WPARAM wParam, LPARAM lParam) {
  int16_t x = LoX(lParam), y = HiY(lParam);
  int32_t i = -1;
  if (v.Inside(x, y)) {
    v.s->entered = true;
    i = v.ItemAt(y);
  } else if ((wParam & MK_LBUTTON) && v.s->entered && x >= 0 && x < v.rc.right) {
    if (y < 0) {
      v.ScrollTo(v.s->top - 1);
      i = v.s->top;
    } else if (y >= v.rc.bottom) {
      v.ScrollTo(v.s->top + 1);
      // The bottom row after the scroll is highlighted: with 4 rows of 10 items, going from top 3
      // to top 4 picks item 7.
      i = std::min(v.s->top + v.rows, v.n) - 1;
    }
  }
  if (i >= 0 && i != v.s->hot) {
    v.s->hot = i;
    InvalidateRect(v.hwnd, nullptr, TRUE);
  }
  return 0;
}

LRESULT ListOnButtonDown(const ListView& v, LPARAM lParam) {
  WindowManager& wm = WindowManager::Get();
  int16_t x = LoX(lParam), y = HiY(lParam);
  pixels::Rect outer = wm.ScreenRect(v.lw);
  pixels::Rect client = wm.ClientScreenRect(v.lw);
  // The capture delivers presses on the list's own scroll bar as client clicks too, so the point
  // is turned into screen coordinates and compared with the strip between the client area and the
  // window's right edge.
  int32_t sx = client.left + x, sy = client.top + y;
  if ((v.lw->style & WS_VSCROLL) && sx >= client.right && sx < outer.right && sy >= outer.top && sy < outer.bottom) {
    VScrollClick(v.lw, y, {client.right, client.top - 1, client.right + kScrollWidth - 1, client.bottom + 1});
    return 0;
  }
  if (!v.Inside(x, y)) {
    ComboEnd(v.combo, false);  // a click elsewhere only closes the list
    return 0;
  }
  v.s->hot = v.ItemAt(y);
  return 0;
}

LRESULT ListOnButtonUp(const ListView& v, LPARAM lParam) {
  int16_t x = LoX(lParam), y = HiY(lParam);
  // Letting go outside does nothing, so the release of the click on the field that opened the list
  // leaves it open.
  if (!v.Inside(x, y)) return 0;
  int32_t i = v.ItemAt(y);
  // The list closes before the selection changes, so the parent gets CBN_SELENDOK, CBN_CLOSEUP and
  // then CBN_SELCHANGE, the last only if another item was picked. A release on blank space closes
  // the list and keeps the selection.
  ComboEnd(v.combo, true);
  if (i >= 0) ComboSelect(v.combo, i, true);
  return 0;
}

LRESULT ListOnVScroll(const ListView& v, WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case SB_LINEUP: v.ScrollTo(v.s->top - 1); break;
    case SB_LINEDOWN: v.ScrollTo(v.s->top + 1); break;
    case SB_PAGEUP: v.ScrollTo(v.s->top - v.rows); break;
    case SB_PAGEDOWN: v.ScrollTo(v.s->top + v.rows); break;
    // The new thumb position comes in the low word of lParam.
    case SB_THUMBPOSITION: v.ScrollTo(static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)))); break;
    default: break;
  }
  return 0;
}

}  // namespace

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ComboState>(hwnd);
  if (!s) return 0;
  switch (message) {
    case WM_CREATE: return OnCreate(hwnd, *s);
    case WM_PAINT: return PaintControl(hwnd, [hwnd](HDC dc) { ComboPaintField(hwnd, dc); });
    // Painting fills the whole field, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(hwnd, *s);
    case WM_SETFOCUS: return OnFocus(hwnd, *s, true);
    case WM_KILLFOCUS: return OnFocus(hwnd, *s, false);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *s, wParam);
    case WM_SYSKEYDOWN: return OnSysKeyDown(hwnd, *s, message, wParam, lParam);
    case WM_CHAR: return OnChar(hwnd, *s, wParam);
    case WM_ENABLE:
      // A disabled box cannot keep its list open; closing it counts as a cancel.
      if (!wParam) ComboEnd(hwnd, false);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case CB_ADDSTRING: return ComboAdd(hwnd, static_cast<const char*>(LParamToPointer(lParam)));
    case CB_INSERTSTRING: return OnInsertString(*s, wParam, lParam);
    case CB_DELETESTRING: return OnDeleteString(hwnd, *s, wParam);
    case CB_RESETCONTENT: return OnResetContent(hwnd, *s);
    case CB_DIR: return ComboDir(hwnd, wParam, static_cast<const char*>(LParamToPointer(lParam)));
    case CB_GETCOUNT: return static_cast<LRESULT>(s->items.size());
    case CB_GETCURSEL: return s->sel;
    case CB_SETCURSEL: return OnSetCurSel(hwnd, *s, wParam);
    case CB_GETLBTEXT: return OnGetLbText(*s, wParam, lParam);
    case CB_GETLBTEXTLEN: return OnGetLbTextLen(*s, wParam);
    case CB_FINDSTRING:
    case CB_SELECTSTRING: return OnFindString(hwnd, *s, message == CB_SELECTSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return OnFindExact(*s, wParam, lParam);
    case CB_GETITEMDATA:
    case CB_SETITEMDATA: return OnItemData(*s, message, wParam, lParam);
    // An index of -1 asks for the height of the field, which must agree with the one OnCreate
    // sets; any other gives the height of a list item.
    case CB_GETITEMHEIGHT: return static_cast<int16_t>(wParam) == -1 ? FontHeight() + 8 : ItemHeight();
    case CB_GETDROPPEDCONTROLRECT: return OnGetDroppedRect(hwnd, *s, lParam);
    case CB_LIMITTEXT: return CB_ERR;  // a drop-down list has no text of its own to limit
    case CB_SHOWDROPDOWN:
      if (wParam) ComboDrop(hwnd);
      else ComboClose(hwnd);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s->list ? TRUE : FALSE;
    case WM_GETTEXT: return OnGetText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH: return s->sel >= 0 ? static_cast<LRESULT>(s->items[static_cast<size_t>(s->sel)].size()) : 0;
    // The list is a separate popup window, so it is closed here along with its combo box.
    case WM_DESTROY: ComboClose(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* lw = WindowManager::Get().Find(hwnd);
  if (!lw) return 0;
  HWND combo = static_cast<HWND>(lw->id);
  Window* cw = WindowManager::Get().Find(combo);
  if (!cw || !cw->control) return DefWindowProc(hwnd, message, wParam, lParam);
  // The cast relies on the id being that of a combo box, as ComboDrop sets it. The rows and the
  // item count start as placeholders until the client area has been read.
  ListView v{hwnd, lw, combo, static_cast<ComboState*>(cw->control.get()), {}, ItemHeight(), 1, 0};
  GetClientRect(hwnd, &v.rc);
  v.rows = std::max(1, v.rc.bottom / v.ih);
  v.n = static_cast<int32_t>(v.s->items.size());
  switch (message) {
    case WM_PAINT: return ListOnPaint(v);
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: return ListOnMouseMove(v, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ListOnButtonDown(v, lParam);
    case WM_LBUTTONUP: return ListOnButtonUp(v, lParam);
    case WM_VSCROLL: return ListOnVScroll(v, wParam, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace user
