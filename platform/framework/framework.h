// The window framework the programs derive from: an application object with its message loop
// and idle action, window objects with response functions chosen by message number and by
// child identifier, and the standard controls.
//
//   class TMyWindow : public TWindow {
//    public:
//     TMyWindow() : TWindow(nullptr, "Hello") {
//       Attr.W = 200; Attr.H = 100;
//       ok = NewChild<TButton>(101, "OK", 10, 10, 60, 24, false);
//       RespondToChild(101, &TMyWindow::OkClicked);
//       RespondTo(WM_RBUTTONDOWN, &TMyWindow::RightClick);
//     }
//     void Paint(HDC dc, PAINTSTRUCT&) override { TextOut(dc, 10, 50, "Hi", 2); }
//     void OkClicked(TMessage&) { CloseWindow(); }
//     void RightClick(TMessage&) { MessageBeep(0); }
//     TButton* ok;
//   };
//   class TMyApp : public TApplication {
//     using TApplication::TApplication;
//     void InitMainWindow() override { MainWindow = std::make_unique<TMyWindow>(); }
//   };
//   int16_t WinMain(HINSTANCE i, HINSTANCE p, LPSTR cmd, int16_t show) {
//     TMyApp app("Hello", i, p, cmd, show);
//     app.Run();
//     return app.Status;
//   }
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user.h"

// The application's status when no main window could be made.
inline constexpr int16_t EM_INVALIDMAINWINDOW = -3;

struct TMessage {
  HWND Receiver = 0;
  UINT Message = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
  WORD LP_Lo() const { return LOWORD(static_cast<DWORD>(LParam)); }
  WORD LP_Hi() const { return HIWORD(static_cast<DWORD>(LParam)); }
};

struct TWindowAttr {
  DWORD Style = WS_OVERLAPPEDWINDOW;
  int16_t X = CW_USEDEFAULT;
  int16_t Y = 0;
  int16_t W = CW_USEDEFAULT;
  int16_t H = 0;
  int16_t Id = 0;
  LPVOID Param = nullptr;
};

class TApplication;

class TWindow {
 public:
  TWindow(TWindow* parent, const char* title);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND HWindow = 0;
  TWindowAttr Attr;
  std::string Title;
  TWindow* Parent = nullptr;
  // A window with a scroller has its WM_VSCROLL answered by it and paints in scrolled
  // coordinates (the picture's origin at the top of the client when scrolled to the top).
  std::unique_ptr<class TScroller> Scroller;

  // Makes the window and its children. FALSE when it cannot be made.
  virtual BOOL Create();
  void Show(int16_t cmdShow) {
    if (HWindow) ShowWindow(HWindow, cmdShow);
  }
  void SetCaption(const char* title);
  // Asks CanClose, then destroys the window (the main window's ends the program).
  virtual void CloseWindow();
  virtual BOOL CanClose() { return TRUE; }
  void ShutDownWindow();
  TApplication* GetApplication() const;

  // Hooks.
  virtual const char* GetClassName() { return "OWLWindow"; }
  virtual void GetWindowClass(WNDCLASS& wc);
  virtual void SetupWindow();
  virtual void Paint(HDC dc, PAINTSTRUCT& ps);
  // Owner-drawn controls: the parent's WM_DRAWITEM is handed to the control it names.
  virtual void DrawItem(DRAWITEMSTRUCT& dis);
  virtual void ODADrawEntire(DRAWITEMSTRUCT&) {}
  virtual void ODASelect(DRAWITEMSTRUCT&) {}
  virtual void ODAFocus(DRAWITEMSTRUCT&) {}
  // Everything not answered by a response function.
  virtual void DefWndProc(TMessage& msg);
  // The dispatcher; a window may override it to see every message first.
  virtual void WndProc(TMessage& msg);

  // Children made with this window as parent; created when it is, owned by it.
  template <class T, class... Args>
  T* NewChild(Args&&... args) {
    auto child = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = child.get();
    ownedChildren_.push_back(std::move(child));
    if (HWindow) raw->Create();
    return raw;
  }
  // Destroys a child's window and the child.
  void DeleteChild(TWindow* child);
  const std::vector<TWindow*>& Children() const { return children_; }

  static TWindow* FromHandle(HWND hwnd);

