#include "monitor/resources.h"

#include "kit/cmos_ram.h"
#include "monitor/startup_facts.h"
#include "platform/kernel/arith16.h"
#include "platform/kernel/global_heap.h"
#include "platform/kernel/version.h"
#include "platform/machine/dos.h"
#include "platform/toolhelp/toolhelp.h"

MemoryTotals memoryTotals{};

void SetInitialSystemFree() {
  resourceSample[ResourceKind::System].freeAmount = static_cast<int32_t>(GetFreeSpace(0) >> 10);
}

void ReadMemoryTotals() {
  MemoryTotals& t = memoryTotals;
  uint8_t cmos[64];
  kit::ReadCmosRam(cmos);

  // The CMOS words are sizes up to 65535 K; widening them with a sign would turn more than
  // 32 MB of extended memory into a negative amount.
  t.baseK = static_cast<int32_t>(MAKEWORD(cmos[0x15], cmos[0x16]));
  t.extendedK = static_cast<int32_t>(MAKEWORD(cmos[0x17], cmos[0x18]));

  DWORD flags = GetWinFlags();
  if (windows31 || (flags & WF_ENHANCED) != 0) {
    MEMMANINFO info{};
    info.dwSize = 42;
    if (MemManInfo(&info)) {
      t.swapK = static_cast<int32_t>(info.dwSwapFilePages) * static_cast<int32_t>(info.wPageSize >> 10);
    } else {
      t.swapK = 0;
    }
  } else {
    t.swapK = 0;
  }

  t.totalK = t.baseK + t.extendedK + t.swapK;
  t.physicalK = t.baseK + t.extendedK;
  // Without any total the whole gauge counts as real memory.
  t.physicalPercent = arith16::Low16(arith16::Div32(t.physicalK * 100, t.totalK, 100));
}
