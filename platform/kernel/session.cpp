#include "platform/kernel/session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/kernel/system_heaps.h"

namespace kernel {

namespace {

Session* g_current = nullptr;
std::atomic<int> g_lockDepth{0};

std::string Sanitise(const std::string& s) {
  std::string out;
  for (char c : s) {
    bool keep =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    out += keep ? c : '_';
  }
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return out;
}

constexpr size_t PageRound(size_t n) { return (n + 4095) & ~size_t{4095}; }

std::chrono::milliseconds g_lockWait{5000};
std::string g_lockFailure;

std::string Octal(mode_t mode) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0%03o", static_cast<unsigned>(mode & 07777));
  return buf;
}

// The folder must be one that only this user can change: another user who could create or
// replace files in it could read the session, write into it, or lock its owner out. Our own
// folder under /dev/shm is made here, with mode 0700.
bool PrepareFolder(const std::string& folder, bool ours, std::string* error) {
  if (ours && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = "cannot make the session folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    *error = "no session folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 022)) {
    *error = "the session folder " + folder + " is not a folder that only you can change (owner uid " +
             std::to_string(st.st_uid) + ", mode " + Octal(st.st_mode) + "): remove it" +
             (ours ? std::string() : std::string(" or set XDG_RUNTIME_DIR to a folder of your own"));
    return false;
  }
  return true;
}

// The session file itself: never through a link, and only one that is this user's alone.
int OpenSessionFile(const std::string& path, bool create, std::string* error) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT && create) {
      fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_CREAT | O_EXCL, 0600);
      if (fd < 0 && errno == EEXIST) continue;  // another program made it first: open that one
    }
    if (fd < 0) {
      if (errno == ENOENT && !create) *error = "no session at " + path;
      else if (errno == ELOOP) *error = "the session file " + path + " is a symbolic link: remove it";
      else *error = "cannot open " + path + ": " + std::strerror(errno);
      return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077)) {
      *error = "the session file " + path + " is not yours alone (owner uid " + std::to_string(st.st_uid) + ", mode " +
               Octal(st.st_mode) + "): remove it";
      close(fd);
      return -1;
    }
    return fd;
  }
  *error = "the session file keeps disappearing: " + path;
  return -1;
}

// The program a thread id belongs to, for messages: "process 1234 (kstrsrm)".
std::string DescribeThread(pid_t tid) {
  std::ifstream status("/proc/" + std::to_string(tid) + "/status");
  std::string line, name, tgid;
  while (std::getline(status, line)) {
    if (line.rfind("Name:", 0) == 0) name = line.substr(line.find_first_not_of(" \t", 5));
    if (line.rfind("Tgid:", 0) == 0) tgid = line.substr(line.find_first_not_of(" \t", 5));
  }
  if (tgid.empty()) return "thread " + std::to_string(tid) + ", which no process has (the lock word is damaged)";
  return "process " + tgid + " (" + name + ")";
}

// Who holds the session's mutex: glibc keeps the owner's thread id in the futex word.
std::string DescribeHolder(pthread_mutex_t& mutex) {
  int word = __atomic_load_n(&mutex.__data.__lock, __ATOMIC_RELAXED);
  pid_t tid = word & 0x3FFFFFFF;
  return tid ? DescribeThread(tid) : std::string("another process");
}

void InitSessionMutex(pthread_mutex_t* mutex, int* rc) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  *rc = pthread_mutex_init(mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

// The kind word every session's mutex is made with.
int SessionMutexKind() {
  static const int kind = [] {
    pthread_mutex_t m;
    int rc = 0;
    InitSessionMutex(&m, &rc);
    int k = m.__data.__kind;
    pthread_mutex_destroy(&m);
    return k;
  }();
  return kind;
}

timespec Deadline(std::chrono::milliseconds wait) {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  auto ns = static_cast<long long>(t.tv_nsec) + std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
  t.tv_sec += static_cast<time_t>(ns / 1000000000);
  t.tv_nsec = static_cast<long>(ns % 1000000000);
  return t;
}

// The file lock that orders attaching, creating and leaving, waited for within the limit.
bool LockFile(int fd, const std::string& path, std::string* error) {
  auto until = std::chrono::steady_clock::now() + g_lockWait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= until) {
      *error = "the session file " + path + " stays locked by another process";
      return false;
    }
    usleep(2000);
  }
  *error = std::string("cannot lock the session file: ") + std::strerror(errno);
  return false;
}

}  // namespace

