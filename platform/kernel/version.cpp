/*
 * Turns the layer's settings into the version and flag words that programs query. GetVersion and
 * GetWinFlags read the current configuration on each call and keep no state. WinFlagsFor asks for
 * the host's processor and uses it only where a setting says Host.
 */
#include "platform/kernel/version.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kernel {

HostProcessor DetectHostProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Bit 0 of EDX in CPUID leaf 1 reports the FPU; without that leaf one is assumed.
  bool fpu = __get_cpuid(1, &a, &b, &c, &d) ? (d & 1) != 0 : true;
  // Windows 3.1 knows nothing after the 486: a later processor reports as one.
  return {WF_CPU486, fpu};
#else
  return {0, true};  // not an x86: a processor the flags do not classify
#endif
}

DWORD WinFlagsFor(const LayerConfig& c) {
  HostProcessor host = DetectHostProcessor();
  DWORD flags = 0;
  switch (c.cpu) {
    case CpuSetting::Host: flags = host.cpuFlag; break;
    case CpuSetting::Cpu8086: flags = WF_CPU086; break;
    case CpuSetting::Cpu186: flags = WF_CPU186; break;
    case CpuSetting::Cpu286: flags = WF_CPU286; break;
    case CpuSetting::Cpu386: flags = WF_CPU386; break;
    case CpuSetting::Cpu486: flags = WF_CPU486; break;
    case CpuSetting::Unclassified: flags = 0; break;
  }
  bool fpu = c.fpu == FpuSetting::Host ? host.coprocessor : c.fpu == FpuSetting::Present;
  if (fpu) flags |= WF_80x87;
  // Outside protected mode no mode flag is set, whatever enhancedMode says.
  if (c.protectedMode) flags |= WF_PMODE | (c.enhancedMode ? WF_ENHANCED : WF_STANDARD);
  return flags;
}

}  // namespace kernel

DWORD GetVersion() {
  const kernel::LayerConfig& c = kernel::CurrentLayerConfig();
  // Windows 3.10 (0x0A03) and DOS 6.22 (0x0616) give 0x06160A03.
  return MAKELONG(c.windowsVersion, c.dosVersion);
}

DWORD GetWinFlags() { return kernel::WinFlagsFor(kernel::CurrentLayerConfig()); }
