// For tests: a full disk, made by limiting the size of the files this process may write.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace kernel::testing {

// While it lives, files cannot grow past `bytes`: a write beyond raises SIGXFSZ, which ends the
// process unless it is ignored (for a writer killed halfway).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

// The disk full `bytes` into any file: a write beyond fails with EFBIG, as on a full disk, and
// the process goes on.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) : limit_(bytes) { ::signal(SIGXFSZ, SIG_IGN); }
  ~FullDisk() { ::signal(SIGXFSZ, SIG_DFL); }

 private:
  FileSizeLimit limit_;
};

}  // namespace kernel::testing
