/*
 * Defines the one shared hook table, constant-initialized to null before any dynamic initializer
 * runs.
 */
#include "bench/measure/clock_seams.h"

MeasureClockSeams measureClockSeams;
