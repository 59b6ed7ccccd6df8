// Test support: a private session and Windows directory, the monitor's records cleared, and
// the seams connected to recorders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/history.h"
#include "monitor/monitor_settings.h"
#include "monitor/resources.h"
#include "monitor/sampling.h"
#include "monitor/seams.h"
#include "monitor/startup_facts.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/test_home.h"
#include "platform/kernel/test_session.h"

namespace monitor_testing {

struct Recorded {
  std::vector<std::string> errorBoxes;
  std::vector<UINT> beeps;
  std::vector<RECT> repaints;
  int miniBarPaints = 0;
  int ledUpdates = 0;
};

inline Recorded& recorded() {
  static Recorded r;
  return r;
}

inline void ResetMonitorRecords() {
  monitorSettings = MonitorSettings{};
  memoryTotals = MemoryTotals{};
  heapLocation = HeapLocation{};
  resourceSample = ResourceSample{};
  sampling = SamplingState{};
  monitorDisplay = MonitorDisplay{};
  historyStore.graphIndex = 0;
  historyStore.percentIndex = 0;
  windows31 = false;
  debugWindows = 0;
  recorded() = Recorded{};
  monitorSeams = MonitorSeams{};
  monitorSeams.errorBox = [](LPCSTR text) { recorded().errorBoxes.emplace_back(text); };
  monitorSeams.beep = [](UINT type) { recorded().beeps.push_back(type); };
  monitorSeams.requestRepaint = [](const RECT& r) { recorded().repaints.push_back(r); };
  monitorSeams.paintMiniBars = [] { ++recorded().miniBarPaints; };
  monitorSeams.setLedDisplays = [] { ++recorded().ledUpdates; };
}

// A Windows directory of its own (for KESTRUNE.INI and SYSTEM.INI) and a private session.
class MonitorTest : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    ResetMonitorRecords();
    SessionTest::SetUp();
    DecideStartupFacts();
  }
  void TearDown() override {
    FreeHistory();
    SessionTest::TearDown();
  }

  // A session of Windows 3.00 in standard mode (GetVersion and the session agree).
  void UseWindows30() {
    WritePrivateProfileString("Layer", "WindowsVersion", "3.0", "SYSTEM.INI");
    WritePrivateProfileString("Layer", "Mode", "Standard", "SYSTEM.INI");
    home_.Reload();
    Open(0x0003);
    DecideStartupFacts();
  }

  kernel::TestHome home_;
};

}  // namespace monitor_testing
