// The program's current observation block: the measurements, video results and system facts
// that every window shows, laid out as a stat record. All zeros when the program starts.
#pragma once

#include "bench/results/stat_record.h"

extern StatRecord currentObservation;
