// The running program's instance handle, which its bitmaps are loaded from: the application's,
// or none while no application runs (as in tests of single windows).
#pragma once

#include "platform/kernel/win16.h"

HINSTANCE ProgramInstance();
