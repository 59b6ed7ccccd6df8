/*
 * Answers queries about memory, heaps, modules and tasks by copying session state into structures
 * the caller owns. Each public call checks dwSize, then runs its work through WithSession, which
 * yields FALSE when no session is available. A walk keeps its position in the caller's entry: the
 * First call fills it, and the Next call reads the link stored there and overwrites the entry with
 * the following item. The entry must therefore be handed back with its size and link fields
 * intact; a failed step leaves it as it was.
 */
#include "platform/toolhelp/toolhelp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel/layer_config.h"
#include "platform/kernel/locked_session.h"
#include "platform/kernel/session.h"

using namespace kernel;
using namespace kernel::detail;

namespace {

constexpr DWORD kPage = 4096;

// Does no checking of its own: callers must pass an index already known to be valid. dwNext
// receives a descriptor index, not a handle, and GlobalNext uses it as such.
void FillGlobal(Session& s, uint16_t i, GLOBALENTRY* e) {
  const Header& h = HeaderOf(s);
  const Descriptor& d = h.descriptors[i];
  e->dwAddress = d.base;
  e->dwBlockSize = d.size;
  e->hBlock = HandleOfIndex(h, i);
  e->wcLock = d.lockCount;
  e->wcPageLock = 0;
  e->wFlags = 0;
  e->wHeapPresent = (d.flags & kHeapPresent) ? TRUE : FALSE;
  e->hOwner = d.owner;
  e->wType = d.type;
  e->wData = d.data;
  e->dwNext = d.next;
  e->dwNextAlt = 0;
}

// LocalFirst passes offset 0 to start, and later calls pass the wNext stored here. hHeap is not
// filled, so LocalFirst has to set it and LocalNext relies on it surviving.
bool FillLocal(Session& s, uint16_t index, uint16_t headerOffset, LOCALENTRY* e) {
  LocalItem item;
  if (!LocalItemAt(s, index, headerOffset, &item)) return false;
  e->hHandle = item.data;
  // The debugging Windows keeps 4 bytes of its own before each item, and walkers read the
  // address as pointing at them.
  e->wAddress = static_cast<WORD>(item.data - (kernel::DebugWindows() ? 4 : 0));
  e->wSize = item.size;
  e->wFlags = item.used ? (item.moveable ? LF_MOVEABLE : LF_FIXED) : LF_FREE;
  e->wcLock = item.lockCount;
  e->wType = item.used ? item.type : LT_FREE;
  e->wHeapType = LocalHeapType(s, index);
  e->wNext = item.next;
  return true;
}

// Clears one byte more than it can copy, so even a name cut at MAX_MODULE_NAME ends in a NUL.
void CopyName(char* dst, const std::string& name) {
  std::memset(dst, 0, MAX_MODULE_NAME + 1);
  std::memcpy(dst, name.data(), std::min<size_t>(name.size(), MAX_MODULE_NAME));
}

bool FillModule(Session& s, uint16_t hModule, MODULEENTRY* e) {
  Header& h = HeaderOf(s);
  uint16_t i = Resolve(h, hModule);
  if (i == 0 || ModuleWord(s, hModule, 0) != 0x454E) return false;
  CopyName(e->szModule, ModuleName(s, hModule));
  e->hModule = hModule;
  e->wcUsage = ModuleWord(s, hModule, 0x02);
  // The path lies inside the 512-byte record, wherever its offset word points.
  uint16_t at = ModuleWord(s, hModule, 0x0A);
  // Clamping keeps the length sum below from going negative: at 511 it allows 512 - 511 - 1 = 0
  // bytes and the path comes out empty, while at 500 at most 11 bytes are read.
  if (at >= 512) at = 511;
  const char* path = reinterpret_cast<const char*>(BaseOf(s) + h.descriptors[i].base + at);
  std::memset(e->szExePath, 0, sizeof e->szExePath);
  std::memcpy(e->szExePath, path, strnlen(path, std::min<size_t>(MAX_PATH, 512u - at - 1)));
  e->wNext = ModuleWord(s, hModule, 0x06);
  return true;
}

// Fills the entry for task `hTask` (0 = the oldest); hNext is the task after it, oldest first.
bool FillTask(Session& s, uint16_t hTask, TASKENTRY* e) {
  const Header& h = HeaderOf(s);
  const TaskRecord* task = nullptr;
  // Records with no hTask are skipped. With a handle given, the matching record is taken; with 0,
  // the one with the lowest order.
  for (const TaskRecord& t : h.tasks) {
    if (!t.hTask) continue;
    if (hTask ? t.hTask == hTask : (!task || t.order < task->order)) task = &t;
  }
  if (!task) return false;
  const TaskRecord* next = nullptr;
  // Finds the smallest order above the current one, so position in the table does not matter: with
  // orders 9, 3 and 5, the task after 3 is 5.
  for (const TaskRecord& t : h.tasks) {
    if (t.hTask && t.order > task->order && (!next || t.order < next->order)) next = &t;
  }
  e->hTask = task->hTask;
  e->hTaskParent = task->hParent;
  e->hInst = task->hInstance;
  e->hModule = task->hModule;
  e->wSS = task->hInstance;
  e->wSP = e->wStackTop = e->wStackMinimum = e->wStackBottom = 0;
  e->wcEvents = 0;
  e->hQueue = 0;
  CopyName(e->szModule, ModuleName(s, task->hModule));
  e->wPSPOffset = 0;
  e->hNext = next ? next->hTask : 0;
  return true;
}

template <typename F>
BOOL WithSession(F&& f) {
  // Lives until f has returned, so the callback may use references into the session but must not
  // keep them.
  LockedSession s;
  if (!s) return FALSE;
  return f(*s) ? TRUE : FALSE;
}

}  // namespace

