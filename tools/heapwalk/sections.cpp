// Further report sections. Add an entry here to give heapwalk a new option.
#include "tools/heapwalk/report.h"

namespace heapwalk {

std::span<const Section> ExtraSections() { return {}; }

}  // namespace heapwalk
