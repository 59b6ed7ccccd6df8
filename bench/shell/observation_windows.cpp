/*
 * Copies the observation block aside and back as a whole record, so a restore undoes whatever was
 * written to it in between. The windows and bars that show it are then marked for repainting.
 */
#include "bench/shell/observation_windows.h"

#include "bench/measure/measurement_windows.h"
#include "bench/results/observation_block.h"
#include "bench/shell/main_window.h"
#include "kit/message_window.h"

StatRecord savedObservation{};

void SaveCurrentObservation() { savedObservation = currentObservation; }

void RestoreCurrentObservation(HWND mainWindow) {
  currentObservation = savedObservation;
  RefreshMeasurementWindows();
  for (int16_t row = kCpuBar; row < kBarRows; ++row) InvalidateBar(mainWindow, static_cast<BarRow>(row));
}

void RefreshMeasurementWindows() {
  // The information windows are message windows, which keep their own open flags.
  for (int16_t kind = kCpuInfoKind; kind <= kMemoryInfoKind; ++kind) {
    // A kind's pointer is read only while its open flag is set. The handle is tested as well,
    // because InvalidateRect with a null window repaints every window on the screen.
    const TMessageWindow* open = messageWindows.kindOpen[kind] ? messageWindows.openWindow[kind] : nullptr;
    if (open && open->HWindow) InvalidateRect(open->HWindow, nullptr, TRUE);
  }
  const SecondaryWindowSlot& detail = mainState.windows[kVideoDetailWindow];
  if (detail.open && detail.window && detail.window->HWindow) InvalidateRect(detail.window->HWindow, nullptr, TRUE);
  SecondaryWindowSlot& save = mainState.windows[kSaveWindow];
  if (save.open && save.window) save.window->ShutDownWindow();
}