BOOL MemManInfo(MEMMANINFO* info) {
  if (!info || info->dwSize != sizeof(MEMMANINFO)) return FALSE;
  return WithSession([&](Session& s) {
    const Header& h = HeaderOf(s);
    // Only enhanced mode pages to a swap file.
    DWORD swapPages = kernel::CurrentLayerConfig().enhancedMode ? h.swapFileKB / (kPage / 1024) : 0;
    info->dwLargestFreeBlock = LargestFree(h);
    info->dwTotalPages = h.arenaBytes / kPage;
    info->dwFreePages = h.freeBytes / kPage;
    info->dwSwapFilePages = swapPages;
    info->dwMaxPagesAvailable = info->dwFreePages + swapPages;
    info->dwMaxPagesLockable = info->dwFreePages;
    info->dwTotalLinearSpace = info->dwTotalPages + swapPages;
    info->dwFreeLinearSpace = info->dwFreePages + swapPages;
    info->dwTotalUnlockedPages = info->dwFreePages;
    info->wPageSize = static_cast<WORD>(kPage);
    return true;
  });
}

BOOL SystemHeapInfo(SYSHEAPINFO* info) {
  if (!info || info->dwSize != sizeof(SYSHEAPINFO)) return FALSE;
  return WithSession([&](Session& s) {
    const Header& h = HeaderOf(s);
    auto percent = [&](uint16_t sel) {
      uint16_t i = Resolve(h, sel);
      uint32_t size = LocalHeapSize(s, i);
      // An empty heap reports 0 rather than dividing by zero. The result rounds down: 16384 free
      // bytes of 65536 give 25.
      return static_cast<WORD>(size ? LocalFreeBytes(s, i) * 100u / size : 0);
    };
    info->wUserFreePercent = percent(h.userDS);
    info->wGDIFreePercent = percent(h.gdiDS);
    info->hUserSegment = h.userDS;
    info->hGDISegment = h.gdiDS;
    return true;
  });
}

BOOL GlobalInfo(GLOBALINFO* info) {
  if (!info || info->dwSize != sizeof(GLOBALINFO)) return FALSE;
  return WithSession([&](Session& s) {
    // Runs before blockCount is read, so that the count reflects its result.
    ReapDeadProcesses(s);
    info->wcItems = HeaderOf(s).blockCount;
    info->wcItemsFree = 0;
    info->wcItemsLRU = 0;
    return true;
  });
}

