// Port I/O, the interrupt flag and DOS-style interrupt calls, as a DOS C compiler offers them to
// a program. The devices behind them are the virtual PC's: the interval timer (40h-43h, 61h),
// the CMOS RAM (70h, 71h), DOS (interrupt 21h), the CD-ROM extension (2Fh) and the BIOS
// memory-size service (12h).
#pragma once

#include <cstddef>
#include <cstdint>

struct WORDREGS {
  uint16_t ax, bx, cx, dx, si, di, cflag;
};
struct BYTEREGS {
  uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
  WORDREGS x;
  BYTEREGS h;
};

// Where DOS takes or gives a segment:offset address, this layer passes a pointer instead, so a
// program can only hand over memory it owns, with its size.
struct DOSBUFFERS {
  void* dsdx = nullptr;        // in:  DS:DX (21h/1Ah: the new disk transfer area)
  size_t dsdxSize = 0;         //      its size in bytes
  const void* dsbx = nullptr;  // out: DS:BX (21h/32h: the drive parameter block)
  void* esbx = nullptr;        // out: ES:BX (21h/2Fh: the current disk transfer area)
};

// The drive parameter block that 21h/32h points at (the DOS 4 layout, 33 bytes).
#pragma pack(push, 1)
struct DOSDPB {
  uint8_t drive, unit;
  uint16_t bytesPerSector;
  uint8_t highestSectorInCluster, clusterShift;
  uint16_t reservedSectors;
  uint8_t fatCount;
  uint16_t rootEntries, firstDataSector, highestCluster, sectorsPerFat, firstDirectorySector;
  uint32_t deviceHeader;
  uint8_t media, accessFlag;
  uint32_t nextDpb;
  uint16_t firstFreeCluster, freeClusters;
};
#pragma pack(pop)

int inp(unsigned port);
unsigned inpw(unsigned port);
int outp(unsigned port, int value);
unsigned outpw(unsigned port, unsigned value);

void _disable();
void _enable();

// Returns the AX that comes back. Functions that take or give addresses need int86x.
int int86(int interruptNumber, const REGS* in, REGS* out);
int int86x(int interruptNumber, const REGS* in, REGS* out, DOSBUFFERS* buffers);
int intdos(const REGS* in, REGS* out);
int intdosx(const REGS* in, REGS* out, DOSBUFFERS* buffers);
