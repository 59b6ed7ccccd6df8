// Tasks: one per running program instance, registered by program entry (entry.h).
#pragma once

#include "platform/kernel/win16.h"

// The calling program's task, 0 when it runs none.
HTASK GetCurrentTask();
// Live tasks of the session.
UINT GetNumTasks();
// TRUE when the handle is a live task.
BOOL IsTask(HTASK task);
