/*
 * Ties window handles to C++ objects: messages for a window arrive at one static procedure, which
 * looks the object up by handle and lets it handle them or pass them on to the procedure
 * underneath. Creation binds the object to its handle, and the last message of the window unbinds
 * it. Objects owned by a parent or by the application's window list then wait in a list of the
 * dead, which the message loop empties between messages, so a handler can destroy its own window
 * and still return through its object. The application pointer, the handle map and the window
 * being created are shared by all of this.
 */
#include "platform/framework/framework.h"

#include <algorithm>
#include <unordered_map>

#include "platform/user/user_layer.h"

namespace {

std::unordered_map<HWND, TWindow*>& Objects() {
  static std::unordered_map<HWND, TWindow*> map;
  return map;
}
// Set only around CreateWindow: the first messages come before CreateWindow returns a handle, so
// CALLBACK_Proc needs this to know which object they belong to.
TWindow* g_creating = nullptr;
TApplication* g_app = nullptr;

}  // namespace

// ---- TWindow ----

TWindow::TWindow(TWindow* parent, const char* title) : Title(title ? title : ""), Parent(parent) {
  if (parent) {
    parent->children_.push_back(this);
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
  }
}

TWindow::~TWindow() {
  // The handle leaves the map before the window is destroyed, so the messages of its destruction
  // find no object and cannot call into one that is half gone. It also means Detach does not run
  // for this object.
  if (HWindow) {
    HWND h = HWindow;
    Objects().erase(h);
    HWindow = 0;
    DestroyWindow(h);
  }
  // Children may outlive this object, for instance in the dead list; without this their own
  // destructors would reach into a freed children_.
  for (TWindow* c : children_) c->Parent = nullptr;
  if (Parent) std::erase(Parent->children_, this);
}

TWindow* TWindow::FromHandle(HWND hwnd) {
  auto it = Objects().find(hwnd);
  return it == Objects().end() ? nullptr : it->second;
}

TApplication* TWindow::GetApplication() const { return TApplication::Current(); }

void TWindow::GetWindowClass(WNDCLASS& wc) {
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &TWindow::CALLBACK_Proc;
  wc.hInstance = g_app ? g_app->hInstance : 0;
  wc.hIcon = 0;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = GetStockObject(WHITE_BRUSH);
  wc.lpszMenuName = nullptr;
}

// A class already registered counts as success only if its procedure is CALLBACK_Proc, so a second
// window of the same class just reuses it.
bool TWindow::RegisterOwnClass() {
  WNDCLASS existing;
  if (GetClassInfo(0, GetClassName(), &existing)) return existing.lpfnWndProc == &TWindow::CALLBACK_Proc;
  WNDCLASS wc{};
  GetWindowClass(wc);
  // Set again after GetWindowClass, whatever that filled in: Create tells our classes from
  // built-in ones by this very procedure.
  wc.lpfnWndProc = &TWindow::CALLBACK_Proc;
  wc.lpszClassName = GetClassName();
  return RegisterClass(&wc) != 0;
}

