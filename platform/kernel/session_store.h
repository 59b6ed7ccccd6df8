// The layout of the shared session file and the kernel's internal operations on it. Only the
// kernel and ToolHelp include this; programs use the Windows-shaped headers.
//
// Everything in the file is stored as offsets and 16-bit handles, never as process pointers,
// because each process maps the file at its own address.
#pragma once

#include <pthread.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/kernel/win16.h"

namespace kernel {

class Session;

namespace detail {

inline constexpr char kMagic[8] = {'K', 'S', 'E', 'S', 'S', 'N', '0', '1'};
inline constexpr uint16_t kDescriptorCount = 8192;  // index 0 unused; selector = index*8 | 7
inline constexpr int kMaxTasks = 64;
inline constexpr int kMaxProcesses = 128;
inline constexpr uint32_t kRomBytes = 2 * 65536;
inline constexpr uint32_t kGranule = 32;  // arena blocks are multiples of this

// Descriptor flags.
inline constexpr uint16_t kInUse = 0x0001;
inline constexpr uint16_t kMoveable = 0x0002;
inline constexpr uint16_t kHeapPresent = 0x0004;
inline constexpr uint16_t kNotInArena = 0x0008;   // firmware windows: not a global block
inline constexpr uint16_t kSystemBlock = 0x0010;  // made at session creation, never freed by programs
inline constexpr uint16_t kDiscardable = 0x0020;

struct Descriptor {
  uint32_t base;  // offset from the start of the session file
  uint32_t size;  // bytes
  uint16_t flags;
  uint16_t lockCount;
  uint16_t owner;  // module handle or task handle
  uint16_t prev;   // arena blocks in address order (descriptor indexes, 0 = none)
  uint16_t next;
  uint8_t type;  // ToolHelp GT_* type
  uint8_t reserved;
  uint16_t data;  // ToolHelp wData
  uint16_t reserved2;
};

struct ProcessSlot {
  int32_t pid;      // 0 = free
  uint32_t serial;  // tells two attachments of one process apart
  uint64_t startTime;
};

struct TaskRecord {
  uint16_t hTask;  // 0 = free
  uint16_t hModule;
  uint16_t hInstance;
  uint16_t hParent;
  int32_t pid;
  uint32_t serial;
  uint64_t startTime;
  uint32_t order;  // creation order: the task list runs oldest first
  uint32_t reserved;
};

// The session's system-modal window, taken by one program for all input of the session.
struct SysModalRecord {
  uint16_t hwnd;    // 0 = none: then the rest is 0 too
  uint16_t task;    // the owner's task, 0 for an attachment without one
  uint32_t serial;  // the owner's attachment: its entry goes when that attachment does
};

struct Header {
  char magic[8];
  uint32_t layoutBytes;  // sizeof(Header): attachers check it
  uint32_t fileBytes;
  pthread_mutex_t mutex;
  uint32_t arenaStart;
  uint32_t arenaBytes;
  uint32_t romStart;
  uint32_t freeBytes;  // unused bytes of the arena
  uint32_t nextSerial;
  uint32_t nextTaskOrder;
  uint16_t windowsVersion;
  uint16_t firstBlock;  // lowest-address arena block
  uint16_t lastBlock;
  uint16_t descriptorHint;
  uint16_t blockCount;  // arena blocks in use
  uint16_t firstModule;
  uint16_t kernelModule, userModule, gdiModule;
  uint16_t userDS, gdiDS, menuHeap, stringHeap;  // selectors
  uint16_t kernelCode, romF000, romC000;         // selectors
  uint16_t reserved;
  uint32_t swapFileKB;   // the configured swap file, for the memory figures
  uint16_t searchAfter;  // arena block up to whose end no byte is free (0 = the arena's start)
  uint16_t reserved3;
  SysModalRecord sysModal;
  TaskRecord tasks[kMaxTasks];
  ProcessSlot processes[kMaxProcesses];
  Descriptor descriptors[kDescriptorCount];
};

constexpr uint16_t SelectorOf(uint16_t index) { return static_cast<uint16_t>((index << 3) | 7); }
constexpr uint16_t HandleOf(uint16_t index, bool moveable) {
  return moveable ? static_cast<uint16_t>(SelectorOf(index) - 1) : SelectorOf(index);
}

// The session this process works in (null when none is attached).
Session* Current();

// Header and bytes of an attached session.
Header& HeaderOf(Session& s);
uint8_t* BaseOf(Session& s);
// The task this attachment registered (0 for tools that only look).
uint16_t CurrentTaskOf(Session& s);
// The serial of this attachment's process slot (unique among the session's attachments).
uint32_t AttachmentSerialOf(Session& s);

// Descriptor index of a selector or handle in any of its forms (RPL bits ignored), 0 if bogus
// or if its block reaches outside the file.
uint16_t Resolve(const Header& h, uint16_t selectorOrHandle);
// The same without the range check, for a caller that checks the range itself.
uint16_t ResolveInUse(const Header& h, uint16_t selectorOrHandle);
// Handle of the block with that index (selector for fixed blocks, selector - 1 for moveable).
uint16_t HandleOfIndex(const Header& h, uint16_t index);

// True while this process holds a session lock (signal handlers must not take it again).
bool LockHeldByThisProcess();

// Why the last Locked of this process failed: who held the lock, and for how long.
std::string LastLockFailure();
// How long a Locked waits for the session's lock before it fails (5 s for programs).
void SetLockWaitForTesting(std::chrono::milliseconds wait);

// Checks what an attacher is about to follow: the layout, the descriptor table, the list of
// blocks in address order and the module list. False, with what is wrong, for a damaged file.
bool CheckSessionFile(Session& s, std::string* what);

// True when a descriptor's bytes lie inside the file's firmware or arena area.
bool InFile(const Header& h, const Descriptor& d);

// Holds the session's mutex; recovers the session when its previous holder died.
class Locked {
 public:
  explicit Locked(Session& s);
  ~Locked();
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  bool ok() const { return ok_; }

