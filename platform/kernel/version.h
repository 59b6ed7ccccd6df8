// The Windows and DOS versions and the Windows flags the layer reports.
#pragma once

#include "platform/kernel/layer_config.h"
#include "platform/kernel/win16.h"

inline constexpr DWORD WF_PMODE = 0x0001;
inline constexpr DWORD WF_CPU286 = 0x0002;
inline constexpr DWORD WF_CPU386 = 0x0004;
inline constexpr DWORD WF_CPU486 = 0x0008;
inline constexpr DWORD WF_STANDARD = 0x0010;
inline constexpr DWORD WF_WIN286 = 0x0010;
inline constexpr DWORD WF_ENHANCED = 0x0020;
inline constexpr DWORD WF_WIN386 = 0x0020;
inline constexpr DWORD WF_CPU086 = 0x0040;
inline constexpr DWORD WF_CPU186 = 0x0080;
inline constexpr DWORD WF_80x87 = 0x0400;

// Low word: the Windows version (major in the low byte, 3.10 by default); high word: the DOS
// version (major in the high byte).
DWORD GetVersion();

// The processor and coprocessor (the host's as Windows 3.1 reports them: any processor from the
// 486 on is a 486), the mode and WF_PMODE; the session's settings may name others.
DWORD GetWinFlags();

namespace kernel {
DWORD WinFlagsFor(const LayerConfig& config);
// The host's processor: true when it is x86 with a coprocessor (or any host with hardware
// floating point), and its class flag (0 when Windows 3.1 has no flag for it).
struct HostProcessor {
  DWORD cpuFlag;
  bool coprocessor;
};
HostProcessor DetectHostProcessor();
}  // namespace kernel