BOOL TWindow::Create() {
  if (HWindow) return TRUE;
  WNDCLASS existing;
  // A class that exists with another procedure is a system control such as a button. It is created
  // as it is and subclassed afterwards.
  bool builtin = GetClassInfo(0, GetClassName(), &existing) && existing.lpfnWndProc != &TWindow::CALLBACK_Proc;
  if (!builtin && !RegisterOwnClass()) return FALSE;
  HWND parent = Parent ? Parent->HWindow : 0;
  if ((Attr.Style & WS_CHILD) && !parent) return FALSE;
  // For a child window the menu argument of CreateWindow carries the control's id, which comes
  // back in WM_COMMAND.
  HMENU menu = (Attr.Style & WS_CHILD) ? static_cast<HMENU>(Attr.Id) : 0;
  // Creations nest, as a WM_CREATE handler may create further windows, so the outer value is kept
  // and put back. For a built-in control it is null meanwhile, so that no window made inside is
  // taken for the outer object.
  TWindow* outer = g_creating;
  g_creating = builtin ? nullptr : this;
  baseProc_ = builtin ? existing.lpfnWndProc : &DefWindowProc;
  HWND h = CreateWindow(GetClassName(), Title.c_str(), Attr.Style, Attr.X, Attr.Y, Attr.W, Attr.H, parent, menu,
                        g_app ? g_app->hInstance : 0, Attr.Param);
  g_creating = outer;
  if (!h) {
    // The first messages may have attached the object although creation then failed; the stale
    // handle must leave the map.
    if (HWindow) Detach();
    return FALSE;
  }
  if (builtin) {
    // Attached before subclassing, so that CALLBACK_Proc finds the object from its first message
    // on. What the control received during its creation went to its own procedure and was not seen
    // by WndProc.
    Attach(h);
    baseProc_ = SubclassWindow(h, &TWindow::CALLBACK_Proc);
  }
  // Page size and scroll bar can be worked out only once there is a window to measure.
  if (Scroller) Scroller->SetRange(Scroller->XRange, Scroller->YRange);
  SetupWindow();
  // SetupWindow may have destroyed the window again, so the local handle is tested and not
  // HWindow, which Detach sets to 0.
  return IsWindow(h) ? TRUE : FALSE;
}

void TWindow::SetupWindow() {
  // Iterates over a copy, since creating a child may add to or remove from children_. A child that
  // fails to be created does not make the parent fail.
  std::vector<TWindow*> kids = children_;
  for (TWindow* c : kids) {
    if (!c->HWindow) c->Create();
  }
}

void TWindow::Attach(HWND hwnd) {
  HWindow = hwnd;
  Objects()[hwnd] = this;
}

// Moves ownership without deleting, because callers up the stack are still running methods of this
// object. An object in neither list, such as MainWindow, only loses its handle and stays with its
// owner.
void TWindow::Detach() {
  if (HWindow) Objects().erase(HWindow);
  HWindow = 0;
  // The framework destroys the object with its window: children owned by a parent and windows
  // made by MakeWindow go to the application's list of the dead, freed once the message is done.
  if (!g_app) return;
  if (Parent) {
    auto& owned = Parent->ownedChildren_;
    auto it = std::find_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == this; });
    if (it != owned.end()) {
      g_app->dead_.push_back(std::move(*it));
      owned.erase(it);
      return;
    }
  }
  auto& wins = g_app->windows_;
  auto it = std::find_if(wins.begin(), wins.end(), [&](auto& p) { return p.get() == this; });
  if (it != wins.end()) {
    g_app->dead_.push_back(std::move(*it));
    wins.erase(it);
  }
}

void TWindow::SetCaption(const char* title) {
  Title = title ? title : "";
  if (HWindow) SetWindowText(HWindow, Title.c_str());
}

// Asks CanClose first; ShutDownWindow destroys without asking.
void TWindow::CloseWindow() {
  if (HWindow && CanClose()) ShutDownWindow();
}

void TWindow::ShutDownWindow() {
  if (HWindow) DestroyWindow(HWindow);
}

void TWindow::DeleteChild(TWindow* child) {
  if (!child) return;
  if (child->HWindow) {
    DestroyWindow(child->HWindow);  // moves the object to the dead list
    return;
  }
  // Without a window no WM_NCDESTROY will come to release the child, so it is freed at once. A
  // child not owned here is left alone.
  auto it = std::find_if(ownedChildren_.begin(), ownedChildren_.end(), [&](auto& p) { return p.get() == child; });
  if (it != ownedChildren_.end()) ownedChildren_.erase(it);
}

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

void TWindow::DrawItem(DRAWITEMSTRUCT& dis) {
  if (dis.itemAction & ODA_DRAWENTIRE) ODADrawEntire(dis);
  if (dis.itemAction & ODA_SELECT) ODASelect(dis);
  if (dis.itemAction & ODA_FOCUS) ODAFocus(dis);
}

