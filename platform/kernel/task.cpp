/*
 * Keeps the session's table of running tasks, which several processes share through the session
 * header. StartTask claims a slot with a data segment and a task block, and ReleaseTask gives back
 * what the task held. A normal end reaches ReleaseTask through EndTask; a process that died
 * without one is found by ReapDeadProcesses, which relies on ProcessAlive. ReleaseTask and
 * ReapDeadProcesses take no lock themselves, so their callers hold the session lock.
 */
#include "platform/kernel/task.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kernel/locked_session.h"
#include "platform/kernel/session.h"

namespace kernel {

using namespace detail;

namespace {

constexpr uint8_t kGtDgroup = 1, kGtTask = 4;
constexpr uint32_t kInstanceDataBytes = 8192;
constexpr uint32_t kTaskBytes = 256;

// Returns -1 for an unknown task. The test against 0 stops a zero handle from matching an empty
// slot.
int FindTaskSlot(const Header& h, uint16_t hTask) {
  for (int i = 0; i < kMaxTasks; ++i) {
    if (h.tasks[i].hTask != 0 && h.tasks[i].hTask == hTask) return i;
  }
  return -1;
}

// Adjusts the 16-bit use count at offset 2 of the module block. It is held at 0, so 0 with a delta
// of -1 stays 0 and does not wrap to 65535.
void AddUsage(Session& s, uint16_t hModule, int delta) {
  Header& h = HeaderOf(s);
  uint16_t i = Resolve(h, hModule);
  if (i == 0) return;
  uint8_t* m = BaseOf(s) + h.descriptors[i].base;
  int count = m[2] | (m[3] << 8);
  count = count + delta < 0 ? 0 : count + delta;
  m[2] = static_cast<uint8_t>(count);
  m[3] = static_cast<uint8_t>(count >> 8);
}

}  // namespace

// Refuses when this session object already has a task. The steps that can fail come before the
// slot is written, so undoing them means only freeing blocks and unlinking a new module.
bool Session::StartTask(const std::string& moduleName, const std::string& path, TaskStart* out) {
  Locked lock(*this);
  if (!lock.ok() || task_ != 0) return false;
  // Frees slots left by ended processes before the search, and keeps their tasks from being
  // offered as the previous instance.
  ReapDeadProcesses(*this);
  Header& h = HeaderOf(*this);
  int slot = -1;
  for (int i = 0; i < kMaxTasks; ++i) {
    if (h.tasks[i].hTask == 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return false;
  uint16_t hModule = FindModule(*this, moduleName.c_str());
  bool newModule = false;
  if (hModule == 0) {
    hModule = CreateModule(*this, moduleName.c_str(), path.c_str(), false, 0);
    newModule = true;
  } else if (ModuleWord(*this, hModule, 0x0C) & 0x8000) {
    return false;  // a program may not pose as a library
  }
  if (hModule == 0) return false;
  // The kernel's own records: a program may not free them behind the kernel's back.
  uint16_t ds = AllocBlock(*this, kInstanceDataBytes, kMoveable | kSystemBlock, hModule, kGtDgroup, true);
  uint16_t tdb = ds ? AllocBlock(*this, kTaskBytes, kSystemBlock, hModule, kGtTask, true) : 0;
  if (!ds || !tdb || !InitLocalHeap(*this, ds, 0)) {
    if (ds) FreeBlock(*this, ds);
    if (tdb) FreeBlock(*this, tdb);
    // A module that was already there is still used by other instances, so only one created by
    // this call is unlinked.
    if (newModule) UnlinkModule(*this, hModule);
    return false;
  }
  TaskRecord& t = h.tasks[slot];
  t = TaskRecord{};
  t.hModule = hModule;
  t.hInstance = SelectorOf(ds);
  t.pid = getpid();
  // Together with pid, this ties the task to its process slot; ReapDeadProcesses needs both to
  // match.
  t.serial = serial_;
  t.startTime = ProcessStartTime(t.pid);
  t.order = ++h.nextTaskOrder;
  // The previous instance is the newest other live instance of the same module.
  const TaskRecord* prev = nullptr;
  // The new record's hTask is still 0 here, so the loop cannot pick the task being started. With
  // live instances of order 4 and 7, it picks 7.
  for (const TaskRecord& other : h.tasks) {
    if (other.hTask && other.hModule == hModule && (!prev || other.order > prev->order)) prev = &other;
  }
  // A nonzero hTask is what marks the slot as taken.
  t.hTask = SelectorOf(tdb);
  AddUsage(*this, hModule, +1);
  task_ = t.hTask;
  instance_ = t.hInstance;
  if (out) {
    out->hTask = t.hTask;
    out->hInstance = t.hInstance;
    out->hPrevInstance = prev ? prev->hInstance : 0;
    out->hModule = hModule;
  }
  return true;
}

void Session::EndTask() {
  if (task_ == 0 || !base_) return;
  Locked lock(*this);
  if (!lock.ok()) return;
  int slot = FindTaskSlot(HeaderOf(*this), task_);
  if (slot >= 0) ReleaseTask(*this, slot);
  task_ = 0;
  instance_ = 0;
}

namespace detail {

void ReleaseTask(Session& s, int slot) {
  Header& h = HeaderOf(s);
  // The slot is cleared at once, and the remaining steps work from this copy.
  TaskRecord t = h.tasks[slot];
  if (t.hTask == 0) return;
  h.tasks[slot] = TaskRecord{};
  // Its system-modal window goes before its window records do.
  if (h.sysModal.hwnd != 0 && h.sysModal.task == t.hTask) ClearSysModal(h);
  for (uint16_t i = 1; i < kDescriptorCount; ++i) {
    Descriptor& d = h.descriptors[i];
    if ((d.flags & kInUse) && !(d.flags & (kSystemBlock | kNotInArena)) && d.owner == t.hTask) FreeBlock(s, i);
  }
  for (uint16_t heap : {h.userDS, h.gdiDS, h.menuHeap, h.stringHeap}) {
    if (heap) LocalFreeOwnedBy(s, Resolve(h, heap), t.hTask);
  }
  // The loop above skipped these two blocks because they are system blocks, so they are freed by
  // handle.
  if (uint16_t ds = Resolve(h, t.hInstance)) FreeBlock(s, ds);
  if (uint16_t tdb = Resolve(h, t.hTask)) FreeBlock(s, tdb);
  if (Resolve(h, t.hModule)) {
    AddUsage(s, t.hModule, -1);
    // The module goes with its last task, unless bit 0x8000 marks it as a library.
    if (ModuleWord(s, t.hModule, 0x02) == 0 && !(ModuleWord(s, t.hModule, 0x0C) & 0x8000)) UnlinkModule(s, t.hModule);
  }
}

// Returns 0 when the process is gone, has ended or cannot be read, so callers can treat 0 as not
// running.
uint64_t ProcessStartTime(int32_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = std::fopen(path, "re");
  if (!f) return 0;
  char buf[1024];
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // Fields after the command name, which may itself hold spaces and parentheses.
  char* p = std::strrchr(buf, ')');
  if (!p) return 0;
  char state = 0;
  unsigned long long start = 0;
  // state is field 3, starttime field 22.
  if (std::sscanf(p + 1, " %c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu", &state,
                  &start) != 2) {
    // Fields skipped with %*s do not count, so a full match yields 2.
    return 0;
  }
  // A zombie keeps its pid and its /proc entry until its parent collects it, but it no longer
  // runs.
  if (state == 'Z' || state == 'X' || state == 'x') return 0;
  // A real start time of 0 is reported as 1, since 0 already means not running.
  return start ? start : 1;
}

namespace {

// The processes seen alive, each with a descriptor that becomes readable when it ends: once its
// start time has been read, asking whether it still runs costs one poll and no /proc read.
struct WatchedProcess {
  int32_t pid;
  // Part of the key, because the system can give the same pid to a later process.
  uint64_t startTime;
  // Owned by the list, and closed when ProcessAlive removes the entry.
  int fd;
};
std::vector<WatchedProcess>& Watched() {
  static std::vector<WatchedProcess> watched;
  return watched;
}

// -1 where the kernel has no process descriptors.
int OpenProcessFd(int32_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Signal 0 delivers nothing and only tests the pid. An error other than ESRCH, such as a lack of
// permission, does not prove the process gone, so /proc decides. A startTime of 0 accepts
// whichever process has the pid.
bool ProcessAliveByProc(int32_t pid, uint64_t startTime) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  uint64_t now = ProcessStartTime(pid);
  if (now == 0) return false;
  return startTime == 0 || now == startTime;
}

}  // namespace

bool ProcessAlive(int32_t pid, uint64_t startTime) {
  if (pid <= 0) return false;
  // This process runs; its own start time is read once.
  static const int32_t self = getpid();
  static const uint64_t selfStart = ProcessStartTime(self);
  // After a fork the child inherits the cached values of its parent. The second getpid call
  // notices this and sends the child through the ordinary check.
  if (pid == self && getpid() == self) return startTime == 0 || startTime == selfStart;
  std::vector<WatchedProcess>& watched = Watched();
  for (auto it = watched.begin(); it != watched.end(); ++it) {
    if (it->pid != pid || it->startTime != startTime) continue;
    pollfd p{it->fd, POLLIN, 0};
    // With no wait, a result of 0 means the descriptor is not readable yet, so the process still
    // runs. Other results drop the entry.
    if (poll(&p, 1, 0) == 0) return true;
    close(it->fd);
    watched.erase(it);
    return false;
  }
  // Opened before the start time is read, so the descriptor is of the process that was checked.
  int fd = startTime != 0 ? OpenProcessFd(pid) : -1;
  if (!ProcessAliveByProc(pid, startTime)) {
    if (fd >= 0) close(fd);
    return false;
  }
  // Without a descriptor the answer is the same, but the next call has to read /proc again.
  if (fd >= 0) watched.push_back({pid, startTime, fd});
  return true;
}

// Process slots are cleared first, so that a task whose process has just been dropped counts as
// unattached in the second pass.
void ReapDeadProcesses(Session& s) {
  Header& h = HeaderOf(s);
  for (ProcessSlot& p : h.processes) {
    if (p.pid != 0 && !ProcessAlive(p.pid, p.startTime)) p = ProcessSlot{};
  }
  for (int i = 0; i < kMaxTasks; ++i) {
    const TaskRecord& t = h.tasks[i];
    if (t.hTask == 0) continue;
    bool attached = false;
    for (const ProcessSlot& p : h.processes) {
      if (p.pid == t.pid && p.serial == t.serial) attached = true;
    }
    if (!attached) ReleaseTask(s, i);
  }
  // The window's holder is matched by serial and not by task, so this also covers one that
  // ReleaseTask did not clear.
  if (h.sysModal.hwnd != 0 && std::none_of(std::begin(h.processes), std::end(h.processes),
                                           [&](const ProcessSlot& p) { return p.pid != 0 && p.serial == h.sysModal.serial; }))
    ClearSysModal(h);
}

}  // namespace detail
}  // namespace kernel

using namespace kernel;
using namespace kernel::detail;

// Reads this process's own session object without taking the lock; 0 when there is no session or
// no task.
HTASK GetCurrentTask() {
  Session* s = Session::Current();
  return s ? s->currentTask() : 0;
}

UINT GetNumTasks() {
  LockedSession s;
  if (!s) return 0;
  // Without this, tasks of processes that died would still be counted.
  ReapDeadProcesses(*s);
  UINT n = 0;
  for (const TaskRecord& t : HeaderOf(*s).tasks) n += t.hTask ? 1 : 0;
  return n;
}

BOOL IsTask(HTASK task) {
  if (task == 0) return FALSE;
  LockedSession s;
  if (!s) return FALSE;
  return FindTaskSlot(HeaderOf(*s), task) >= 0 ? TRUE : FALSE;
}
