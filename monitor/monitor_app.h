// The monitor's application object: makes the main window, extends its system menu and runs
// the sampling cycle whenever the message queue is empty.
#pragma once

#include "platform/framework/framework.h"

class TMonitorApp : public TApplication {
 public:
  using TApplication::TApplication;
  void InitMainWindow() override;
  void InitInstance() override;
  void IdleAction() override;
};

// The program entry's work: refuses a second instance, else runs TMonitorApp "SRM".
int16_t RunMonitor(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow);
