#include "platform/machine/dos_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/machine/drives.h"
#include "platform/machine/machine_config.h"

namespace machine {

void ResetPortsForTesting();

namespace {

struct DosState {
  int currentDrive = 2;
  std::array<uint8_t, 128> defaultDta{};  // the program segment prefix's own area
  void* dta = nullptr;
  std::array<DOSDPB, 26> dpbs{};
};

DosState& State() {
  static DosState s;
  return s;
}

void* Dta() {
  DosState& s = State();
  return s.dta ? s.dta : s.defaultDta.data();
}

int LastDrive() {
  int last = 5;  // DOS's default LASTDRIVE=E
  for (const Drive& d : CurrentDrives()) last = d.number + 1 > last ? d.number + 1 : last;
  return last;
}

// DL: 0 the current drive, 1 A:, 2 B:, ...
std::optional<Drive> DriveFromDl(uint8_t dl) {
  int n = dl == 0 ? State().currentDrive : dl - 1;
  return DriveByNumber(n);
}

bool Space(const Drive& d, uint64_t& total, uint64_t& free) {
  struct statvfs v {};
  if (statvfs(d.root.c_str(), &v) != 0) return false;
  total = static_cast<uint64_t>(v.f_blocks) * v.f_frsize;
  free = static_cast<uint64_t>(v.f_bavail) * v.f_frsize;
  return true;
}

// DOS's disk reset writes its buffers and forgets them, so the next reads come from the disk.
// The host's page cache plays those buffers for drive C:, the layer's own: each file there is
// written out and its cached pages dropped. The other drives are the user's own file systems,
// whose caches are not the layer's to drop; their pending writes are committed.
void ResetDisks() {
  constexpr int kMaxFiles = 4096;  // C: holds the layer's few files; a bound keeps it cheap
  if (auto c = DriveByNumber(2)) {
    std::error_code ec;
    int files = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(
             c->root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator() && files < kMaxFiles; it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      // Without blocking: a file swapped for a FIFO since the listing would hold the open forever.
      int fd = open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) continue;
      struct stat st {};
      if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        continue;
      }
      ++files;
      fsync(fd);
      posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      close(fd);
    }
  }
  for (const Drive& d : CurrentDrives()) {
    if (d.number == 2 || d.kind == DriveKind::CdRom) continue;
    int fd = open(d.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    syncfs(fd);
    close(fd);
  }
}

void Fail(REGS& out, uint16_t error) {
  out.x.ax = error;
  out.x.cflag = 1;
}

void Dos21(const REGS& in, REGS& out, DOSBUFFERS* buffers) {
  DosState& s = State();
  out.x.cflag = 0;
  switch (in.h.ah) {
    case 0x0D:  // disk reset
      ResetDisks();
      break;
    case 0x0E:  // select drive
      if (DriveByNumber(in.h.dl)) s.currentDrive = in.h.dl;
      out.h.al = static_cast<uint8_t>(LastDrive());
      break;
    case 0x19: out.h.al = static_cast<uint8_t>(s.currentDrive); break;
    case 0x1A:  // set the disk transfer area; without a buffer, back to the default one
      // Only kept and handed back by 2Fh: no function here writes into it, so a program that
      // lets the buffer go out of scope cannot be hurt.
      s.dta = (buffers && buffers->dsdx && buffers->dsdxSize >= 43) ? buffers->dsdx : nullptr;
      break;
    case 0x2F:
      if (buffers) buffers->esbx = Dta();
      break;
    case 0x30:
      out.h.al = static_cast<uint8_t>(CurrentConfig().dosVersion >> 8);
      out.h.ah = static_cast<uint8_t>(CurrentConfig().dosVersion & 0xFF);
      out.h.bh = 0xFF;
      out.h.bl = 0;
      out.x.cx = 0;
      break;
    case 0x32: {  // drive parameter block; asking for it makes DOS commit what it caches
      auto d = DriveFromDl(in.h.dl);
      uint64_t total = 0, free = 0;
      if (!d || d->kind == DriveKind::CdRom || !Space(*d, total, free)) {
        out.h.al = 0xFF;
        break;
      }
      int fd = open(d->root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) {
        syncfs(fd);
        close(fd);
      }
      DiskGeometry g = GeometryFor(total, free);
      DOSDPB& p = s.dpbs[d->number];
      p = DOSDPB{};
      p.drive = static_cast<uint8_t>(d->number);
      p.unit = static_cast<uint8_t>(d->number);
      p.bytesPerSector = g.bytesPerSector;
      p.highestSectorInCluster = static_cast<uint8_t>(g.sectorsPerCluster - 1);
      while ((1u << p.clusterShift) < g.sectorsPerCluster) ++p.clusterShift;
      p.reservedSectors = 1;
      p.fatCount = 2;
      p.rootEntries = 512;
      p.sectorsPerFat = static_cast<uint16_t>((static_cast<uint32_t>(g.totalClusters) * 2 + 511) / 512);
      p.firstDirectorySector = static_cast<uint16_t>(1 + 2 * p.sectorsPerFat);
      p.firstDataSector = static_cast<uint16_t>(p.firstDirectorySector + 512 * 32 / 512);
      p.highestCluster = static_cast<uint16_t>(g.totalClusters < 0xFFFF ? g.totalClusters + 1 : 0xFFFF);
      p.media = 0xF8;
      p.nextDpb = 0xFFFFFFFFu;
      p.freeClusters = g.availableClusters;
      out.h.al = 0;
      if (buffers) buffers->dsbx = &p;
      break;
    }
    case 0x36: {  // free space
      auto d = DriveFromDl(in.h.dl);
      uint64_t total = 0, free = 0;
      if (!d || !Space(*d, total, free)) {
        out.x.ax = 0xFFFF;
        break;
      }
      DiskGeometry g = GeometryFor(total, free);
      out.x.ax = g.sectorsPerCluster;
      out.x.bx = g.availableClusters;
      out.x.cx = g.bytesPerSector;
      out.x.dx = g.totalClusters;
      break;
    }
    default:
      Fail(out, 0x0001);  // invalid function
      break;
  }
}

void Multiplex(const REGS& in, REGS& out) {
  out.x.cflag = 0;
  if (in.x.ax == 0x1500) {  // CD-ROM extension: how many drives, and the first
    uint16_t count = 0, first = 0;
    for (const Drive& d : CurrentDrives()) {
      if (d.kind != DriveKind::CdRom) continue;
      if (count++ == 0) first = static_cast<uint16_t>(d.number);
    }
    out.x.bx = count;
    out.x.cx = first;
  } else if (in.x.ax == 0x150B) {  // is drive CX a CD-ROM drive?
    auto d = DriveByNumber(in.x.cx);
    out.x.bx = 0xADAD;
    out.x.ax = (d && d->kind == DriveKind::CdRom) ? 0x5AD8 : 0;
  }
  // Other multiplex functions: nobody is installed, so the registers come back as they went.
}

}  // namespace

