// The main window's display states and commands: icon, small and large window and the moves
// between them, the button strips, the LED displays, the Current/History toggle, the hint line
// and the buttons' and system menu's commands.
#include <iterator>
#include <memory>

#include "kit/bitmap_button.h"
#include "monitor/about_box.h"
#include "monitor/context_help.h"
#include "monitor/main_window.h"
#include "monitor/monitor_settings.h"
#include "monitor/options_dialog.h"
#include "monitor/replay_panel.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/window_state.h"

namespace {

// Moves the window between icon, small and large size and carries out the commands of its buttons
// and system menu. WMSysCommand is the centre: it takes the menu's own items and turns Restore,
// Minimize and Maximize into changes of displayState, with previousState remembering where to go
// back to. Leaving a size deletes its child controls, and the next paint creates those of the new
// one. RefreshWindowAttributes must record the window's place before ResizeWindow uses it. The
// hint line is a shared pointer, currentHint, which must be moved away before the control owning
// its text is deleted.
bool Clicked(const TMessage& msg) { return HIWORD(static_cast<DWORD>(msg.LParam)) == BN_CLICKED; }

// The about box and the options open once: while one is open, its command gives it the focus.
bool FocusedIfOpen(const TWindow* open) {
  if (!open) return false;
  if (open->HWindow) SetFocus(open->HWindow);
  // True even if the window has no handle yet, so that no second one is made.
  return true;
}

}  // namespace

void TMonitorWindow::RefreshWindowAttributes() {
  // An icon's rectangle would overwrite the place and size the window is to return to.
  if (!HWindow || IsIconic(HWindow)) return;
  RECT r;
  GetWindowRect(HWindow, &r);
  monitorWindow.windowX = r.left;
  monitorWindow.windowY = r.top;
  monitorWindow.windowW = static_cast<int16_t>(r.right - r.left);
  monitorWindow.windowH = static_cast<int16_t>(r.bottom - r.top);
}

// Takes the position from monitorWindow, so a stale one there would move the window as well as
// size it.
void TMonitorWindow::ResizeWindow(int16_t width, int16_t height) {
  SetWindowPos(HWindow, FloatZOrder(), monitorWindow.windowX, monitorWindow.windowY, width, height, 0);
}

void TMonitorWindow::ResetHint() {
  // Hints are compared by address, not by text, here and wherever else one is tested.
  if (monitorWindow.currentHint != titleText) {
    monitorWindow.currentHint = titleText;
    if (monitorDisplay.displayState == kLargeState) InvalidateRect(HWindow, &monitorWindow.hintRect, TRUE);
  }
}

// A button of the strip along the top; the toggle has its second pair of faces beside it.
struct StripButton {
  UINT id;
  int16_t x;
  LPCSTR up, down;
  LPCSTR upB, downB;  // the toggle's face B, else null
  UINT hint;          // 0: no hint (the small window has no hint line)
};

namespace {

constexpr StripButton kSmallButtons[5] = {
    {kCmdAbout, 0, "SMLABTUP", "SMLABTDOWN", nullptr, nullptr, 0},
    {kCmdHelp, 22, "SMLHELPUP", "SMLHELPDOWN", nullptr, nullptr, 0},
    {kCmdHistory, 44, "SMLCURRENTUP", "SMLCURRENTDOWN", "SMLHISTUP", "SMLHISTDOWN", 0},
    {kCmdOptions, 66, "SMLOPTUP", "SMLOPTDOWN", nullptr, nullptr, 0},
    {kCmdQuit, 88, "SMLQUITUP", "SMLQUITDOWN", nullptr, nullptr, 0},
};

constexpr StripButton kLargeButtons[6] = {
    {kCmdAbout, 0, "ABTUP", "ABTDOWN", nullptr, nullptr, 1200},
    {kCmdHelp, 48, "HELPUP", "HELPDOWN", nullptr, nullptr, 1201},
    {kCmdHistory, 96, "CURRENTUP", "CURRENTDOWN", "HISTUP", "HISTDOWN", 1202},
    {kCmdOptions, 144, "OPTNSUP", "OPTNSDOWN", nullptr, nullptr, 1203},
    {kCmdStep, 192, "STEPUP", "STEPDOWN", nullptr, nullptr, 1204},
    {kCmdQuit, 240, "QUITUP", "QUITDOWN", nullptr, nullptr, 1205},
};

constexpr RECT kNoHintRect{0, 0, 0, 0};

}  // namespace

