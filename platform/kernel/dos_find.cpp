/*
 * Lists a host folder as DOS would show it. The pattern is cut into a folder part and a mask, the
 * folder goes through DosPathToHost, and a host entry is kept when it has a valid 8.3 name,
 * matches the mask and is a regular file, or a directory when those are asked for. Matching
 * compares two 11-character forms place by place, so the dot itself takes no part. A folder that
 * cannot be resolved or opened gives an empty list.
 */
#include "platform/kernel/dos_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "platform/kernel/dos_path.h"

namespace kernel {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool DosChar(char c) {
  // As a signed char, bytes from 80h up would be negative and fall below 21h; unsigned, they pass.
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x21 || u == 0x7F) return false;
  return std::string_view("\"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
}

// The 11 characters of a name's directory entry: base padded to 8, extension padded to 3.
// For a pattern, '*' fills the rest of its part with '?'.
std::array<char, 11> Fcb(std::string_view s, bool pattern) {
  std::array<char, 11> out;
  out.fill(' ');
  size_t dot = s.rfind('.');
  // Without this the dot would be taken as the separator, and "." would become all blanks.
  if (s == "." || s == "..") dot = std::string_view::npos;
  std::string_view base = dot == std::string_view::npos ? s : s.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  auto fill = [&](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < width && i < part.size(); ++i) {
      if (pattern && part[i] == '*') {
        // Whatever follows the star in its part is ignored: "A*B" becomes 'A' and seven '?'.
        for (size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = Upper(part[i]);
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

}  // namespace

bool IsDosName(std::string_view name) {
  if (name.empty() || name.size() > 12) return false;
  // Splitting at the first dot leaves a second one in the extension, where DosChar refuses it:
  // "A.B.C" fails.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base)
    if (!DosChar(c)) return false;
  for (char c : ext)
    if (!DosChar(c)) return false;
  return true;
}

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  std::array<char, 11> n = Fcb(name, false), p = Fcb(pattern, true);
  // A '?' also matches the blank padding, so "A?.KRS" takes "A.KRS" and "*.*" takes names without
  // an extension.
  for (size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

std::vector<DosDirEntry> ListDosDirectory(std::string_view pattern, bool includeDirectories) {
  std::vector<DosDirEntry> out;
  size_t cut = pattern.find_last_of("\\/:");
  std::string_view dirPart = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
  std::string_view mask = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (mask.empty()) mask = "*.*";
  std::string dosDir = dirPart.empty() ? std::string(".") : std::string(dirPart);
  if (dosDir.size() == 2 && dosDir[1] == ':') dosDir += '.';  // "C:" alone: that drive's root here
  auto host = DosPathToHost(dosDir);
  if (!host) return out;
  DIR* d = opendir(host->c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || !IsDosName(name) || !MatchesDosPattern(name, mask)) continue;
    struct stat st {};
    // stat follows symbolic links, so a link is listed as what it points to and a dangling one is
    // skipped.
    if (stat((*host + "/" + e->d_name).c_str(), &st) != 0) continue;
    bool dir = S_ISDIR(st.st_mode);
    if (dir && !includeDirectories) continue;
    if (!dir && !S_ISREG(st.st_mode)) continue;
    DosDirEntry entry;
    for (char c : name) entry.name += Upper(c);
    entry.directory = dir;
    bool seen = false;
    for (const auto& have : out) seen = seen || have.name == entry.name;  // "a.krs" beside "A.KRS"
    if (!seen) out.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
  return out;
}

}  // namespace kernel
