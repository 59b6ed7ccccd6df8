#include "bench/measure/measurement_windows.h"

#include "bench/results/observation_block.h"

MeasurementWindowHooks measurementWindowHooks;
StatRecord savedObservation{};

void InvalidateBar(HWND mainWindow, BarRow row) {
  if (measurementWindowHooks.invalidateRect) measurementWindowHooks.invalidateRect(mainWindow, &kBarRect[row], TRUE);
}

void SaveCurrentObservation() { savedObservation = currentObservation; }

void RestoreCurrentObservation(HWND mainWindow) {
  currentObservation = savedObservation;
  RefreshMeasurementWindows();
  for (int16_t row = kCpuBar; row < kBarRows; ++row) InvalidateBar(mainWindow, static_cast<BarRow>(row));
}

void RefreshMeasurementWindows() {
  if (measurementWindowHooks.refreshOpenWindows) measurementWindowHooks.refreshOpenWindows();
}
