// The context help pop-up: a 252 x 58 box beside a click on the main window that explains the
// gauge row clicked, or the window in general.
#pragma once

#include "monitor/sub_window.h"

class TMonitorHelp : public TMonitorSubWindow<TMonitorHelp> {
 public:
  // `click` in the main window's client coordinates; `title` "Context Help" for the right
  // button, empty for the left.
  TMonitorHelp(TWindow* mainWindow, const char* title, POINT click);
  ~TMonitorHelp() override;

  void Paint(HDC dc, PAINTSTRUCT& ps) override;
  void WMButtonDown(TMessage& msg);

  POINT click;

 private:
  HBITMAP picture_;
};

// The open help window, null while there is none.
extern TMonitorHelp* monitorHelp;

// The row whose rectangle (as the last sample computed them) contains `click`, or 5 for the
// general text; kHelpLines holds the three lines of each.
int16_t HelpTopicAt(POINT click);
extern const char* const kHelpLines[6][3];
