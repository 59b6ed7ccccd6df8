// What an attacher checks before it follows anything in a session file that other processes
// made: the file may be damaged, and a damaged file is refused, never followed.
#include <string>

#include "platform/kernel/session.h"

namespace kernel::detail {

namespace {

constexpr size_t PageRound(size_t n) { return (n + 4095) & ~size_t{4095}; }
constexpr uint8_t kGtModule = 6;
constexpr uint32_t kModuleBytes = 512;

bool SelectorSound(const Header& h, uint16_t selector) { return selector == 0 || Resolve(h, selector) != 0; }

}  // namespace

bool InFile(const Header& h, const Descriptor& d) {
  uint32_t base = __atomic_load_n(&d.base, __ATOMIC_RELAXED);
  uint32_t size = __atomic_load_n(&d.size, __ATOMIC_RELAXED);
  if (size == 0 || base < h.romStart || base > h.fileBytes || size > h.fileBytes - base) return false;
  if (d.flags & kNotInArena) return true;
  return base >= h.arenaStart;
}

bool CheckSessionFile(Session& s, std::string* what) {
  Header& h = HeaderOf(s);
  // The layout follows from the arena's size alone.
  if (h.romStart != PageRound(sizeof(Header)) || h.arenaStart != h.romStart + kRomBytes ||
      h.arenaBytes != h.fileBytes - h.arenaStart || h.freeBytes > h.arenaBytes) {
    *what = "its layout";
    return false;
  }
  uint32_t inUse = 0;
  for (uint16_t i = 1; i < kDescriptorCount; ++i) {
    const Descriptor& d = h.descriptors[i];
    if (!(d.flags & kInUse)) continue;
    if (!InFile(h, d) || d.prev >= kDescriptorCount || d.next >= kDescriptorCount) {
      *what = "descriptor " + std::to_string(i);
      return false;
    }
    if (!(d.flags & kNotInArena)) ++inUse;
  }
  // The blocks in address order: each in use, after the one before, linked both ways.
  uint32_t count = 0, used = 0, end = h.arenaStart;
  uint16_t previous = 0;
  for (uint16_t i = h.firstBlock; i != 0; i = h.descriptors[i].next) {
    if (i >= kDescriptorCount || ++count > inUse || !(h.descriptors[i].flags & kInUse) ||
        (h.descriptors[i].flags & kNotInArena) || h.descriptors[i].base < end || h.descriptors[i].prev != previous) {
      *what = "the block list at descriptor " + std::to_string(i);
      return false;
    }
    const Descriptor& d = h.descriptors[i];
    used += d.size;
    end = d.base + d.size;
    previous = i;
  }
  if (count != inUse || h.lastBlock != previous || h.blockCount != count || used + h.freeBytes != h.arenaBytes ||
      h.searchAfter >= kDescriptorCount || (h.searchAfter && !(h.descriptors[h.searchAfter].flags & kInUse))) {
    *what = "the block list";
    return false;
  }
  for (uint16_t selector : {h.userDS, h.gdiDS, h.menuHeap, h.stringHeap, h.kernelCode, h.romF000, h.romC000,
                            h.kernelModule, h.userModule, h.gdiModule, h.firstModule}) {
    if (!SelectorSound(h, selector)) {
      *what = "the system selectors";
      return false;
    }
  }
  // Tasks are walked in creation order and found by handle: both must be unique.
  for (int i = 0; i < kMaxTasks; ++i) {
    for (int j = i + 1; j < kMaxTasks && h.tasks[i].hTask; ++j) {
      if (h.tasks[j].hTask && (h.tasks[j].hTask == h.tasks[i].hTask || h.tasks[j].order == h.tasks[i].order)) {
        *what = "the task list";
        return false;
      }
    }
  }
  if (!CheckSysModal(s, what)) return false;
  // The module list ends, and every record on it is a whole module record.
  uint32_t modules = 0;
  for (uint16_t m = h.firstModule; m != 0;) {
    uint16_t i = Resolve(h, m);
    if (i == 0 || h.descriptors[i].type != kGtModule || h.descriptors[i].size < kModuleBytes || ++modules > count) {
      *what = "the module list";
      return false;
    }
    const uint8_t* record = BaseOf(s) + h.descriptors[i].base;
    m = static_cast<uint16_t>(record[6] | (record[7] << 8));
  }
  return true;
}

}  // namespace kernel::detail
