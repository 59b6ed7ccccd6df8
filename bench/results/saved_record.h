// The record a save appends to the stat file.
#pragma once

#include "bench/results/stat_record.h"
#include "bench/results/text_report.h"

// The observation with format 320, the name typed, the save's date text, and the snapshot's
// indices (low 16 bits).
StatRecord MakeSavedRecord(const StatRecord& observation, const SaveSnapshot& snapshot, const char* systemName,
                           const char* saveDateText);
