// Names the machine from its firmware: the computer and BIOS makers in the ROM BIOS, the
// adapter maker, model and version in the video BIOS. The results are texts of the current
// observation block, with a flag each that keeps a scan from running twice for one
// observation.
#pragma once

#include <array>
#include <cstdint>

#include "bench/results/stat_record.h"
#include "platform/kernel/win16.h"

// Called when a scan starts reading its segment; tests look at the cursor there.
extern void (*biosScanStarted)();

// Fills `biosMaker` and `biosName` of the current observation from the ROM BIOS (F000h) and
// sets `biosScanned`; does nothing when the flag is already set. "Total BIOS Scan" chooses
// the full scan, else the segment is sampled; so does it for the video BIOS.
void ScanRomBios();

// Fills `videoBiosMaker`, `videoModel` and `videoVersion` from the video BIOS (C000h) and
// sets `videoBiosScanned`; does nothing when the flag is already set.
void ScanVideoBios();

// One 64 KB real-mode segment as read through its selector. Every address a scan forms wraps
// inside it, so no content can make a scan read elsewhere.
using RomSegment = std::array<uint8_t, 65536>;

// The scans' work on a segment already read, into `record`; flags are not touched. Each
// returns the number of positions it visited.
int32_t ScanRomBiosSegment(const RomSegment& rom, BOOL totalScan, StatRecord& record);
int32_t ScanVideoBiosSegment(const RomSegment& rom, BOOL totalScan, StatRecord& record);

// The name lists, in their search order.
struct NameList {
  const char* const* names;
  int16_t count;
};
NameList ComputerMakers();
NameList BiosMakers();
NameList VideoAdapterMakers();
NameList VideoAdapterModels();
