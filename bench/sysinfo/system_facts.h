// The system facts: the fields of the current observation block that describe the machine,
// gathered once at start-up in two steps.
#pragma once

#include <cstdint>

#include "platform/kernel/win16.h"

// Run by the main window's constructor: debug flag, DOS version, Windows directory, kernel,
// shell, display driver and screen, then the drive table.
void GatherConfigurationFacts();

// The first step of the machine facts, run before the main window is created: the 8
// characters of the ROM BIOS date at F000h:FFF5h.
void ReadBiosDate();

// The rest, run once the main window is shown: CMOS memory sizes and the memory size index,
// Windows flags, version and mode, swap file, processor class and clock, coprocessor.
void GatherMachineFacts();
