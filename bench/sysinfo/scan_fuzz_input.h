// How the scans' fuzz targets turn their input into a segment: the first byte chooses the
// extent and where the rest goes, so that short inputs also reach the ends of the segment
// and the ranges' edges, where addresses wrap or the sampled scan jumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "bench/sysinfo/bios_scan.h"

inline BOOL SegmentFromFuzzInput(const uint8_t* data, size_t size, RomSegment& segment) {
  segment.fill(0);
  if (size == 0) return FALSE;
  constexpr uint16_t kPlaces[8] = {0x0000, 0x0FF8, 0x1FF8, 0x5FF8, 0x8FF8, 0xDFF8, 0xFFF0, 0xFFFF};
  const uint8_t control = data[0];
  ++data;
  --size;
  if (size > segment.size()) size = segment.size();
  const uint16_t at = kPlaces[control & 7];
  for (size_t k = 0; k < size; ++k) segment[static_cast<uint16_t>(at + k)] = data[k];
  return (control & 8) ? TRUE : FALSE;
}

// The record a scan leaves over the segment the fuzz input makes, every byte of it first set to
// something that is no text, so that a field the scan forgot to end shows.
template <class Scan>
StatRecord ScanOfFuzzInput(const uint8_t* data, size_t size, Scan scan) {
  auto rom = std::make_unique<RomSegment>();
  const BOOL totalScan = SegmentFromFuzzInput(data, size, *rom);
  StatRecord r;
  std::memset(&r, 0x5A, sizeof r);
  scan(*rom, totalScan, r);
  return r;
}

// Whether a scanned text is empty or one of `list`'s names.
inline bool EmptyOrListed(const char* text, NameList list) {
  if (text[0] == '\0') return true;
  for (int16_t i = 0; i < list.count; ++i)
    if (std::strcmp(text, list.names[i]) == 0) return true;
  return false;
}
