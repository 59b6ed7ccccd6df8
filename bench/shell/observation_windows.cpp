#include "bench/shell/observation_windows.h"

#include "bench/measure/measurement_windows.h"
#include "bench/results/observation_block.h"
#include "bench/shell/main_window.h"

StatRecord savedObservation{};

void SaveCurrentObservation() { savedObservation = currentObservation; }

void RestoreCurrentObservation(HWND mainWindow) {
  currentObservation = savedObservation;
  RefreshMeasurementWindows();
  for (int16_t row = kCpuBar; row < kBarRows; ++row) InvalidateBar(mainWindow, static_cast<BarRow>(row));
}

void RefreshMeasurementWindows() {
  static constexpr SecondaryWindow kShowing[] = {kCpuInfoWindow,     kVideoInfoWindow,  kDiskInfoWindow,
                                                 kWindowsInfoWindow, kMemoryInfoWindow, kVideoDetailWindow};
  for (SecondaryWindow w : kShowing) {
    const SecondaryWindowSlot& slot = mainState.windows[w];
    if (slot.open && slot.window && slot.window->HWindow) InvalidateRect(slot.window->HWindow, nullptr, TRUE);
  }
  SecondaryWindowSlot& save = mainState.windows[kSaveWindow];
  if (save.open && save.window) save.window->ShutDownWindow();
}
