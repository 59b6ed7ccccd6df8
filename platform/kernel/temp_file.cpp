/*
 * Builds temporary file names and, when asked for a free number, claims one by creating the file.
 * A folder is chosen first, then NameFor forms the DOS name; a caller's own number returns at once
 * without touching the disk. Otherwise numbers are tried from the clock onwards until an exclusive
 * create succeeds.
 */
#include "platform/kernel/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/windows_dir.h"
#include "platform/machine/clock.h"

namespace {

// `dir` must not be empty, as back() is read. A null prefix adds nothing. "abc" with 0x1A2B gives
// "~ABC1A2B.TMP", which fits 8.3; a 16-bit number needs at most four hex digits.
std::string NameFor(const std::string& dir, LPCSTR prefix, UINT unique) {
  std::string name = dir;
  if (name.back() != '\\') name += '\\';
  name += '~';
  for (int i = 0; prefix && prefix[i] && i < 3; ++i) {
    char c = prefix[i];
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  char hex[5];
  std::snprintf(hex, sizeof hex, "%04X", unique);
  name += hex;
  name += ".TMP";
  return name;
}

}  // namespace

UINT GetTempFileName(BYTE driveLetter, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  // Called for its effect: the TEMP folder must exist before a file is created in it.
  kernel::CurrentLayerConfig();
  std::string dir = kernel::kTempDirectoryDos;
  if (driveLetter & TF_FORCEDRIVE) {
    char letter = static_cast<char>(driveLetter & 0x7F);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    if (letter < 'A' || letter > 'Z') return 0;
    dir = std::string(1, letter) + ":\\";
  }
  auto copyOut = [&](const std::string& name) {
    if (tempFileName) {
      size_t n = std::min<size_t>(name.size(), 143);
      std::memcpy(tempFileName, name.data(), n);
      tempFileName[n] = '\0';
    }
  };
  if (unique != 0) {
    copyOut(NameFor(dir, prefix, unique));
    return unique;
  }
  // Start from the clock, as Windows does, and take the next free number.
  UINT n = static_cast<UINT>(machine::TickCountMs() & 0xFFFF);
  // The 16-bit number wraps from 0xFFFF to 0, which is skipped because 0 means failure, so 65535
  // tries cover each other number once.
  for (int tries = 0; tries < 0xFFFF; ++tries, n = static_cast<UINT>(n + 1)) {
    if (n == 0) n = 1;
    std::string name = NameFor(dir, prefix, n);
    auto host = kernel::DosPathToHost(name);
    if (!host) return 0;
    // O_EXCL makes test and creation one step, so two programs cannot both claim a name.
    int fd = open(host->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      copyOut(name);
      return n;
    }
    // Only a taken name is worth another number.
    if (errno != EEXIST) return 0;
  }
  return 0;
}
