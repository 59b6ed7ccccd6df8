#include "platform/kernel/session_sys_modal.h"

#include "platform/kernel/session.h"

namespace kernel {

using namespace detail;

namespace {

// The slot of the task `hTask`, -1 if no task has that handle.
int TaskSlot(const Header& h, uint16_t hTask) {
  for (int i = 0; i < kMaxTasks; ++i) {
    if (hTask != 0 && h.tasks[i].hTask == hTask) return i;
  }
  return -1;
}

// Whether `hwnd` is a record in USER's heap (a window's), and the task that owns it.
bool WindowRecord(Session& s, uint16_t hwnd, uint16_t* owner) {
  const Header& h = HeaderOf(s);
  constexpr uint16_t kItemHeader = 8, kFirstItem = 0x20;
  LocalItem item;
  if (hwnd < kFirstItem + kItemHeader ||
      !LocalItemAt(s, Resolve(h, h.userDS), static_cast<uint16_t>(hwnd - kItemHeader), &item) || !item.used ||
      item.data != hwnd) {
    return false;
  }
  *owner = item.owner;
  return true;
}

}  // namespace

SessionSysModal GetSessionSysModal() {
  Session* s = Session::Current();
  if (!s) return {};
  Header& h = HeaderOf(*s);
  // The common case, at every input event of every program: nobody holds it.
  if (__atomic_load_n(&h.sysModal.hwnd, __ATOMIC_ACQUIRE) == 0) return {};
  Locked lock(*s);
  if (!lock.ok()) return {};
  const uint32_t mine = AttachmentSerialOf(*s);
  if (h.sysModal.hwnd != 0 && h.sysModal.serial != mine) {
    // Another program's: is it still there? A process that died is noticed here at the latest.
    bool alive = false;
    for (const ProcessSlot& p : h.processes) {
      if (p.pid != 0 && p.serial == h.sysModal.serial) alive = ProcessAlive(p.pid, p.startTime);
    }
    if (!alive) ReapDeadProcesses(*s);
  }
  return {h.sysModal.hwnd, h.sysModal.hwnd != 0 && h.sysModal.serial == mine};
}

bool SetSessionSysModal(HWND hwnd, bool ours, HWND* previous) {
  Session* s = Session::Current();
  if (!s) return false;
  Locked lock(*s);
  if (!lock.ok()) return false;
  Header& h = HeaderOf(*s);
  ReapDeadProcesses(*s);
  SysModalRecord next{};
  if (hwnd != 0) {
    uint16_t owner = 0;
    if (!WindowRecord(*s, hwnd, &owner)) return false;
    if (ours) {
      // Only a record of this program's own task (or of none, for an attachment without a task).
      if (owner != CurrentTaskOf(*s)) return false;
      next = {hwnd, owner, AttachmentSerialOf(*s)};
    } else {
      const int slot = TaskSlot(h, owner);
      if (slot < 0 || owner == CurrentTaskOf(*s)) return false;
      next = {hwnd, owner, h.tasks[slot].serial};
    }
  }
  if (previous) *previous = h.sysModal.hwnd;
  // The window word last, so that a reader that sees it sees its owner too.
  h.sysModal.task = next.task;
  h.sysModal.serial = next.serial;
  __atomic_store_n(&h.sysModal.hwnd, next.hwnd, __ATOMIC_RELEASE);
  return true;
}

void EndSessionSysModal(HWND hwnd) {
  Session* s = Session::Current();
  if (!s || hwnd == 0) return;
  Header& h = HeaderOf(*s);
  if (__atomic_load_n(&h.sysModal.hwnd, __ATOMIC_ACQUIRE) != hwnd) return;
  Locked lock(*s);
  if (!lock.ok()) return;
  if (h.sysModal.hwnd == hwnd && h.sysModal.serial == AttachmentSerialOf(*s)) ClearSysModal(h);
}

namespace detail {

void ClearSysModal(Header& h) {
  __atomic_store_n(&h.sysModal.hwnd, uint16_t{0}, __ATOMIC_RELEASE);
  h.sysModal.task = 0;
  h.sysModal.serial = 0;
}

bool CheckSysModal(Session& s, std::string* what) {
  const Header& h = HeaderOf(s);
  const SysModalRecord& m = h.sysModal;
  bool sound = m.hwnd == 0 ? m.task == 0 && m.serial == 0 : m.serial != 0 && m.serial <= h.nextSerial;
  // A window record in USER's heap of the owner's task, which runs with this serial.
  uint16_t owner = 0;
  if (sound && m.hwnd != 0) sound = WindowRecord(s, m.hwnd, &owner) && owner == m.task;
  if (sound && m.task != 0) {
    const int slot = TaskSlot(h, m.task);
    sound = slot >= 0 && h.tasks[slot].serial == m.serial;
  }
  if (!sound) *what = "the system-modal window";
  return sound;
}

}  // namespace detail
}  // namespace kernel
