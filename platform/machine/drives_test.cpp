/*
 * Checks the drive letters, the disk geometry and the DOS calls built on them. The table and
 * geometry tests use fixed input, so their results do not depend on the host. The DosCalls tests
 * go through the interrupt calls and the host's real mounts, with C: pointed at a temporary
 * folder; they expect the high letters they ask for to be unused.
 */
#include "platform/machine/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/machine/dos.h"
#include "platform/machine/dos_services.h"
#include "platform/machine/machine_config.h"

namespace machine {
namespace {

// The lines mix mounts that earn a letter with ones that must not: C:'s own device, pseudo file
// systems, a second mount of 8:17, system folders and a line with too few fields. One mount point
// has an escaped blank.
constexpr const char* kMountinfo =
    "22 1 253:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "23 22 0:5 / /proc rw - proc proc rw\n"
    "24 22 8:17 / /mnt/data rw - ext4 /dev/sdb1 rw\n"
    "25 22 0:40 / /srv/share rw - nfs4 server:/export rw,vers=4.2\n"
    "26 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
    "27 22 0:30 / /tmp rw - tmpfs tmpfs rw\n"
    "28 22 8:17 /sub /mnt/bind rw - ext4 /dev/sdb1 rw\n"
    "29 22 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
    "30 22 8:33 / /media/usb\\040stick rw,nosuid - vfat /dev/sdc1 rw\n"
    "31 22 8:2 / /boot/efi rw - vfat /dev/sda2 rw\n"
    "32 22 0:50 / /home/u/x rw - overlay overlay rw\n"
    "garbage line\n";

TEST(Drives, TableFollowsTheHostsRealFileSystems) {
  auto removable = [](std::string_view dev) { return dev == "8:33"; };
  auto drives = BuildDriveTable(kMountinfo, "/home/u/drive_c", "253:0", removable);
  struct Expect {
    int number;
    DriveKind kind;
    const char* root;
  };
  EXPECT_EQ(drives[0].fsType, "ext4");  // C:'s own file system, named once
  const Expect expected[] = {{2, DriveKind::Fixed, "/home/u/drive_c"},
                             {3, DriveKind::Fixed, "/mnt/data"},
                             {4, DriveKind::Remote, "/srv/share"},
                             {5, DriveKind::CdRom, "/media/cd"},
                             {6, DriveKind::Removable, "/media/usb stick"}};
  ASSERT_EQ(drives.size(), std::size(expected));
  for (size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(drives[i].number, expected[i].number);
    EXPECT_EQ(drives[i].kind, expected[i].kind) << drives[i].root;
    EXPECT_EQ(drives[i].root, expected[i].root);
  }
}

TEST(Drives, NoMoreLettersThanZ) {
  std::string many;
  // Forty distinct devices compete for the 23 letters D: to Z:, so 17 of them get none.
  for (int i = 0; i < 40; ++i)
    many += std::to_string(100 + i) + " 1 9:" + std::to_string(i) + " / /m" + std::to_string(i) + " rw - xfs /dev/md" +
            std::to_string(i) + " rw\n";
  auto drives = BuildDriveTable(many, "/c", "1:1", nullptr);
  ASSERT_EQ(drives.size(), 24u);  // C: to Z:
  EXPECT_EQ(drives.back().number, 25);
}

TEST(DiskGeometry, FitsSixteenBitRegisters) {
  struct Case {
    uint64_t total, free;
    uint16_t spc, avail, clusters;
  };
  // For 100 MB, one sector per cluster would need 204800 clusters and two would need 102400, both
  // over 65535; four give 51200, and the 40 MB free make 20480. The 1 TB disk stops doubling at 64
  // sectors and has both counts capped.
  const Case cases[] = {
      {100ull << 20, 40ull << 20, 4, 20480, 51200},
      {20ull << 20, 20ull << 20, 1, 40960, 40960},
      {1ull << 40, 1ull << 39, 64, 65535, 65535},  // large disks report 2 GB, total and free
      {0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    DiskGeometry g = GeometryFor(c.total, c.free);
    EXPECT_EQ(g.bytesPerSector, 512);
    EXPECT_EQ(g.sectorsPerCluster, c.spc);
    EXPECT_EQ(g.availableClusters, c.avail);
    EXPECT_EQ(g.totalClusters, c.clusters);
    // The largest product is 65535 * 512 * 64 = 2147450880, just under the limit of 2147483647.
    int64_t kb = static_cast<int64_t>(g.totalClusters) * g.bytesPerSector * g.sectorsPerCluster;
    EXPECT_LE(kb, INT32_MAX);  // the program's 32-bit product
  }
}

// A folder of the test's own, gone with it.
class OwnFolder {
 public:
  OwnFolder() {
    std::string pattern = ::testing::TempDir() + "drives-test-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~OwnFolder() {
    // Given an error code, remove_all reports a file system error there instead of throwing out of
    // the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct DosCalls : ::testing::Test {
  // As a member it outlives the destructor body below, so the settings stop naming the folder
  // before it is removed.
  OwnFolder root_;
  DosCalls() {
    MachineConfig c;
    c.dosVersion = 0x0500;
    c.driveCRoot = root_.Path();  // its own folder: a disk reset walks every file of C:
    SetConfigForTesting(c);
    ResetMachineForTesting();
  }
  ~DosCalls() override {
    ReloadConfig();
    ResetMachineForTesting();
  }
};

TEST_F(DosCalls, VersionFreeSpaceAndCdRomCheck) {
  REGS r{};
  r.h.ah = 0x30;
  intdos(&r, &r);
  EXPECT_EQ(r.h.al, 5);
  EXPECT_EQ(r.h.ah, 0);

  r = REGS{};
  r.h.ah = 0x36;
  // This function counts drives from 1, with 0 for the current one. Select drive and 150Bh count
  // from 0, so C: is 2 in those calls.
  r.h.dl = 3;  // C:
  intdos(&r, &r);
  EXPECT_NE(r.x.ax, 0xFFFF);
  EXPECT_EQ(r.x.cx, 512);
  EXPECT_LE(r.x.bx, r.x.dx);
  r = REGS{};
  r.h.ah = 0x36;
  r.h.dl = 26;  // Z:
  intdos(&r, &r);
  EXPECT_EQ(r.x.ax, 0xFFFF);

  r = REGS{};
  r.x.ax = 0x150B;
  r.x.cx = 2;
  int86(0x2F, &r, &r);
  // BX holds this signature whichever drive is asked about; the answer for the drive itself is in
  // AX.
  EXPECT_EQ(r.x.bx, 0xADAD);
  EXPECT_EQ(r.x.ax, 0);
}

TEST_F(DosCalls, SelectDriveTransferAreaAndParameterBlock) {
  REGS r{};
  r.h.ah = 0x0E;
  r.h.dl = 2;
  intdos(&r, &r);
  EXPECT_GE(r.h.al, 5);
  r.h.ah = 0x0E;
  r.h.dl = 20;  // no such drive: the current one stays
  intdos(&r, &r);
  r.h.ah = 0x19;
  intdos(&r, &r);
  EXPECT_EQ(r.h.al, 2);

  uint8_t area[128];
  DOSBUFFERS b;
  b.dsdx = area;
  // With fewer than 43 bytes the call would go back to the default area, and the pointer compared
  // below would differ.
  b.dsdxSize = sizeof area;
  r.h.ah = 0x1A;
  intdosx(&r, &r, &b);
  DOSBUFFERS get;
  r.h.ah = 0x2F;
  intdosx(&r, &r, &get);
  EXPECT_EQ(get.esbx, area);

  DOSBUFFERS dpb;
  r.h.ah = 0x32;
  r.h.dl = 3;
  intdosx(&r, &r, &dpb);
  ASSERT_EQ(r.h.al, 0);
  ASSERT_NE(dpb.dsbx, nullptr);
  EXPECT_EQ(static_cast<const DOSDPB*>(dpb.dsbx)->drive, 2);
  EXPECT_EQ(static_cast<const DOSDPB*>(dpb.dsbx)->bytesPerSector, 512);
  r.h.ah = 0x32;
  r.h.dl = 25;
  intdosx(&r, &r, &dpb);
  EXPECT_EQ(r.h.al, 0xFF);

  r.h.ah = 0x0D;  // disk reset
  intdos(&r, &r);
  EXPECT_EQ(r.x.cflag, 0);
  r.h.ah = 0x99;
  intdos(&r, &r);
  EXPECT_EQ(r.x.cflag, 1);
}

}  // namespace
}  // namespace machine
