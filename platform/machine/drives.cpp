/*
 * Turns the host's mount table into the virtual PC's drive letters and keeps the result until the
 * mounts or the C: folder change. BuildDriveTable parses and selects from plain text, so it also
 * runs on made-up input; CurrentDrives feeds it the live table and a sysfs probe for removable
 * media. The cached table and the open mountinfo descriptor are shared behind one mutex. Lookups
 * by number take the same path, so they notice mount changes too.
 */
#include "platform/machine/drives.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/machine/machine_config.h"

namespace machine {
namespace {

bool OneOf(std::string_view s, std::initializer_list<std::string_view> list) {
  for (auto x : list)
    if (s == x) return true;
  return false;
}

bool IsNetwork(std::string_view fs) {
  return OneOf(fs, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "fuse.sshfs",
                    "fuse.glusterfs", "fuse.rclone", "9p", "davfs", "fuse.davfs2"});
}

bool IsCdRom(std::string_view fs) { return fs == "iso9660" || fs == "udf"; }

// Most types need a source under /dev/. A zfs mount is taken by type alone, since its source is a
// pool or dataset name, not a device path.
bool IsBlockFileSystem(std::string_view fs, std::string_view source) {
  if (OneOf(fs, {"ext2",    "ext3", "ext4", "xfs",      "btrfs", "vfat",    "msdos",    "exfat",  "ntfs",    "ntfs3",
                 "fuseblk", "f2fs", "jfs",  "reiserfs", "hfs",   "hfsplus", "bcachefs", "nilfs2", "iso9660", "udf"}))
    return source.starts_with("/dev/");
  return fs == "zfs";
}

// Mount points that hold the host's own system rather than user data.
bool IsSystemMount(std::string_view mountPoint) {
  // The slash after the prefix matters: /boot/efi is a system mount, /bootleg is not.
  for (std::string_view p : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib/snapd"})
    if (mountPoint == p || (mountPoint.starts_with(p) && mountPoint.size() > p.size() && mountPoint[p.size()] == '/'))
      return true;
  return false;
}

// mountinfo escapes blanks and backslashes as \ooo.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto octal = [&](size_t j) { return s[j] >= '0' && s[j] <= '7'; };
    // A first digit of at most 3 keeps the value within a byte: \040 gives 0 * 64 + 4 * 8 + 0 =
    // 32, a blank. A cut-off or invalid escape is copied as it stands.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] <= '3' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool HostRemovable(std::string_view majorMinor) {
  std::string base = "/sys/dev/block/" + std::string(majorMinor);
  // A partition has no removable file of its own, so its parent directory, the whole disk, is
  // asked next. If neither can be read, the device counts as fixed.
  for (const char* rel : {"/removable", "/../removable"}) {
    std::ifstream f(base + rel);
    int v = 0;
    if (f >> v) return v != 0;
  }
  return false;
}

std::string DeviceOf(const std::string& path) {
  struct stat st {};
  // With an empty result, BuildDriveTable has no device to leave out on behalf of C:.
  if (stat(path.c_str(), &st) != 0) return {};
  return std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
}

struct Cache {
  std::mutex mutex;
  // Stays open between calls, because the poll for mount changes works on this descriptor.
  int fd = -1;
  bool valid = false;
  std::string cRoot;
  std::vector<Drive> drives;
};

Cache& TheCache() {
  static Cache c;
  return c;
}

std::string ReadFd(int fd) {
  std::string text;
  std::array<char, 8192> buf;
  // The same descriptor is read again after each change, so it has to be rewound first.
  lseek(fd, 0, SEEK_SET);
  for (;;) {
    ssize_t n = read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    text.append(buf.data(), static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

std::vector<Drive> BuildDriveTable(std::string_view mountinfo, const std::string& cRoot, std::string_view cDevice,
                                   RemovableProbe removable) {
  std::vector<Drive> drives;
  if (!cRoot.empty()) drives.push_back({2, DriveKind::Fixed, cRoot, "local"});
  std::vector<std::string> devicesSeen;
  if (!cDevice.empty()) devicesSeen.emplace_back(cDevice);
  std::istringstream in{std::string(mountinfo)};
  std::string line;
  while (std::getline(in, line) && drives.size() < 24 + (cRoot.empty() ? 0 : 1)) {
    // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
    std::istringstream f(line);
    std::string id, parent, dev, root, mountPoint;
    if (!(f >> id >> parent >> dev >> root >> mountPoint)) continue;
    std::string word, fsType, source;
    // The number of optional fields varies, so only the dash tells where the file system type
    // follows. A line without one fails the next read and is skipped.
    while (f >> word && word != "-") {
    }
    if (!(f >> fsType >> source)) continue;
    mountPoint = Unescape(mountPoint);
    source = Unescape(source);
    // Done before the filters, so C: learns its type even from a mount that gets no letter.
    if (!cRoot.empty() && dev == cDevice && drives[0].fsType == "local") drives[0].fsType = fsType;
    if (IsSystemMount(mountPoint)) continue;
    bool network = IsNetwork(fsType);
    if (!network && !IsBlockFileSystem(fsType, source)) continue;
    bool seen = false;
    for (const auto& d : devicesSeen) seen = seen || d == dev;
    if (seen) continue;  // the same file system bound again, or C:'s own
    // Recorded only after the filters: a device first met under /boot can still get a letter from
    // a later mount elsewhere.
    devicesSeen.push_back(dev);
    Drive d;
    d.number = drives.empty() ? 3 : drives.back().number + 1;
    if (d.number > 25) break;
    d.root = mountPoint;
    d.fsType = fsType;
    if (network) d.kind = DriveKind::Remote;
    else if (IsCdRom(fsType)) d.kind = DriveKind::CdRom;
    else d.kind = (removable && removable(dev)) ? DriveKind::Removable : DriveKind::Fixed;
    drives.push_back(std::move(d));
  }
  return drives;
}

std::vector<Drive> CurrentDrives() {
  Cache& c = TheCache();
  std::string cRoot = CurrentConfig().driveCRoot;
  std::lock_guard lock(c.mutex);
  if (c.fd < 0) c.fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  bool changed = !c.valid || c.cRoot != cRoot;
  if (c.fd >= 0 && !changed) {
    // The kernel flags mountinfo with POLLPRI when the mount table changes.
    pollfd p{c.fd, POLLPRI, 0};
    changed = poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR));
  }
  if (changed) {
    std::string text = c.fd >= 0 ? ReadFd(c.fd) : std::string();
    c.drives = BuildDriveTable(text, cRoot, cRoot.empty() ? std::string() : DeviceOf(cRoot), HostRemovable);
    c.cRoot = cRoot;
    c.valid = true;
  }
  // Returns a copy, so a rebuild by another thread cannot change the list while the caller walks
  // it.
  return c.drives;
}

std::optional<Drive> DriveByNumber(int number) {
  for (Drive& d : CurrentDrives())
    if (d.number == number) return d;
  return std::nullopt;
}

}  // namespace machine
