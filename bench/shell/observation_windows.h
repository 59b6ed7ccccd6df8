// The results review's bracket around the current observation, and the windows that show it.
#pragma once

#include "bench/results/stat_record.h"
#include "platform/kernel/win16.h"

// The live observation while the results review shows stored ones in the current block.
extern StatRecord savedObservation;

void SaveCurrentObservation();

// The saved observation back into the current block; its windows refreshed and the five bars
// invalidated.
void RestoreCurrentObservation(HWND mainWindow);

// Invalidates, erasing, the whole client area of each open information window and of the
// detailed video results window, and closes an open Save window by deleting its object.
void RefreshMeasurementWindows();