DiskGeometry GeometryFor(uint64_t totalBytes, uint64_t freeBytes) {
  // The registers hold at most 65535 clusters; with 64 sectors of 512 bytes a cluster that is
  // 2 GB. A larger disk reports 65535 clusters of 32 KB, total and free, as DOS does for it, and
  // the products a program forms from them still fit a signed 32-bit number.
  DiskGeometry g{1, 0, 512, 0};
  while (totalBytes / (512u * g.sectorsPerCluster) > 0xFFFF && g.sectorsPerCluster < 64) g.sectorsPerCluster *= 2;
  uint64_t cluster = 512u * g.sectorsPerCluster;
  uint64_t total = totalBytes / cluster, avail = freeBytes / cluster;
  g.totalClusters = static_cast<uint16_t>(total > 0xFFFF ? 0xFFFF : total);
  g.availableClusters = static_cast<uint16_t>(avail > g.totalClusters ? g.totalClusters : avail);
  return g;
}

void DosInterrupt(int interruptNumber, const REGS& in, REGS& out, DOSBUFFERS* buffers) {
  switch (interruptNumber) {
    case 0x21: Dos21(in, out, buffers); break;
    case 0x2F: Multiplex(in, out); break;
    case 0x12: out.x.ax = CurrentConfig().baseMemoryKB; break;
    default: break;  // no handler: the registers come back unchanged
  }
}

int CurrentDosDrive() { return State().currentDrive; }

void ResetMachineForTesting() {
  State() = DosState{};
  ResetPortsForTesting();
}

}  // namespace machine
