/*
 * Asks for the current application on each call, keeping no copy.
 */
#include "kit/program_instance.h"

#include "platform/framework/framework.h"

HINSTANCE ProgramInstance() {
  const TApplication* app = TApplication::Current();
  return app ? app->hInstance : NULL_HANDLE;
}