 protected:
  template <class T>
  void RespondTo(UINT message, void (T::*fn)(TMessage&)) {
    messageMap_[message] = [this, fn](TMessage& m) { (static_cast<T*>(this)->*fn)(m); };
  }
  // WM_COMMAND notifications of the child with identifier `id` (and menu commands with it).
  template <class T>
  void RespondToChild(UINT id, void (T::*fn)(TMessage&)) {
    childMap_[id] = [this, fn](TMessage& m) { (static_cast<T*>(this)->*fn)(m); };
  }
  // The window proc of the class underneath (controls), or DefWindowProc.
  WNDPROC baseProc_ = nullptr;

 private:
  friend class TApplication;
  static LRESULT CALLBACK_Proc(HWND, UINT, WPARAM, LPARAM);
  void Attach(HWND hwnd);
  void Detach();
  bool RegisterOwnClass();

  std::map<UINT, std::function<void(TMessage&)>> messageMap_;
  std::map<UINT, std::function<void(TMessage&)>> childMap_;
  std::vector<TWindow*> children_;
  std::vector<std::unique_ptr<TWindow>> ownedChildren_;
};

class TButton : public TWindow {
 public:
  TButton(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h, bool isDefault);
  const char* GetClassName() override { return "BUTTON"; }
};

class TEdit : public TWindow {
 public:
  TEdit(TWindow* parent, int16_t id, const char* text, int16_t x, int16_t y, int16_t w, int16_t h, UINT textLen,
        bool multiLine);
  const char* GetClassName() override { return "EDIT"; }
  void SetupWindow() override;
  int16_t GetText(LPSTR buffer, int16_t max) { return GetWindowText(HWindow, buffer, max); }
  void SetText(const char* text) { SetWindowText(HWindow, text); }
  UINT TextLen;
};

class TComboBox : public TWindow {
 public:
  TComboBox(TWindow* parent, int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, DWORD style, UINT textLen);
  const char* GetClassName() override { return "COMBOBOX"; }
  int16_t AddString(const char* s);
  int16_t DeleteString(int16_t index);
  void ClearList();
  int16_t GetCount();
  int16_t GetSelIndex();
  int16_t SetSelIndex(int16_t index);
  int16_t GetString(LPSTR buffer, int16_t index);
  int16_t GetStringLen(int16_t index);
  int16_t FindString(const char* prefix, int16_t start);
  int16_t Dir(UINT attrs, const char* spec);
  UINT TextLen;
};

// Scrolls a window's picture: a range in units, the unit sizes, and the scroll bar kept in step.
class TScroller {
 public:
  TScroller(TWindow* window, int16_t xUnit, int16_t yUnit, LONG xRange, LONG yRange);
  void SetRange(LONG xRange, LONG yRange);
  void ScrollTo(LONG x, LONG y);
  void ScrollBy(LONG dx, LONG dy) { ScrollTo(XPos + dx, YPos + dy); }
  // Handles a WM_VSCROLL of the window.
  void VScroll(WPARAM code, int16_t thumbPos);
  // Moves a paint's DC and rectangle into picture coordinates.
  void BeginView(HDC dc, PAINTSTRUCT& ps);
  TWindow* Window;
  int16_t XUnit, YUnit;
  LONG XRange, YRange;
  LONG XPos = 0, YPos = 0;
  LONG YPage = 1;
};

class TApplication {
 public:
  TApplication(const char* name, HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int16_t cmdShow);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  std::string Name;
  HINSTANCE hInstance;
  HINSTANCE hPrevInstance;
  LPSTR lpCmdLine;
  int16_t nCmdShow;
  int16_t Status = 0;
  std::unique_ptr<TWindow> MainWindow;

  // InitApplication for the first instance, InitInstance, then the message loop.
  virtual void Run();
  virtual void InitApplication() {}
  virtual void InitInstance();
  virtual void InitMainWindow();
  // Called whenever the queue is empty.
  virtual void IdleAction() {}
  virtual void MessageLoop();
  // Creates `window`; null (and the object destroyed) when it cannot be made. Windows made
  // here belong to the framework, which destroys each object with its window.
  TWindow* MakeWindow(std::unique_ptr<TWindow> window);
  TWindow* MakeWindow(TWindow* mainWindowObject);

  static TApplication* Current();
  // How long the loop waits for input after an idle call before calling it again. An idle
  // action with timed duties sets it to the time until the next one falls due, -1 when only
  // input can bring work, so that a waiting program costs nothing.
  int32_t IdleWaitMs = 25;

 private:
  friend class TWindow;
  void Adopt(std::unique_ptr<TWindow> w);
  void Collect();
  std::vector<std::unique_ptr<TWindow>> windows_;
  std::vector<std::unique_ptr<TWindow>> dead_;
};