std::string SessionFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return dir;
  return "/dev/shm/kestrune-" + std::to_string(geteuid());
}

std::string SessionPath(const std::string& name) {
  std::string n = name;
  if (n.empty()) {
    const char* display = std::getenv("DISPLAY");
    n = (display && *display) ? display : "headless";
  }
  return SessionFolder() + "/kestrune-" + std::to_string(geteuid()) + "-" + Sanitise(n) + ".session";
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
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!PrepareFolder(SessionFolder(), !(runtime && *runtime), error)) return nullptr;
  auto fail = [&](std::string why) -> std::unique_ptr<Session> {
    if (s->base_) munmap(s->base_, s->mapped_);
    s->base_ = nullptr;
    if (s->fd_ >= 0) {
      flock(s->fd_, LOCK_UN);
      close(s->fd_);
    }
    s->fd_ = -1;
    if (!why.empty()) *error = std::move(why);
    return nullptr;
  };
  for (int attempt = 0; attempt < 50; ++attempt) {
    int fd = OpenSessionFile(s->path_, options.create, error);
    if (fd < 0) return nullptr;
    if (!LockFile(fd, s->path_, error)) {
      close(fd);
      return nullptr;
    }
    // The last process may have removed the file while we waited: then start again.
    struct stat byFd {
    }, byPath{};
    if (fstat(fd, &byFd) != 0 || lstat(s->path_.c_str(), &byPath) != 0 || byFd.st_ino != byPath.st_ino ||
        byFd.st_dev != byPath.st_dev) {
      close(fd);
      continue;
    }
    s->fd_ = fd;
    // A creator that died before finishing leaves the magic unwritten (it is written last).
    char magic[sizeof detail::kMagic] = {};
    bool halfMade = byFd.st_size > 0 && pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
                    std::all_of(magic, magic + sizeof magic, [](char c) { return c == 0; });
    bool fresh = byFd.st_size == 0 || halfMade;
    detail::Header probe{};
    if (!fresh) {
      if (static_cast<size_t>(byFd.st_size) < sizeof(detail::Header) ||
          pread(fd, &probe, offsetof(detail::Header, mutex), 0) !=
              static_cast<ssize_t>(offsetof(detail::Header, mutex)) ||
          std::memcmp(probe.magic, detail::kMagic, sizeof probe.magic) != 0 ||
          probe.layoutBytes != sizeof(detail::Header) || probe.fileBytes != static_cast<uint32_t>(byFd.st_size)) {
        return fail("not a session file of this version (remove it once no program uses it): " + s->path_);
      }
      // A session that no living process holds is left from a crash: it is made afresh, so
      // that the settings of SYSTEM.INI apply again and nothing of the dead run is trusted.
      detail::ProcessSlot slots[detail::kMaxProcesses] = {};
      bool read =
          pread(fd, slots, sizeof slots, offsetof(detail::Header, processes)) == static_cast<ssize_t>(sizeof slots);
      fresh = read && std::none_of(std::begin(slots), std::end(slots), [](const detail::ProcessSlot& p) {
                return p.pid != 0 && detail::ProcessAlive(p.pid, p.startTime);
              });
    }
    if (fresh) {
      if (!options.create) return fail("no session at " + s->path_);
      if (!s->Initialise(options, error)) {
        unlink(s->path_.c_str());
        return fail("");
      }
      s->created_ = true;
    } else {
      void* p = mmap(nullptr, probe.fileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p == MAP_FAILED) return fail(std::string("cannot map the session: ") + std::strerror(errno));
      s->base_ = static_cast<uint8_t*>(p);
      s->mapped_ = probe.fileBytes;
    }
    // Register this attachment, once the file has been checked: nothing in it is followed
    // before that.
    bool registered = false;
    std::string refusal, damage;
    {
      detail::Locked lock(*s);
      if (!lock.ok()) {
        refusal = detail::LastLockFailure() + "; end it, or remove " + s->path_ + " once no program uses it";
      } else if (!s->created_ && !detail::CheckSessionFile(*s, &damage)) {
        refusal =
            "the session file " + s->path_ + " is damaged (" + damage + "): end the programs that use it, or remove it";
      }
    }
    if (!refusal.empty()) return fail(refusal);
    {
      detail::Locked lock(*s);
      if (!lock.ok()) return fail(detail::LastLockFailure());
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
    if (!registered) return fail("the session has no room for another process");
    flock(fd, LOCK_UN);
    return s;
  }
  *error = "the session file keeps disappearing: " + s->path_;
  return nullptr;
}

