// The benchmark's application object: the start-up after the main window's constructor, and
// the idle action that schedules the periodic work.
#pragma once

#include "platform/framework/framework.h"

class TBenchApp : public TApplication {
 public:
  using TApplication::TApplication;
  void InitMainWindow() override;
  void InitInstance() override;
  void IdleAction() override;
};

// The program entry's work once no other copy runs: the application object named
// "Kestrune" run to its end; its status is the exit code.
int16_t RunBenchmark(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow);
