/*
 * Turns DOS paths into host paths and back. DosPathToHost picks a starting folder, either a
 * drive's root or the process's current directory, and Walk takes the components down from there,
 * asking FindNoCase for the stored spelling of each. HostPathToDos goes the other way, through the
 * drive whose root is the longest matching prefix. ProfilePathToHost looks for bare names in the
 * Windows directory and hands the others to DosPathToHost.
 */
#include "platform/kernel/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/kernel/layer_config.h"
#include "platform/kernel/profile_text.h"
#include "platform/machine/dos_services.h"
#include "platform/machine/drives.h"

namespace kernel {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A run of separators counts as one, so "\A\\B\" gives A and B. The views point into `s`, which
// must outlive them.
std::vector<std::string_view> Components(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSeparator(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !IsSeparator(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Walks `parts` down from `base`; `floor` is how far ".." may climb (the number of base parts).
std::string Walk(std::string base, const std::vector<std::string_view>& parts, bool clampAtBase) {
  // Dots are resolved on the text before a folder is read, so "X\..\Y" gives Y even when X does
  // not exist.
  std::vector<std::string> stack;
  for (std::string_view p : parts) {
    if (p == ".") continue;
    if (p == "..") {
      if (!stack.empty()) stack.pop_back();
      else if (!clampAtBase) base = Join(base, "..");
      continue;
    }
    stack.emplace_back(p);
  }
  std::string path = base;
  for (const std::string& name : stack) {
    // Each lookup needs the stored spelling of the folders above it, so `path` grows by the name
    // found.
    auto found = FindNoCase(path, name);
    path = Join(path, found ? *found : name);
  }
  return path;
}

}  // namespace

std::optional<std::string> FindNoCase(const std::string& dir, std::string_view name) {
  std::string exact = Join(dir, std::string(name));
  struct stat st {};
  // The exact spelling wins when "a.txt" and "A.TXT" both exist; otherwise the first match in
  // directory order is taken. lstat lets a dangling link count as present.
  if (lstat(exact.c_str(), &st) == 0) return std::string(name);
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> match;
  while (dirent* e = readdir(d)) {
    if (EqualsNoCase(e->d_name, name)) {
      match = e->d_name;
      break;
    }
  }
  closedir(d);
  return match;
}

std::optional<std::string> DosPathToHost(std::string_view dos) {
  if (dos.empty()) return std::nullopt;
  CurrentLayerConfig();  // C: is the session's drive folder: lay it out before first use
  int drive = -1;
  if (dos.size() >= 2 && dos[1] == ':') {
    char letter = dos[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    drive = letter - 'A';
    // With the drive cut off, a missing separator makes no difference: "C:X.TXT" and "C:\X.TXT"
    // both start at the root.
    dos.remove_prefix(2);
  } else if (IsSeparator(dos[0])) {
    drive = machine::CurrentDosDrive();
  }
  if (drive < 0) {
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) return std::nullopt;
    return Walk(cwd.data(), Components(dos), false);
  }
  auto d = machine::DriveByNumber(drive);
  if (!d) return std::nullopt;
  return Walk(d->root, Components(dos), true);
}

std::optional<std::string> HostPathToDos(const std::string& host) {
  // The drive with the longest root that holds the path (D: may be "/", E: "/mnt/data").
  std::optional<machine::Drive> best;
  for (const machine::Drive& d : machine::CurrentDrives()) {
    const std::string& root = d.root;
    if (host.compare(0, root.size(), root) != 0) continue;
    // The prefix must end at a component's end: the root "/mnt/data" does not hold
    // "/mnt/database".
    if (host.size() > root.size() && host[root.size()] != '/' && root != "/") continue;
    if (!best || root.size() > best->root.size()) best = d;
  }
  if (!best) return std::nullopt;
  std::string rest = host.substr(best->root == "/" ? 0 : best->root.size());
  std::string out(1, static_cast<char>('A' + best->number));
  out += ":\\";
  for (char c : rest) out += c == '/' ? '\\' : c;
  // The rest of the path brings its own leading separator: "/mnt/data/X" on E: first becomes
  // "E:\\X", then "E:\X".
  if (out.size() > 3 && out[3] == '\\') out.erase(3, 1);
  return out;
}

std::optional<std::string> ProfilePathToHost(std::string_view fileName) {
  if (fileName.empty()) return std::nullopt;
  if (fileName.find_first_of("\\/:") == std::string_view::npos) {
    const std::string& win = CurrentLayerConfig().windowsDirectory;
    auto found = FindNoCase(win, fileName);
    return Join(win, found ? *found : std::string(fileName));
  }
  return DosPathToHost(fileName);
}

}  // namespace kernel
