/*
 * Reports success only once write, flush, close and rename have all succeeded; a failure after the
 * open removes the temporary and returns the reason as text.
 */
#include "platform/pixels/file_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pixels {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  // The process id keeps two processes that save the same path off one temporary.
  const std::string tmp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fflush(f) == 0) && ok;
  int savedErrno = errno;
  // fclose stands first so that the stream is closed even after a failed write.
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  if (ok) savedErrno = errno;
  std::remove(tmp.c_str());
  if (error) *error = std::string("cannot write: ") + std::strerror(savedErrno);
  return false;
}

}  // namespace pixels
