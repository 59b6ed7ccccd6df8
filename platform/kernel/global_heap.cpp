/*
 * Serves the 16-bit global memory calls from one arena whose block descriptors sit in the
 * session's header, linked by index in address order, with index 0 for none. Each public call
 * holds a LockedSession throughout, fails if it gets none, and turns a handle it is given into a
 * descriptor index before it touches the list. Free room has no record of its own: it is the gaps
 * between neighbours, so a change to the list must also keep freeBytes, blockCount and searchAfter
 * in step. RepairArena rebuilds all of these from the descriptors alone.
 */
#include "platform/kernel/global_heap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel/layer_config.h"
#include "platform/kernel/locked_session.h"
#include "platform/kernel/session.h"

namespace kernel::detail {

namespace {

// The mask works only for a power of two: with a granule of 32, 100 becomes 128 and 128 stays.
// Callers bound n by the arena's size first.
uint32_t RoundUp(uint32_t n) { return (n + kGranule - 1) & ~(kGranule - 1); }

// Goes round the slots from the hint, leaving out slot 0, which means "none". The hint then moves
// past the slot found, so a freed slot usually waits its turn before it is used again. 0 when no
// slot is free.
uint16_t FreeDescriptor(Header& h) {
  for (uint32_t n = 0; n < kDescriptorCount - 1; ++n) {
    uint16_t i = static_cast<uint16_t>(1 + (h.descriptorHint - 1 + n) % (kDescriptorCount - 1));
    if (h.descriptors[i].flags == 0) {
      h.descriptorHint = static_cast<uint16_t>(i % (kDescriptorCount - 1) + 1);
      return i;
    }
  }
  return 0;
}

// `found` is needed because `after` = 0 is a good answer too.
struct Gap {
  uint32_t base = 0;
  uint16_t after = 0;  // block before the gap, 0 = the gap starts the arena
  bool found = false;
};

// First gap of at least `bytes`. The walk starts past the packed blocks at the arena's start,
// and moves that point on to the first gap it sees.
Gap FindGap(Header& h, uint32_t bytes) {
  // searchAfter promises that no gap lies before that block's end. If its descriptor is no longer
  // in use, the walk starts from the arena's start.
  uint16_t before = h.searchAfter;
  if (before && !(h.descriptors[before].flags & kInUse)) before = 0;
  uint32_t cursor = before ? h.descriptors[before].base + h.descriptors[before].size : h.arenaStart;
  // 0xFFFF means no gap seen yet; 0 would not do, as a gap at the arena's start has 0 before it.
  uint16_t firstGap = 0xFFFF;
  for (uint16_t i = before ? h.descriptors[before].next : h.firstBlock; i != 0; i = h.descriptors[i].next) {
    const Descriptor& d = h.descriptors[i];
    if (d.base > cursor && firstGap == 0xFFFF) firstGap = before;
    // Unsigned subtraction: it relies on address order without overlaps, or the difference would
    // wrap to a huge gap.
    if (d.base - cursor >= bytes) {
      h.searchAfter = firstGap == 0xFFFF ? before : firstGap;
      return {cursor, before, true};
    }
    cursor = d.base + d.size;
    before = i;
  }
  // No gap between blocks was large enough; the room behind the last block is the remaining
  // chance.
  h.searchAfter = firstGap == 0xFFFF ? before : firstGap;
  if (h.arenaStart + h.arenaBytes - cursor >= bytes) return {cursor, before, true};
  return {};
}

// Takes the block out of the list only. Its base, size and flags stay, so GlobalReAlloc can link
// it in again elsewhere.
void Unlink(Header& h, uint16_t i) {
  Descriptor& d = h.descriptors[i];
  if (d.prev) h.descriptors[d.prev].next = d.next;
  else h.firstBlock = d.next;
  if (d.next) h.descriptors[d.next].prev = d.prev;
  else h.lastBlock = d.prev;
  d.prev = d.next = 0;
}

// Does not look at addresses: the caller must name the block that lies just below, or 0 to put
// this one first.
void LinkAfter(Header& h, uint16_t i, uint16_t after) {
  Descriptor& d = h.descriptors[i];
  d.prev = after;
  d.next = after ? h.descriptors[after].next : h.firstBlock;
  if (after) h.descriptors[after].next = i;
  else h.firstBlock = i;
  if (d.next) h.descriptors[d.next].prev = i;
  else h.lastBlock = i;
}

}  // namespace

uint16_t AllocBlock(Session& s, uint32_t bytes, uint16_t flags, uint16_t owner, uint8_t type, bool zero) {
  Header& h = HeaderOf(s);
  // Tested before rounding, so RoundUp cannot overflow.
  if (bytes == 0 || bytes > h.arenaBytes) return 0;
  uint32_t size = RoundUp(bytes);
  // A quick refusal only: enough free bytes in total may still be split over gaps that are each
  // too small.
  if (size > h.freeBytes) return 0;
  Gap gap = FindGap(h, size);
  if (!gap.found) return 0;
  uint16_t i = FreeDescriptor(h);
  if (i == 0) return 0;
  Descriptor& d = h.descriptors[i];
  d = Descriptor{};
  d.base = gap.base;
  d.size = size;
  d.owner = owner;
  d.type = type;
  LinkAfter(h, i, gap.after);
  h.freeBytes -= size;
  ++h.blockCount;
  if (zero) std::memset(BaseOf(s) + d.base, 0, size);
  // Stored last: until then the slot still counts as free, and RepairArena would clear an
  // allocation that stopped halfway.
  __atomic_store_n(&d.flags, static_cast<uint16_t>((flags & ~kNotInArena) | kInUse), __ATOMIC_RELEASE);
  return i;
}

bool FreeBlock(Session& s, uint16_t i) {
  Header& h = HeaderOf(s);
  Descriptor& d = h.descriptors[i];
  if (!(d.flags & kInUse) || (d.flags & kNotInArena)) return false;
  // Cleared first, so that a free that stops halfway leaves a slot RepairArena treats as free.
  __atomic_store_n(&d.flags, static_cast<uint16_t>(0), __ATOMIC_RELEASE);
  // The room freed lies before the search's starting point: start from the block before it.
  uint16_t after = h.searchAfter;
  // Must come before Unlink, which zeroes d.prev. With the search starting after a block at 4096,
  // freeing one at 1024 moves the start back to the block below 1024.
  if (after == i || (after && d.base < h.descriptors[after].base)) h.searchAfter = d.prev;
  Unlink(h, i);
  h.freeBytes += d.size;
  --h.blockCount;
  d = Descriptor{};
  return true;
}

// Same walk as FindGap, but from the very start and over every gap. With no blocks the answer is
// the whole arena.
uint32_t LargestFree(const Header& h) {
  uint32_t best = 0, cursor = h.arenaStart;
  for (uint16_t i = h.firstBlock; i != 0; i = h.descriptors[i].next) {
    best = std::max(best, h.descriptors[i].base - cursor);
    cursor = h.descriptors[i].base + h.descriptors[i].size;
  }
  return std::max(best, h.arenaStart + h.arenaBytes - cursor);
}

// Trusts only flags, base and size; links and totals are made anew. Blocks marked kNotInArena keep
// their descriptors but stay out of the list.
void RepairArena(Header& h) {
  std::vector<uint16_t> blocks;
  for (uint16_t i = 1; i < kDescriptorCount; ++i) {
    Descriptor& d = h.descriptors[i];
    if (!(d.flags & kInUse)) {
      d = Descriptor{};
      continue;
    }
    if (d.flags & kNotInArena) continue;
    // The order of the tests matters: each subtraction is reached only when the tests before it
    // rule out a wrap, which base + size could not promise.
    if (d.size == 0 || d.base < h.arenaStart || d.size > h.arenaBytes ||
        d.base - h.arenaStart > h.arenaBytes - d.size) {
      d = Descriptor{};
      continue;
    }
    blocks.push_back(i);
  }
  std::sort(blocks.begin(), blocks.end(),
            [&](uint16_t a, uint16_t b) { return h.descriptors[a].base < h.descriptors[b].base; });
  h.firstBlock = h.lastBlock = 0;
  h.blockCount = 0;
  uint32_t used = 0, end = h.arenaStart;
  for (uint16_t i : blocks) {
    Descriptor& d = h.descriptors[i];
    // Sorted by base, so comparing with the end of the last block kept is enough. A block that
    // starts exactly there is no overlap.
    if (d.base < end) {  // overlaps the block before: the half-made one loses
      d = Descriptor{};
      continue;
    }
    d.next = 0;
    LinkAfter(h, i, h.lastBlock);
    used += d.size;
    end = d.base + d.size;
    ++h.blockCount;
  }
  h.freeBytes = h.arenaBytes - used;
  h.searchAfter = 0;
}

}  // namespace kernel::detail