BOOL GlobalFirst(GLOBALENTRY* entry, WORD flags) {
  if (!entry || entry->dwSize != sizeof(GLOBALENTRY)) return FALSE;
  if (flags != GLOBAL_ALL) return FALSE;
  return WithSession([&](Session& s) {
    uint16_t first = HeaderOf(s).firstBlock;
    // The index is bounded before it is used on the descriptor table.
    if (first == 0 || first >= kDescriptorCount || !(HeaderOf(s).descriptors[first].flags & kInUse)) return false;
    FillGlobal(s, first, entry);
    return true;
  });
}

BOOL GlobalNext(GLOBALENTRY* entry, WORD flags) {
  if (!entry || entry->dwSize != sizeof(GLOBALENTRY)) return FALSE;
  if (flags != GLOBAL_ALL) return FALSE;
  return WithSession([&](Session& s) {
    const Header& h = HeaderOf(s);
    // The link comes back from the caller's memory, so it is checked again here. It is compared at
    // its full 32 bits, because narrowing first would turn 10001h into 1.
    uint32_t next = entry->dwNext;
    if (next == 0 || next >= kDescriptorCount) return false;
    const Descriptor& d = h.descriptors[next];
    if (!(d.flags & kInUse) || (d.flags & kNotInArena)) return false;
    FillGlobal(s, static_cast<uint16_t>(next), entry);
    return true;
  });
}

BOOL GlobalEntryHandle(GLOBALENTRY* entry, HGLOBAL mem) {
  if (!entry || entry->dwSize != sizeof(GLOBALENTRY)) return FALSE;
  return WithSession([&](Session& s) {
    const Header& h = HeaderOf(s);
    uint16_t i = Resolve(h, mem);
    // A handle can resolve to a block outside the arena; that is refused here just as GlobalNext
    // refuses it.
    if (i == 0 || (h.descriptors[i].flags & kNotInArena)) return false;
    FillGlobal(s, i, entry);
    return true;
  });
}

BOOL LocalFirst(LOCALENTRY* entry, HGLOBAL heap) {
  if (!entry || entry->dwSize != sizeof(LOCALENTRY)) return FALSE;
  return WithSession([&](Session& s) {
    uint16_t i = Resolve(HeaderOf(s), heap);
    if (!FillLocal(s, i, 0, entry)) return false;
    // LocalNext has only the entry to go by, so the heap handle is remembered in it.
    entry->hHeap = heap;
    return true;
  });
}

BOOL LocalNext(LOCALENTRY* entry) {
  if (!entry || entry->dwSize != sizeof(LOCALENTRY)) return FALSE;
  if (entry->wNext == 0) return FALSE;
  return WithSession([&](Session& s) {
    uint16_t i = Resolve(HeaderOf(s), entry->hHeap);
    return FillLocal(s, i, entry->wNext, entry);
  });
}

BOOL ModuleFirst(MODULEENTRY* entry) {
  if (!entry || entry->dwSize != sizeof(MODULEENTRY)) return FALSE;
  return WithSession([&](Session& s) {
    // Done at the start of a module walk only; ModuleNext follows the links without repeating it.
    ReapDeadProcesses(s);
    return FillModule(s, HeaderOf(s).firstModule, entry);
  });
}

BOOL ModuleNext(MODULEENTRY* entry) {
  if (!entry || entry->dwSize != sizeof(MODULEENTRY) || entry->wNext == 0) return FALSE;
  // wNext is passed by value, so FillModule can overwrite the same entry.
  return WithSession([&](Session& s) { return FillModule(s, entry->wNext, entry); });
}

BOOL TaskFirst(TASKENTRY* entry) {
  if (!entry || entry->dwSize != sizeof(TASKENTRY)) return FALSE;
  return WithSession([&](Session& s) {
    ReapDeadProcesses(s);
    return FillTask(s, 0, entry);
  });
}

BOOL TaskNext(TASKENTRY* entry) {
  if (!entry || entry->dwSize != sizeof(TASKENTRY) || entry->hNext == 0) return FALSE;
  // Looks the task up afresh by handle, so if it has gone since the last call the walk ends with
  // FALSE.
  return WithSession([&](Session& s) { return FillTask(s, entry->hNext, entry); });
}
