// Layout of a heap segment: bytes 0..0Fh are the instance data (the word at 06h points to the
// heap's information), the information sits at 10h, items start at 20h and run to the end of
// the segment. Each item has an 8-byte header before its data:
//   +0 WORD  total bytes (multiple of 4) | 1 when used | 2 when moveable
//   +2 BYTE  lock count   +3 BYTE type   +4 WORD owner task   +6 WORD check (data offset ^ 4B48h)
#include "platform/kernel/local_heap.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/locked_session.h"
#include "platform/kernel/session.h"

namespace kernel::detail {

namespace {

constexpr uint16_t kInfo = 0x10;
constexpr uint16_t kFirst = 0x20;
constexpr uint16_t kItemHeader = 8;
constexpr uint16_t kMinItem = 12;
constexpr uint16_t kHeapMagic = 0x484C;  // "LH"
constexpr uint16_t kCheckKey = 0x4B48;

struct Info {
  uint16_t magic;
  uint16_t heapType;
  uint16_t items;
  uint16_t freeBytes;
  uint16_t rover;  // every item below it is in use, so searches start here
  uint16_t reserved[3];
};

struct ItemHeader {
  uint16_t total;
  uint8_t lock;
  uint8_t type;
  uint16_t owner;
  uint16_t check;
};

struct Heap {
  uint8_t* seg = nullptr;
  uint32_t end = 0;  // first offset past the items
  Info* info = nullptr;

