// Further report sections. Add an entry here to give heapwalk a new option.
#include "platform/kernel/machine_report.h"
#include "tools/heapwalk/report.h"

namespace heapwalk {

std::span<const Section> ExtraSections() {
  static const Section sections[] = {
      {"--machine", "machine", "the drives, firmware, CMOS memory, versions and flags the programs see", nullptr,
       kernel::PrintMachineReport},
  };
  return sections;
}

}  // namespace heapwalk
