// The observation record: one saved observation in a stat file, and the layout of the
// program's current observation block. In memory it is a plain record; on disk it is a fixed
// 1283-byte little-endian image, written and read field by field so that no compiler packing
// or host byte order can change a stored file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/kernel/win16.h"

inline constexpr std::size_t kStatRecordSize = 1283;
inline constexpr int16_t kStatFormatVersion = 320;
inline constexpr int16_t kHighestReadableFormat = 999;
// Versions below this were never written: a record that claims one is damage.
inline constexpr int16_t kLowestReadableFormat = 1;
inline constexpr int16_t kDriveSlots = 6;
inline constexpr int16_t kGdiRateSlots = 20;
inline constexpr int16_t kEmptyObservationClass = 9;

// Longest texts the writers put into the fields; each field keeps room for its NUL.
inline constexpr std::size_t kSystemNameMaxChars = 63;
inline constexpr std::size_t kCommentsMaxChars = 499;
inline constexpr std::size_t kTestDateMaxChars = 8;

using StatRecordImage = std::array<uint8_t, kStatRecordSize>;

struct StatRecord {
  int16_t formatVersion;
  char systemName[65];
  char comments[501];
  int16_t nativeCpuIndex;
  int32_t price;
  uint8_t reserved574[26];
  char testDate[9];
  uint32_t winFlags;
  int16_t hasFpu;
  int16_t cpuMhz;
  int16_t cpuClass;
  int16_t clockMultiplied;
  char windowsModeName[9];
  int16_t biosScanned;
  int16_t videoBiosScanned;
  char biosMaker[20];
  char biosName[20];
  char biosDate[9];
  char videoBiosMaker[16];
  char videoModel[16];
  char videoVersion[8];
  int16_t screenWidth;
  int16_t screenHeight;
  int16_t screenColors;
  int16_t driverVersion;
  char displayDriver[13];
  char displayName[49];
  char kernelName[10];
  char shellName[10];
  int16_t debugWindows;
  char driveNames[kDriveSlots][3];
  int16_t driveNumbers[kDriveSlots];
  int32_t driveSizeKb[kDriveSlots];
  int32_t driveFreeKb[kDriveSlots];
  int16_t driveTypes[kDriveSlots];
  char tempDrive[3];
  uint8_t reserved908[2];
  int32_t baseMemoryKb;
  int32_t extendedMemoryKb;
  int16_t memorySizeIndex;
  int32_t memoryTransferRate;
  int32_t swapFileKb;
  int32_t memoryInUseKb;
  uint16_t windowsVersion;
  char windowsDirectory[33];
  int16_t dosMajor;
  int16_t dosMinor;
  int16_t cpuIndex;
  int16_t icompIndex;
  int16_t videoIndex;
  int16_t diskIndex;
  int16_t memoryIndex;
  int16_t overallIndex;
  double gdiRates[kGdiRateSlots];
  double gdiOverallIndex;
  double gdiWordProcessingIndex;
  double gdiCadIndex;
  double gdiSpreadsheetIndex;
  double gdiPaintDrawIndex;
  double videoScore;
  double wordProcessingIndex;
  double cadIndex;
  double spreadsheetIndex;
  double paintDrawIndex;
  double blitRate;
  double moveToRate;
  double lineRate;
  double textRate;
  double ellipseRate;
  double rectangleRate;
  double polygonRate;
  // The next element of an ObservationList. Its four bytes in the file mean nothing: they are
  // written as zeros and never read.
  StatRecord* link;
};

// Drive types of `driveTypes`.
inline constexpr int16_t kDriveNone = 0;
inline constexpr int16_t kDriveLocal = 3;
inline constexpr int16_t kDriveRemote = 4;
inline constexpr int16_t kDriveCdRom = 9;