  ItemHeader* At(uint32_t o) const { return reinterpret_cast<ItemHeader*>(seg + o); }
  static uint16_t Size(const ItemHeader* h) { return static_cast<uint16_t>(h->total & ~3u); }
  // A header at `o` that the walk can trust.
  bool Sound(uint32_t o) const {
    if (o < kFirst || o + kMinItem > end || (o & 3)) return false;
    const ItemHeader* h = At(o);
    uint16_t size = Size(h);
    return size >= kMinItem && o + size <= end && h->check == static_cast<uint16_t>((o + kItemHeader) ^ kCheckKey);
  }
};

bool OpenHeap(Session& s, uint16_t index, Heap* out) {
  Header& h = HeaderOf(s);
  if (index == 0 || index >= kDescriptorCount) return false;
  const Descriptor& d = h.descriptors[index];
  if (!(d.flags & kInUse) || !(d.flags & kHeapPresent) || (d.flags & kNotInArena) || !InFile(h, d)) return false;
  out->seg = BaseOf(s) + d.base;
  out->end = std::min<uint32_t>(d.size, 65536) & ~3u;
  out->info = reinterpret_cast<Info*>(out->seg + kInfo);
  return out->info->magic == kHeapMagic && out->end >= kFirst + kMinItem;
}

void WriteItem(const Heap& heap, uint32_t o, uint16_t size, bool used, bool moveable, uint8_t type, uint16_t owner) {
  ItemHeader* h = heap.At(o);
  h->total = static_cast<uint16_t>(size | (used ? 1 : 0) | (moveable ? 2 : 0));
  h->lock = 0;
  h->type = type;
  h->owner = owner;
  h->check = static_cast<uint16_t>((o + kItemHeader) ^ kCheckKey);
}

// Offset of the header of the used item whose handle is `handle`, 0 if bogus.
uint32_t UsedItem(const Heap& heap, uint16_t handle) {
  if (handle < kFirst + kItemHeader) return 0;
  uint32_t o = handle - kItemHeader;
  if (!heap.Sound(o) || !(heap.At(o)->total & 1)) return 0;
  return o;
}

void MarkFree(const Heap& heap, uint32_t o) {
  ItemHeader* h = heap.At(o);
  uint16_t size = Heap::Size(h);
  heap.info->freeBytes = static_cast<uint16_t>(heap.info->freeBytes + size);
  if (heap.info->items) --heap.info->items;
  const uint32_t rover = heap.info->rover;
  if (o < heap.info->rover) heap.info->rover = static_cast<uint16_t>(o);
  // A freed record must not still look like one to a walker that reads free items.
  std::memset(heap.seg + o + kItemHeader, 0, std::min<uint32_t>(8, size - kItemHeader));
  // Free neighbours become one free item, as Windows' heap joins them at once, so that a walk
  // of the heap sees its free room as it is. The item after first, then the one before; the
  // header at `o` keeps a size that steps past what it absorbed.
  while (o + size < heap.end && heap.Sound(o + size) && !(heap.At(o + size)->total & 1))
    size = static_cast<uint16_t>(size + Heap::Size(heap.At(o + size)));
  WriteItem(heap, o, size, false, false, 0, 0);
  // Every item below the rover is in use: a free one before `o` lies between it and `o`.
  for (uint32_t p = rover; p < o && heap.Sound(p);) {
    const uint32_t next = p + Heap::Size(heap.At(p));
    if (next == o) {
      if (!(heap.At(p)->total & 1))
        WriteItem(heap, p, static_cast<uint16_t>(Heap::Size(heap.At(p)) + size), false, false, 0, 0);
      break;
    }
    p = next;
  }
}

}  // namespace

bool InitLocalHeap(Session& s, uint16_t index, uint16_t heapType) {
  Header& h = HeaderOf(s);
  if (index == 0 || index >= kDescriptorCount) return false;
  Descriptor& d = h.descriptors[index];
  if (!(d.flags & kInUse) || (d.flags & kNotInArena) || !InFile(h, d)) return false;
  uint32_t end = std::min<uint32_t>(d.size, 65536) & ~3u;
  if (end < kFirst + kMinItem) return false;
  uint8_t* seg = BaseOf(s) + d.base;
  std::memset(seg, 0, kFirst);
  seg[6] = kInfo;
  Heap heap{seg, end, reinterpret_cast<Info*>(seg + kInfo)};
  heap.info->magic = kHeapMagic;
  heap.info->heapType = heapType;
  heap.info->items = 0;
  heap.info->freeBytes = static_cast<uint16_t>(end - kFirst);
  heap.info->rover = kFirst;
  WriteItem(heap, kFirst, static_cast<uint16_t>(end - kFirst), false, false, 0, 0);
  // A heap's segment never moves, so pointers into it stay good.
  if (d.flags & kMoveable) ++d.lockCount;
  d.flags |= kHeapPresent;
  return true;
}

uint16_t LocalAllocIn(Session& s, uint16_t index, uint16_t flags, uint16_t bytes, uint16_t owner, uint8_t type) {
  Heap heap;
  if (!OpenHeap(s, index, &heap)) return 0;
  uint32_t need = (static_cast<uint32_t>(std::max<uint16_t>(bytes, 1)) + kItemHeader + 3) & ~3u;
  need = std::max<uint32_t>(need, kMinItem);
  if (need > heap.info->freeBytes) return 0;
  uint32_t start = heap.Sound(heap.info->rover) ? heap.info->rover : kFirst;
  uint32_t firstFree = 0;
  for (uint32_t o = start; o < heap.end;) {
    if (!heap.Sound(o)) return 0;  // damaged: refuse rather than write blindly
    ItemHeader* h = heap.At(o);
    uint16_t size = Heap::Size(h);
    if (!(h->total & 1)) {
      if (firstFree == 0) firstFree = o;
      // Join the free items that follow, so the walk finds room that frees made.
      while (o + size < heap.end && heap.Sound(o + size) && !(heap.At(o + size)->total & 1)) {
        size = static_cast<uint16_t>(size + Heap::Size(heap.At(o + size)));
        WriteItem(heap, o, size, false, false, 0, 0);
      }
      if (size >= need) {
        bool split = size - need >= kMinItem;
        uint16_t taken = static_cast<uint16_t>(split ? need : size);
        if (split) WriteItem(heap, o + taken, static_cast<uint16_t>(size - taken), false, false, 0, 0);
        WriteItem(heap, o, taken, true, (flags & LMEM_MOVEABLE) != 0, type, owner);
        heap.info->freeBytes = static_cast<uint16_t>(heap.info->freeBytes - taken);
        ++heap.info->items;
        if (flags & LMEM_ZEROINIT) std::memset(heap.seg + o + kItemHeader, 0, taken - kItemHeader);
        heap.info->rover = static_cast<uint16_t>(firstFree == o ? o + taken : firstFree);
        return static_cast<uint16_t>(o + kItemHeader);
      }
    }
    o += size;
  }
  return 0;
}

bool LocalFreeIn(Session& s, uint16_t index, uint16_t handle) {
  Heap heap;
  if (!OpenHeap(s, index, &heap)) return false;
  uint32_t o = UsedItem(heap, handle);
  if (o == 0) return false;
  MarkFree(heap, o);
  return true;
}

uint16_t LocalReAllocIn(Session& s, uint16_t index, uint16_t handle, uint16_t bytes, uint16_t flags) {
  Heap heap;
  if (!OpenHeap(s, index, &heap)) return 0;
  uint32_t o = UsedItem(heap, handle);
  if (o == 0) return 0;
  ItemHeader* h = heap.At(o);
  uint16_t size = Heap::Size(h);
  uint32_t need =
      std::max<uint32_t>((static_cast<uint32_t>(std::max<uint16_t>(bytes, 1)) + kItemHeader + 3) & ~3u, kMinItem);
  // Take in the free items that follow, then give back what is not needed.
  uint32_t room = size;
  while (room < need && o + room < heap.end && heap.Sound(o + room) && !(heap.At(o + room)->total & 1)) {
    room += Heap::Size(heap.At(o + room));
  }
  if (room >= need) {
    heap.info->freeBytes = static_cast<uint16_t>(heap.info->freeBytes - (room - size));
    uint32_t keep = room - need >= kMinItem ? need : room;
    uint8_t lock = h->lock, type = h->type;
    uint16_t owner = h->owner;
    bool moveable = (h->total & 2) != 0;
    WriteItem(heap, o, static_cast<uint16_t>(keep), true, moveable, type, owner);
    heap.At(o)->lock = lock;
    if (keep < room) {
      WriteItem(heap, o + keep, static_cast<uint16_t>(room - keep), false, false, 0, 0);
      heap.info->freeBytes = static_cast<uint16_t>(heap.info->freeBytes + (room - keep));
      if (o + keep < heap.info->rover) heap.info->rover = static_cast<uint16_t>(o + keep);
    }
    if ((flags & LMEM_ZEROINIT) && keep > size) std::memset(heap.seg + o + size, 0, keep - size);
    return handle;
  }
  // Elsewhere: the item moves, so it gets a new handle.
  uint16_t moved = LocalAllocIn(s, index, flags, bytes, h->owner, h->type);
  if (moved == 0) return 0;
  std::memcpy(heap.seg + moved, heap.seg + handle, size - kItemHeader);
  MarkFree(heap, o);
  return moved;
}

uint16_t LocalItemOffset(Session& s, uint16_t index, uint16_t handle) {
  Heap heap;
  if (!OpenHeap(s, index, &heap)) return 0;
  return UsedItem(heap, handle) ? handle : 0;
}

uint16_t LocalFreeBytes(Session& s, uint16_t index) {
  Heap heap;
  return OpenHeap(s, index, &heap) ? heap.info->freeBytes : 0;
}

uint32_t LocalHeapSize(Session& s, uint16_t index) {
  Heap heap;
  return OpenHeap(s, index, &heap) ? std::min<uint32_t>(HeaderOf(s).descriptors[index].size, 65536) : 0;
}

uint16_t LocalItemCount(Session& s, uint16_t index) {
  Heap heap;
  return OpenHeap(s, index, &heap) ? heap.info->items : 0;
}

uint16_t LocalHeapType(Session& s, uint16_t index) {
  Heap heap;
  return OpenHeap(s, index, &heap) ? heap.info->heapType : 0;
}

void LocalFreeOwnedBy(Session& s, uint16_t index, uint16_t owner) {
  Heap heap;
  if (owner == 0 || !OpenHeap(s, index, &heap)) return;
  for (uint32_t o = kFirst; o < heap.end && heap.Sound(o); o += Heap::Size(heap.At(o))) {
    ItemHeader* h = heap.At(o);
    if ((h->total & 1) && h->owner == owner) MarkFree(heap, o);
  }
}

void RepairLocalHeap(Session& s, uint16_t index) {
  Heap heap;
  if (!OpenHeap(s, index, &heap)) {
    HeaderOf(s).descriptors[index].flags &= static_cast<uint16_t>(~kHeapPresent);
    return;
  }
  uint16_t items = 0, freeBytes = 0;
  uint32_t o = kFirst;
  while (o < heap.end) {
    if (!heap.Sound(o)) {
      WriteItem(heap, o, static_cast<uint16_t>(heap.end - o), false, false, 0, 0);
    }
    ItemHeader* h = heap.At(o);
    if (h->total & 1) ++items;
    else freeBytes = static_cast<uint16_t>(freeBytes + Heap::Size(h));
    o += Heap::Size(h);
  }
  heap.info->items = items;
  heap.info->freeBytes = freeBytes;
  heap.info->rover = kFirst;
}

bool LocalItemAt(Session& s, uint16_t index, uint16_t headerOffset, LocalItem* out) {
  Heap heap;
  if (!OpenHeap(s, index, &heap)) return false;
  uint32_t o = headerOffset ? headerOffset : kFirst;
  if (!heap.Sound(o)) return false;
  const ItemHeader* h = heap.At(o);
  uint16_t size = Heap::Size(h);
  out->header = static_cast<uint16_t>(o);
  out->data = static_cast<uint16_t>(o + kItemHeader);
  out->size = static_cast<uint16_t>(size - kItemHeader);
  out->used = (h->total & 1) != 0;
  out->moveable = (h->total & 2) != 0;
  out->lockCount = h->lock;
  out->type = h->type;
  out->owner = h->owner;
  out->next = (o + size < heap.end) ? static_cast<uint16_t>(o + size) : 0;
  return true;
}

}  // namespace kernel::detail