void TWindow::DefWndProc(TMessage& msg) {
  msg.Result =
      CallWindowProc(baseProc_ ? baseProc_ : &DefWindowProc, msg.Receiver, msg.Message, msg.WParam, msg.LParam);
}

// Handlers in messageMap_ come first and replace the default treatment entirely; one that still
// wants it must call DefWndProc itself. Cases that break out of the switch go on to DefWndProc,
// those that return do not.
void TWindow::WndProc(TMessage& msg) {
  if (auto it = messageMap_.find(msg.Message); it != messageMap_.end()) {
    it->second(msg);
    return;
  }
  switch (msg.Message) {
    case WM_COMMAND:
      if (auto it = childMap_.find(msg.WParam); it != childMap_.end()) {
        it->second(msg);
        return;
      }
      break;
    case WM_DRAWITEM:
      if (auto* dis = static_cast<DRAWITEMSTRUCT*>(LParamToPointer(msg.LParam))) {
        // The owner-draw request is sent to the parent; it is handed on to the object of the
        // control to be drawn.
        if (TWindow* child = FromHandle(dis->hwndItem)) {
          child->DrawItem(*dis);
          msg.Result = TRUE;
          return;
        }
      }
      break;
    case WM_PAINT:
      // Only windows of our own classes paint through Paint; a subclassed control must draw itself
      // with its own procedure.
      if (baseProc_ == &DefWindowProc) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(HWindow, &ps);
        // BeginView shifts the paint rectangle into scrolled coordinates, so it gets a copy and
        // EndPaint gets back what BeginPaint filled in.
        PAINTSTRUCT shown = ps;
        if (dc && Scroller) Scroller->BeginView(dc, shown);
        if (dc) Paint(dc, shown);
        EndPaint(HWindow, &ps);
        return;
      }
      break;
    case WM_VSCROLL:
      if (Scroller) {
        Scroller->VScroll(msg.WParam, static_cast<int16_t>(msg.LP_Lo()));
        return;
      }
      break;
    case WM_CLOSE:
      if (baseProc_ == &DefWindowProc) {
        CloseWindow();
        return;
      }
      break;
    case WM_DESTROY:
      // Closing the main window ends the program: the posted WM_QUIT makes MessageLoop return with
      // Status 0.
      if (g_app && g_app->MainWindow.get() == this) PostQuitMessage(0);
      break;
    default: break;
  }
  DefWndProc(msg);
}

LRESULT TWindow::CALLBACK_Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindow* w = FromHandle(hwnd);
  // An unknown handle during a creation is the new window's first message. Once HWindow is set
  // this no longer applies, so other windows made meanwhile are not bound to the same object.
  if (!w && g_creating && !g_creating->HWindow) {
    w = g_creating;
    w->Attach(hwnd);
  }
  if (!w) return DefWindowProc(hwnd, message, wParam, lParam);
  TMessage msg{hwnd, message, wParam, lParam, 0};
  w->WndProc(msg);
  // WM_NCDESTROY is the last message a window gets, so the object is released only after WndProc
  // has handled it.
  if (message == WM_NCDESTROY && w->HWindow == hwnd) w->Detach();
  return msg.Result;
}

// ---- controls ----

