// Milliseconds since the virtual PC started counting, on the clock the interval timer shares.
#pragma once

#include "platform/kernel/win16.h"

DWORD GetTickCount();
