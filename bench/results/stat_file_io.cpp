/*
 * Translates DOS paths to host paths and opens, creates, appends to and replaces the files there.
 * Each routine that takes a path resolves it with HostPath first and gives up when that yields
 * nothing. A replacement runs from its constructor through Write to Commit; a failure on the way
 * sets a flag that makes later writes and Commit fail, and Abandon, which the destructor also
 * calls, removes the temporary file.
 */
#include "bench/results/stat_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/kernel/dos_path.h"

namespace statio {

namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  // A write may take only part of the bytes, so the span shrinks by what went out; one interrupted
  // by a signal is tried again.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool IsRegular(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The folder that holds `path`, for the temporary file and the folder sync.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // A bare name lies in ".", "/a" in "/", and "/d/a" in "/d".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::optional<std::string> HostPath(const char* path) {
  if (!path) return std::nullopt;
  return kernel::DosPathToHost(path);
}

std::FILE* OpenForReading(const char* path) {
  // Non-blocking so that opening a pipe cannot hang; the flag is cleared once it is known to
  // be a regular file.
  auto host = HostPath(path);
  if (!host) return nullptr;
  int fd = ::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!IsRegular(fd)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

bool OpenOrCreate(const char* path) {
  auto host = HostPath(path);
  if (!host) return false;
  int fd = ::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // O_EXCL makes this fail on a file that exists but could not be opened above.
  fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool AppendRecord(const char* path, std::span<const uint8_t> image, std::size_t recordSize) {
  auto host = HostPath(path);
  if (!host) return false;
  int fd = ::open(host->c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // With 1283-byte records a file of 1783 bytes gives 1283, so its last 500 bytes are overwritten.
  off_t end = st.st_size - st.st_size % static_cast<off_t>(recordSize);
  bool ok = ::lseek(fd, end, SEEK_SET) == end && WriteAll(fd, image) && ::fsync(fd) == 0;
  if (!ok) {
    int ignored = ::ftruncate(fd, end);
    (void)ignored;
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

Replacement::Replacement(const char* path) {
  auto host = HostPath(path);
  if (!host) return;
  target_ = *host;
  // Replace what a symbolic link points at, not the link.
  char resolved[PATH_MAX];
  if (::realpath(target_.c_str(), resolved)) target_ = resolved;

  mode_t mode = 0666;
  struct stat st {};
  bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return;
    mode = st.st_mode & 07777;
  } else {
    // The process's mask can only be read by setting it, hence the second call that puts it back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }

  std::string folder = FolderOf(target_);
  std::string name = target_.substr(target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1);
  std::string pattern = folder + "/." + name + ".XXXXXX";
  // Made in the target's own folder, since a rename cannot cross file systems. The new file starts
  // private to its owner, so the mode worked out above is applied below.
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return;
  temp_ = pattern;
  fd_ = fd;
  if (::fchmod(fd_, mode) != 0) failed_ = true;
}

Replacement::~Replacement() { Abandon(); }

void Replacement::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool Replacement::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAll(fd_, bytes)) failed_ = true;
  return !failed_;
}

bool Replacement::Commit() {
  if (fd_ < 0 || failed_) {
    Abandon();
    return false;
  }
  // Flushed before the rename, so that the target's name moves only to data already written out.
  bool ok = ::fsync(fd_) == 0;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (!ok || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    Abandon();
    return false;
  }
  // The temporary name is gone after the rename, so the destructor must find nothing to unlink.
  temp_.clear();
  // Make the rename itself durable; the data is already on the disk either way.
  int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace statio
