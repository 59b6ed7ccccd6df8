// Far-pointer access reads the descriptor without the session lock: each field is loaded
// atomically and the range is checked against the file, so a block freed by another process
// at the same moment yields stale bytes of the mapping, never a fault.
#include "platform/kernel/selector.h"

#include <cstring>

#include "platform/kernel/session.h"

using namespace kernel::detail;

namespace {

struct Segment {
  uint8_t* base = nullptr;
  uint32_t size = 0;  // bytes addressable (limit + 1), at most 65536 through one selector
};

// Turns a selector into a process address and a byte count; `out` is written only on success. Base
// and size are each loaded once into locals, so the values checked are the values used, even if
// another process changes the descriptor meanwhile.
bool Lookup(WORD selector, Segment* out) {
  kernel::Session* s = Current();
  if (!s) return false;
  const Header& h = HeaderOf(*s);
  uint16_t i = ResolveInUse(h, selector);
  if (i == 0) return false;
  const Descriptor& d = h.descriptors[i];
  uint32_t base = __atomic_load_n(&d.base, __ATOMIC_ACQUIRE);
  uint32_t size = __atomic_load_n(&d.size, __ATOMIC_ACQUIRE);
  if (size > 65536) size = 65536;
  // The session header lies below romStart and must stay out of reach. Testing base > fileBytes
  // first keeps the subtraction from wrapping: with fileBytes 1000 and base 1001 it would give
  // FFFFFFFFh and let any size through.
  if (size == 0 || base < h.romStart || base > h.fileBytes || size > h.fileBytes - base) return false;
  out->base = BaseOf(*s) + base;
  out->size = size;
  return true;
}

}  // namespace

bool FarPtr::Read(void* dst, size_t n) const {
  Segment seg;
  if (!Lookup(selector, &seg)) return false;
  auto* out = static_cast<uint8_t*>(dst);
  if (n > 65536) return false;
  uint32_t off = offset;
  // A range that ends inside the segment takes one copy: FFF5h + 8 = 65533 fits in 65536. FFFFh +
  // 2 = 65537 does not and goes to the wrapping loops.
  if (off + n <= seg.size) {
    std::memcpy(out, seg.base + off, n);
    return true;
  }
  // Every offset is checked before the first byte is copied, so a failed read leaves `dst`
  // untouched.
  for (size_t k = 0; k < n; ++k) {
    uint32_t o = (off + k) & 0xFFFF;
    if (o >= seg.size) return false;
  }
  for (size_t k = 0; k < n; ++k) out[k] = seg.base[(off + k) & 0xFFFF];
  return true;
}

bool FarPtr::Write(const void* src, size_t n) const {
  Segment seg;
  if (!Lookup(selector, &seg)) return false;
  const auto* in = static_cast<const uint8_t*>(src);
  if (n > 65536) return false;
  uint32_t off = offset;
  for (size_t k = 0; k < n; ++k) {
    if (((off + k) & 0xFFFF) >= seg.size) return false;
  }
  for (size_t k = 0; k < n; ++k) seg.base[(off + k) & 0xFFFF] = in[k];
  return true;
}

BYTE FarPtr::Byte() const {
  Segment seg;
  if (!Lookup(selector, &seg) || offset >= seg.size) return 0;
  return seg.base[offset];
}

WORD FarPtr::Word() const {
  uint8_t b[2];
  return Read(b, 2) ? static_cast<WORD>(b[0] | (b[1] << 8)) : 0;
}

DWORD FarPtr::Dword() const {
  uint8_t b[4];
  // The top byte is widened first because shifting it by 24 as an int could reach the sign bit.
  return Read(b, 4) ? static_cast<DWORD>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24)) : 0;
}

void* FarPtr::Linear() const {
  Segment seg;
  if (!Lookup(selector, &seg) || offset >= seg.size) return nullptr;
  return seg.base + offset;
}

DWORD GetSelectorBase(UINT selector) {
  kernel::Session* s = Current();
  if (!s) return 0;
  const Header& h = HeaderOf(*s);
  uint16_t i = Resolve(h, static_cast<uint16_t>(selector));
  return i ? h.descriptors[i].base : 0;
}

DWORD GetSelectorLimit(UINT selector) {
  kernel::Session* s = Current();
  if (!s) return 0;
  const Header& h = HeaderOf(*s);
  uint16_t i = Resolve(h, static_cast<uint16_t>(selector));
  if (i == 0) return 0;
  uint32_t size = h.descriptors[i].size;
  // 65536 gives FFFFh; an empty segment is caught because 0 - 1 would wrap to FFFFFFFFh.
  return size ? size - 1 : 0;
}