using namespace kernel;
using namespace kernel::detail;

namespace {

thread_local WORD t_ds = 0;

}  // namespace

namespace kernel {

WORD CurrentDS() {
  if (t_ds) return t_ds;
  Session* s = Session::Current();
  return s ? s->currentInstance() : 0;
}

ScopedDS::ScopedDS(WORD segment) : saved_(t_ds) { t_ds = segment; }
ScopedDS::~ScopedDS() { t_ds = saved_; }

HLOCAL LocalAllocOn(WORD segment, UINT flags, UINT bytes, BYTE type) {
  LockedSession s;
  if (!s) return 0;
  return LocalAllocIn(*s, Resolve(HeaderOf(*s), segment), static_cast<uint16_t>(flags), static_cast<uint16_t>(bytes),
                      CurrentTaskOf(*s), type);
}

HLOCAL LocalAllocSystem(WORD segment, UINT flags, UINT bytes, BYTE type) {
  LockedSession s;
  if (!s) return 0;
  return LocalAllocIn(*s, Resolve(HeaderOf(*s), segment), static_cast<uint16_t>(flags), static_cast<uint16_t>(bytes), 0,
                      type);
}

HLOCAL LocalReAllocOn(WORD segment, HLOCAL mem, UINT bytes, UINT flags) {
  LockedSession s;
  if (!s) return 0;
  return LocalReAllocIn(*s, Resolve(HeaderOf(*s), segment), mem, static_cast<uint16_t>(bytes),
                        static_cast<uint16_t>(flags));
}

HLOCAL LocalFreeOn(WORD segment, HLOCAL mem) {
  LockedSession s;
  if (!s) return mem;
  return LocalFreeIn(*s, Resolve(HeaderOf(*s), segment), mem) ? 0 : mem;
}

namespace {
// The data of a heap's item, its header's lock count 6 bytes before it; null for a bogus handle.
uint8_t* ItemData(Session& s, WORD segment, HLOCAL mem) {
  Header& h = HeaderOf(s);
  uint16_t index = Resolve(h, segment);
  uint16_t data = LocalItemOffset(s, index, mem);
  return data ? BaseOf(s) + h.descriptors[index].base + data : nullptr;
}
}  // namespace

void* LocalLockOn(WORD segment, HLOCAL mem) {
  LockedSession s;
  if (!s) return nullptr;
  uint8_t* item = ItemData(*s, segment, mem);
  if (item && (item[-8] & 2) && item[-6] < 0xFF) ++item[-6];  // moveable: count the lock
  return item;
}

BOOL LocalUnlockOn(WORD segment, HLOCAL mem) {
  LockedSession s;
  if (!s) return FALSE;
  uint8_t* item = ItemData(*s, segment, mem);
  if (!item) return FALSE;
  if (item[-6] > 0) --item[-6];
  return item[-6] > 0 ? TRUE : FALSE;
}

UINT LocalSizeOn(WORD segment, HLOCAL mem) {
  LockedSession s;
  if (!s) return 0;
  uint16_t index = Resolve(HeaderOf(*s), segment);
  if (LocalItemOffset(*s, index, mem) == 0) return 0;
  LocalItem item;
  return LocalItemAt(*s, index, static_cast<uint16_t>(mem - 8), &item) ? item.size : 0;
}

UINT LocalCountFree(WORD segment) {
  LockedSession s;
  if (!s) return 0;
  return LocalFreeBytes(*s, Resolve(HeaderOf(*s), segment));
}

UINT LocalItemCount(WORD segment) {
  LockedSession s;
  if (!s) return 0;
  return detail::LocalItemCount(*s, Resolve(HeaderOf(*s), segment));
}

}  // namespace kernel

BOOL LocalInit(UINT segment, UINT /*start*/, UINT /*end*/) {
  LockedSession s;
  if (!s) return FALSE;
  uint16_t index = Resolve(HeaderOf(*s), static_cast<uint16_t>(segment));
  if (index == 0 || (HeaderOf(*s).descriptors[index].flags & kSystemBlock)) return FALSE;
  return InitLocalHeap(*s, index, 0) ? TRUE : FALSE;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return LocalAllocOn(CurrentDS(), flags, bytes); }
HLOCAL LocalFree(HLOCAL mem) { return LocalFreeOn(CurrentDS(), mem); }
HLOCAL LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags) { return LocalReAllocOn(CurrentDS(), mem, bytes, flags); }
void* LocalLock(HLOCAL mem) { return LocalLockOn(CurrentDS(), mem); }
BOOL LocalUnlock(HLOCAL mem) { return LocalUnlockOn(CurrentDS(), mem); }
UINT LocalSize(HLOCAL mem) { return LocalSizeOn(CurrentDS(), mem); }
