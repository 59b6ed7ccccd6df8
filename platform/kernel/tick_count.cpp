/*
 * Forwards to the machine clock, so a test clock drives this too.
 */
#include "platform/kernel/tick_count.h"

#include "platform/machine/clock.h"

DWORD GetTickCount() { return machine::TickCountMs(); }