 private:
  Session& s_;
  bool ok_;
};

// Global blocks (lock held).
uint16_t AllocBlock(Session& s, uint32_t bytes, uint16_t flags, uint16_t owner, uint8_t type, bool zero);
bool FreeBlock(Session& s, uint16_t index);
uint32_t LargestFree(const Header& h);
// Rebuilds the address list and free count from the descriptor table.
void RepairArena(Header& h);

// Local heaps (lock held). `index` is the descriptor of the heap's segment.
bool InitLocalHeap(Session& s, uint16_t index, uint16_t heapType);
uint16_t LocalAllocIn(Session& s, uint16_t index, uint16_t flags, uint16_t bytes, uint16_t owner, uint8_t type);
bool LocalFreeIn(Session& s, uint16_t index, uint16_t handle);
uint16_t LocalReAllocIn(Session& s, uint16_t index, uint16_t handle, uint16_t bytes, uint16_t flags);
// Offset of the item's data in the segment, 0 if the handle is bogus.
uint16_t LocalItemOffset(Session& s, uint16_t index, uint16_t handle);
uint16_t LocalFreeBytes(Session& s, uint16_t index);
uint32_t LocalHeapSize(Session& s, uint16_t index);
uint16_t LocalItemCount(Session& s, uint16_t index);
// Frees every item of the heap that `owner` holds.
void LocalFreeOwnedBy(Session& s, uint16_t index, uint16_t owner);
// Checks a heap's item chain; a broken tail becomes one free item.
void RepairLocalHeap(Session& s, uint16_t index);

struct LocalItem {
  uint16_t header;  // offset of the item's header
  uint16_t data;    // offset of its data
  uint16_t size;    // bytes of data
  bool used;
  bool moveable;
  uint8_t lockCount;
  uint8_t type;
  uint16_t owner;
  uint16_t next;  // header offset of the next item, 0 at the end
};
// The item whose header is at `headerOffset` (0 = the first), false at the end or if bogus.
bool LocalItemAt(Session& s, uint16_t index, uint16_t headerOffset, LocalItem* out);
uint16_t LocalHeapType(Session& s, uint16_t index);

// Modules and tasks (lock held).
uint16_t CreateModule(Session& s, const char* name, const char* path, bool library, uint16_t dataSegment);
void UnlinkModule(Session& s, uint16_t hModule);
uint16_t FindModule(Session& s, const char* name);  // module handle, 0 if none
// Module name as the list stores it: base name without extension, upper-cased, 8 at most.
std::string NormaliseModuleName(const char* name);
// Default data segment (selector) of a module or instance handle, 0 if none.
uint16_t DataSegmentOf(Session& s, uint16_t handle);
uint16_t ModuleOfInstance(Session& s, uint16_t hInstance);
// Releases what a task holds: its blocks, its heap items, its instance and module use.
void ReleaseTask(Session& s, int slot);
// Releases the tasks and attachments of processes that no longer live, and the system-modal
// window of an attachment that is gone.
void ReapDeadProcesses(Session& s);
bool ProcessAlive(int32_t pid, uint64_t startTime);
uint64_t ProcessStartTime(int32_t pid);

// The system-modal window (lock held): cleared; checked by an attacher.
void ClearSysModal(Header& h);
bool CheckSysModal(Session& s, std::string* what);

// Reads of the module record fields.
uint16_t ModuleWord(Session& s, uint16_t hModule, uint16_t offset);
std::string ModuleName(Session& s, uint16_t hModule);

}  // namespace detail
}  // namespace kernel
