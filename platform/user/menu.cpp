// Menus: records in the menu heap (USER's heap before 3.10), item texts in the string heap,
// and the system menu's popup.
#include <cctype>
#include <map>

#include "platform/kernel/local_heap.h"
#include "platform/kernel/system_heaps.h"
#include "platform/user/window_manager.h"

namespace user {

namespace {

// One entry of a menu. Drawing, measuring and GetMenuString all read text; textRecord is only the
// handle of the heap's copy, kept so that FreeMenu can give it back, and 0 when there is none.
struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  std::string text;
  HLOCAL textRecord = 0;
};

// A menu and the heap record that stands for it. heap remembers where the record was allocated,
// since that may be the menu heap or USER's.
struct Menu {
  HLOCAL record = 0;
  WORD heap = 0;
  std::vector<MenuItem> items;
};

// Every live menu by its handle. Map nodes stay put while other menus come and go, so a reference
// to a Menu holds until FreeMenu erases that very entry; g_popup.menu relies on this.
std::map<HMENU, Menu> g_menus;
// Last handle made up without a heap record. NewMenu steps it by 2 before use, so the first one
// given out is 0x4002.
uint16_t g_fallbackMenu = 0x4000;

constexpr UINT kMenuRecordBytes = 0x14;

// Makes an empty menu and returns its handle, normally the handle of its heap record. The menu
// heap is preferred, then USER's heap; with neither, the handle is made up. Returns 0 when USER's
// heap exists but no record could be had.
HMENU NewMenu() {
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  Menu m;
  HLOCAL rec = 0;
  if (heaps.menu != 0) {
    rec = kernel::NewMenuRecord(kMenuRecordBytes);
    m.heap = heaps.menu;
  } else if (heaps.user != 0) {
    rec = kernel::LocalAllocOn(heaps.user, 0x0040, kMenuRecordBytes);
    if (rec) {
      if (auto* p = static_cast<uint8_t*>(kernel::LocalLockOn(heaps.user, rec))) {
        // The signature goes into bytes 4 and 5 of the record, low byte first.
        p[4] = LOBYTE(kernel::kMenuSignature);
        p[5] = HIBYTE(kernel::kMenuSignature);
        kernel::LocalUnlockOn(heaps.user, rec);
      }
    }
    m.heap = heaps.user;
  }
  HMENU h = rec;
  if (heaps.user != 0 && rec == 0) return 0;  // the heap is full
  // Records from different heaps can have equal handles, and a map key must be unique. A clash
  // therefore gets a made-up handle, while m.record still holds the real one for freeing.
  if (h == 0 || g_menus.count(h)) {
    // The 16-bit counter wraps from 0xFFFE to 0; the second condition then keeps stepping until it
    // is back at 0x4000, so that low values are not handed out.
    do g_fallbackMenu = static_cast<uint16_t>(g_fallbackMenu + 2);
    while (g_menus.count(g_fallbackMenu) || g_fallbackMenu < 0x4000);
    h = g_fallbackMenu;
  }
  m.record = rec;
  g_menus[h] = std::move(m);
  return h;
}

// Appends an item and, for a text item, puts a copy of its text in the string heap, or in USER's
// heap if there is no string heap. A separator's text is dropped, and a null text leaves the
// item's text empty.
void AddItem(Menu& m, UINT flags, UINT id, const char* text) {
  MenuItem item;
  item.flags = flags;
  item.id = id;
  if (!(flags & MF_SEPARATOR) && text) {
    item.text = text;
    kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
    if (heaps.string != 0) {
      item.textRecord = kernel::NewMenuText(text);
    } else if (heaps.user != 0) {
      // One more than the length, so that the copy takes the terminating zero along.
      size_t n = item.text.size() + 1;
      item.textRecord = kernel::LocalAllocOn(heaps.user, 0, static_cast<UINT>(n));
      if (auto* p = static_cast<char*>(kernel::LocalLockOn(heaps.user, item.textRecord))) {
        std::copy_n(text, n, p);
        kernel::LocalUnlockOn(heaps.user, item.textRecord);
      }
    }
  }
  m.items.push_back(std::move(item));
}

// Gives back the text records, then the menu's own record, then forgets the menu. An unknown
// handle is ignored. References into the menu are dead afterwards.
void FreeMenu(HMENU h) {
  auto it = g_menus.find(h);
  if (it == g_menus.end()) return;
  kernel::SystemHeapSelectors heaps = kernel::SystemHeaps();
  for (MenuItem& item : it->second.items) {
    if (item.textRecord == 0) continue;
    // The item does not remember its heap, so this choice must stay the same as the one in
    // AddItem.
    WORD heap = heaps.string != 0 ? heaps.string : heaps.user;
    if (heap) kernel::LocalFreeOn(heap, item.textRecord);
  }
  if (it->second.record && it->second.heap) kernel::LocalFreeOn(it->second.heap, it->second.record);
  g_menus.erase(it);
}

// Looks an item up by position, where separators count, or by id, where they are passed over
// because GetSystemMenu gives them id 0. Of several items with one id the first wins; null if
// there is none.
MenuItem* FindItem(Menu& m, UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) return item < m.items.size() ? &m.items[item] : nullptr;
  for (MenuItem& i : m.items)
    if (i.id == item && !(i.flags & MF_SEPARATOR)) return &i;
  return nullptr;
}

