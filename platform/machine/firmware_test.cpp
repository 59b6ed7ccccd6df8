/*
 * Checks which source the firmware images come from and what bytes they then hold. Most tests run
 * BuildFirmware on a scratch directory that stands in for the memory device, the DMI and PCI trees
 * and the ID database, so the outcome doesn't depend on the host. A source that a test doesn't
 * write is missing or empty, which is how the fallbacks are reached. The last test goes through
 * MachineFirmware and its fixture pointer instead.
 */
#include "platform/machine/firmware.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace machine {
namespace {

namespace fs = std::filesystem;

struct FirmwareLookup : ::testing::Test {
  fs::path dir;
  FirmwareSources src;
  FirmwareLookup() {
    // Process ID and test name keep parallel runs apart; remove_all clears what an earlier run
    // under the same name left behind.
    dir = fs::path(::testing::TempDir()) / ("firmware-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "dmi");
    fs::create_directories(dir / "pci");
    src.memoryDevice = (dir / "mem").string();
    src.dmiDirectory = (dir / "dmi").string();
    src.pciDirectory = (dir / "pci").string();
    src.pciIdFiles = {(dir / "pci.ids").string()};
  }
  ~FirmwareLookup() override { fs::remove_all(dir); }
  void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Lays out one device as sysfs does, a directory of one-line files. Without boot there is no
  // boot_vga file, which DisplayAdapter treats like a 0.
  void Adapter(const char* name, const char* cls, const char* vendor, const char* device, const char* rev, bool boot) {
    fs::path d = dir / "pci" / name;
    Write(d / "class", std::string(cls) + "\n");
    Write(d / "vendor", std::string(vendor) + "\n");
    Write(d / "device", std::string(device) + "\n");
    Write(d / "revision", std::string(rev) + "\n");
    if (boot) Write(d / "boot_vga", "1\n");
  }
};

std::string Text(const FirmwareImage& img, size_t at) {
  return std::string(reinterpret_cast<const char*>(img.data() + at));
}

bool Contains(const FirmwareImage& img, size_t from, size_t to, const std::string& s) {
  std::string_view hay(reinterpret_cast<const char*>(img.data() + from), to - from);
  return hay.find(s) != std::string_view::npos;
}

uint8_t Sum(const FirmwareImage& img) {
  uint8_t s = 0;
  for (uint8_t b : img) s = static_cast<uint8_t>(s + b);
  return s;
}

TEST_F(FirmwareLookup, RealFirmwareIsUsedWhereItCanBeRead) {
  // 1 MB ends exactly where the ROM segment does, F0000h + 10000h = 100000h, so ReadPhysical gets
  // its full 64 KB with nothing to spare.
  std::string mem(1 << 20, '\0');
  std::string rom(65536, '\xFF');
  std::memcpy(rom.data() + 0x1234, "PHOENIX TECHNOLOGIES LTD", 24);
  std::memcpy(rom.data() + 0xFFF5, "05/12/94", 8);
  std::string video(65536, '\0');
  std::memcpy(video.data(), "\x55\xAA\x40", 3);
  std::memcpy(video.data() + 0x200, "Rev 1.2", 7);
  mem.replace(0xF0000, 65536, rom);
  mem.replace(0xC0000, 65536, video);
  Write(src.memoryDevice, mem);
  // A usable fact that must lose to the real firmware; the byte comparison below would fail if it
  // were written into the image.
  Write(dir / "dmi" / "sys_vendor", "Should Not Be Used\n");
  FirmwareBuild b = BuildFirmware(src);
  EXPECT_EQ(b.romOrigin, FirmwareOrigin::Real);
  EXPECT_EQ(b.videoOrigin, FirmwareOrigin::Real);
  EXPECT_EQ(std::memcmp(b.images->romBios.data(), rom.data(), 65536), 0);
  EXPECT_EQ(std::memcmp(b.images->videoBios.data(), video.data(), 65536), 0);
}

TEST_F(FirmwareLookup, SegmentsWithoutABiosFallBackToTheHostsFacts) {
  Write(src.memoryDevice, std::string(1 << 20, '\0'));  // readable, but no BIOS date and no 55AAh
  Write(dir / "dmi" / "sys_vendor", "Dell Inc.\n");
  Write(dir / "dmi" / "product_name", "OptiPlex 7050\n");
  Write(dir / "dmi" / "bios_vendor", "American Megatrends Inc.\n");
  Write(dir / "dmi" / "bios_version", "1.2.3\n");
  Write(dir / "dmi" / "bios_date", "03/15/2019\n");
  Adapter("0000:00:02.0", "0x030000", "0x8086", "0x5912", "0x04", false);
  // Sorts after 0000:00:02.0, so it is chosen for its boot_vga file and not for its place in the
  // list.
  Adapter("0000:01:00.0", "0x030000", "0x1002", "0x73ff", "0xc1", true);  // the one the firmware booted on
  Adapter("0000:00:1f.0", "0x060100", "0x8086", "0xa2c8", "0x00", false);
  // Near misses for 1002:73ff: the same device ID under another vendor, a neighbouring device ID
  // and a subsystem line. The 73ff line inside the 1002 block is the one that must supply the
  // name.
  Write(dir / "pci.ids",
        "# comment\n1000  Other Vendor\n\t73ff  Not This\n1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
        "\t73fe  Close\n\t73ff  Navi 23\n\t\t1002 0e3f  Subsystem\n8086  Intel Corporation\n");
  FirmwareBuild b = BuildFirmware(src);
  ASSERT_EQ(b.romOrigin, FirmwareOrigin::HostFacts);
  ASSERT_EQ(b.videoOrigin, FirmwareOrigin::HostFacts);
  const FirmwareImage& rom = b.images->romBios;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rom.data() + 0xFFF5), 8), "03/15/19");
  // Both names lie in the first 4 KB, which a sampled scan reads, the system maker first.
  size_t sys = std::string_view(reinterpret_cast<const char*>(rom.data()), 0x1000).find("Dell Inc. OptiPlex 7050");
  size_t bios = std::string_view(reinterpret_cast<const char*>(rom.data()), 0x1000).find("American Megatrends");
  ASSERT_NE(sys, std::string_view::npos);
  ASSERT_NE(bios, std::string_view::npos);
  EXPECT_LT(sys, bios);
  EXPECT_EQ(rom[0xFFF0], 0xEA);
  EXPECT_EQ(Sum(rom), 0);
  const FirmwareImage& video = b.images->videoBios;
  EXPECT_EQ(video[0], 0x55);
  EXPECT_EQ(video[1], 0xAA);
  EXPECT_TRUE(Contains(video, 0, 0x1000, "Advanced Micro Devices, Inc. [AMD/ATI] Navi 23, Rev C1"));
  // IDs are stored low byte first: 1002h as 02 10 and 73FFh as FF 73.
  EXPECT_EQ(std::memcmp(video.data() + 0x40, "PCIR\x02\x10\xff\x73", 8), 0);
  EXPECT_EQ(Sum(video), 0);
}

