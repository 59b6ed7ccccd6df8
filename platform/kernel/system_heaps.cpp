/*
 * Fills a fresh session with the blocks later code relies on: two firmware windows, three system
 * modules and the heap segments owned by USER and GDI. CreateSystemObjects makes a module before
 * the segments it owns and records the resulting selectors in the session header. SystemHeaps
 * reads those fields back, and the two menu allocators look up their heap through it, so both
 * return 0 when the session or the heap is absent.
 */
#include "platform/kernel/system_heaps.h"

#include <cstring>

#include "platform/kernel/local_heap.h"
#include "platform/kernel/session.h"
#include "platform/machine/firmware.h"

namespace kernel {

using namespace detail;

namespace {

constexpr uint8_t kGtUnknown = 0, kGtDgroup = 1, kGtCode = 3;
constexpr uint16_t kUserHeap = 1, kGdiHeap = 2;

// Takes the first descriptor whose flags are 0. The search starts at 1 because index 0 means
// failure in this code. kNotInArena and kSystemBlock each make ReleaseTask pass the window over.
uint16_t MakeRomWindow(Header& h, uint32_t base) {
  for (uint16_t i = 1; i < kDescriptorCount; ++i) {
    if (h.descriptors[i].flags == 0) {
      Descriptor& d = h.descriptors[i];
      d = Descriptor{};
      d.base = base;
      d.size = 65536;
      d.flags = kInUse | kNotInArena | kSystemBlock;
      return SelectorOf(i);
    }
  }
  return 0;
}

// A 64 KB default data segment or system heap owned by `owner`.
uint16_t MakeHeapSegment(Session& s, bool moveable, uint16_t owner, uint8_t type, uint16_t heapType) {
  uint16_t i =
      AllocBlock(s, 65536, static_cast<uint16_t>(kSystemBlock | (moveable ? kMoveable : 0)), owner, type, true);
  if (i == 0 || !InitLocalHeap(s, i, heapType)) return 0;
  return SelectorOf(i);
}

// Stores the selector low byte first at offset 8 of the module block, so 0x1237 becomes 37 12. The
// module must resolve, as the result is not checked here.
void SetModuleDataSegment(Session& s, uint16_t hModule, uint16_t ds) {
  Header& h = HeaderOf(s);
  uint16_t i = Resolve(h, hModule);
  uint8_t* p = BaseOf(s) + h.descriptors[i].base + 0x08;
  p[0] = static_cast<uint8_t>(ds);
  p[1] = static_cast<uint8_t>(ds >> 8);
}

}  // namespace

bool detail::CreateSystemObjects(Session& s) {
  Header& h = HeaderOf(s);
  const machine::Firmware& fw = machine::MachineFirmware();
  // The area at romStart must hold 131072 bytes: the system BIOS first, the video BIOS 65536 bytes
  // later.
  std::memcpy(BaseOf(s) + h.romStart, fw.romBios.data(), 65536);
  std::memcpy(BaseOf(s) + h.romStart + 65536, fw.videoBios.data(), 65536);
  h.romF000 = MakeRomWindow(h, h.romStart);
  h.romC000 = MakeRomWindow(h, h.romStart + 65536);

  h.kernelModule = CreateModule(s, "KERNEL", "C:\\WINDOWS\\SYSTEM\\KRNL386.EXE", true, 0);
  if (!h.kernelModule) return false;
  uint16_t code = AllocBlock(s, 256, kSystemBlock, h.kernelModule, kGtCode, true);
  if (!code) return false;
  h.descriptors[code].data = 1;  // segment number within the module
  h.kernelCode = SelectorOf(code);

  h.userModule = CreateModule(s, "USER", "C:\\WINDOWS\\SYSTEM\\USER.EXE", true, 0);
  h.gdiModule = CreateModule(s, "GDI", "C:\\WINDOWS\\SYSTEM\\GDI.EXE", true, 0);
  if (!h.userModule || !h.gdiModule) return false;
  // USER's segment is moveable (its handle is the selector - 1); GDI's is fixed, so its handle
  // and selector are one value.
  h.userDS = MakeHeapSegment(s, true, h.userModule, kGtDgroup, kUserHeap);
  h.gdiDS = MakeHeapSegment(s, false, h.gdiModule, kGtDgroup, kGdiHeap);
  if (!h.userDS || !h.gdiDS) return false;
  SetModuleDataSegment(s, h.userModule, h.userDS);
  SetModuleDataSegment(s, h.gdiModule, h.gdiDS);
  // Major version 3 is in the low byte and minor version 10 (0x0A) in the high byte.
  if (h.windowsVersion == 0x0A03) {
    h.menuHeap = MakeHeapSegment(s, true, h.userModule, kGtUnknown, kUserHeap);
    h.stringHeap = MakeHeapSegment(s, true, h.userModule, kGtUnknown, kUserHeap);
    if (!h.menuHeap || !h.stringHeap) return false;
  }
  return true;
}

SystemHeapSelectors SystemHeaps() {
  Session* s = Session::Current();
  if (!s) return {};
  const Header& h = HeaderOf(*s);
  return {h.userDS, h.gdiDS, h.menuHeap, h.stringHeap};
}

HLOCAL NewMenuRecord(UINT bytes) {
  WORD heap = SystemHeaps().menu;
  // The signature fills offsets 4 and 5, so 6 bytes is the smallest record that can hold it.
  if (heap == 0 || bytes < 6) return 0;
  HLOCAL rec = LocalAllocOn(heap, LMEM_FIXED | LMEM_ZEROINIT, bytes);
  if (rec == 0) return 0;
  auto* p = static_cast<uint8_t*>(LocalLockOn(heap, rec));
  if (p) {
    // Low byte first, 0x4D then 0x55, which reads as "MU" in memory.
    p[4] = static_cast<uint8_t>(kMenuSignature & 0xFF);
    p[5] = static_cast<uint8_t>(kMenuSignature >> 8);
  }
  return rec;
}

HLOCAL NewMenuText(LPCSTR text) {
  WORD heap = SystemHeaps().string;
  if (heap == 0 || text == nullptr) return 0;
  size_t n = std::strlen(text) + 1;
  // The count includes the terminator: a text of 65534 characters gives 65535 and passes, one more
  // gives 65536 and is refused.
  if (n > 0xFFFF) return 0;
  HLOCAL item = LocalAllocOn(heap, LMEM_FIXED, static_cast<UINT>(n));
  if (item == 0) return 0;
  void* p = LocalLockOn(heap, item);
  if (p) std::memcpy(p, text, n);
  return item;
}

}  // namespace kernel