// Clears both the grey and the disabled bit before setting grey, so an item enabled here has
// neither. An id the menu lacks is ignored.
void SetGrayed(Menu& m, UINT id, bool grayed) {
  if (MenuItem* i = FindItem(m, id, MF_BYCOMMAND))
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (grayed ? MF_GRAYED : 0);
}

// The standard items of a system menu as the window's state and styles allow them: what is
// already so (or impossible) is greyed. Items the program added are left alone.
void UpdateSystemMenuItems(Menu& m, const Window& w) {
  // Example: a maximized window gets Restore enabled and Move, Size and Maximize grey; Minimize
  // then depends on WS_MINIMIZEBOX alone.
  bool normal = !w.iconic && !w.maximized;
  SetGrayed(m, SC_RESTORE, normal);
  SetGrayed(m, SC_MOVE, w.maximized);
  SetGrayed(m, SC_SIZE, !normal || !(w.style & WS_THICKFRAME));
  SetGrayed(m, SC_MINIMIZE, w.iconic || !(w.style & WS_MINIMIZEBOX));
  SetGrayed(m, SC_MAXIMIZE, w.maximized || !(w.style & WS_MAXIMIZEBOX));
}

// The popup's state while it runs.
struct PopupState {
  const Menu* menu = nullptr;
  int32_t hot = -1;
};
PopupState g_popup;

constexpr int32_t kItemHeight = 18;
constexpr int32_t kSeparatorHeight = 9;

// Top of a row in client pixels, below a margin of 2. An index equal to the item count gives the
// bottom of the last row. In the standard system menu Close is item 6, after five texts and a
// separator: 2 + 5 * 18 + 9 = 101.
int32_t ItemTop(const Menu& m, size_t index) {
  int32_t y = 2;
  for (size_t i = 0; i < index; ++i) y += (m.items[i].flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
  return y;
}

// The row at y, or -1 for the margins and for rows that cannot be chosen. In the standard menu y
// 92 to 100 is the first separator, so -1, and 101 to 118 is Close, item 6, if enabled.
int32_t ItemAt(const Menu& m, int32_t y) {
  for (size_t i = 0; i < m.items.size(); ++i) {
    int32_t top = ItemTop(m, i);
    int32_t h = (m.items[i].flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    if (y >= top && y < top + h) return (m.items[i].flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) ? -1 : int32_t(i);
  }
  return -1;
}

// Item texts without their '&' markers, the marked letter underlined.
void DrawMenuText(HDC dc, int32_t x, int32_t y, const std::string& text, COLORREF colour) {
  std::string plain;
  int32_t underline = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      // The underline is kept as an index into plain, not text: "Mi&nimize" becomes "Minimize"
      // with 2 underlined. A doubled '&' draws one and marks nothing.
      if (text[i + 1] != '&') underline = static_cast<int32_t>(plain.size());
      ++i;
    }
    // Only the part before the tab is drawn: "&Close\tAlt+F4" shows as "Close".
    if (text[i] == '\t') break;
    plain += text[i];
  }
  DrawTextLine(dc, x, y, plain, colour);
  if (underline >= 0) {
    int32_t ux = x + TextWidth(dc, plain.substr(0, static_cast<size_t>(underline)));
    int32_t uw = TextWidth(dc, plain.substr(static_cast<size_t>(underline), 1));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    FillSolid(dc, {ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2}, colour);
  }
}

}  // namespace