// Every field with its offset in the image, in image order. Reading, writing and the layout
// check below all walk this one list, so they cannot disagree.
template <class Visitor, class Record>
constexpr void VisitStatRecordLayout(Visitor& v, Record& r) {
  v(0, r.formatVersion);
  v(2, r.systemName);
  v(67, r.comments);
  v(568, r.nativeCpuIndex);
  v(570, r.price);
  v(574, r.reserved574);
  v(600, r.testDate);
  v(609, r.winFlags);
  v(613, r.hasFpu);
  v(615, r.cpuMhz);
  v(617, r.cpuClass);
  v(619, r.clockMultiplied);
  v(621, r.windowsModeName);
  v(630, r.biosScanned);
  v(632, r.videoBiosScanned);
  v(634, r.biosMaker);
  v(654, r.biosName);
  v(674, r.biosDate);
  v(683, r.videoBiosMaker);
  v(699, r.videoModel);
  v(715, r.videoVersion);
  v(723, r.screenWidth);
  v(725, r.screenHeight);
  v(727, r.screenColors);
  v(729, r.driverVersion);
  v(731, r.displayDriver);
  v(744, r.displayName);
  v(793, r.kernelName);
  v(803, r.shellName);
  v(813, r.debugWindows);
  v(815, r.driveNames);
  v(833, r.driveNumbers);
  v(845, r.driveSizeKb);
  v(869, r.driveFreeKb);
  v(893, r.driveTypes);
  v(905, r.tempDrive);
  v(908, r.reserved908);
  v(910, r.baseMemoryKb);
  v(914, r.extendedMemoryKb);
  v(918, r.memorySizeIndex);
  v(920, r.memoryTransferRate);
  v(924, r.swapFileKb);
  v(928, r.memoryInUseKb);
  v(932, r.windowsVersion);
  v(934, r.windowsDirectory);
  v(967, r.dosMajor);
  v(969, r.dosMinor);
  v(971, r.cpuIndex);
  v(973, r.icompIndex);
  v(975, r.videoIndex);
  v(977, r.diskIndex);
  v(979, r.memoryIndex);
  v(981, r.overallIndex);
  v(983, r.gdiRates);
  v(1143, r.gdiOverallIndex);
  v(1151, r.gdiWordProcessingIndex);
  v(1159, r.gdiCadIndex);
  v(1167, r.gdiSpreadsheetIndex);
  v(1175, r.gdiPaintDrawIndex);
  v(1183, r.videoScore);
  v(1191, r.wordProcessingIndex);
  v(1199, r.cadIndex);
  v(1207, r.spreadsheetIndex);
  v(1215, r.paintDrawIndex);
  v(1223, r.blitRate);
  v(1231, r.moveToRate);
  v(1239, r.lineRate);
  v(1247, r.textRate);
  v(1255, r.ellipseRate);
  v(1263, r.rectangleRate);
  v(1271, r.polygonRate);
  v.Link(1279, 4);
}

namespace stat_record_detail {
struct LayoutCheck {
  std::size_t next = 0;
  bool contiguous = true;
  template <class T>
  constexpr void operator()(std::size_t offset, const T&) {
    if (offset != next) contiguous = false;
    next = offset + sizeof(T);
  }
  constexpr void Link(std::size_t offset, std::size_t bytes) {
    if (offset != next) contiguous = false;
    next = offset + bytes;
  }
};
constexpr bool LayoutIsContiguous() {
  StatRecord r{};
  LayoutCheck check;
  VisitStatRecordLayout(check, r);
  return check.contiguous && check.next == kStatRecordSize;
}
}  // namespace stat_record_detail
static_assert(stat_record_detail::LayoutIsContiguous(), "every byte of the image belongs to exactly one field");

// The record as stored. The link bytes are zero.
void WriteStatRecordImage(const StatRecord& record, std::span<uint8_t, kStatRecordSize> image);
StatRecordImage StatRecordToImage(const StatRecord& record);

// The record from a stored image. The link is null. A text field without a NUL (a damaged or
// hostile file) has its last byte made the NUL, so every text field can be read as a C string.
void ReadStatRecordImage(std::span<const uint8_t, kStatRecordSize> image, StatRecord& record);

// The text of a field up to its first NUL, never past the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  const void* nul = std::memchr(field, 0, N);
  return {field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : N};
}

// Stores at most `maxChars` characters and a NUL, and clears the field up to maxChars; bytes
// beyond that are not touched (the comments' last byte is never written).
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text, std::size_t maxChars = N - 1) {
  if (maxChars > N - 1) maxChars = N - 1;
  std::size_t n = text.size() < maxChars ? text.size() : maxChars;
  if (n > 0) std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, maxChars + 1 - n);
}
