// Whole-file writes that a reader or a crash never sees half done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kernel {

// Replaces `path` with `bytes`: a temporary file in the same folder, flushed, then renamed over
// it. Keeps the old file's permissions. False (old file untouched) on any failure.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Creates `path` with `bytes` unless it already exists; a concurrent creator wins quietly.
// False only when the file neither exists nor could be made.
bool CreateFileOnce(const std::string& path, std::string_view bytes);

// The whole content of a regular file; nullopt when missing, unreadable, not a regular file or
// larger than `limit` bytes (errno then tells which: ENOENT for a missing file).
std::optional<std::string> ReadWholeFile(const std::string& path, uint64_t limit);

// mkdir -p; true when the folder exists afterwards.
bool MakeDirectories(const std::string& path);

}  // namespace kernel
