#include "platform/kernel/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/atomic_file.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/profile_text.h"

namespace kernel {
namespace {

// A profile larger than this is not a settings file; it is neither read nor rewritten.
constexpr uint64_t kProfileLimit = 32u << 20;

// The file a write goes to: the target of a symbolic link, so the link itself survives.
std::string WriteTarget(const std::string& path) {
  std::vector<char> buf(PATH_MAX + 1);
  if (realpath(path.c_str(), buf.data())) return buf.data();
  return path;
}

std::string LockPathFor(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "/." + name + ".lock";
}

// Holds an exclusive flock on the profile's lock file for the life of the object. The lock
// file stays in place: a lock on the profile itself would be lost when the rename replaces it.
class ProfileLock {
 public:
  explicit ProfileLock(const std::string& path) {
    fd_ = open(LockPathFor(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0)
      while (flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR) {
          close(fd_);
          fd_ = -1;
          break;
        }
  }
  ~ProfileLock() {
    if (fd_ >= 0) close(fd_);
  }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class Loaded { Ok, Missing, Unusable };

Loaded Load(const std::string& path, std::string& text) {
  errno = 0;
  auto t = ReadWholeFile(path, kProfileLimit);
  if (!t) return (errno == ENOENT || errno == ENOTDIR) ? Loaded::Missing : Loaded::Unusable;
  text = std::move(*t);
  return Loaded::Ok;
}

// Copies `s` into buffer of `size` characters with a terminator; the count copied.
int16_t CopyOut(const std::string& s, LPSTR buffer, int16_t size) {
  size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return static_cast<int16_t>(n);
}

// Names, each ended by a NUL, the list ended by a second NUL. A list that does not fit ends at
// the last whole name that does, and the count is then size - 2, as Windows reports it.
int16_t CopyList(const std::vector<std::string>& names, LPSTR buffer, int16_t size) {
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  size_t at = 0, room = static_cast<size_t>(size);
  for (const std::string& n : names) {
    std::string name = n.substr(0, n.find('\0'));
    if (at + name.size() + 2 > room) {
      size_t fit = room - 2 - at;
      std::memcpy(buffer + at, name.data(), fit);
      buffer[room - 2] = '\0';
      buffer[room - 1] = '\0';
      return static_cast<int16_t>(room - 2);
    }
    std::memcpy(buffer + at, name.data(), name.size());
    at += name.size();
    buffer[at++] = '\0';
  }
  buffer[at] = '\0';
  return static_cast<int16_t>(at == 0 ? 0 : at);
}

std::string TrimmedDefault(LPCSTR d) {
  std::string s = d ? d : "";
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

}  // namespace
}  // namespace kernel

int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int16_t size,
                                LPCSTR fileName) {
  using namespace kernel;
  if (!buffer || size <= 0) return 0;
  std::string text;
  auto path = fileName ? ProfilePathToHost(fileName) : std::nullopt;
  bool have = path && Load(*path, text) == Loaded::Ok;
  ProfileText ini(have ? std::move(text) : std::string());
  if (!section) return CopyList(ini.Sections(), buffer, size);
  if (!key) return CopyList(ini.Keys(section), buffer, size);
  auto v = ini.Value(section, key);
  std::string value = v ? v->substr(0, v->find('\0')) : TrimmedDefault(defaultValue);
  return CopyOut(value, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR fileName) {
  using namespace kernel;
  if (!section || !key || !fileName) return static_cast<UINT>(defaultValue);
  std::string text;
  auto path = ProfilePathToHost(fileName);
  if (!path || Load(*path, text) != Loaded::Ok) return static_cast<UINT>(defaultValue);
  auto v = ProfileText(std::move(text)).Value(section, key);
  if (!v) return static_cast<UINT>(defaultValue);
  // The leading number: an optional sign, then digits; anything else after it is ignored, and
  // a value with no digits reads as 0. The result keeps the low 16 bits.
  const std::string& s = *v;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint32_t n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + static_cast<uint32_t>(s[i] - '0');
  if (negative) n = 0u - n;
  return static_cast<UINT>(n & 0xFFFF);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  using namespace kernel;
  if (!fileName) return FALSE;
  if (!section) return (!key && !value) ? TRUE : FALSE;  // all NULL: flush, and nothing is cached
  auto resolved = ProfilePathToHost(fileName);
  if (!resolved) return FALSE;
  std::string path = WriteTarget(*resolved);
  ProfileLock lock(path);
  if (!lock.held()) return FALSE;
  std::string text;
  Loaded state = Load(path, text);
  if (state == Loaded::Unusable) return FALSE;                               // too large or not a file: leave it alone
  if (state == Loaded::Ok && access(path.c_str(), W_OK) != 0) return FALSE;  // a read-only file stays as it is
  ProfileText ini(std::move(text));
  std::string before = ini.text();
  if (!key) ini.DeleteSection(section);
  else if (!value) ini.DeleteKey(section, key);
  else if (!ini.Set(section, key, value)) return FALSE;
  if (state == Loaded::Ok && ini.text() == before) return TRUE;
  if (state == Loaded::Missing && ini.text().empty()) return TRUE;  // deleting from no file
  return ReplaceFileAtomically(path, ini.text()) ? TRUE : FALSE;
}
