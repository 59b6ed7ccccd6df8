#include "platform/kernel/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kernel {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

mode_t DefaultMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The end of a chain of symbolic links; a link to a file that does not exist yet names the
// file to create. Only the last component matters: rename replaces that one.
std::string ResolveLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return path;
    buf[static_cast<size_t>(n)] = '\0';
    std::string folder = FolderOf(path);
    path = buf.data();
    if (path[0] != '/') path.insert(0, folder + "/");
  }
  return path;
}

// The temporaries of `target` are ".NAME.XXXXXX" beside it (mkostemp's six characters).
std::string TempPrefix(const std::string& target) {
  std::string prefix(1, '.');
  prefix += NameOf(target);
  prefix += '.';
  return prefix;
}

// Removes temporaries of `target` that no writer holds any more: each live writer keeps an
// flock on its own, so one that can be locked was left by a writer that died.
void RemoveStaleTemporaries(const std::string& target) {
  std::string folder = FolderOf(target);
  std::string prefix = TempPrefix(target);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string path = folder + "/" + name;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat now {};
      // Only the file that was locked, not one made under the same name since.
      if (lstat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) unlink(path.c_str());
    }
    close(fd);
  }
  closedir(dir);
}

// A new temporary beside `target`, locked and with `mode`; -1 on failure.
int MakeTemporary(const std::string& target, mode_t mode, std::string* name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string pattern = FolderOf(target) + "/" + TempPrefix(target) + "XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX) != 0 || fchmod(fd, mode) != 0) {
      close(fd);
      unlink(pattern.c_str());
      return -1;
    }
    // A sweep of another writer may have taken the file before the lock was on it.
    struct stat byFd {
    }, byName{};
    if (fstat(fd, &byFd) == 0 && lstat(pattern.c_str(), &byName) == 0 && byFd.st_ino == byName.st_ino &&
        byFd.st_dev == byName.st_dev) {
      *name = pattern;
      return fd;
    }
    close(fd);
  }
  return -1;
}

void SyncFolder(const std::string& folder) {
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

}  // namespace

FileReplacement::FileReplacement(const std::string& hostPath) {
  target_ = ResolveLinks(hostPath);
  mode_t mode = DefaultMode();
  struct stat st {};
  if (stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || access(target_.c_str(), W_OK) != 0) {
      errno = EACCES;  // as a plain open for writing would refuse it
      return;
    }
    mode = st.st_mode & 07777;
  }
  RemoveStaleTemporaries(target_);
  fd_ = MakeTemporary(target_, mode, &temp_);
  if (fd_ < 0) temp_.clear();
}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool FileReplacement::Commit(bool ok) {
  if (fd_ < 0 || !ok || fsync(fd_) != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
    Abandon();
    return false;
  }
  temp_.clear();
  bool closed = close(fd_) == 0;
  fd_ = -1;
  SyncFolder(FolderOf(target_));
  return closed;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  return file.fd() >= 0 && file.Commit(WriteAll(file.fd(), bytes));
}

bool CreateFileOnce(const std::string& path, std::string_view bytes) {
  if (access(path.c_str(), F_OK) == 0) return true;
  std::string temp;
  int fd = MakeTemporary(path, DefaultMode(), &temp);
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  bool ok = false;
  if (written) {
    ok = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok && errno == EINVAL) ok = link(temp.c_str(), path.c_str()) == 0;  // no RENAME_NOREPLACE here
  }
  unlink(temp.c_str());
  close(fd);
  if (ok) SyncFolder(FolderOf(path));
  return ok || access(path.c_str(), F_OK) == 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path, uint64_t limit) {
  // Without blocking, so that a pipe in the file's place cannot hang the reader; the flag
  // goes once the file is known to be regular.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit) {
    close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? EFBIG : EACCES;
    return std::nullopt;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string out;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(got + 4096);  // the file may have grown since fstat
    ssize_t n = read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    if (got > limit) {
      close(fd);
      errno = EFBIG;
      return std::nullopt;
    }
  }
  close(fd);
  out.resize(got);
  return out;
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) return false;
  if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return false;
}

}  // namespace kernel
