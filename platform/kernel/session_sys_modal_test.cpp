// The system-modal window as the session holds it for all its programs: seen alike by every
// attachment, given back only while its window lives, gone with its owner, checked on attach.
#include "platform/kernel/session_sys_modal.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "platform/kernel/local_heap.h"
#include "platform/kernel/session.h"
#include "platform/kernel/session_store.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/test_session.h"

namespace {

using kernel::GetSessionSysModal;
using kernel::Session;
using kernel::SetSessionSysModal;

class SysModal : public kernel::testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Session::TaskStart t;
    ASSERT_TRUE(session_->StartTask("PROGA", "proga.exe", &t));
    b_ = Join();
    ASSERT_TRUE(b_);
    ASSERT_TRUE(b_->StartTask("PROGB", "progb.exe", &t));
  }
  void TearDown() override {
    Session::MakeCurrent(nullptr);
    b_.reset();
    SessionTest::TearDown();
  }
  std::unique_ptr<Session> Join() {
    kernel::SessionOptions o = options_;
    o.create = false;
    std::string error;
    auto s = Session::Open(o, &error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  // A window record in USER's heap, made as the window manager makes one, by attachment `s`.
  HLOCAL WindowRecord(Session* s) {
    Session::MakeCurrent(s);
    return kernel::LocalAllocOn(kernel::SystemHeaps().user, LMEM_ZEROINIT, 0x40);
  }
  kernel::SessionSysModal SeenBy(Session* s) {
    Session::MakeCurrent(s);
    return GetSessionSysModal();
  }
  kernel::detail::Header& Header() { return kernel::detail::HeaderOf(*session_); }

  std::unique_ptr<Session> b_;
};

TEST_F(SysModal, EveryAttachmentSeesTheOneWindowAndWhoseItIs) {
  const HLOCAL a = WindowRecord(session_.get()), b = WindowRecord(b_.get());
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(SeenBy(b_.get()).hwnd, 0);

  Session::MakeCurrent(session_.get());
  HWND previous = 1;
  ASSERT_TRUE(SetSessionSysModal(a, true, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_TRUE(SeenBy(session_.get()).ours);
  EXPECT_TRUE(SeenBy(b_.get()).foreign());
  EXPECT_EQ(SeenBy(b_.get()).hwnd, a);

  // B can neither claim A's window as its own, nor end it.
  EXPECT_FALSE(SetSessionSysModal(a, true, nullptr));
  kernel::EndSessionSysModal(a);
  EXPECT_EQ(SeenBy(session_.get()).hwnd, a);

  // B's message box takes over, then gives A's window back.
  Session::MakeCurrent(b_.get());
  ASSERT_TRUE(SetSessionSysModal(b, true, &previous));
  EXPECT_EQ(previous, a);
  EXPECT_TRUE(SeenBy(session_.get()).foreign());
  Session::MakeCurrent(b_.get());
  ASSERT_TRUE(SetSessionSysModal(a, false, &previous));
  EXPECT_EQ(previous, b);
  EXPECT_TRUE(SeenBy(session_.get()).ours);

  // A's window goes: nobody holds the input any more.
  kernel::EndSessionSysModal(a);
  EXPECT_EQ(SeenBy(session_.get()).hwnd, 0);
  EXPECT_EQ(SeenBy(b_.get()).hwnd, 0);
}

TEST_F(SysModal, OnlyALiveWindowRecordOfARunningTaskIsTaken) {
  const HLOCAL a = WindowRecord(session_.get()), b = WindowRecord(b_.get());
  const HLOCAL freed = WindowRecord(session_.get());
  ASSERT_EQ(kernel::LocalFreeOn(kernel::SystemHeaps().user, freed), 0);
  // A record of the system's own (no task's), as the desktop window's is.
  const HLOCAL system = kernel::LocalAllocSystem(kernel::SystemHeaps().user, LMEM_ZEROINIT, 0x40);
  Session::MakeCurrent(b_.get());
  ASSERT_TRUE(SetSessionSysModal(b, true, nullptr));
  struct Case {
    HWND hwnd;
    bool ours;
  };
  for (const Case& c : {Case{0x1234, false}, Case{0x1234, true}, Case{1, false}, Case{freed, false},
                        Case{static_cast<HWND>(a + 2), false}, Case{b, false}, Case{system, false}, Case{a, true}}) {
    Session::MakeCurrent(b_.get());
    EXPECT_FALSE(SetSessionSysModal(c.hwnd, c.ours, nullptr)) << c.hwnd << " " << c.ours;
    EXPECT_EQ(SeenBy(session_.get()).hwnd, b) << c.hwnd;
  }
  Session::MakeCurrent(b_.get());
  EXPECT_TRUE(SetSessionSysModal(0, false, nullptr));
  EXPECT_EQ(SeenBy(session_.get()).hwnd, 0);
}

TEST_F(SysModal, TheOwnersEndClearsIt) {
  // The task ends (the program leaves): its window records go, and the entry with them.
  const HLOCAL a = WindowRecord(session_.get());
  ASSERT_TRUE(SetSessionSysModal(a, true, nullptr));
  Session::MakeCurrent(session_.get());
  session_->EndTask();
  EXPECT_EQ(SeenBy(b_.get()).hwnd, 0);
  // An attachment without a task: its entry goes when it detaches.
  auto tool = Join();
  ASSERT_TRUE(tool);
  const HLOCAL t = WindowRecord(tool.get());
  ASSERT_TRUE(SetSessionSysModal(t, true, nullptr));
  EXPECT_TRUE(SeenBy(b_.get()).foreign());
  Session::MakeCurrent(nullptr);
  tool.reset();
  EXPECT_EQ(SeenBy(b_.get()).hwnd, 0);
}

TEST_F(SysModal, ADeadOwnersWindowIsClearedWhenNextLookedAt) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    // A program that takes the input and is killed holding it.
    close(ready[0]);
    auto s = Join();
    Session::TaskStart t;
    char ok = 0;
    if (s && s->StartTask("DOOMED", "doomed.exe", &t)) {
      const HLOCAL w = WindowRecord(s.get());
      ok = w && SetSessionSysModal(w, true, nullptr) ? 1 : 0;
    }
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 1);
  EXPECT_TRUE(SeenBy(b_.get()).foreign());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(SeenBy(b_.get()).hwnd, 0);
  EXPECT_EQ(Header().sysModal.task, 0);
  EXPECT_EQ(Header().sysModal.serial, 0u);
}

TEST_F(SysModal, ADamagedEntryIsRefusedOnAttach) {
  const HLOCAL a = WindowRecord(session_.get()), b = WindowRecord(b_.get());
  ASSERT_TRUE(SetSessionSysModal(b, true, nullptr));
  const kernel::detail::SysModalRecord sound = Header().sysModal;
  const uint16_t taskA = session_->currentTask();
  struct Case {
    const char* what;
    kernel::detail::SysModalRecord record;
  };
  const Case cases[] = {
      {"no window, an owner", {0, sound.task, sound.serial}},
      {"no serial", {sound.hwnd, sound.task, 0}},
      {"a serial never given", {sound.hwnd, sound.task, Header().nextSerial + 1}},
      {"not a window record", {0x1234, sound.task, sound.serial}},
      {"inside a record", {static_cast<uint16_t>(b + 4), sound.task, sound.serial}},
      {"another task's record", {a, sound.task, sound.serial}},
      {"a task that is not running", {sound.hwnd, 0x7777, sound.serial}},
      {"the task of another attachment", {a, taskA, sound.serial}},
  };
  for (const Case& c : cases) {
    Header().sysModal = c.record;
    kernel::SessionOptions o = options_;
    o.create = false;
    std::string error;
    EXPECT_FALSE(Session::Open(o, &error)) << c.what;
    EXPECT_NE(error.find("system-modal"), std::string::npos) << c.what << ": " << error;
  }
  Header().sysModal = sound;
  EXPECT_TRUE(Join());
}

}  // namespace