TEST_F(FirmwareLookup, WithoutNamesTheAdapterIsDescribedByItsIds) {
  // Class 030200h still has 03h as its top byte, so this counts as a display adapter, and without
  // boot_vga it is taken as the first one found.
  Adapter("0000:00:02.0", "0x030200", "0x10de", "0x1eb8", "0xa1", false);
  FirmwareBuild b = BuildFirmware(src);
  EXPECT_EQ(b.videoOrigin, FirmwareOrigin::HostFacts);
  EXPECT_EQ(Text(b.images->videoBios, 0x100), "PCI display adapter, vendor 10DE device 1EB8, Rev A1");
}

TEST_F(FirmwareLookup, PlaceholdersAreNoFactsAndNothingIsInvented) {
  Write(dir / "dmi" / "sys_vendor", "To Be Filled By O.E.M.\n");
  Write(dir / "dmi" / "product_name", "System Product Name\n");
  Adapter("0000:00:03.0", "0x020000", "0x1af4", "0x1041", "0x01", false);  // a network card
  FirmwareBuild b = BuildFirmware(src);
  EXPECT_EQ(b.romOrigin, FirmwareOrigin::Layer);
  EXPECT_EQ(b.videoOrigin, FirmwareOrigin::Layer);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.images->romBios.data() + 0xFFF5), 8), kLayerFirmwareDate);
  EXPECT_TRUE(Contains(b.images->romBios, 0, 0x1000, "Virtual ROM BIOS"));
  EXPECT_TRUE(Contains(b.images->videoBios, 0, 0x1000, "Virtual display adapter"));
  // Searches the full 64 KB, so a placeholder copied to any offset would be found.
  EXPECT_FALSE(Contains(b.images->romBios, 0, 0x10000, "O.E.M."));
}

TEST(MachineFirmware, TestsCanPutAFixtureInPlace) {
  // Static, so the images stay valid for as long as the global pointer might refer to them.
  static Firmware fixture{};
  std::memcpy(fixture.romBios.data() + 0xFFF5, "01/02/93", 8);
  SetFirmwareForTesting(&fixture);
  EXPECT_EQ(&MachineFirmware(), &fixture);
  // The pointer is shared by the whole process; clearing it keeps later tests off the fixture and
  // makes the next call use the images built for the real host.
  SetFirmwareForTesting(nullptr);
  const Firmware& own = MachineFirmware();
  EXPECT_NE(&own, &fixture);
  EXPECT_EQ(own.romBios[0xFFF7], '/');  // whatever its origin, the date has its shape
  EXPECT_EQ(own.romBios[0xFFFA], '/');
}

}  // namespace
}  // namespace machine
