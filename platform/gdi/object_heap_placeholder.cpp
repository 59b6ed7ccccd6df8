// Stands in for the session's GDI local heap until the two are joined: a 64 KB segment with
// first-fit records, so that a full heap really refuses a new object.
#include <array>
#include <map>

#include "platform/gdi/object_heap.h"

namespace gdi::object_heap {
namespace {

constexpr uint32_t kSegmentSize = 0x10000;
constexpr uint32_t kFirstOffset = 0x10;  // handle 0 means "none"
constexpr uint32_t kHeader = 4;          // size word and flags, as a local heap arena has

std::map<uint32_t, uint32_t>& Blocks() {  // offset -> size, including the header
  static std::map<uint32_t, uint32_t> blocks;
  return blocks;
}

}  // namespace

uint16_t Alloc(ObjectKind, uint16_t size) {
  const uint32_t need = (static_cast<uint32_t>(size) + kHeader + 3u) & ~3u;
  auto& blocks = Blocks();
  uint32_t at = kFirstOffset;
  for (const auto& [offset, length] : blocks) {
    if (offset - at >= need) break;
    at = offset + length;
  }
  if (at + need > kSegmentSize) return 0;
  blocks.emplace(at, need);
  return static_cast<uint16_t>(at + kHeader);
}

void Free(uint16_t handle) {
  if (handle < kFirstOffset + kHeader) return;
  Blocks().erase(static_cast<uint32_t>(handle) - kHeader);
}

}  // namespace gdi::object_heap
