/*
 * Drives a session file from several real processes and checks what is left in it when they
 * attach, allocate, exit, crash or find the file damaged. Most tests fork children that attach by
 * themselves, and the parent follows them through pipes and exit statuses. Children return small
 * numbers instead of using test assertions, because a failure recorded in a forked copy would not
 * reach the parent. The figures taken before a child starts (free arena bytes, free heap bytes)
 * are compared with those after it ended, so whatever a test leaves allocated has to be counted
 * in.
 */
#include "platform/kernel/session.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "platform/kernel/entry.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/local_heap.h"
#include "platform/kernel/module.h"
#include "platform/kernel/system_heaps.h"
#include "platform/kernel/task.h"
#include "platform/kernel/test_session.h"

namespace {

using kernel::Session;
using kernel::SessionOptions;

// Runs `body` in a forked child; its return value is the child's exit status.
pid_t Spawn(const std::function<int()>& body) {
  // The child leaves through _exit, so neither exit handlers nor the fixture's teardown run a
  // second time in it. Locals of the body are still destroyed when it returns, which detaches a
  // session opened there. A body that calls _exit itself skips that and so plays a crash.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

// Folds both ways of ending into one number: an exit status as it is, a signal as 128 plus its
// number, so SIGKILL (9) gives 137. An exit with status 137 looks the same. A failed waitpid gives
// -1.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// Made before the fork, so parent and children share it. Every process keeps both ends open, so
// Receive waits for a Send and does not see an end of file while the Pipe exists. Values are four
// bytes, which a pipe writes in one piece, so children sharing a pipe do not mix their bytes.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fd), 0); }
  ~Pipe() {
    close(fd[0]);
    close(fd[1]);
  }
  void Send(uint32_t v) const { EXPECT_EQ(write(fd[1], &v, sizeof v), static_cast<ssize_t>(sizeof v)); }
  // A short or failed read gives 0xFFFFFFFF, so tests do not send that value as data.
  uint32_t Receive() const {
    uint32_t v = 0xFFFFFFFF;
    return read(fd[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v) ? v : 0xFFFFFFFF;
  }
};

class Sessions : public kernel::testing::SessionTest {
 protected:
  // A second attachment to the fixture's session, for use in a child.
  std::unique_ptr<Session> Join() {
    // Works on a copy, so the fixture's options keep their own create setting. The caller must
    // hold the result: destroying it ends the attachment that was just made current.
    SessionOptions o = options_;
    o.create = false;
    auto s = Session::Open(o, nullptr);
    if (s) Session::MakeCurrent(s.get());
    return s;
  }
};

TEST_F(Sessions, TheLastToLeaveRemovesTheFile) {
  std::string path = session_->path();
  EXPECT_TRUE(session_->created());
  auto second = Join();
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->created());
  // The creator leaves first, while the other attachment is still there. Both belong to this one
  // process, so the file's life must follow attachments and not processes or the creator.
  session_.reset();
  EXPECT_TRUE(std::filesystem::exists(path));
  second.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Sessions, SettingsComeFromTheCreator) {
  EXPECT_EQ(kernel::CurrentArenaBytes(), 2u * 1024 * 1024);
  EXPECT_EQ(kernel::CurrentWindowsVersion(), 0x0A03);
  // Asks for 8 MB and another Windows version under a name that already exists. Both wishes must
  // be ignored, since the arena is laid out once for everybody.
  SessionOptions o = options_;
  o.arenaBytes = 8u * 1024 * 1024;
  o.windowsVersion = 0x0003;
  auto second = Session::Open(o, nullptr);  // joins: the creator's settings hold
  ASSERT_TRUE(second);
  EXPECT_EQ(second->arenaBytes(), 2u * 1024 * 1024);
  EXPECT_EQ(second->windowsVersion(), 0x0A03);
  // A fresh name turns the call from a join into a creation, so now the arena size counts. 100000
  // bytes is refused, and the refusal must not leave a file behind.
  o.name = kernel::testing::UniqueName("small");
  o.arenaBytes = 100000;
  std::string error;
  EXPECT_EQ(Session::Open(o, &error), nullptr);
  EXPECT_FALSE(std::filesystem::exists(kernel::SessionPath(o.name)));
  Session::MakeCurrent(nullptr);
  EXPECT_EQ(kernel::CurrentArenaBytes(), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 10), 0);  // no session, no memory
  EXPECT_EQ(GetFreeSpace(0), 0u);
}