bool Session::Initialise(const SessionOptions& options, std::string* error) {
  uint32_t arenaBytes = options.arenaBytes;
  if (arenaBytes < 512u * 1024 || arenaBytes > kMaxArenaKB * 1024u) {
    *error = "arena size must be between 512 KB and " + std::to_string(kMaxArenaKB) + " KB";
    return false;
  }
  arenaBytes &= ~(detail::kGranule - 1);
  const size_t romStart = PageRound(sizeof(detail::Header));
  const size_t arenaStart = romStart + detail::kRomBytes;
  const size_t fileBytes = arenaStart + arenaBytes;
  // Every page is reserved now: a page of a sparse file that the full folder cannot back
  // would fault at its first write, in the middle of a program's run.
  int reserved = ftruncate(fd_, 0) == 0 ? posix_fallocate(fd_, 0, static_cast<off_t>(fileBytes)) : errno;
  if (reserved != 0) {
    *error = "cannot reserve " + std::to_string(fileBytes / 1024) + " KB for the session in " + SessionFolder() + ": " +
             std::strerror(reserved);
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
  int rc = 0;
  InitSessionMutex(&h.mutex, &rc);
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
  std::string ignored;
  bool fileLocked = LockFile(fd_, path_, &ignored);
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
  if (last && fileLocked) unlink(path_.c_str());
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
uint32_t AttachmentSerialOf(Session& s) { return s.serial_; }

bool LockHeldByThisProcess() { return g_lockDepth.load() > 0; }

Locked::Locked(Session& s) : s_(s), ok_(false) {
  Header& h = HeaderOf(s);
  // The C library trusts the kind a mutex was made with; a damaged one is never locked.
  if (__atomic_load_n(&h.mutex.__data.__kind, __ATOMIC_RELAXED) != SessionMutexKind()) {
    g_lockFailure = "the session's lock is damaged";
    return;
  }
  int rc = pthread_mutex_trylock(&h.mutex);
  if (rc == EBUSY) {
    // Waited for within a limit: a lock word that a damaged file or a foreign writer left
    // would otherwise hang every program that attaches.
    timespec until = Deadline(g_lockWait);
    do rc = pthread_mutex_timedlock(&h.mutex, &until);
    while (rc == EINTR);
  }
  if (rc == ETIMEDOUT) {
    g_lockFailure = "the session is held by " + DescribeHolder(h.mutex) + " for longer than " +
                    std::to_string(g_lockWait.count() / 1000.0).substr(0, 4) + " s";
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) std::fprintf(stderr, "%s\n", g_lockFailure.c_str());
    return;
  }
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
  if (rc != 0) g_lockFailure = std::string("the session lock cannot be taken: ") + std::strerror(rc);
  ok_ = (rc == 0);
  if (ok_) ++g_lockDepth;
}

std::string LastLockFailure() { return g_lockFailure; }

void SetLockWaitForTesting(std::chrono::milliseconds wait) { g_lockWait = wait; }

Locked::~Locked() {
  if (ok_) {
    --g_lockDepth;
    pthread_mutex_unlock(&HeaderOf(s_).mutex);
  }
}

uint16_t ResolveInUse(const Header& h, uint16_t v) {
  if ((v & 4) == 0) return 0;
  uint16_t index = static_cast<uint16_t>(v >> 3);
  if (index == 0 || index >= kDescriptorCount) return 0;
  const Descriptor& d = h.descriptors[index];
  return (__atomic_load_n(&d.flags, __ATOMIC_ACQUIRE) & kInUse) ? index : 0;
}

uint16_t Resolve(const Header& h, uint16_t v) {
  uint16_t index = ResolveInUse(h, v);
  // A block that reaches outside the file is damage: it resolves to nothing.
  return index && InFile(h, h.descriptors[index]) ? index : 0;
}

uint16_t HandleOfIndex(const Header& h, uint16_t index) {
  return HandleOf(index, (h.descriptors[index].flags & kMoveable) != 0);
}

}  // namespace detail
}  // namespace kernel
