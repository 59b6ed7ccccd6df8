// What the programs will see of the virtual PC, for a person to check: the drive table, the
// firmware strings and BIOS date, the CMOS memory sizes, the versions and flags.
#pragma once

#include <ostream>

namespace kernel {

void PrintMachineReport(std::ostream& out, bool json);

}  // namespace kernel
