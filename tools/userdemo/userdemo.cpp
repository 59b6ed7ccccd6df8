// A small framework program with the standard controls: a window to look at and to test the
// window system with (`userdemo --display=headless --script=... --screenshot=...`).
#include "tools/userdemo/userdemo.h"

#include <cstring>

TDemoWindow::TDemoWindow() : TWindow(nullptr, "Controls") {
  Attr.Style = WS_OVERLAPPED | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  Attr.X = 40;
  Attr.Y = 30;
  Attr.W = 302;
  Attr.H = 271;
  button = NewChild<TButton>(101, "Press", 16, 16, 80, 28, false);
  edit = NewChild<TEdit>(102, "Some text", 16, 60, 160, 24, 31, false);
  combo = NewChild<TComboBox>(103, 16, 100, 160, 120, CBS_DROPDOWNLIST, 0);
  notes = NewChild<TEdit>(104, "Line one\r\nLine two\r\nLine three\r\nLine four\r\nLine five\r\nLine six", 184, 60, 100,
                          100, 501, true);
  // These ids must match the ones given to the controls above. Each handler sorts out by
  // notification code which messages of its control it acts on.
  RespondToChild(101, &TDemoWindow::ButtonPressed);
  RespondToChild(103, &TDemoWindow::ComboChanged);
  RespondTo(WM_RBUTTONDOWN, &TDemoWindow::RightClick);
}

void TDemoWindow::RightClick(TMessage&) {
  MessageBox(HWindow, "A right click on the window.", "Demo", MB_OK | MB_ICONEXCLAMATION);
}

void TDemoWindow::GetWindowClass(WNDCLASS& wc) {
  // The base fills the structure first, so the grey brush set afterwards stands.
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
}

void TDemoWindow::SetupWindow() {
  TWindow::SetupWindow();
  for (const char* s : {"Zebra", "apple", "Mango", "banana", "cherry", "Kiwi", "lemon", "Date", "fig", "grape"})
    combo->AddString(s);
  combo->SetSelIndex(0);
}

void TDemoWindow::Paint(HDC dc, PAINTSTRUCT&) {
  if (IsIconic(HWindow)) {
    // The icon is the window's own 36 x 36 client, drawn like any other.
    RECT all{0, 0, 36, 36};
    // This brush is created on each icon paint and has to be deleted again; the white one below is
    // a stock object and needs no deletion.
    HBRUSH face = CreateSolidBrush(RGB(0, 128, 128));
    FillRect(dc, &all, face);
    DeleteObject(face);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, 6, 6, 30, 30);
    return;
  }
  // Without this, the text would be drawn on boxes of the device context's background colour
  // instead of the window's grey.
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 110, 22, status.c_str(), static_cast<int16_t>(status.size()));
}

void TDemoWindow::ButtonPressed(TMessage& msg) {
  if (HIWORD(static_cast<DWORD>(msg.LParam)) != BN_CLICKED) return;
  ++presses;
  status = "Pressed " + std::to_string(presses);
  // Only the new text is stored here; Paint draws it later. TRUE erases the background first,
  // which matters because transparent text would otherwise land on top of the old.
  InvalidateRect(HWindow, nullptr, TRUE);
}

void TDemoWindow::ComboChanged(TMessage& msg) {
  if (HIWORD(static_cast<DWORD>(msg.LParam)) != CBN_SELCHANGE) return;
  // The texts added in SetupWindow have at most six characters plus the terminating zero; a longer
  // item than 31 characters needs a larger buffer.
  char buf[32];
  combo->GetString(buf, combo->GetSelIndex());
  status = buf;
  InvalidateRect(HWindow, nullptr, TRUE);
}

void TDemoApp::InitMainWindow() { MainWindow = std::make_unique<TDemoWindow>(); }

void TDemoApp::IdleAction() { ++idleCalls; }
