// Whole-file writes that a reader or a crash never sees half done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kernel {

// The one way the layer replaces a file: the new content is written to a temporary file beside
// it, flushed to the disk, renamed over it, and the folder is flushed so the rename lasts.
// A symbolic link is followed to its target, which gets the new content (the link stays a
// link); the target keeps its permission bits. Until Commit succeeds the old file is whole, and
// an abandoned replacement removes its temporary file.
//
// The temporary file is held under an flock while it is written, so a later replacement of the
// same file can tell the temporaries of a killed writer from live ones and removes them.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& hostPath);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The temporary file's descriptor, -1 when the replacement could not begin (errno says why:
  // EACCES for a target that is not a regular file or cannot be written).
  int fd() const { return fd_; }
  // The file that will be replaced: the path given, or the end of its chain of links.
  const std::string& target() const { return target_; }

  // Flushes, renames over the target and flushes the folder. False (old file whole, temporary
  // removed) when anything fails or `ok` is false.
  bool Commit(bool ok = true);
  void Abandon();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

// Replaces `path` with `bytes` through a FileReplacement. False (old file untouched) on any
// failure.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Creates `path` with `bytes` unless it already exists; a concurrent creator wins quietly.
// False only when the file neither exists nor could be made.
bool CreateFileOnce(const std::string& path, std::string_view bytes);

// The whole content of a regular file; nullopt when missing, unreadable, not a regular file or
// larger than `limit` bytes (errno then tells which: ENOENT for a missing file). A pipe or a
// device is refused without waiting on it.
std::optional<std::string> ReadWholeFile(const std::string& path, uint64_t limit);

// mkdir -p; true when the folder exists afterwards.
bool MakeDirectories(const std::string& path);

}  // namespace kernel
