/*
 * Checks far-pointer access from both sides: blocks are filled through the plain pointer from
 * GlobalLock and read back through selectors, or written through selectors and read back through
 * the pointer. Block sizes are picked to put the limit at 64K, where offsets wrap, or well below
 * it, where they fail. The last test compares ROM selectors exported by KERNEL with the firmware
 * images themselves.
 */
#include "platform/kernel/selector.h"

#include <cstring>

#include "platform/kernel/global_heap.h"
#include "platform/kernel/module.h"
#include "platform/kernel/test_session.h"
#include "platform/machine/firmware.h"

namespace {

using Selectors = kernel::testing::SessionTest;

TEST_F(Selectors, OffsetsWrapInsideA64KSegment) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 65536);
  ASSERT_NE(h, 0);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  p[0xFFFF] = 0x34;
  p[0x0000] = 0x12;
  p[0x0001] = 0x56;
  // The low byte 34h comes from FFFFh and the high byte 12h from offset 0.
  EXPECT_EQ(MAKELP(h, 0xFFFF).Word(), 0x1234);
  EXPECT_EQ((MAKELP(h, 0xFFFE) + 2).Byte(), 0x12);
  // 0 + FFFFFFFFh, cut to 16 bits, is FFFFh.
  EXPECT_EQ((MAKELP(h, 0) - 1).offset, 0xFFFF);
  EXPECT_EQ(MAKELP(h, 0xFFFF).Dword(), 0x00561234u);
  ASSERT_TRUE(MAKELP(h, 0xFFFF).Write("\xAA\xBB", 2));
  EXPECT_EQ(p[0xFFFF], 0xAA);
  EXPECT_EQ(p[0], 0xBB);
  EXPECT_EQ(GetSelectorLimit(h), 0xFFFFu);
}

TEST_F(Selectors, ReadsPastTheLimitFail) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 32);
  ASSERT_NE(h, 0);
  std::memset(GlobalLock(h), 7, 32);
  char buf[4];
  EXPECT_TRUE(MAKELP(h, 28).Read(buf, 4));
  EXPECT_FALSE(MAKELP(h, 29).Read(buf, 4));
  EXPECT_FALSE(MAKELP(h, 0xFFFF).Read(buf, 2));  // wraps to 0, but FFFFh itself is past the limit
  EXPECT_EQ(MAKELP(h, 32).Byte(), 0);
  EXPECT_EQ(MAKELP(h, 32).Linear(), nullptr);
  EXPECT_FALSE(MAKELP(h, 31).Write("ab", 2));
  EXPECT_EQ(GetSelectorLimit(h), 31u);
}

TEST_F(Selectors, TheRplBitsDoNotMatter) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
  ASSERT_NE(h, 0);
  static_cast<uint8_t*>(GlobalLock(h))[5] = 99;
  // ResolveInUse tests bit 2 and shifts the low three bits away, so values that differ only in
  // bits 0 and 1 find the same descriptor.
  for (WORD sel : {WORD(h), WORD(h + 1), WORD((h & ~3) | 1), WORD(h & ~3)}) EXPECT_EQ(MAKELP(sel, 5).Byte(), 99);
}

TEST_F(Selectors, KernelExportsReachTheFirmwareImages) {
  HMODULE kernel = GetModuleHandle("KERNEL");
  ASSERT_NE(kernel, 0);
  WORD f000 = LOWORD(GetProcAddress(kernel, "__F000H"));
  WORD c000 = LOWORD(GetProcAddress(kernel, "__C000H"));
  ASSERT_NE(f000, 0);
  ASSERT_NE(c000, 0);
  EXPECT_EQ(GetSelectorLimit(f000), 0xFFFFu);
  char date[9] = {};
  ASSERT_TRUE(MAKELP(f000, 0xFFF5).Read(date, 8));
  const auto& fw = machine::MachineFirmware();
  EXPECT_EQ(std::memcmp(date, fw.romBios.data() + 0xFFF5, 8), 0);
  for (uint32_t off : {0u, 0x1000u, 0xFFFFu}) {
    EXPECT_EQ(MAKELP(f000, static_cast<WORD>(off)).Byte(), fw.romBios[off]);
    EXPECT_EQ(MAKELP(c000, static_cast<WORD>(off)).Byte(), fw.videoBios[off]);
  }
  // Firmware windows are not blocks of the global heap.
  EXPECT_EQ(GlobalFree(f000), f000);
}

}  // namespace