// Paints the popup from g_popup, which TrackSystemMenu fills before it creates the window. With no
// menu running there, painting is left to DefWindowProc.
LRESULT MenuPopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT || !g_popup.menu) return DefWindowProc(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillSolid(dc, ToRect(rc), RGB(255, 255, 255));
  const Menu& m = *g_popup.menu;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  for (size_t i = 0; i < m.items.size(); ++i) {
    int32_t top = ItemTop(m, i);
    if (m.items[i].flags & MF_SEPARATOR) {
      FillSolid(dc, {0, top + 4, rc.right, top + 5}, RGB(0, 0, 0));
      continue;
    }
    bool hot = static_cast<int32_t>(i) == g_popup.hot;
    if (hot) FillSolid(dc, {0, top, rc.right, top + kItemHeight}, RGB(0, 0, 128));
    // Grey wins over the highlight's white.
    COLORREF c = (m.items[i].flags & MF_GRAYED) ? RGB(128, 128, 128) : hot ? RGB(255, 255, 255) : RGB(0, 0, 0);
    DrawMenuText(dc, 16, top + (kItemHeight - tm.tmHeight) / 2, m.items[i].text, c);
  }
  EndPaint(hwnd, &ps);
  return 0;
}

namespace {

// The item whose mnemonic (the letter after '&') is `key`, enabled; -1 for none.
int32_t MnemonicItem(const Menu& m, uint16_t key) {
  for (size_t i = 0; i < m.items.size(); ++i) {
    const MenuItem& item = m.items[i];
    if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) continue;
    const size_t amp = item.text.find('&');
    if (amp == std::string::npos || amp + 1 >= item.text.size()) continue;
    // Letter keys have their capital's code as virtual key, so the marked letter is raised before
    // comparing: 'n' in "Mi&nimize" answers to 'N'.
    if (std::toupper(static_cast<unsigned char>(item.text[amp + 1])) == key) return static_cast<int32_t>(i);
  }
  return -1;
}

