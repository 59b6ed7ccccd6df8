#include "platform/kernel/session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/system_heaps.h"

namespace kernel {

namespace {

Session* g_current = nullptr;
std::atomic<int> g_lockDepth{0};

std::string Sanitise(const std::string& s) {
  std::string out;
  for (char c : s) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                c == '-' || c == '_';
    out += keep ? c : '_';
  }
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return out;
}

constexpr size_t PageRound(size_t n) { return (n + 4095) & ~size_t{4095}; }

}  // namespace

std::string SessionPath(const std::string& name) {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  std::string base = (dir && *dir) ? dir : "/dev/shm";
  std::string n = name;
  if (n.empty()) {
    const char* display = std::getenv("DISPLAY");
    n = (display && *display) ? display : "headless";
  }
  return base + "/kestrune-" + std::to_string(getuid()) + "-" + Sanitise(n) + ".session";
}

uint32_t CurrentArenaBytes() { return g_current ? g_current->arenaBytes() : 0; }
uint16_t CurrentWindowsVersion() { return g_current ? g_current->windowsVersion() : 0; }

void Session::MakeCurrent(Session* s) { g_current = s; }
Session* Session::Current() { return g_current; }

uint16_t Session::windowsVersion() const { return reinterpret_cast<const detail::Header*>(base_)->windowsVersion; }
uint32_t Session::arenaBytes() const { return reinterpret_cast<const detail::Header*>(base_)->arenaBytes; }
uint32_t Session::swapFileKB() const { return reinterpret_cast<const detail::Header*>(base_)->swapFileKB; }

std::unique_ptr<Session> Session::Open(const SessionOptions& options, std::string* error) {
  std::string scratch;
  if (!error) error = &scratch;
  auto s = std::make_unique<Session>(Key{});
  s->path_ = SessionPath(options.name);
  for (int attempt = 0; attempt < 50; ++attempt) {
    int flags = O_RDWR | O_CLOEXEC | (options.create ? O_CREAT : 0);
    int fd = open(s->path_.c_str(), flags, 0600);
    if (fd < 0) {
      *error = (errno == ENOENT && !options.create) ? "no session at " + s->path_
                                                     : "cannot open " + s->path_ + ": " + std::strerror(errno);
      return nullptr;
    }
    if (flock(fd, LOCK_EX) != 0) {
      *error = std::string("cannot lock the session file: ") + std::strerror(errno);
      close(fd);
      return nullptr;
    }
    // The last process may have removed the file while we waited: then start again.
    struct stat byFd {}, byPath {};
    if (fstat(fd, &byFd) != 0 || stat(s->path_.c_str(), &byPath) != 0 || byFd.st_ino != byPath.st_ino ||
        byFd.st_dev != byPath.st_dev) {
      close(fd);
      continue;
    }
    s->fd_ = fd;
    // A creator that died before finishing leaves the magic unwritten (it is written last).
    char magic[sizeof detail::kMagic] = {};
    bool halfMade = byFd.st_size > 0 && pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
                    std::all_of(magic, magic + sizeof magic, [](char c) { return c == 0; });
    if (byFd.st_size == 0 || halfMade) {
      if (!options.create) {
        *error = "no session at " + s->path_;
        flock(fd, LOCK_UN);
        close(fd);
        s->fd_ = -1;
        return nullptr;
      }
      if (!s->Initialise(options, error)) {
        if (s->base_) munmap(s->base_, s->mapped_);
        s->base_ = nullptr;
        unlink(s->path_.c_str());
        flock(fd, LOCK_UN);
        close(fd);
        s->fd_ = -1;
        return nullptr;
      }
      s->created_ = true;
    } else {
      detail::Header probe{};
      if (static_cast<size_t>(byFd.st_size) < sizeof(detail::Header) ||
          pread(fd, &probe, offsetof(detail::Header, mutex), 0) != static_cast<ssize_t>(offsetof(detail::Header, mutex)) ||
          std::memcmp(probe.magic, detail::kMagic, sizeof probe.magic) != 0 || probe.layoutBytes != sizeof(detail::Header) ||
          probe.fileBytes != static_cast<uint32_t>(byFd.st_size)) {
        *error = "not a session file of this version (remove it once no program uses it): " + s->path_;
        flock(fd, LOCK_UN);
        close(fd);
        s->fd_ = -1;
        return nullptr;
      }
      void* p = mmap(nullptr, probe.fileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p == MAP_FAILED) {
        *error = std::string("cannot map the session: ") + std::strerror(errno);
        flock(fd, LOCK_UN);
        close(fd);
        s->fd_ = -1;
        return nullptr;
      }
      s->base_ = static_cast<uint8_t*>(p);
      s->mapped_ = probe.fileBytes;
    }
    // Register this attachment.
    bool registered = false;
    {
      detail::Locked lock(*s);
      if (lock.ok()) {
        detail::ReapDeadProcesses(*s);
        detail::Header& h = detail::HeaderOf(*s);
        for (int i = 0; i < detail::kMaxProcesses; ++i) {
          if (h.processes[i].pid == 0) {
            h.processes[i].pid = getpid();
            h.processes[i].serial = ++h.nextSerial;
            h.processes[i].startTime = detail::ProcessStartTime(getpid());
            s->processSlot_ = i;
            s->serial_ = h.processes[i].serial;
            registered = true;
            break;
          }
        }
      }
    }
    flock(fd, LOCK_UN);
    if (!registered) {
      *error = "the session has no room for another process";
      munmap(s->base_, s->mapped_);
      s->base_ = nullptr;
      close(fd);
      s->fd_ = -1;
      return nullptr;
    }
    return s;
  }
  *error = "the session file keeps disappearing: " + s->path_;
  return nullptr;
}