void TMonitorWindow::CreateButtonStrip(const StripButton* strip, size_t n, int16_t w, int16_t h) {
  // The strip is cut off at the size of the buttons array.
  for (size_t i = 0; i < n && i < buttons.size(); ++i) {
    const StripButton& b = strip[i];
    // Without a hint id the button gets a null pointer and an empty rectangle, so it has no hint
    // line to write to.
    LPCSTR* hint = b.hint ? &monitorWindow.currentHint : nullptr;
    const RECT line = b.hint ? monitorWindow.hintRect : kNoHintRect;
    const auto id = static_cast<int16_t>(b.id);
    // A second pair of faces is what marks the toggle. toggleButton is another pointer to the
    // object in buttons[i], which is the one deleted.
    if (b.upB) {
      // Face A shows exactly while the history is shown: the button shows the view it switches to.
      toggleButton =
          NewChild<TBitmapToggleButton>(id, "", b.x, 0, w, h, FALSE, NULL_HANDLE, b.up, b.down, b.upB, b.downB, b.hint,
                                        hint, line, monitorDisplay.historyView ? TRUE : FALSE);
      buttons[i] = toggleButton;
    } else {
      buttons[i] = NewChild<TBitmapButton>(id, "", b.x, 0, w, h, FALSE, NULL_HANDLE, b.up, b.down, b.hint, hint, line);
    }
  }
  // Keeps the next paint from creating the strip again.
  monitorWindow.buttonsCreated = true;
}

void TMonitorWindow::CreateSmallButtons() { CreateButtonStrip(kSmallButtons, std::size(kSmallButtons), 22, 18); }

// The buttons are 28 pixels high, which leaves them just above the frame that starts at y 29.
void TMonitorWindow::CreateLargeButtons() { CreateButtonStrip(kLargeButtons, std::size(kLargeButtons), 48, 28); }

void TMonitorWindow::DeleteButtons() {
  // The hint line must not point into a button that goes.
  monitorWindow.currentHint = titleText;
  for (TWindow*& b : buttons) {
    if (b) DeleteChild(b);
    b = nullptr;
  }
  // ToggleHistoryView tests this pointer, and the button it named has just been deleted.
  toggleButton = nullptr;
  monitorWindow.buttonsCreated = false;
}

void TMonitorWindow::CreateLedDisplays() {
  // Without the menu and string rows just the first three kinds get a display; the other slots
  // stay null.
  const int16_t rows = MenuAndStringRows() ? kResourceKinds : 3;
  for (int16_t k = 0; k < rows; ++k) {
    leds[k] =
        NewChild<TLedDisplay>(static_cast<int16_t>(RowTop(k) - 1), static_cast<int16_t>(monitorDisplay.rowLeft + 155),
                              5, 0, static_cast<UINT>(1306 + k), &monitorWindow.currentHint, monitorWindow.hintRect);
    // Shows the last sample at once instead of waiting for the next.
    leds[k]->SetValue(resourceSample.kind[k].freeAmount);
  }
  monitorDisplay.ledsCreated = true;
}

void TMonitorWindow::DeleteLedDisplays() {
  for (TLedDisplay*& led : leds) {
    // Slots are null for rows without a display, and everywhere if none were created.
    if (!led) continue;
    // The hint line must not point into a display that goes; any other hint stays until the
    // mouse moves on.
    if (monitorWindow.currentHint == led->hintText) ResetHint();
    DeleteChild(led);
    led = nullptr;
  }
  monitorDisplay.ledsCreated = false;
}

// Null slots are skipped, so this may be called in any state or view.
void TMonitorWindow::SetLedDisplays() {
  for (int16_t k = 0; k < kResourceKinds; ++k) {
    if (leds[k]) leds[k]->SetValue(resourceSample.kind[k].freeAmount);
  }
}

void TMonitorWindow::ToggleHistoryView() {
  MonitorDisplay& d = monitorDisplay;
  // While the replay is open the graph must stay. Switching to the graph is still let through,
  // because OpenReplay sets replayActive before it calls this.
  if (d.historyView && sampling.replayActive) return;
  // Null while no strip exists, for instance between a change of size and the paint that follows.
  if (toggleButton) toggleButton->Toggle();
  if (d.historyView) {
    d.historyView = false;
  } else {
    // The displays are child windows and would lie over the graph. On the way back nothing is
    // created here: the next large paint does that.
    DeleteLedDisplays();
    d.historyView = true;
  }
  RECT w;
  GetWindowRect(HWindow, &w);
  int16_t width = static_cast<int16_t>(w.right - w.left);
  int16_t height = static_cast<int16_t>(w.bottom - w.top);
  if (d.displayState == kSmallState) {
    RECT r{0, static_cast<int16_t>(d.rowTop - 1), width, static_cast<int16_t>(height - d.rowTop)};
    InvalidateRect(HWindow, &r, TRUE);
  } else if (d.displayState == kLargeState) {
    // Covers the view and leaves out the buttons. At an outer height of 289 it runs from y 30 to
    // 241, within the frame from 29 to 260.
    RECT r{4, 30, static_cast<int16_t>(width - 4), static_cast<int16_t>(height - 48)};
    InvalidateRect(HWindow, &r, TRUE);
  }
  d.fullRepaintPending = true;
}