TEST_F(Sessions, AttachOnlyNeedsAnExistingSession) {
  SessionOptions o;
  o.name = kernel::testing::UniqueName("absent");
  o.create = false;
  std::string error;
  EXPECT_EQ(Session::Open(o, &error), nullptr);
  EXPECT_NE(error.find("no session"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(kernel::SessionPath(o.name)));
}

TEST_F(Sessions, AForeignFileIsRefusedNotTrusted) {
  SessionOptions o;
  o.name = kernel::testing::UniqueName("junk");
  {
    int fd = open(kernel::SessionPath(o.name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // The file has the right owner and mode, so only its content can be the reason for refusal. It
    // does not start with the session magic, and it is not zero there either, which is what sets
    // it apart from the half-made file tested further down.
    std::vector<char> junk(300000, 'x');
    ASSERT_EQ(write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
    close(fd);
  }
  std::string error;
  EXPECT_EQ(Session::Open(o, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(Sessions, PathsArePerUserAndSafe) {
  std::string p = kernel::SessionPath("../../etc/x y");
  // The name tries to climb out of the folder. The path must still begin with the fixture's folder
  // (rfind at position 0 is a prefix test) and carry the user's id.
  EXPECT_EQ(p.find("/../"), std::string::npos);
  EXPECT_EQ(p.rfind(dir_.path(), 0), 0u);
  EXPECT_NE(p.find(std::to_string(getuid())), std::string::npos);
}

TEST_F(Sessions, AProcessKilledWhileHoldingTheLockLeavesAUsableSession) {
  WORD gdi = kernel::SystemHeaps().gdi;
  DWORD freeBefore = GetFreeSpace(0);
  UINT gdiBefore = kernel::LocalCountFree(gdi);
  Pipe ready;
  pid_t child = Spawn([&] {
    auto s = Join();
    Session::TaskStart t;
    if (!s || !s->StartTask("victim", "victim", &t)) return 2;
    if (!GlobalAlloc(GMEM_FIXED, 65536) || !kernel::LocalAllocOn(gdi, 0, 500)) return 3;
    // The lock is taken before the parent is told, so the kill surely arrives while it is held.
    // SIGKILL runs no destructors: the lock, the task, the block and the heap item all stay
    // behind.
    kernel::detail::Locked hold(*s);
    ready.Send(1);
    pause();
    return 0;
  });
  ASSERT_EQ(ready.Receive(), 1u);
  kill(child, SIGKILL);
  EXPECT_EQ(Wait(child), 128 + SIGKILL);
  // The lock is recovered and the dead task's objects are released.
  EXPECT_NE(GlobalAlloc(GMEM_FIXED, 100), 0);
  // The allocation above was the first kernel call after the death, so recovery has to happen on
  // its way. These checks then see that the task, its module and its GDI item are gone.
  EXPECT_EQ(GetNumTasks(), 0u);
  EXPECT_EQ(GetModuleHandle("VICTIM"), 0);
  EXPECT_EQ(kernel::LocalCountFree(gdi), gdiBefore);
  // Only the parent's new block may be missing. Arena blocks are multiples of 32 bytes, so 100
  // bytes take 128, and the victim's 65536 must be back.
  EXPECT_EQ(GetFreeSpace(0), freeBefore - 128);
}

TEST_F(Sessions, ADeathInTheMiddleOfAChangeIsRepaired) {
  WORD gdi = kernel::SystemHeaps().gdi;
  DWORD freeBefore = GetFreeSpace(0);
  Pipe ready;
  pid_t child = Spawn([&] {
    auto s = Join();
    if (!s) return 2;
    // A complete, valid item first: the damage below starts right behind it, so the heap is sound
    // up to a known place.
    HLOCAL item = kernel::LocalAllocOn(gdi, 0, 40);
    if (!item) return 3;
    kernel::detail::Locked hold(*s);
    kernel::detail::Header& h = kernel::detail::HeaderOf(*s);
    // A block half made: marked in use over another block's bytes, never linked.
    for (uint16_t i = 1; i < kernel::detail::kDescriptorCount; ++i) {
      // Zero flags mark a free descriptor. The bytes claimed lie 32 into the first block, so
      // counting this entry as a block would make two blocks overlap. Since prev and next are not
      // set, only a scan of the table can find it, not a walk of the list.
      if (h.descriptors[i].flags == 0) {
        h.descriptors[i].base = h.descriptors[h.firstBlock].base + 32;
        h.descriptors[i].size = 64;
        h.descriptors[i].flags = kernel::detail::kInUse;
        ready.Send(i);
        break;
      }
    }
    // A heap item split half way: the header after the new item is garbage.
    uint8_t* seg = s->base() + h.descriptors[gdi >> 3].base;
    // The item is fixed, so its handle is the offset of its data. The next item's 8-byte header
    // begins straight after these 40 bytes, and overwriting it breaks the chain there.
    std::memset(seg + item + 40, 0xEE, 8);
    ready.Send(1);
    pause();
    return 0;
  });
  // Two values arrive in this order: the index of the half-made descriptor, then the sign that the
  // heap is damaged too. Killing after the first alone could miss the second damage.
  uint32_t halfMade = ready.Receive();
  ASSERT_EQ(ready.Receive(), 1u);
  kill(child, SIGKILL);
  Wait(child);
  // This must equal the old figure exactly: the half-made block's 64 bytes were not taken from the
  // free count, and the repair may not count them either way.
  EXPECT_EQ(GetFreeSpace(0), freeBefore);
  EXPECT_EQ(GlobalSize(kernel::detail::SelectorOf(static_cast<uint16_t>(halfMade))), 0u);
  // The heap's damaged tail became free room again.
  HLOCAL again = kernel::LocalAllocOn(gdi, 0, 1000);
  EXPECT_NE(again, 0);
  EXPECT_EQ(kernel::LocalFreeOn(gdi, again), 0);
  EXPECT_GT(kernel::LocalCountFree(gdi), 65000u);
}

TEST_F(Sessions, TwoProcessesAllocatingAtOnceCorruptNothing) {
  WORD gdi = kernel::SystemHeaps().gdi;
  DWORD freeBefore = GetFreeSpace(0);
  UINT gdiBefore = kernel::LocalCountFree(gdi);
  auto worker = [&](uint32_t seed) {
    // The seed is captured by value because it is a parameter of the outer lambda and is gone when
    // the returned one runs. The other captures live in the test until both children are waited
    // for.
    return [&, seed] {
      auto s = Join();
      if (!s) return 2;
      std::mt19937 rng(seed);
      struct Held {
        HGLOBAL g;
        DWORD size;
        HLOCAL l;
        uint8_t tag;
      };
      std::vector<Held> held;
      for (int i = 0; i < 3000; ++i) {
        // Allocates in about two of three rounds until 40 pairs are held. The empty case must come
        // here, since the other branch takes a remainder by held.size().
        if (held.size() < 40 && (rng() % 3 != 0 || held.empty())) {
          // Sizes run from 32 to 20031 bytes, so two workers with 40 blocks each hold at most
          // about 1.6 MB of the 2 MB arena. Heap items have at least 16 bytes, which is why
          // exactly 16 are filled below and byte 15 is the one checked later.
          DWORD size = 32 + rng() % 20000;
          uint8_t tag = static_cast<uint8_t>(rng());
          HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
          HLOCAL l = kernel::LocalAllocOn(gdi, 0, 16 + rng() % 64);
          if (!g || !l) return 3;
          std::memset(GlobalLock(g), tag, size);
          GlobalUnlock(g);
          std::memset(kernel::LocalLockOn(gdi, l), tag, 16);
          held.push_back({g, size, l, tag});
        } else {
          size_t k = rng() % held.size();
          Held h = held[k];
          held.erase(held.begin() + static_cast<long>(k));
          auto* p = static_cast<uint8_t*>(GlobalLock(h.g));
          // Samples every 97th byte for the tag. A block that overlapped one of the other
          // worker's, or was moved without its content, shows up as a foreign value.
          for (DWORD b = 0; b < h.size; b += 97) {
            if (p[b] != h.tag) return 4;
          }
          if (static_cast<uint8_t*>(kernel::LocalLockOn(gdi, h.l))[15] != h.tag) return 5;
          GlobalUnlock(h.g);
          if (GlobalFree(h.g) != 0 || kernel::LocalFreeOn(gdi, h.l) != 0) return 6;
          // Compacts after about one free in fifty, while the other worker goes on. Blocks may
          // move then, so each use locks the handle again and no pointer is kept between rounds.
          if (rng() % 50 == 0) GlobalCompact(0);
        }
      }
      // What is still held has to go back by hand, because these children start no task whose end
      // would release it, and the parent expects the free figures unchanged.
      for (const Held& h : held) {
        GlobalFree(h.g);
        kernel::LocalFreeOn(gdi, h.l);
      }
      return 0;
    };
  };
  pid_t a = Spawn(worker(1));
  pid_t b = Spawn(worker(2));
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);
  EXPECT_EQ(GetFreeSpace(0), freeBefore);
  EXPECT_EQ(kernel::LocalCountFree(gdi), gdiBefore);
  EXPECT_EQ(kernel::LocalItemCount(gdi), 0u);
}

// Program entry, as each process of a program runs it.
Pipe* g_report = nullptr;
// Globals, because the entry point's signature has no room for them. The parent sets g_report
// before it forks, so instances share it; each child sets g_release after the fork, so instances
// can be let go one by one.
Pipe* g_release = nullptr;
int16_t ReportingWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR cmdLine, int16_t) {
  // Sends three values in a fixed order: own instance in the low word and previous instance in the
  // high word, then the command line's length, then whether the display option was seen. A reader
  // must take all three, or the next instance's report is misread.
  g_report->Send(MAKELONG(hInstance, hPrevInstance));
  g_report->Send(static_cast<uint32_t>(std::strlen(cmdLine)));
  g_report->Send(kernel::LayerOption("display") == "x11" ? 1 : 0);
  g_release->Receive();
  return 7;
}

TEST_F(Sessions, PreviousInstanceIsSeenAcrossProcesses) {
  Pipe report, releaseFirst, releaseSecond;
  g_report = &report;
  std::string sessionArg = "--session=" + options_.name;
  auto launch = [&](Pipe* release) {
    return Spawn([&, release] {
      g_release = release;
      // The module is later looked up as REPORTER: the base name without folder and extension, in
      // upper case.
      std::string prog = "/opt/demo/Reporter.bin";
      std::string arg1 = "a", arg2 = "--display=x11", arg3 = "bc";
      // The layer's options stand between the program's own arguments, so both have to be cut out
      // from the middle. The count of 5 leaves out the closing null.
      char* argv[] = {prog.data(), arg1.data(), sessionArg.data(), arg2.data(), arg3.data(), nullptr};
      return kernel::RunProgram(5, argv, &ReportingWinMain);
    });
  };
  pid_t first = launch(&releaseFirst);
  DWORD r1 = report.Receive();
  EXPECT_EQ(report.Receive(), 4u);  // "a bc": the layer's options are gone
  EXPECT_EQ(report.Receive(), 1u);
  EXPECT_EQ(HIWORD(r1), 0);
  // Started only after the first has reported, so the first is certainly registered and must be
  // the one named as previous instance.
  pid_t second = launch(&releaseSecond);
  DWORD r2 = report.Receive();
  report.Receive();
  report.Receive();
  EXPECT_EQ(HIWORD(r2), LOWORD(r1));
  EXPECT_NE(LOWORD(r2), LOWORD(r1));
  EXPECT_EQ(GetModuleUsage(GetModuleHandle("REPORTER")), 2);
  releaseFirst.Send(0);
  EXPECT_EQ(Wait(first), 7);
  EXPECT_EQ(GetModuleUsage(GetModuleHandle("REPORTER")), 1);
  // The first instance has taken its value from releaseFirst and ended, so the pipe is empty and
  // can hold back the third. The third must name the second as its previous instance, since the
  // first is gone.
  pid_t third = launch(&releaseFirst);
  EXPECT_EQ(HIWORD(report.Receive()), LOWORD(r2));
  report.Receive();
  report.Receive();
  releaseSecond.Send(0);
  releaseFirst.Send(0);
  EXPECT_EQ(Wait(second), 7);
  EXPECT_EQ(Wait(third), 7);
  // The module's use count fell with each instance that left, and the last one must take the
  // module with it.
  EXPECT_EQ(GetModuleHandle("REPORTER"), 0);
}

TEST_F(Sessions, AHalfMadeSessionIsMadeAgain) {
  SessionOptions o;
  o.name = kernel::testing::UniqueName("half");
  {
    int fd = open(kernel::SessionPath(o.name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Growing a file this way fills it with zeros, so where the magic belongs there is nothing
    // yet. Such a file is taken over and made anew, as created() shows, while one with foreign
    // content is refused.
    ASSERT_EQ(ftruncate(fd, 100000), 0);  // sized, but the creator died before the magic
    close(fd);
  }
  std::string error;
  auto s = Session::Open(o, &error);
  ASSERT_TRUE(s) << error;
  EXPECT_TRUE(s->created());
}

int16_t ExitingWinMain(HINSTANCE, HINSTANCE, LPSTR, int16_t) {
  // The block is never freed here, and std::exit does not unwind the stack, so destructors of
  // locals in the callers do not run. The release has to come from something that runs at exit.
  GlobalAlloc(GMEM_FIXED, 50000);
  std::exit(3);
}

TEST_F(Sessions, ExitReleasesTheTask) {
  DWORD freeBefore = GetFreeSpace(0);
  std::string sessionArg = "--session=" + options_.name;
  pid_t child = Spawn([&] {
    std::string prog = "quitter";
    char* argv[] = {prog.data(), sessionArg.data(), nullptr};
    return kernel::RunProgram(2, argv, &ExitingWinMain);
  });
  EXPECT_EQ(Wait(child), 3);
  int live = 0;
  // Counts the table's entries directly, so a task left behind is not tidied away by the act of
  // asking. The same holds for freeBytes below: the 50000 bytes took 50016 of the arena, and all
  // of them must be back.
  for (const auto& t : kernel::detail::HeaderOf(*session_).tasks) live += t.hTask ? 1 : 0;
  EXPECT_EQ(live, 0);
  EXPECT_EQ(kernel::detail::HeaderOf(*session_).freeBytes, freeBefore);
}

TEST_F(Sessions, SigtermReleasesTheTaskAtOnce) {
  Pipe report, release;
  g_report = &report;
  std::string sessionArg = "--session=" + options_.name;
  pid_t child = Spawn([&] {
    g_release = &release;
    std::string prog = "stopper";
    char* argv[] = {prog.data(), sessionArg.data(), nullptr};
    return kernel::RunProgram(2, argv, &ReportingWinMain);
  });
  // The third value is sent just before the program waits to be released, so after it the task is
  // registered and the signal meets a running program.
  report.Receive();
  report.Receive();
  report.Receive();
  EXPECT_EQ(GetNumTasks(), 1u);
  kill(child, SIGTERM);
  EXPECT_EQ(Wait(child), 128 + SIGTERM);
  // Read the table directly: the API's liveness check would hide a task left behind.
  int live = 0;
  for (const auto& t : kernel::detail::HeaderOf(*session_).tasks) live += t.hTask ? 1 : 0;
  EXPECT_EQ(live, 0);
}

// ---- Sessions among other users, full folders and damaged files ----

constexpr uid_t kNobody = 65534;

// Runs `body` in a child as the user nobody (the caller must be root).
pid_t SpawnAsNobody(const std::function<int()>& body) {
  return Spawn([&] {
    // The order matters: once the user id is given up, the process may no longer change its
    // groups. Setting real, effective and saved ids together leaves no way back to root. 99
    // reports that the switch failed.
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0)
      return 99;
    return body();
  });
}

// Runs `body` in a child with a mount namespace of its own and a fresh tmpfs (of `options`)
// at `where`, so nothing it makes there reaches the machine's real folder. 77: not possible.
int InPrivateMount(const std::string& where, const char* options, const std::function<int()>& body) {
  return Wait(Spawn([&] {
    // Making every mount private comes before the tmpfs: on a shared mount the new one would
    // spread to the parent namespace. The mount goes away with the last process in the namespace.
    // Bodies must not return 77 themselves, as callers take it for a skip.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_PRIVATE | MS_REC, nullptr) != 0 ||
        mount("tmpfs", where.c_str(), "tmpfs", 0, options) != 0)
      return 77;
    return body();
  }));
}

TEST_F(Sessions, WithoutARuntimeFolderAFolderMadeFirstByAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as a second user needs root";
  // The statuses tell the stages apart: 10 and 11 mean the second user's part failed, 1 to 4 mean
  // the session code answered wrongly.
  int status = InPrivateMount("/dev/shm", "mode=1777", [&] {
    unsetenv("XDG_RUNTIME_DIR");
    // The name under /dev/shm is predictable: another user makes it first, open to everyone.
    std::string folder = "/dev/shm/kestrune-" + std::to_string(geteuid());
    // The chmod is needed because mkdir's mode is cut by the umask: with 022, 0777 would become
    // 0755.
    if (Wait(SpawnAsNobody(
            [&] { return mkdir(folder.c_str(), 0777) == 0 && chmod(folder.c_str(), 0777) == 0 ? 0 : 1; })))
      return 10;
    SessionOptions o;
    o.name = "taken";
    o.arenaBytes = 1u << 20;
    std::string error;
    if (Session::Open(o, &error)) return 1;
    if (error.find(folder) == std::string::npos || error.find("remove it") == std::string::npos) return 2;
    if (Wait(SpawnAsNobody([&] { return rmdir(folder.c_str()); }))) return 11;
    // Without it, our own folder is made, with mode 0700, and holds the session.
    auto session = Session::Open(o, &error);
    struct stat st {};
    // lstat does not follow a link, so a link to a good folder would not pass. The mask 07777 also
    // compares the set-id and sticky bits.
    if (!session || lstat(folder.c_str(), &st) != 0 || (st.st_mode & 07777) != 0700 || st.st_uid != geteuid()) return 3;
    if (session->path().rfind(folder + "/", 0) != 0) return 4;
    return 0;
  });
  if (status == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(status, 0);
}

TEST_F(Sessions, ASessionFileOfAnotherUserOrALinkIsRefusedAndNothingIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as a second user needs root";
  SessionOptions o;
  o.name = kernel::testing::UniqueName("foreign");
  o.arenaBytes = 1u << 20;
  std::string path = kernel::SessionPath(o.name);
  // Another user's empty file, open to all, in the session's place.
  {
    int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchown(fd, kNobody, kNobody), 0);
    // Sets the mode again because the umask may have narrowed the 0666 given to open.
    ASSERT_EQ(fchmod(fd, 0666), 0);
    close(fd);
  }
  std::string error;
  EXPECT_EQ(Session::Open(o, &error), nullptr);
  EXPECT_NE(error.find("not yours alone"), std::string::npos) << error;
  EXPECT_NE(error.find("remove it"), std::string::npos) << error;
  // An empty file could be mistaken for one waiting to be laid out, so its size must still be 0
  // after the refusal.
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  // A file of our own that others may read is refused as well.
  ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(Session::Open(o, &error), nullptr);
  ASSERT_EQ(unlink(path.c_str()), 0);

  // A link in its place, to a file of the user's own: never followed, the file untouched.
  std::string victim = dir_.path() + "/victim";
  {
    int fd = open(victim.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(write(fd, "precious", 8), 8);
    close(fd);
  }
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
  EXPECT_EQ(Session::Open(o, &error), nullptr);
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_EQ(std::filesystem::file_size(victim), 8u);
}

TEST_F(Sessions, ARuntimeFolderOthersCanWriteIsRefused) {
  std::string open = dir_.path() + "/open";
  ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  // Changes this process's own environment, so the value is put back at the end; SessionPath and
  // the fixture rely on it.
  setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
  SessionOptions o;
  o.name = kernel::testing::UniqueName("open");
  std::string error;
  EXPECT_EQ(Session::Open(o, &error), nullptr);
  EXPECT_NE(error.find("XDG_RUNTIME_DIR"), std::string::npos) << error;
  setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
}

TEST_F(Sessions, AFullRuntimeFolderFailsWithAMessageInsteadOfAFault) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small folder needs root";
  std::string small = dir_.path() + "/small";
  ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
  int status = InPrivateMount(small, "size=1m,mode=0700", [&] {
    setenv("XDG_RUNTIME_DIR", small.c_str(), 1);
    SessionOptions o;
    o.name = "full";
    o.arenaBytes = 2u << 20;  // more than the folder holds
    std::string error;
    auto session = Session::Open(o, &error);
    if (session) {
      // A session on unreserved pages faults at the first write of a page the folder cannot back.
      Session::MakeCurrent(session.get());
      // Writes zeros over 1800 KB in a folder that holds 1 MB. If Open had let this session
      // through, the child would die here of SIGBUS, and Wait would report a status above 128
      // instead of 1.
      GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 1800u * 1024);
      return 1;
    }
    if (error.find("cannot reserve") == std::string::npos || error.find(small) == std::string::npos) return 2;
    // A failed creation must also take its file away, or the next program would find the remains.
    return std::filesystem::exists(kernel::SessionPath(o.name)) ? 3 : 0;
  });
  if (status == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(status, 0);
}

TEST_F(Sessions, ASessionWhoseProcessesAllDiedIsMadeAfresh) {
  SessionOptions o;
  o.name = kernel::testing::UniqueName("stale");
  o.arenaBytes = 2u << 20;
  // A program that crashed: its session stays behind with the old arena size.
  ASSERT_EQ(Wait(Spawn([&] {
              auto s = Session::Open(o, nullptr);
              Session::TaskStart t;
              if (!s || !s->StartTask("crashed", "crashed", &t)) return 1;
              // Leaves without destroying `s`, so the task and the attachment stay recorded under
              // a process that no longer exists, and the file is not removed.
              _exit(0);
            })),
            0);
  ASSERT_TRUE(std::filesystem::exists(kernel::SessionPath(o.name)));
  o.arenaBytes = 4u << 20;  // SYSTEM.INI changed since
  std::string error;
  auto fresh = Session::Open(o, &error);
  ASSERT_TRUE(fresh) << error;
  // Joining the leftover would have given 2 MB and created() false. With no living process in it,
  // the file is replaced and the new 4 MB count.
  EXPECT_TRUE(fresh->created());
  EXPECT_EQ(fresh->arenaBytes(), 4u << 20);
  o.create = false;  // a later attacher joins the new one
  auto join = Session::Open(o, &error);
  ASSERT_TRUE(join) << error;
  EXPECT_FALSE(join->created());
}

// One damage to the session file, made while its first program lives and a dead program's
// task waits to be reaped; then a second program attaches and works. Its exit status: 0 when
// it was refused cleanly or worked, else the signal that ended it (14: it hung). The damage is
// made through a plain mapping of the file, so this process never walks the damaged session.
int AttachAfter(const std::function<void(kernel::detail::Header&, uint8_t*)>& damage) {
  SessionOptions o;
  o.name = kernel::testing::UniqueName("damaged");
  o.arenaBytes = 1u << 20;
  std::string path = kernel::SessionPath(o.name);
  Pipe ready;
  // Stays attached throughout, so the session counts as in use: the damaged file cannot simply be
  // replaced by a fresh one, and the last program must face it.
  pid_t holder = Spawn([&] {
    auto s = Session::Open(o, nullptr);
    ready.Send(s ? 1 : 0);
    pause();
    return 0;
  });
  if (ready.Receive() != 1) return -1;
  Wait(Spawn([&] {
    auto s = Session::Open(o, nullptr);
    Session::TaskStart t;
    if (!s || !s->StartTask("dead", "dead", &t)) return 1;
    Session::MakeCurrent(s.get());
    GlobalAlloc(GMEM_MOVEABLE, 3000);
    kernel::LocalAllocOn(kernel::detail::HeaderOf(*s).userDS, 0, 100);
    _exit(0);
  }));
  {
    int fd = open(path.c_str(), O_RDWR);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return -2;
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return -3;
    damage(*static_cast<kernel::detail::Header*>(map), static_cast<uint8_t*>(map));
    munmap(map, static_cast<size_t>(st.st_size));
  }
  // Its destructor runs after the return value below has been computed, that is, after the
  // attacher has ended. The holder is killed and cannot tidy up, so the file is unlinked here.
  struct Cleanup {
    pid_t holder;
    std::string path;
    ~Cleanup() {
      kill(holder, SIGKILL);
      Wait(holder);
      unlink(path.c_str());
    }
  } cleanup{holder, path};
  return Wait(Spawn([&] {
    // An endless walk over a damaged list is ended by SIGALRM, which Wait turns into 128 + 14 =
    // 142.
    alarm(20);
    SessionOptions a = o;
    a.create = false;
    std::string error;
    auto s = Session::Open(a, &error);
    // A refusal counts as clean only with a message; an empty one gives 1.
    if (!s) return error.empty() ? 1 : 0;
    Session::MakeCurrent(s.get());
    const kernel::detail::Header& h = kernel::detail::HeaderOf(*s);
    GetNumTasks();
    GetFreeSpace(0);
    GetHeapSpaces(GetModuleHandle("USER"));
    GetHeapSpaces(GetModuleHandle("GDI"));
    char path[128];
    GetModuleFileName(GetModuleHandle("KERNEL"), path, sizeof path);
    // Uses each system heap once. The item may be 0 in a damaged heap, so the null check on the
    // lock's result decides whether anything is written.
    for (uint16_t heap : {h.userDS, h.gdiDS, h.menuHeap, h.stringHeap}) {
      HLOCAL item = kernel::LocalAllocOn(heap, 0, 40);
      if (void* p = kernel::LocalLockOn(heap, item)) std::memset(p, 0, 40);
      kernel::LocalFreeOn(heap, item);
    }
    // Tries every seventh index from 1 to 8191, 1171 handles in all. The XOR with 0 reads and
    // writes a block's last byte without changing it, so a block reaching past the mapping faults
    // here.
    for (uint16_t i = 1; i < kernel::detail::kDescriptorCount; i += 7) {
      HGLOBAL handle = kernel::detail::HandleOf(i, true);
      if (uint8_t* p = static_cast<uint8_t*>(GlobalLock(handle))) p[GlobalSize(handle) - 1] ^= 0;
      GlobalUnlock(handle);
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5000);
    GlobalReAlloc(block, 9000, GMEM_MOVEABLE);
    GlobalCompact(0);
    GlobalFree(block);
    return 0;
  }));
}

TEST_F(Sessions, ADamagedDescriptorTableIsRefusedOrSurvivedNeverFollowed) {
  using kernel::detail::Descriptor;
  using kernel::detail::Header;
  auto descriptorOf = [](Header& h, uint16_t selector) -> Descriptor& { return h.descriptors[selector >> 3]; };
  struct Case {
    const char* what;
    std::function<void(Header&, uint8_t*)> damage;
  };
  const Case cases[] = {
      {"USER's heap based near the end",
       [&](Header& h, uint8_t*) { descriptorOf(h, h.userDS).base = h.fileBytes - 8; }},
      {"GDI's heap based past the end", [&](Header& h, uint8_t*) { descriptorOf(h, h.gdiDS).base = 0xFFFFFF00; }},
      {"a block over the header", [&](Header& h, uint8_t*) { descriptorOf(h, h.userDS).base = 0; }},
      {"a size past the end", [&](Header& h, uint8_t*) { descriptorOf(h, h.menuHeap).size = 0xFFFFFFF0; }},
      {"a link out of the table", [&](Header& h, uint8_t*) { h.descriptors[h.firstBlock].next = 0xFFF0; }},
      {"a link back to itself", [&](Header& h, uint8_t*) { h.descriptors[h.firstBlock].next = h.firstBlock; }},
      {"the first block out of the table", [&](Header& h, uint8_t*) { h.firstBlock = 9000; }},
      {"a module list in a circle",
       [&](Header& h, uint8_t* base) {
         // Bytes 6 and 7 of a module record hold the next module's handle, low byte first.
         // Pointing KERNEL's record at itself makes the list endless, which CheckSessionFile stops
         // once it has counted more modules than there are blocks.
         uint8_t* kernelModule = base + h.descriptors[h.kernelModule >> 3].base;
         kernelModule[6] = static_cast<uint8_t>(h.kernelModule);
         kernelModule[7] = static_cast<uint8_t>(h.kernelModule >> 8);
       }},
      {"a module's name table at its end",
       [&](Header& h, uint8_t* base) { base[h.descriptors[h.userModule >> 3].base + 0x26] = 0xFF; }},
      {"the arena's size", [&](Header& h, uint8_t*) { h.arenaBytes += 4096; }},
      {"the lock's kind", [&](Header& h, uint8_t*) { h.mutex.__data.__kind = 0x7F; }},
      {"two tasks of one handle",
       [&](Header& h, uint8_t*) {
         // The copy gets an order of its own, so of the two things that must be unique only the
         // handle is doubled.
         h.tasks[1] = h.tasks[0];
         h.tasks[1].order += 1;
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(AttachAfter(c.damage), 0) << c.what;

  // Random four-byte writes into the descriptor table.
  std::mt19937 random(24);
  for (int n = 0; n < 200; ++n) {
    // A descriptor has 24 bytes, so the offset lies in the first 64 descriptors, 0 to 1535. It
    // need not be aligned: one write can straddle two fields or two descriptors. The seed is
    // fixed, so a failing write comes back in the next run.
    uint32_t at = random() % (sizeof(kernel::detail::Descriptor) * 64);
    uint32_t value = random();
    int status = AttachAfter([&](Header& h, uint8_t*) {
      std::memcpy(reinterpret_cast<uint8_t*>(h.descriptors) + at, &value, sizeof value);
    });
    EXPECT_EQ(status, 0) << "write of " << value << " at descriptor byte " << at;
  }
}

TEST_F(Sessions, ALockHeldTooLongFailsAndNamesItsHolder) {
  Pipe ready;
  pid_t sleeper = Spawn([&] {
    ready.Send(1);
    pause();
    return 0;
  });
  ASSERT_EQ(ready.Receive(), 1u);
  // A lock word naming a live process that never releases it (a foreign writer, or damage).
  auto& word = kernel::detail::HeaderOf(*session_).mutex.__data.__lock;
  // For a robust mutex glibc keeps the owner's thread id in this word. The sleeper never took the
  // lock, so nothing marks its owner as dead, and as long as it lives a waiter can only time out.
  word = sleeper;
  int status = Wait(Spawn([&] {
    alarm(20);
    // Shortens the wait in this child only; the parent keeps its own setting.
    kernel::detail::SetLockWaitForTesting(std::chrono::milliseconds(100));
    SessionOptions o = options_;
    o.create = false;
    std::string error;
    if (Session::Open(o, &error)) return 1;
    if (error.find("process " + std::to_string(sleeper)) == std::string::npos) return 2;
    return 0;
  }));
  // Unlocks by hand before any check, because the fixture still needs the lock when it tears the
  // session down.
  word = 0;
  kill(sleeper, SIGKILL);
  Wait(sleeper);
  EXPECT_EQ(status, 0);
}

}  // namespace
