/*
 * Checks the conversion between StatRecord and its byte image in both directions, against offsets
 * written down here and not taken from the struct. Three tables, for integers, reals and texts,
 * pair an offset and a sample value with a getter and a setter on the record. HandBuiltImage lays
 * the samples out by hand; one test reads that image into a record, another sets a record and
 * compares the image it yields. The remaining tests cover byte order, bytes outside the fields,
 * unterminated text and the length limits of SetFieldText.
 */
#include "bench/results/stat_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

// Writes `width` bytes of `value` little-endian at `offset`, by hand.
void PutLE(StatRecordImage& image, std::size_t offset, int width, uint64_t value) {
  // A negative value arrives as 64 bits of two's complement, so its low bytes are already right:
  // -2 at width 2 gives FE FF. The shift works on the value and not on memory, so the host's own
  // byte order plays no part.
  for (int i = 0; i < width; ++i) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint64_t GetLE(const StatRecordImage& image, std::size_t offset, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint64_t{image[offset + i]} << (8 * i);
  return v;
}
// Copies the terminating NUL too, so a text must be at least one character shorter than its field.
void PutText(StatRecordImage& image, std::size_t offset, const std::string& text) {
  std::memcpy(image.data() + offset, text.c_str(), text.size() + 1);
}

struct IntField {
  const char* name;
  std::size_t offset;
  int width;
  int64_t value;  // as the field holds it (signed fields may be negative)
  // Widened to 64 bits, an unsigned field with its top bit set must come back as a large positive
  // number, as winFlags does with 0x80000428, while clockMultiplied must come back as -2.
  int64_t (*get)(const StatRecord&);
  void (*set)(StatRecord&, int64_t);
};

// #expr keeps the member expression as the name a failure prints. remove_reference_t is there for
// array elements: decltype(r.driveNumbers[0]) is a reference type, and the cast has to name the
// element type.
#define INT_FIELD(off, width, expr, value)                                         \
  IntField {                                                                       \
#expr, off, width, value, [](const StatRecord& r) -> int64_t { return r.expr; }, \
        [](StatRecord& r, int64_t v) { r.expr = static_cast<std::remove_reference_t<decltype(r.expr)>>(v); } \
  }

// Values chosen so that every byte differs and signed fields carry their sign bit.
const IntField kIntFields[] = {
    INT_FIELD(0, 2, formatVersion, 320),
    INT_FIELD(568, 2, nativeCpuIndex, 0x1234),
    INT_FIELD(570, 4, price, 0x01020304),
    INT_FIELD(609, 4, winFlags, 0x80000428),
    INT_FIELD(613, 2, hasFpu, 1),
    INT_FIELD(615, 2, cpuMhz, 0x0142),
    INT_FIELD(617, 2, cpuClass, 4),
    INT_FIELD(619, 2, clockMultiplied, -2),
    INT_FIELD(630, 2, biosScanned, 0x0101),
    INT_FIELD(632, 2, videoBiosScanned, 0x0202),
    INT_FIELD(723, 2, screenWidth, 640),
    INT_FIELD(725, 2, screenHeight, 480),
    INT_FIELD(727, 2, screenColors, 0x0310),
    INT_FIELD(729, 2, driverVersion, 0x0310 + 1),
    INT_FIELD(813, 2, debugWindows, -32768),
    INT_FIELD(833, 2, driveNumbers[0], 0x0A0B),
    INT_FIELD(843, 2, driveNumbers[5], 0x0C0D),
    INT_FIELD(845, 4, driveSizeKb[0], 0x11223344),
    INT_FIELD(865, 4, driveSizeKb[5], -5),
    INT_FIELD(869, 4, driveFreeKb[0], 0x55667788 - 0x40000000),
    INT_FIELD(889, 4, driveFreeKb[5], 0x0F0E0D0C),
    INT_FIELD(893, 2, driveTypes[0], 3),
    INT_FIELD(903, 2, driveTypes[5], 9),
    INT_FIELD(910, 4, baseMemoryKb, 640),
    INT_FIELD(914, 4, extendedMemoryKb, 0x00FEDCBA),
    INT_FIELD(918, 2, memorySizeIndex, 378),
    INT_FIELD(920, 4, memoryTransferRate, 0x00ABCDEF),
    INT_FIELD(924, 4, swapFileKb, 0x01000001),
    INT_FIELD(928, 4, memoryInUseKb, -123456),
    INT_FIELD(932, 2, windowsVersion, 0xFE03),
    INT_FIELD(967, 2, dosMajor, 6),
    INT_FIELD(969, 2, dosMinor, 22),
    INT_FIELD(971, 2, cpuIndex, 0x2468),
    INT_FIELD(973, 2, icompIndex, -1),
    INT_FIELD(975, 2, videoIndex, 0x1357),
    INT_FIELD(977, 2, diskIndex, 0x0987),
    INT_FIELD(979, 2, memoryIndex, 0x0654),
    INT_FIELD(981, 2, overallIndex, 0x0321),
};

// A real takes eight bytes, so no width is kept. Many samples echo their own offset, such as
// 1143.5 at 1143, so two swapped fields show at once.
struct RealField {
  const char* name;
  std::size_t offset;
  double value;
  double (*get)(const StatRecord&);
  void (*set)(StatRecord&, double);
};

#define REAL_FIELD(off, expr, value)                                                                            \
  RealField {                                                                                                   \
#expr, off, value, [](const StatRecord& r) { return r.expr; }, [](StatRecord & r, double v) { r.expr = v; } \
  }

// gdiRates starts at 983 with eight bytes an element, so slot 17 lies at 983 + 17 * 8 = 1119 and
// slot 19 at 1135. The last real, at 1271, ends where the link begins, at 1279.
const RealField kRealFields[] = {
    REAL_FIELD(983, gdiRates[0], 1.5),
    REAL_FIELD(991, gdiRates[1], -2.25),
    REAL_FIELD(1119, gdiRates[17], 123456.789),
    REAL_FIELD(1127, gdiRates[18], 18.0),
    REAL_FIELD(1135, gdiRates[19], 19.0),
    REAL_FIELD(1143, gdiOverallIndex, 1143.5),
    REAL_FIELD(1151, gdiWordProcessingIndex, 1151.5),
    REAL_FIELD(1159, gdiCadIndex, 1159.5),
    REAL_FIELD(1167, gdiSpreadsheetIndex, 1167.5),
    REAL_FIELD(1175, gdiPaintDrawIndex, 1175.5),
    REAL_FIELD(1183, videoScore, 1183.25),
    REAL_FIELD(1191, wordProcessingIndex, 1191.25),
    REAL_FIELD(1199, cadIndex, 1199.25),
    REAL_FIELD(1207, spreadsheetIndex, 1207.25),
    REAL_FIELD(1215, paintDrawIndex, 1215.25),
    REAL_FIELD(1223, blitRate, 1223.125),
    REAL_FIELD(1231, moveToRate, 1231.125),
    REAL_FIELD(1239, lineRate, 1239.125),
    REAL_FIELD(1247, textRate, 1247.125),
    REAL_FIELD(1255, ellipseRate, 1255.125),
    REAL_FIELD(1263, rectangleRate, 1263.125),
    REAL_FIELD(1271, polygonRate, 1e300),
};

struct TextField {
  const char* name;
  std::size_t offset;
  std::size_t bytes;
  const char* value;
  std::string_view (*get)(const StatRecord&);
  void (*set)(StatRecord&, std::string_view);
};

#define TEXT_FIELD(off, bytes, expr, value)                                                                        \
  TextField {                                                                                                      \
#expr, off, bytes, value,                                                                                      \
        [](const StatRecord& r) { return FieldText(r.expr); }, [](StatRecord & r,                                  \
                                                                  std::string_view t) { SetFieldText(r.expr, t); } \
  }

// Some samples fill their field to the last byte: the 19 characters of biosMaker and the NUL take
// all 20. driveNames has three bytes a slot, so slot 5 lies at 815 + 5 * 3 = 830.
const TextField kTextFields[] = {
    TEXT_FIELD(2, 65, systemName, "Office PC in the corner, the one with the loud fan and the dent"),
    TEXT_FIELD(67, 501, comments, "Bought 1993"),
    TEXT_FIELD(600, 9, testDate, "12/22/26"),
    TEXT_FIELD(621, 9, windowsModeName, "Enhanced"),
    TEXT_FIELD(634, 20, biosMaker, "Maker of nineteen c"),
    TEXT_FIELD(654, 20, biosName, "BIOS"),
    TEXT_FIELD(674, 9, biosDate, "07/15/92"),
    TEXT_FIELD(683, 16, videoBiosMaker, "VidMaker"),
    TEXT_FIELD(699, 16, videoModel, "Model 16 chars!"),
    TEXT_FIELD(715, 8, videoVersion, "1.02"),
    TEXT_FIELD(731, 13, displayDriver, "VGA"),
    TEXT_FIELD(744, 49, displayName, "VGA with an ordinary monitor"),
    TEXT_FIELD(793, 10, kernelName, "\\KRNL386"),
    TEXT_FIELD(803, 10, shellName, "PROGMAN"),
    TEXT_FIELD(815, 3, driveNames[0], "A:"),
    TEXT_FIELD(818, 3, driveNames[1], "C:"),
    TEXT_FIELD(830, 3, driveNames[5], "H:"),
    TEXT_FIELD(905, 3, tempDrive, "D:"),
    TEXT_FIELD(934, 33, windowsDirectory, "C:\\WINDOWS"),
};

// Starts from zero bytes and writes just the table fields, so reserved bytes, the array elements
// not listed and the link stay zero. That lets a zeroed record, set from the same tables, be
// compared with the whole image.
StatRecordImage HandBuiltImage() {
  StatRecordImage image{};
  for (const auto& f : kIntFields) PutLE(image, f.offset, f.width, static_cast<uint64_t>(f.value));
  for (const auto& f : kRealFields) PutLE(image, f.offset, 8, std::bit_cast<uint64_t>(f.value));
  for (const auto& f : kTextFields) PutText(image, f.offset, f.value);
  return image;
}

TEST(StatRecordImage, ReadsEveryFieldFromItsDocumentedOffset) {
  StatRecordImage image = HandBuiltImage();
  StatRecord r{};
  ReadStatRecordImage(image, r);
  for (const auto& f : kIntFields) EXPECT_EQ(f.get(r), f.value) << f.name << " at " << f.offset;
  for (const auto& f : kRealFields) EXPECT_EQ(f.get(r), f.value) << f.name << " at " << f.offset;
  for (const auto& f : kTextFields) EXPECT_EQ(f.get(r), f.value) << f.name << " at " << f.offset;
}

TEST(StatRecordImage, WritesEveryFieldAtItsDocumentedOffset) {
  StatRecord r{};
  for (const auto& f : kIntFields) f.set(r, f.value);
  for (const auto& f : kRealFields) f.set(r, f.value);
  for (const auto& f : kTextFields) f.set(r, f.value);
  StatRecordImage image = StatRecordToImage(r);
  // Covers the whole image, so a stray byte outside the table fields fails as well; the loops
  // after it name the field that is wrong.
  EXPECT_EQ(image, HandBuiltImage());
  for (const auto& f : kIntFields) {
    // The image holds just the low bytes, so the expected value is cut to match: -2 at width 2
    // becomes 0xFFFE. Width 8 is taken apart because shifting a 64-bit number by 64 is undefined.
    uint64_t mask = f.width == 8 ? ~0ull : (1ull << (8 * f.width)) - 1;
    EXPECT_EQ(GetLE(image, f.offset, f.width), static_cast<uint64_t>(f.value) & mask) << f.name;
  }
  for (const auto& f : kRealFields) EXPECT_EQ(GetLE(image, f.offset, 8), std::bit_cast<uint64_t>(f.value)) << f.name;
}

// Spells out single bytes, so the order is checked without help from PutLE and GetLE.
TEST(StatRecordImage, StoresLittleEndianBytes) {
  StatRecord r{};
  r.formatVersion = 320;  // 0x0140
  r.price = 1999;         // 0x000007CF
  r.winFlags = 0x0428;
  r.cpuIndex = -2;
  StatRecordImage image = StatRecordToImage(r);
  EXPECT_EQ(image[0], 0x40);
  EXPECT_EQ(image[1], 0x01);
  EXPECT_EQ(image[570], 0xCF);
  EXPECT_EQ(image[571], 0x07);
  EXPECT_EQ(image[572], 0x00);
  EXPECT_EQ(image[609], 0x28);
  EXPECT_EQ(image[610], 0x04);
  EXPECT_EQ(image[971], 0xFE);
  EXPECT_EQ(image[972], 0xFF);
}

TEST(StatRecordImage, KeepsReservedAndUnusedBytesButNotTheLink) {
  StatRecordImage image = HandBuiltImage();
  // These bytes lie between the end of price (570 + 4) and testDate at 600. Neighbours differ, so
  // a copy shifted by a byte would show.
  for (std::size_t i = 574; i < 600; ++i) image[i] = static_cast<uint8_t>(i);
  image[908] = 0xAA;
  image[909] = 0x55;
  image[567] = 'Z';                   // the comments' last byte
  image[2 + 10] = 0;                  // a shorter name, with old text behind its NUL
  PutLE(image, 1279, 4, 0xDEADBEEF);  // a far pointer from the machine that wrote it
  StatRecord r{};
  ReadStatRecordImage(image, r);
  EXPECT_EQ(r.link, nullptr);
  EXPECT_EQ(FieldText(r.systemName), "Office PC ");
  StatRecordImage again = StatRecordToImage(r);
  // The link starts at 1279, so the loop covers all that must survive the round trip. ASSERT stops
  // at the first differing byte, which spares a message for each byte after a shift.
  for (std::size_t i = 0; i < 1279; ++i) ASSERT_EQ(again[i], image[i]) << "byte " << i;
  EXPECT_EQ(GetLE(again, 1279, 4), 0u);
}

TEST(StatRecordImage, TextWithoutNulIsCutAtTheFieldEnd) {
  StatRecordImage image{};
  std::memset(image.data() + 2, 'N', 65);    // systemName fills its field
  std::memset(image.data() + 815, 'D', 18);  // all six drive names
  StatRecord r{};
  ReadStatRecordImage(image, r);
  // Of the 65 bytes 64 remain, because the last must become the NUL. strlen then confirms that the
  // terminator is in the record itself and not just in the view.
  EXPECT_EQ(FieldText(r.systemName), std::string(64, 'N'));
  EXPECT_EQ(std::strlen(r.systemName), 64u);
  for (int d = 0; d < kDriveSlots; ++d) EXPECT_EQ(FieldText(r.driveNames[d]), "DD") << d;
}

TEST(StatRecordText, SetFieldTextLimitsLengthAndLeavesBytesBeyondTheLimit) {
  StatRecord r{};
  std::memset(r.comments, 'x', sizeof r.comments);
  // The limit is tighter than the array: comments has 501 bytes, yet the 600 characters are cut to
  // 499, with the NUL at index 499. Index 500 is offset 67 + 500 = 567.
  SetFieldText(r.comments, std::string(600, 'c'), kCommentsMaxChars);
  EXPECT_EQ(FieldText(r.comments).size(), kCommentsMaxChars);
  EXPECT_EQ(r.comments[499], 0);
  EXPECT_EQ(r.comments[500], 'x');  // offset 567 is never written
  // With no limit given the array size decides: 9 bytes hold 8 characters and the NUL, so the last
  // digit is dropped.
  SetFieldText(r.testDate, "12/22/126");
  EXPECT_EQ(FieldText(r.testDate), "12/22/12");
  SetFieldText(r.systemName, "");
  EXPECT_EQ(FieldText(r.systemName), "");
}

}  // namespace