// The menu's own ids are handled first and return without reaching DefWndProc. For the system's
// commands displayState is changed before DefWndProc runs, because the messages sent from inside
// it, such as WM_GETMINMAXINFO, go by the new state.
void TMonitorWindow::WMSysCommand(TMessage& msg) {
  MonitorDisplay& d = monitorDisplay;
  MonitorWindowState& s = monitorWindow;
  const WPARAM command = msg.WParam;
  switch (command) {
    case kCmdAbout: CmAbout(msg); return;
    case kCmdHelp: CmHelp(msg); return;
    case kCmdHistory: ToggleHistoryView(); return;
    case kCmdOptions: CmOptions(msg); return;
    case kCmdQuit: SendMessage(HWindow, WM_CLOSE, 0, 0); return;
    case kCmdStep:
      // The item opens and closes the replay in turn, and does nothing in the small window or the
      // icon.
      if (d.displayState == kLargeState) sampling.replayActive ? CloseReplay() : OpenReplay();
      return;
    default: break;
  }
  // Windows uses the low four bits of a system command itself, so they are masked off before
  // comparing.
  const WPARAM sc = command & 0xFFF0;
  // Read now, since DefWndProc changes it.
  const bool iconic = IsIconic(HWindow) != FALSE;

  // The small window has no room for the replay panel, so Restore is refused until it is closed.
  // An icon may still come back to the large size.
  if (sc == SC_RESTORE && d.historyView && sampling.replayActive && !iconic) return;
  // A Restore of the small window (the standard menu does not offer one) keeps the small layout.
  if (sc == SC_RESTORE && !iconic && d.displayState == kSmallState) {
    DefWndProc(msg);
    return;
  }
  // Maximizing an icon counts as a restore: it returns to the size it had before.
  if (sc == SC_RESTORE || (sc == SC_MAXIMIZE && iconic)) {
    if (s.previousState == kSmallState) {
      SetCaption("SRM");
      SetLayoutValues(kSmallState);
    } else if (s.previousState == kLargeState) {
      SetCaption("Kestrune SRM");
      SetLayoutValues(kLargeState);
    }
    // The old state decides what follows, because an icon and a large window both arrive here with
    // Restore.
    const int16_t oldState = d.displayState;
    d.displayState = s.previousState;
    // The place is recorded before DefWndProc restores the window, so that the resize below puts
    // the small window where the large one stood.
    if (oldState == kLargeState) RefreshWindowAttributes();
    DefWndProc(msg);
    if (oldState != kLargeState) {
      // An icon that came back large thus has small as its previous state, and the next Restore
      // shrinks it.
      s.previousState = kSmallState;
      ResetHint();
      return;
    }
    // From large, Restore ends small. The strip and displays go before the resize, so that the
    // paint after it finds buttonsCreated false and makes the small buttons.
    d.displayState = kSmallState;
    s.previousState = kLargeState;
    DeleteButtons();
    DeleteLedDisplays();
    ResizeWindow(SmallOuterWidth(), SmallOuterHeight());
    ResetHint();
    return;
  }
  if (sc == SC_MINIMIZE || sc == SC_MAXIMIZE) {
    // Must precede the minimizing, since an icon's place is not recorded.
    RefreshWindowAttributes();
    if (sc == SC_MINIMIZE) {
      // Remembered for the restore: large, minimize, restore ends large again.
      s.previousState = d.displayState;
      d.displayState = kIconicState;
      SetLayoutValues(kIconicState);
    }
    // Reached by Maximize alone, as Minimize has just set the state to icon. There are no LED
    // displays to delete, because the small window has none.
    if (d.displayState == kSmallState) {
      s.previousState = kSmallState;
      d.displayState = kLargeState;
      DeleteButtons();
      ResizeWindow(LargeOuterWidth(), LargeOuterHeight());
      SetCaption("Kestrune SRM");
      SetLayoutValues(kLargeState);
    }
    ResetHint();
    // Last, because the system now asks WMGetMinMaxInfo for the maximized size and must find the
    // large state.
    DefWndProc(msg);
    return;
  }
  DefWndProc(msg);
}

void TMonitorWindow::WMGetMinMaxInfo(TMessage& msg) {
  auto* info = static_cast<MINMAXINFO*>(LParamToPointer(msg.LParam));
  if (!info) return;
  if (monitorDisplay.displayState == kLargeState) {
    // Maximized means the large layout's fixed size, not the whole screen.
    info->ptMaxSize = POINT{LargeOuterWidth(), LargeOuterHeight()};
  } else {
    info->ptMaxSize = POINT{112, 135};
  }
  // Without this the maximized window would jump to the screen's corner instead of growing where
  // it is.
  info->ptMaxPosition = POINT{monitorWindow.windowX, monitorWindow.windowY};
  msg.Result = 0;
}

