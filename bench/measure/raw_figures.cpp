/*
 * Holds the shared raw figures, zeroed at start, with clock and rate helpers.
 */
#include "bench/measure/raw_figures.h"

#include "platform/machine/clock.h"

RawFigures rawFigures{};

uint64_t HostNanoseconds() { return machine::MachineClock().Nanoseconds(); }

// 500 in 1000000 ns gives 500000.0.
double PerSecond(double count, uint64_t ns) { return ns == 0 ? 0.0 : count * 1e9 / static_cast<double>(ns); }
