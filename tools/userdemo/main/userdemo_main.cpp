/*
 * Builds the demo application, runs it and returns its status.
 */
#include "tools/userdemo/userdemo.h"

int16_t WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int16_t cmdShow) {
  TDemoApp app("UserDemo", instance, prev, cmdLine, cmdShow);
  app.Run();
  return app.Status;
}
