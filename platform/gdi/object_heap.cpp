// GDI's records live in the session's GDI local heap, so a program's pens and brushes really
// fill the heap that a monitor watches, and creation fails when it is full. Outside a session
// (build tools, GDI's own tests) a private 64 KB segment with the same first-fit behaviour
// stands in.
#include <map>

#include "platform/gdi/object_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/system_heaps.h"

namespace gdi::object_heap {
namespace {

constexpr uint32_t kSegmentSize = 0x10000;
constexpr uint32_t kFirstOffset = 0x10;  // handle 0 means "none"
constexpr uint32_t kHeader = 4;          // size word and flags, as a local heap arena has

std::map<uint32_t, uint32_t>& PrivateBlocks() {  // offset -> size, including the header
  static std::map<uint32_t, uint32_t> blocks;
  return blocks;
}

uint16_t PrivateAlloc(uint16_t size) {
  const uint32_t need = (static_cast<uint32_t>(size) + kHeader + 3u) & ~3u;
  auto& blocks = PrivateBlocks();
  uint32_t at = kFirstOffset;
  for (const auto& [offset, length] : blocks) {
    if (offset - at >= need) break;
    at = offset + length;
  }
  if (at + need > kSegmentSize) return 0;
  blocks.emplace(at, need);
  return static_cast<uint16_t>(at + kHeader);
}

bool PrivateFree(uint16_t handle) {
  if (handle < kFirstOffset + kHeader) return false;
  return PrivateBlocks().erase(static_cast<uint32_t>(handle) - kHeader) != 0;
}

// The local-heap item types a heap walker shows for each kind of object.
BYTE ItemType(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Pen: return 1;
    case ObjectKind::Brush: return 2;
    case ObjectKind::Font: return 3;
    case ObjectKind::Bitmap: return 5;
    case ObjectKind::DC: return 7;
  }
  return 0;
}

}  // namespace

uint16_t Alloc(ObjectKind kind, uint16_t size) {
  const WORD gdiHeap = kernel::SystemHeaps().gdi;
  if (gdiHeap == 0) return PrivateAlloc(size);
  return kernel::LocalAllocOn(gdiHeap, LMEM_FIXED | LMEM_ZEROINIT, size == 0 ? 1 : size, ItemType(kind));
}

void Free(uint16_t handle) {
  if (handle == 0) return;
  // A handle names an item of the heap in use now; an object left from before the session
  // began may share its number, and is the one that goes to the private heap.
  const WORD gdiHeap = kernel::SystemHeaps().gdi;
  if (gdiHeap != 0 && kernel::LocalSizeOn(gdiHeap, handle) != 0) {
    kernel::LocalFreeOn(gdiHeap, handle);
    return;
  }
  PrivateFree(handle);
}

bool IsLive(uint16_t handle) {
  if (handle == 0) return false;
  const WORD gdiHeap = kernel::SystemHeaps().gdi;
  if (gdiHeap != 0) return kernel::LocalSizeOn(gdiHeap, handle) != 0;
  return handle >= kFirstOffset + kHeader && PrivateBlocks().count(static_cast<uint32_t>(handle) - kHeader) != 0;
}

}  // namespace gdi::object_heap