bool Session::Initialise(const SessionOptions& options, std::string* error) {
  uint32_t arenaBytes = options.arenaBytes;
  if (arenaBytes < 512u * 1024 || arenaBytes > 1024u * 1024 * 1024) {
    *error = "arena size must be between 512 KB and 1 GB";
    return false;
  }
  arenaBytes &= ~(detail::kGranule - 1);
  const size_t romStart = PageRound(sizeof(detail::Header));
  const size_t arenaStart = romStart + detail::kRomBytes;
  const size_t fileBytes = arenaStart + arenaBytes;
  if (ftruncate(fd_, static_cast<off_t>(fileBytes)) != 0) {
    *error = std::string("cannot size the session file: ") + std::strerror(errno);
    return false;
  }
  void* p = mmap(nullptr, fileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) {
    *error = std::string("cannot map the session: ") + std::strerror(errno);
    return false;
  }
  base_ = static_cast<uint8_t*>(p);
  mapped_ = fileBytes;
  auto& h = *reinterpret_cast<detail::Header*>(base_);
  std::memset(&h, 0, sizeof h);
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  int rc = pthread_mutex_init(&h.mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  if (rc != 0) {
    *error = "cannot create the session lock";
    return false;
  }
  h.layoutBytes = sizeof(detail::Header);
  h.fileBytes = static_cast<uint32_t>(fileBytes);
  h.romStart = static_cast<uint32_t>(romStart);
  h.arenaStart = static_cast<uint32_t>(arenaStart);
  h.arenaBytes = arenaBytes;
  h.freeBytes = arenaBytes;
  h.windowsVersion = options.windowsVersion;
  h.swapFileKB = options.swapFileKB;
  h.descriptorHint = 1;
  {
    detail::Locked lock(*this);
    if (!lock.ok() || !detail::CreateSystemObjects(*this)) {
      *error = "the arena is too small for the system's own blocks";
      return false;
    }
  }
  // Attachers check the magic last, so a half-made file is never taken for a session.
  std::memcpy(h.magic, detail::kMagic, sizeof h.magic);
  return true;
}

Session::~Session() { Detach(); }

void Session::Detach() {
  if (!base_) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return;
  }
  if (g_current == this) g_current = nullptr;
  EndTask();
  flock(fd_, LOCK_EX);
  bool last = false;
  {
    detail::Locked lock(*this);
    if (lock.ok()) {
      auto& h = detail::HeaderOf(*this);
      if (processSlot_ >= 0 && h.processes[processSlot_].serial == serial_) h.processes[processSlot_] = {};
      detail::ReapDeadProcesses(*this);
      last = true;
      for (const auto& p : h.processes) {
        if (p.pid != 0) last = false;
      }
    }
  }
  if (last) unlink(path_.c_str());
  munmap(base_, mapped_);
  base_ = nullptr;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

namespace detail {

Session* Current() { return g_current; }
Header& HeaderOf(Session& s) { return *reinterpret_cast<Header*>(s.base_); }
uint8_t* BaseOf(Session& s) { return s.base_; }
uint16_t CurrentTaskOf(Session& s) { return s.task_; }

bool LockHeldByThisProcess() { return g_lockDepth.load() > 0; }

Locked::Locked(Session& s) : s_(s), ok_(false) {
  Header& h = HeaderOf(s);
  int rc = pthread_mutex_lock(&h.mutex);
  if (rc == EOWNERDEAD) {
    // The holder died, possibly in the middle of a change: rebuild what can be rebuilt.
    RepairArena(h);
    for (uint16_t i = 1; i < kDescriptorCount; ++i) {
      const Descriptor& d = h.descriptors[i];
      if ((d.flags & kInUse) && (d.flags & kHeapPresent)) RepairLocalHeap(s, i);
    }
    pthread_mutex_consistent(&h.mutex);
    rc = 0;
    ok_ = true;
    ++g_lockDepth;
    ReapDeadProcesses(s);
    return;
  }
  ok_ = (rc == 0);
  if (ok_) ++g_lockDepth;
}

Locked::~Locked() {
  if (ok_) {
    --g_lockDepth;
    pthread_mutex_unlock(&HeaderOf(s_).mutex);
  }
}

uint16_t Resolve(const Header& h, uint16_t v) {
  if ((v & 4) == 0) return 0;
  uint16_t index = static_cast<uint16_t>(v >> 3);
  if (index == 0 || index >= kDescriptorCount) return 0;
  const Descriptor& d = h.descriptors[index];
  if (!(__atomic_load_n(&d.flags, __ATOMIC_ACQUIRE) & kInUse)) return 0;
  return index;
}

uint16_t HandleOfIndex(const Header& h, uint16_t index) {
  return HandleOf(index, (h.descriptors[index].flags & kMoveable) != 0);
}

}  // namespace detail
}  // namespace kernel