// The first enabled item, where a menu opened from the keyboard starts; -1 for none.
int32_t FirstEnabledItem(const Menu& m) {
  for (size_t i = 0; i < m.items.size(); ++i)
    if (!(m.items[i].flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

// Runs the system menu as a popup at (x, y) with an event loop of its own, and returns the chosen
// id, or 0 if it was dismissed or could not open. Acting on the id is left to the caller.
UINT TrackSystemMenu(Window* owner, int32_t x, int32_t y, bool fromKeyboard) {
  WindowManager& wm = WindowManager::Get();
  HWND hwnd = owner->hwnd;
  HMENU h = GetSystemMenu(hwnd, FALSE);
  auto it = g_menus.find(h);
  if (it == g_menus.end()) return 0;
  // This comes before WM_INITMENU so that the program has the last word: what it greys or enables
  // in that handler holds, while earlier changes to the standard items are overwritten here.
  UpdateSystemMenuItems(it->second, *owner);
  // The program sees the menu before it opens and may change its items.
  SendMessage(hwnd, WM_INITMENU, h, 0);
  if (wm.Find(hwnd)) SendMessage(hwnd, WM_INITMENUPOPUP, h, MAKELONG(0, TRUE));
  // The handlers may have destroyed the window or reverted its menu, so the pointer and the
  // iterator are both looked up again before use.
  owner = wm.Find(hwnd);
  it = g_menus.find(h);
  if (!owner || it == g_menus.end()) return 0;
  const Menu& m = it->second;
  // Size the popup to its widest item.
  MeasuringDC probe;
  int32_t width = 100;
  for (const MenuItem& item : m.items) {
    std::string plain;
    for (char c : item.text)
      if (c != '&') plain += c;
    width = std::max(width, TextWidth(probe, plain) + 40);
  }
  int32_t height = ItemTop(m, m.items.size()) + 2 + 2;
  display::Display& s = wm.Screen();
  // The inner max keeps the upper bound from falling below 0 when the popup is larger than the
  // screen, as clamp needs ordered bounds. On a screen 640 wide, a width of 100 allows x up to
  // 538.
  x = std::clamp(x, 0, std::max(0, s.Width() - width - 2));
  y = std::clamp(y, 0, std::max(0, s.Height() - height));
  // Set before the window exists, because its painting reads this. Opened by mouse, nothing is
  // highlighted at first.
  g_popup = {&m, fromKeyboard ? FirstEnabledItem(m) : -1};
  HWND popup = CreateWindow("#32768", "", WS_POPUP | WS_BORDER, static_cast<int16_t>(x), static_cast<int16_t>(y),
                            static_cast<int16_t>(width + 2), static_cast<int16_t>(height), owner->hwnd, 0, 0, nullptr);
  if (!popup) return 0;
  SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  wm.inMenu = true;
  UINT chosen = 0;
  bool pressedInside = false;
  for (bool running = true; running;) {
    // This loop takes raw display events and dispatches no messages, so the popup must be painted
    // by hand here after each InvalidateRect.
    if (Window* pw = wm.Find(popup); pw && !pw->update.IsEmpty()) UpdateWindow(popup);
    display::Event e;
    if (!wm.NextRawEvent(e, -1)) continue;
    // Looked up anew on each pass, so that a popup that has gone ends the loop.
    Window* pw = wm.Find(popup);
    if (!pw) break;
    pixels::Rect c = wm.ClientScreenRect(pw);
    bool inside = e.x >= c.left && e.x < c.right && e.y >= c.top && e.y < c.bottom;
    int32_t item = inside ? ItemAt(m, e.y - c.top) : -1;
    switch (e.type) {
      case display::EventType::MouseMove:
        if (item != g_popup.hot) {
          g_popup.hot = item;
          InvalidateRect(popup, nullptr, FALSE);
        }
        break;
      case display::EventType::ButtonDown:
      case display::EventType::DoubleClick:
        if (!inside) running = false;
        pressedInside = inside;
        g_popup.hot = item;
        InvalidateRect(popup, nullptr, FALSE);
        break;
      case display::EventType::ButtonUp:
        // A release on an enabled item chooses it even if the button went down elsewhere, so
        // press, drag and release works. A release outside closes the menu only after a press
        // inside; the release of the click that opened it leaves it up.
        if (inside && item >= 0) {
          chosen = m.items[static_cast<size_t>(item)].id;
          running = false;
        } else if (pressedInside && !inside) {
          running = false;
        }
        break;
      case display::EventType::KeyDown:
        if (e.key == VK_ESCAPE) running = false;
        if (int32_t i = MnemonicItem(m, e.key); i >= 0) {
          chosen = m.items[static_cast<size_t>(i)].id;
          running = false;
        }
        if (e.key == VK_RETURN && g_popup.hot >= 0) {
          chosen = m.items[static_cast<size_t>(g_popup.hot)].id;
          running = false;
        }
        if (e.key == VK_DOWN || e.key == VK_UP) {
          int32_t n = static_cast<int32_t>(m.items.size());
          int32_t step = e.key == VK_DOWN ? 1 : -1;
          int32_t i = g_popup.hot;
          for (int32_t k = 0; k < n; ++k) {
            // Adding n keeps the remainder from going negative: with 9 items, Up from 0 gives (0 -
            // 1 + 9) % 9 = 8, and Down from 8 gives 0. Rows that cannot be chosen are stepped
            // over.
            i = (i + step + n) % n;
            if (!(m.items[static_cast<size_t>(i)].flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) break;
          }
          g_popup.hot = i;
          InvalidateRect(popup, nullptr, FALSE);
        }
        break;
      case display::EventType::Quit:
        // Posted, not sent, so the close is handled after this loop has ended and the popup is
        // gone.
        wm.Post(wm.mainWindow, WM_CLOSE, 0, 0);
        running = false;
        break;
      default: break;
    }
  }
  wm.inMenu = false;
  DestroyWindow(popup);
  g_popup = {};
  return chosen;
}

void ResetMenus() {
  std::vector<HMENU> all;
  // The handles are gathered first because FreeMenu erases from the map, which would break a loop
  // running over it.
  for (auto& [h, m] : g_menus) all.push_back(h);
  for (HMENU h : all) FreeMenu(h);
}

}  // namespace user

using user::WindowManager;

// Returns the window's system menu, built on first request. With revert, the old menu is freed,
// its handle dies, a standard one is built at once, and 0 is returned.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  WindowManager& wm = WindowManager::Get();
  user::Window* w = wm.Find(hwnd);
  if (!w) return 0;
  if (revert && w->sysMenu) {
    user::FreeMenu(w->sysMenu);
    w->sysMenu = 0;
  }
  if (w->sysMenu == 0) {
    HMENU h = user::NewMenu();
    if (h == 0) return 0;
    user::Menu& m = user::g_menus[h];
    user::AddItem(m, MF_STRING, SC_RESTORE, "&Restore");
    user::AddItem(m, MF_STRING, SC_MOVE, "&Move");
    user::AddItem(m, MF_STRING, SC_SIZE, "&Size");
    user::AddItem(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    user::AddItem(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    user::AddItem(m, MF_SEPARATOR, 0, nullptr);
    user::AddItem(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    user::AddItem(m, MF_SEPARATOR, 0, nullptr);
    user::AddItem(m, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
    user::UpdateSystemMenuItems(m, *w);
    w->sysMenu = h;
  }
  if (revert) return 0;
  return w->sysMenu;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
  auto it = user::g_menus.find(menu);
  if (it == user::g_menus.end()) return FALSE;
  user::AddItem(it->second, flags, id, text);
  return TRUE;
}

// Separators are counted too; -1 for an unknown menu.
int16_t GetMenuItemCount(HMENU menu) {
  auto it = user::g_menus.find(menu);
  return it == user::g_menus.end() ? -1 : static_cast<int16_t>(it->second.items.size());
}

UINT GetMenuItemID(HMENU menu, int16_t pos) {
  auto it = user::g_menus.find(menu);
  if (it == user::g_menus.end() || pos < 0 || static_cast<size_t>(pos) >= it->second.items.size()) return 0xFFFF;
  return it->second.items[static_cast<size_t>(pos)].id;
}

// Copies the raw text, '&' markers and tab included, and returns its length without the zero. max
// counts the zero: with max 5, "&Restore" gives "&Res" and 4. If no item matches, the buffer is
// left untouched.
int16_t GetMenuString(HMENU menu, UINT item, LPSTR buffer, int16_t max, UINT flags) {
  auto it = user::g_menus.find(menu);
  if (it == user::g_menus.end() || !buffer || max <= 0) return 0;
  const auto& items = it->second.items;
  for (size_t i = 0; i < items.size(); ++i) {
    bool match = (flags & MF_BYPOSITION) ? i == item : items[i].id == item && !(items[i].flags & MF_SEPARATOR);
    if (!match) continue;
    size_t n = std::min<size_t>(items[i].text.size(), static_cast<size_t>(max - 1));
    std::copy_n(items[i].text.data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
  }
  return 0;
}

// Replaces the grey and disabled bits with those in flags and returns the old ones, so 0 means the
// item was enabled; -1 means no such menu or item.
int16_t EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  auto it = user::g_menus.find(menu);
  if (it == user::g_menus.end()) return -1;
  user::MenuItem* i = user::FindItem(it->second, item, flags);
  if (!i) return -1;
  UINT was = i->flags & (MF_GRAYED | MF_DISABLED);
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<int16_t>(was);
}

// 0 is a valid answer, a plain enabled item; 0xFFFF says that the menu or item does not exist.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto it = user::g_menus.find(menu);
  if (it == user::g_menus.end()) return 0xFFFF;
  const user::MenuItem* i = user::FindItem(it->second, item, flags);
  return i ? i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR) : 0xFFFF;
}

BOOL DestroyMenu(HMENU menu) {
  if (!user::g_menus.count(menu)) return FALSE;
  user::FreeMenu(menu);
  return TRUE;
}
