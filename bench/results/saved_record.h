// What a save stores: its date and time texts and the record appended to the stat file.
#pragma once

#include <ctime>

#include "bench/results/stat_record.h"
#include "bench/results/text_report.h"

// `saveDateText`: month/day/year, or day/month/year with "Dates DD/MM/YY", without leading
// zeros, the year as years since 1900 (95 for 1995, 126 for 2026).
void MakeSaveDateText(const std::tm& local, BOOL dayFirst, char (&text)[12]);
// `saveTimeText`: hh:mm:ss.
void MakeSaveTimeText(const std::tm& local, char (&text)[9]);

// The record a save appends: the observation with format 320, the name typed, the date, and
// the snapshot's indices. From 2000 on the date text has a three-digit year, one character
// more than the record's field: the field then keeps the year's last two digits.
StatRecord MakeSavedRecord(const StatRecord& observation, const SaveSnapshot& snapshot, const char* systemName,
                           const char* saveDateText);
