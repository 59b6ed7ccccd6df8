/*
 * Starts the monitor as a command-line program: main lets the shared command-line check run first,
 * then passes WinMain to RunProgram.
 */
#include "monitor/monitor_app.h"
#include "platform/kernel/entry.h"

namespace {

constexpr const char* const kNoOptions[] = {nullptr};

constexpr kernel::ProgramUsage kUsage = {
    "kstrsrm",
    "3.2",
    "kstrsrm [options]",
    "The resource monitor: samples the free system memory and the fill of the GDI, User, Menu\n"
    "and String heaps of the session, with gauges, history, alarms and a log (KSTRSRM.LOG).\n",
    "",
    kNoOptions,
};

}  // namespace

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow) {
  return RunMonitor(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

int main(int argc, char** argv) {
  const int code = kernel::CheckCommandLine(argc, argv, kUsage);
  // A result of 0 or more is the exit code, and the monitor does not start; a negative one goes
  // on.
  if (code >= 0) return code;
  return kernel::RunProgram(argc, argv, &WinMain);
}
