#include "platform/kernel/session.h"

#include <fcntl.h>
#include <signal.h>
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
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fd), 0); }
  ~Pipe() {
    close(fd[0]);
    close(fd[1]);
  }
  void Send(uint32_t v) const { EXPECT_EQ(write(fd[1], &v, sizeof v), static_cast<ssize_t>(sizeof v)); }
  uint32_t Receive() const {
    uint32_t v = 0xFFFFFFFF;
    return read(fd[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v) ? v : 0xFFFFFFFF;
  }
};

class Sessions : public kernel::testing::SessionTest {
 protected:
  // A second attachment to the fixture's session, for use in a child.
  std::unique_ptr<Session> Join() {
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
  session_.reset();
  EXPECT_TRUE(std::filesystem::exists(path));
  second.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Sessions, SettingsComeFromTheCreator) {
  EXPECT_EQ(kernel::CurrentArenaBytes(), 2u * 1024 * 1024);
  EXPECT_EQ(kernel::CurrentWindowsVersion(), 0x0A03);
  SessionOptions o = options_;
  o.arenaBytes = 8u * 1024 * 1024;
  o.windowsVersion = 0x0003;
  auto second = Session::Open(o, nullptr);  // joins: the creator's settings hold
  ASSERT_TRUE(second);
  EXPECT_EQ(second->arenaBytes(), 2u * 1024 * 1024);
  EXPECT_EQ(second->windowsVersion(), 0x0A03);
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
  EXPECT_EQ(GetNumTasks(), 0u);
  EXPECT_EQ(GetModuleHandle("VICTIM"), 0);
  EXPECT_EQ(kernel::LocalCountFree(gdi), gdiBefore);
  EXPECT_EQ(GetFreeSpace(0), freeBefore - 128);
}

TEST_F(Sessions, ADeathInTheMiddleOfAChangeIsRepaired) {
  WORD gdi = kernel::SystemHeaps().gdi;
  DWORD freeBefore = GetFreeSpace(0);
  Pipe ready;
  pid_t child = Spawn([&] {
    auto s = Join();
    if (!s) return 2;
    HLOCAL item = kernel::LocalAllocOn(gdi, 0, 40);
    if (!item) return 3;
    kernel::detail::Locked hold(*s);
    kernel::detail::Header& h = kernel::detail::HeaderOf(*s);
    // A block half made: marked in use over another block's bytes, never linked.
    for (uint16_t i = 1; i < kernel::detail::kDescriptorCount; ++i) {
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
    std::memset(seg + item + 40, 0xEE, 8);
    ready.Send(1);
    pause();
    return 0;
  });
  uint32_t halfMade = ready.Receive();
  ASSERT_EQ(ready.Receive(), 1u);
  kill(child, SIGKILL);
  Wait(child);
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
        if (held.size() < 40 && (rng() % 3 != 0 || held.empty())) {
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
          for (DWORD b = 0; b < h.size; b += 97) {
            if (p[b] != h.tag) return 4;
          }
          if (static_cast<uint8_t*>(kernel::LocalLockOn(gdi, h.l))[15] != h.tag) return 5;
          GlobalUnlock(h.g);
          if (GlobalFree(h.g) != 0 || kernel::LocalFreeOn(gdi, h.l) != 0) return 6;
          if (rng() % 50 == 0) GlobalCompact(0);
        }
      }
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
Pipe* g_release = nullptr;
int16_t ReportingWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR cmdLine, int16_t) {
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
      std::string prog = "/opt/demo/Reporter.bin";
      std::string arg1 = "a", arg2 = "--display=x11", arg3 = "bc";
      char* argv[] = {prog.data(), arg1.data(), sessionArg.data(), arg2.data(), arg3.data(), nullptr};
      return kernel::RunProgram(5, argv, &ReportingWinMain);
    });
  };
  pid_t first = launch(&releaseFirst);
  DWORD r1 = report.Receive();
  EXPECT_EQ(report.Receive(), 4u);  // "a bc": the layer's options are gone
  EXPECT_EQ(report.Receive(), 1u);
  EXPECT_EQ(HIWORD(r1), 0);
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
  pid_t third = launch(&releaseFirst);
  EXPECT_EQ(HIWORD(report.Receive()), LOWORD(r2));
  report.Receive();
  report.Receive();
  releaseSecond.Send(0);
  releaseFirst.Send(0);
  EXPECT_EQ(Wait(second), 7);
  EXPECT_EQ(Wait(third), 7);
  EXPECT_EQ(GetModuleHandle("REPORTER"), 0);
}

TEST_F(Sessions, AHalfMadeSessionIsMadeAgain) {
  SessionOptions o;
  o.name = kernel::testing::UniqueName("half");
  {
    int fd = open(kernel::SessionPath(o.name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100000), 0);  // sized, but the creator died before the magic
    close(fd);
  }
  std::string error;
  auto s = Session::Open(o, &error);
  ASSERT_TRUE(s) << error;
  EXPECT_TRUE(s->created());
}

int16_t ExitingWinMain(HINSTANCE, HINSTANCE, LPSTR, int16_t) {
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

}  // namespace
