// The one place where the stat file routines reach the host's files. Paths are the program's
// own DOS paths ("kestrune.krs" in the current directory, "C:\RESULTS\LAB.KRS").
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace statio {

// The host file a DOS path names; nullopt when it names none (empty, or no such drive).
std::optional<std::string> HostPath(const char* path);

// A regular file opened for binary reading, or null. Directories, devices and pipes are
// refused, so a reader can never block or read without end.
std::FILE* OpenForReading(const char* path);

// True when the file can be opened for reading; otherwise tries to create it empty, but never
// truncates a file that exists and merely cannot be read.
bool OpenOrCreate(const char* path);

// Appends one record at the end of the whole records already in the file: a part-record left
// by an earlier failure is overwritten, so later records stay aligned. On a failed write the
// file is cut back, so it never ends in a new part-record.
bool AppendRecord(const char* path, std::span<const uint8_t> image, std::size_t recordSize);

// A file that replaces `path` only when committed: written beside it under a temporary name,
// flushed to the disk and renamed over it. Until Commit succeeds the old file is untouched;
// an abandoned replacement removes its temporary file.
class Replacement {
 public:
  explicit Replacement(const char* path);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  bool Write(std::span<const uint8_t> bytes);
  bool Commit();

 private:
  void Abandon();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace statio