void TMonitorWindow::WMMouseMove(TMessage& msg) {
  if (monitorDisplay.displayState == kLargeState) {
    // The casts keep the sign: a coordinate left of or above the client area is negative, not a
    // large positive number.
    POINT p{static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
    // Stays the title unless the pointer is over something with a hint.
    LPCSTR hint = titleText;
    if (!monitorDisplay.historyView) {
      for (int16_t k = 0; k < kResourceKinds; ++k) {
        RECT frame = LargeRowFrame(k);
        if (PtInRect(&frame, p)) hint = rowHint[k];
      }
    } else if (sampling.replayActive && PtInRect(&kReplayPanelRect, p)) {
      // Entry 0 is for the panel as a whole and gives way to a field's own, so field 0 takes entry
      // 1.
      hint = replayHint[0];
      for (int16_t f = 0; f < kReplayFields; ++f) {
        RECT field = ReplayFieldRect(f);
        if (PtInRect(&field, p)) hint = replayHint[1 + f];
      }
    }
    // Without this test the hint line would be repainted at every mouse move.
    if (hint != monitorWindow.currentHint) {
      monitorWindow.currentHint = hint;
      InvalidateRect(HWindow, &monitorWindow.hintRect, TRUE);
    }
  }
  DefWndProc(msg);
}

void TMonitorWindow::CmAbout(TMessage& msg) {
  // The button and the menu item share this handler. The click test applies to WM_COMMAND alone,
  // as a system menu message carries no notification code.
  if (msg.Message == WM_COMMAND && !Clicked(msg)) return;
  if (FocusedIfOpen(monitorAbout)) return;
  RefreshWindowAttributes();
  // The application takes over ownership of the box.
  if (TApplication* app = GetApplication()) app->MakeWindow(std::make_unique<TAboutBox>(this, aboutBitmap));
}

void TMonitorWindow::CmHelp(TMessage& msg) {
  if (msg.Message == WM_COMMAND && !Clicked(msg)) return;
  // WinHelp returns zero when help could not be started, and the user is then told.
  if (!WinHelp(HWindow, "KSTRSRM.HLP", HELP_INDEX, 0)) {
    MessageBox(HWindow, "WINHELP.EXE not found, check path", "Error", MB_OK);
  }
}

void TMonitorWindow::CmHistory(TMessage& msg) {
  // Serves just the button; the menu item calls ToggleHistoryView directly.
  if (Clicked(msg)) ToggleHistoryView();
}

void TMonitorWindow::CmOptions(TMessage& msg) {
  if (msg.Message == WM_COMMAND && !Clicked(msg)) return;
  if (FocusedIfOpen(monitorOptions)) return;
  RefreshWindowAttributes();
  if (TApplication* app = GetApplication()) app->MakeWindow(std::make_unique<TMonitorOptions>(this));
}

// A click on the main window closes the open help box, or opens one beside the click: the
// right button always, titled "Context Help"; the left one only over the current gauges.
void TMonitorWindow::WMRButtonDown(TMessage& msg) { ContextHelp(msg, "Context Help"); }

void TMonitorWindow::WMLButtonDown(TMessage& msg) {
  // An open help box is closed by a left click in either view, so the view matters only when none
  // is open.
  if (!monitorHelp && monitorDisplay.historyView) return;
  ContextHelp(msg, "");
}

void TMonitorWindow::ContextHelp(TMessage& msg, const char* title) {
  // This click just closes the box; opening another takes a second one.
  if (monitorHelp) {
    monitorHelp->CloseWindow();
    return;
  }
  const POINT click{static_cast<int16_t>(msg.LP_Lo()), static_cast<int16_t>(msg.LP_Hi())};
  if (TApplication* app = GetApplication()) app->MakeWindow(std::make_unique<TMonitorHelp>(this, title, click));
}

void TMonitorWindow::CmQuit(TMessage& msg) {
  // Goes through WM_CLOSE like the menu's Quit, so both end the same way.
  if (Clicked(msg)) SendMessage(HWindow, WM_CLOSE, 0, 0);
}

void TMonitorWindow::CmStep(TMessage& msg) {
  if (!Clicked(msg) || monitorDisplay.displayState != kLargeState) return;
  if (sampling.replayActive) {
    CloseReplay();
  } else {
    OpenReplay();
  }
}

void TMonitorWindow::CmReplayButton(TMessage& msg) {
  // Ignored once the replay is closed, as there is then no cursor to move.
  if (!Clicked(msg) || !sampling.replayActive) return;
  if (msg.WParam == kCmdStopReplay) {
    CloseReplay();
  } else {
    // The other four ids go on unchanged, and StepReplayPosition turns them into a new slot.
    StepReplay(static_cast<UINT>(msg.WParam));
  }
}