using namespace kernel;
using namespace kernel::detail;

namespace {

// Index of a global block (not a firmware window) for a handle, 0 if bogus.
uint16_t BlockIndex(Header& h, uint16_t handle, bool arenaOnly) {
  uint16_t i = Resolve(h, handle);
  if (i == 0) return 0;
  // Calls that resize or free pass arenaOnly; those that lock or look up do not.
  if (arenaOnly && (h.descriptors[i].flags & kNotInArena)) return 0;
  return i;
}

// A block's descriptor (a firmware window's too) with a moveable block's lock count moved one
// step up or down, within 0..FFFFh; null for a bogus handle.
const Descriptor* StepLockCount(Session& s, uint16_t handle, bool up) {
  Header& h = HeaderOf(s);
  uint16_t i = BlockIndex(h, handle, false);
  if (i == 0) return nullptr;
  Descriptor& d = h.descriptors[i];
  // For a fixed block both directions are a plain lookup.
  if (d.flags & kMoveable) {
    if (up && d.lockCount < 0xFFFF) ++d.lockCount;
    if (!up && d.lockCount > 0) --d.lockCount;
  }
  return &d;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  LockedSession s;
  if (!s) return 0;
  uint16_t f = 0;
  if (flags & GMEM_MOVEABLE) f |= kMoveable;
  // Discardable implies moveable. Flags other than moveable, discardable and zero-init have no
  // effect here.
  if (flags & GMEM_DISCARDABLE) f |= kDiscardable | kMoveable;
  uint16_t i = AllocBlock(*s, bytes, f, CurrentTaskOf(*s), 2 /* GT_DATA */, (flags & GMEM_ZEROINIT) != 0);
  return i ? HandleOfIndex(HeaderOf(*s), i) : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  LockedSession s;
  if (!s) return 0;
  Header& h = HeaderOf(*s);
  uint16_t i = BlockIndex(h, mem, true);
  if (i == 0) return 0;
  Descriptor& d = h.descriptors[i];
  if (flags & GMEM_MODIFY) return HandleOfIndex(h, i);
  // A heap's items are laid out for its block's size, and the system's blocks are the kernel's.
  if (d.flags & (kSystemBlock | kHeapPresent)) return 0;
  if (bytes == 0 || bytes > h.arenaBytes) return 0;
  uint32_t size = (bytes + kGranule - 1) & ~(kGranule - 1);
  uint8_t* base = BaseOf(*s);
  uint32_t old = d.size;
  h.searchAfter = 0;  // the block may shrink or move: search from the start again
  // Shrinking keeps the base, so even a locked or fixed block can shrink; the tail joins the gap
  // behind it.
  if (size <= old) {
    h.freeBytes += old - size;
    d.size = size;
    return HandleOfIndex(h, i);
  }
  // Measured from the block's own base: a 64-byte block with its neighbour 256 bytes up can grow
  // to 256 in place.
  uint32_t roomAfter = (d.next ? h.descriptors[d.next].base : h.arenaStart + h.arenaBytes) - d.base;
  if (roomAfter < size) {
    // A fixed block may move only when the caller passes GMEM_MOVEABLE.
    bool mayMove = ((d.flags & kMoveable) && d.lockCount == 0) || (!(d.flags & kMoveable) && (flags & GMEM_MOVEABLE));
    if (!mayMove) return 0;
    // Find room elsewhere, counting this block's own room as free.
    uint32_t cursor = h.arenaStart;
    uint16_t before = 0;
    bool found = false;
    uint32_t target = 0;
    for (uint16_t j = h.firstBlock;; j = h.descriptors[j].next) {
      uint32_t limit = j ? h.descriptors[j].base : h.arenaStart + h.arenaBytes;
      // The block itself is never a limit, so the gaps on both sides merge with it. A block at
      // 64..128 between gaps from 0 and up to 160 offers 160 bytes at 0.
      if (j != i && limit - cursor >= size) {
        target = cursor;
        found = true;
        break;
      }
      if (j == 0) break;
      if (j != i) {
        cursor = h.descriptors[j].base + h.descriptors[j].size;
        before = j;
      }
    }
    if (!found) return 0;
    // The new place may overlap the old one, hence memmove, and it must run while d.base still
    // holds the old place.
    std::memmove(base + target, base + d.base, old);
    Unlink(h, i);
    d.base = target;
    LinkAfter(h, i, before);
  }
  // Only the part beyond the old rounded size is cleared.
  if (flags & GMEM_ZEROINIT) std::memset(base + d.base + old, 0, size - old);
  h.freeBytes -= size - old;
  d.size = size;
  return HandleOfIndex(h, i);
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  LockedSession s;
  if (!s) return mem;
  Header& h = HeaderOf(*s);
  uint16_t i = BlockIndex(h, mem, true);
  if (i == 0 || (h.descriptors[i].flags & kSystemBlock)) return mem;
  return FreeBlock(*s, i) ? 0 : mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
  LockedSession s;
  if (!s) return nullptr;
  const Descriptor* d = StepLockCount(*s, mem, true);
  // The count raised under the session lock keeps GlobalCompact from moving the block after the
  // lock is released.
  return d ? BaseOf(*s) + d->base : nullptr;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  LockedSession s;
  if (!s) return FALSE;
  const Descriptor* d = StepLockCount(*s, mem, false);
  // FALSE covers both a count that reached 0 and a bogus handle.
  return d && d->lockCount > 0 ? TRUE : FALSE;
}

DWORD GlobalSize(HGLOBAL mem) {
  LockedSession s;
  if (!s) return 0;
  Header& h = HeaderOf(*s);
  uint16_t i = BlockIndex(h, mem, false);
  return i ? h.descriptors[i].size : 0;
}

DWORD GlobalHandle(UINT selector) {
  LockedSession s;
  if (!s) return 0;
  Header& h = HeaderOf(*s);
  uint16_t i = BlockIndex(h, static_cast<uint16_t>(selector), false);
  return i ? MAKELONG(HandleOfIndex(h, i), SelectorOf(i)) : 0;
}

DWORD GlobalCompact(DWORD /*minFree*/) {
  LockedSession s;
  if (!s) return 0;
  Header& h = HeaderOf(*s);
  uint8_t* base = BaseOf(*s);
  uint32_t cursor = h.arenaStart;
  h.searchAfter = 0;
  for (uint16_t i = h.firstBlock; i != 0; i = h.descriptors[i].next) {
    Descriptor& d = h.descriptors[i];
    // Blocks only slide down to the end of the one before, so the list order stays right without
    // relinking. A block that must stay put moves the cursor past itself, and the gap before it
    // remains.
    if ((d.flags & kMoveable) && d.lockCount == 0 && !(d.flags & kSystemBlock) && d.base > cursor) {
      std::memmove(base + cursor, base + d.base, d.size);
      d.base = cursor;
    }
    cursor = d.base + d.size;
  }
  return LargestFree(h);
}

DWORD GetFreeSpace(UINT /*flags*/) {
  LockedSession s;
  if (!s) return 0;
  // In enhanced mode the swap file is free virtual memory, as the memory manager's figures
  // count it; standard and real mode have no virtual memory.
  const Header& h = HeaderOf(*s);
  // A 4096 KB swap file adds 4194304 bytes in enhanced mode and nothing otherwise.
  uint32_t swap = CurrentLayerConfig().enhancedMode ? h.swapFileKB * 1024u : 0;
  return h.freeBytes + swap;
}