TButton::TButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h,
                 bool isDefault)
    : TWindow(parent, text) {
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

TEdit::TEdit(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h, UINT textLen,
             bool multiLine)
    : TWindow(parent, text), TextLen(textLen) {
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
  if (multiLine) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
}

void TEdit::SetupWindow() {
  TWindow::SetupWindow();
  // The length counts the terminating zero.
  if (TextLen > 1) SendMessage(HWindow, EM_LIMITTEXT, static_cast<WPARAM>(TextLen - 1), 0);
}

TComboBox::TComboBox(TWindow* parent, int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, DWORD style, UINT textLen)
    : TWindow(parent, ""), TextLen(textLen) {
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  // As the list is sorted, AddString returns the place where the string landed, which need not be
  // the end, and earlier indexes may shift.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_SORT | style;
}

int16_t TComboBox::AddString(const char* s) {
  return static_cast<int16_t>(SendMessage(HWindow, CB_ADDSTRING, 0, PointerToLParam(s)));
}
int16_t TComboBox::DeleteString(int16_t index) {
  return static_cast<int16_t>(SendMessage(HWindow, CB_DELETESTRING, static_cast<WPARAM>(index), 0));
}
void TComboBox::ClearList() { SendMessage(HWindow, CB_RESETCONTENT, 0, 0); }
int16_t TComboBox::GetCount() { return static_cast<int16_t>(SendMessage(HWindow, CB_GETCOUNT, 0, 0)); }
int16_t TComboBox::GetSelIndex() { return static_cast<int16_t>(SendMessage(HWindow, CB_GETCURSEL, 0, 0)); }
int16_t TComboBox::SetSelIndex(int16_t index) {
  return static_cast<int16_t>(SendMessage(HWindow, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}
// The message carries no buffer size: the caller must provide room for GetStringLen(index)
// characters and the terminating zero.
int16_t TComboBox::GetString(LPSTR buffer, int16_t index) {
  return static_cast<int16_t>(SendMessage(HWindow, CB_GETLBTEXT, static_cast<WPARAM>(index), PointerToLParam(buffer)));
}
int16_t TComboBox::GetStringLen(int16_t index) {
  return static_cast<int16_t>(SendMessage(HWindow, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}
int16_t TComboBox::FindString(const char* prefix, int16_t start) {
  return static_cast<int16_t>(SendMessage(HWindow, CB_FINDSTRING, static_cast<WPARAM>(start), PointerToLParam(prefix)));
}
int16_t TComboBox::Dir(UINT attrs, const char* spec) {
  return static_cast<int16_t>(SendMessage(HWindow, CB_DIR, static_cast<WPARAM>(attrs), PointerToLParam(spec)));
}

// ---- TScroller ----

TScroller::TScroller(TWindow* window, int16_t xUnit, int16_t yUnit, LONG xRange, LONG yRange)
    : Window(window), XUnit(xUnit), YUnit(yUnit), XRange(xRange), YRange(yRange) {
  SetRange(xRange, yRange);
}

void TScroller::SetRange(LONG xRange, LONG yRange) {
  XRange = std::max<LONG>(0, xRange);
  YRange = std::max<LONG>(0, yRange);
  if (Window && Window->HWindow) {
    RECT rc;
    GetClientRect(Window->HWindow, &rc);
    // Whole units that fit the client area: 205 pixels at 20 a unit give a page of 10. At least 1,
    // so that paging moves even in a tiny window.
    YPage = std::max<LONG>(1, YUnit > 0 ? rc.bottom / YUnit : 1);
    SetScrollRange(Window->HWindow, SB_VERT, 0, static_cast<int16_t>(std::min<LONG>(YRange, 0x7FFF)), TRUE);
  }
  // Pulls the position into the new range: at 80, a range cut to 50 scrolls to 50 and repaints.
  ScrollTo(XPos, YPos);
}

void TScroller::ScrollTo(LONG x, LONG y) {
  x = std::clamp<LONG>(x, 0, XRange);
  y = std::clamp<LONG>(y, 0, YRange);
  bool changed = x != XPos || y != YPos;
  XPos = x;
  YPos = y;
  if (Window && Window->HWindow) {
    SetScrollPos(Window->HWindow, SB_VERT, static_cast<int16_t>(YPos), TRUE);
    if (changed) InvalidateRect(Window->HWindow, nullptr, TRUE);
  }
}

// Lets Paint draw in document coordinates: at YPos 5 with units of 20 the origin moves up 100
// pixels, and a paint rectangle from 0 to 200 becomes 100 to 300.
void TScroller::BeginView(HDC dc, PAINTSTRUCT& ps) {
  int32_t dx = XPos * XUnit, dy = YPos * YUnit;
  user::OffsetWindowDCOrigin(dc, -dx, -dy);
  ps.rcPaint.left = static_cast<int16_t>(ps.rcPaint.left + dx);
  ps.rcPaint.right = static_cast<int16_t>(ps.rcPaint.right + dx);
  ps.rcPaint.top = static_cast<int16_t>(ps.rcPaint.top + dy);
  ps.rcPaint.bottom = static_cast<int16_t>(ps.rcPaint.bottom + dy);
}

// Line and page codes move relative to the position, in units; thumbPos is an absolute position
// and counts for the two thumb codes only.
void TScroller::VScroll(WPARAM code, int16_t thumbPos) {
  switch (code) {
    case SB_LINEUP: ScrollBy(0, -1); break;
    case SB_LINEDOWN: ScrollBy(0, 1); break;
    case SB_PAGEUP: ScrollBy(0, -YPage); break;
    case SB_PAGEDOWN: ScrollBy(0, YPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(XPos, thumbPos); break;
    case SB_TOP: ScrollTo(XPos, 0); break;
    case SB_BOTTOM: ScrollTo(XPos, YRange); break;
    default: break;
  }
}

// ---- TApplication ----

TApplication::TApplication(const char* name, HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int16_t cmdShow)
    : Name(name ? name : ""), hInstance(instance), hPrevInstance(prevInstance), lpCmdLine(cmdLine), nCmdShow(cmdShow) {
  g_app = this;
  user::Screen();  // the display and its mode, before the program asks for either
}

TApplication::~TApplication() {
  // The order matters: destroying windows can put their children on the dead list through g_app,
  // so that list is cleared after them and g_app is reset last.
  Collect();
  windows_.clear();
  MainWindow.reset();
  dead_.clear();
  if (g_app == this) g_app = nullptr;
}

TApplication* TApplication::Current() { return g_app; }

void TApplication::Run() {
  if (!hPrevInstance) InitApplication();
  // A Status other than 0 set by one stage skips those that follow.
  if (Status == 0) InitInstance();
  if (Status == 0) MessageLoop();
  Collect();
}

void TApplication::InitMainWindow() { MainWindow = std::make_unique<TWindow>(nullptr, Name.c_str()); }

void TApplication::InitInstance() {
  InitMainWindow();
  if (!MakeWindow(MainWindow.get())) {
    MainWindow.reset();
    Status = EM_INVALIDMAINWINDOW;
    return;
  }
  MainWindow->Show(nCmdShow);
}

TWindow* TApplication::MakeWindow(TWindow* w) {
  if (!w) return nullptr;
  return w->Create() ? w : nullptr;
}

TWindow* TApplication::MakeWindow(std::unique_ptr<TWindow> w) {
  if (!w) return nullptr;
  TWindow* raw = w.get();
  // Owned before Create, so that Detach can find it here if the window is destroyed while being
  // created. After a failure the object may thus be in either list, and both are searched.
  windows_.push_back(std::move(w));
  if (!raw->Create()) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto& p) { return p.get() == raw; });
    if (it != windows_.end()) windows_.erase(it);
    std::erase_if(dead_, [&](auto& p) { return p.get() == raw; });
    return nullptr;
  }
  return raw;
}

void TApplication::Adopt(std::unique_ptr<TWindow> w) { windows_.push_back(std::move(w)); }

void TApplication::Collect() {
  // Freeing an object may destroy child windows, which adds to dead_. Each round therefore frees a
  // batch swapped out of it, until nothing new appears.
  while (!dead_.empty()) {
    std::vector<std::unique_ptr<TWindow>> batch;
    batch.swap(dead_);
    batch.clear();
  }
}

void TApplication::MessageLoop() {
  for (;;) {
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        Status = static_cast<int16_t>(msg.wParam);
        Collect();
        return;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      Collect();
      // The idle action runs only once the queue is empty.
      continue;
    }
    IdleAction();
    Collect();
    // Shows what changed and sleeps until input comes or the idle action is due again.
    user::WaitForInput(IdleWaitMs);
  }
}
