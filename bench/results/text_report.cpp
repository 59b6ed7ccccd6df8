/*
 * Builds the readable report of one saved observation as a single string and appends it to a DOS
 * text file. FormatTextReport takes hardware details and GDI rates from the record, the index
 * figures from the snapshot and the name, time and date from the window's texts; it touches no
 * file. The small helpers fix how numbers are truncated, grouped and padded, which the column
 * positions depend on. AppendTextReport then writes the finished string, and a failed write is cut
 * back to the file's earlier length.
 */
#include "bench/results/text_report.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/kernel/dos_stdio.h"
#include "platform/kernel/version.h"

namespace {

void Append16(std::string& out, int16_t value) { out += std::to_string(value); }
void Append32(std::string& out, int32_t value) { out += std::to_string(value); }

// Lengthens only; a text already wider than the column is left whole and pushes the rest of the
// line to the right.
void PadTo(std::string& text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
}

// A real as the report writes it: truncated toward zero, within 32 bits.
int32_t Truncate32(double value) {
  // Only a NaN differs from itself. It and the values beyond the range are caught first, because
  // converting them to an integer is undefined.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}
uint32_t TruncateUnsigned32(double value) {
  // Written as a negated test so that a NaN, for which each comparison is false, gives 0 along
  // with zero and negative values.
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(value);
}

// The comment's line breaks as the edit field gives them (CR LF) become plain line feeds, so
// that the text stream stores CR LF and not CR CR LF.
std::string WithLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Tests the flags from the oldest processor up, and whatever has none of the three counts as a
// 586DX. Within the 486 group the coprocessor separates DX from SX, and clockMultiplied matters
// only for a DX.
const char* ProcessorName(const StatRecord& r) {
  if (r.winFlags & WF_CPU286) return "286";
  if (r.winFlags & WF_CPU386) return "386";
  if (r.winFlags & WF_CPU486) {
    if (r.hasFpu == 1) return r.clockMultiplied ? "486DX2" : "486DX";
    return "486SX";
  }
  return "586DX";
}

int32_t ComponentOnIcompScale(int32_t component) {
  // The product is taken in 64 bits, since a large index times 166 would overflow 32. Division
  // truncates: 400 * 166 / 350 = 189.7 gives 189.
  return static_cast<int32_t>(static_cast<int64_t>(component) * 166 / 350);
}

// One printed line of the GDI section. slot is the index into gdiRates, whose order differs from
// the printed one, and reference is the rate that scores an index of 130.
struct GdiLine {
  const char* label;
  int16_t slot;
  double reference;
};

constexpr GdiLine kGdiLines[18] = {
    {"BitBlt               ", 0, 80},     {"Ellipse              ", 7, 74},     {"Polygon              ", 9, 78},
    {"LineTo               ", 3, 2108},   {"ExtTextOut           ", 5, 1410},   {"Rectangle            ", 8, 639},
    {"InvalidateRect       ", 4, 850},    {"MoveTo               ", 2, 133500}, {"TextOut              ", 13, 1567},
    {"SelectObject         ", 1, 44800},  {"Chord                ", 15, 92},    {"Pie                  ", 16, 92},
    {"Arc                  ", 14, 326},   {"GetCharWidth         ", 17, 30400}, {"SetTextJustification ", 10, 80000},
    {"SetTextColor         ", 12, 35400}, {"SetPixel             ", 6, 12090},  {"SetBkMode            ", 11, 127500},
};

// An index value followed by spaces up to `width` characters, at most `most` of them.
void IndexColumn(std::string& out, int32_t value, int width, int most) {
  const std::string text = std::to_string(value);
  out += text;
  // The cap can leave a column narrower than its width: 316 with width 8 and most 5 gets 5 spaces,
  // a single digit also 5 and not 7. A text as wide as the column gets none and touches the next
  // one.
  int pad = width - static_cast<int>(text.size());
  if (pad > most) pad = most;
  if (pad > 0) out.append(static_cast<std::size_t>(pad), ' ');
}

}  // namespace

void WriteGroupedNumber(std::string& out, uint32_t value, int16_t width, BOOL rightAlign, const char* suffix) {
  std::string digits = std::to_string(value);
  std::string text;
  // Splits off the digits before the last six, then those before the last three, so there are at
  // most two commas: 1234567890 becomes 1234,567,890.
  if (digits.size() > 6) {
    text += digits.substr(0, digits.size() - 6) + ",";
    digits = digits.substr(digits.size() - 6);
  }
  if (digits.size() > 3) {
    text += digits.substr(0, digits.size() - 3) + ",";
    digits = digits.substr(digits.size() - 3);
  }
  text += digits;
  if (suffix) text += suffix;
  // The suffix counts towards the width. Comparing before subtracting keeps the unsigned
  // difference from wrapping when the text is too long, and a width of zero or less means no
  // padding.
  std::size_t pad = width > 0 && text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0;
  if (pad > 24) pad = 24;
  if (rightAlign) out.append(pad, ' ');
  out += text;
  if (!rightAlign) out.append(pad, ' ');
}

std::string FormatTextReport(const StatRecord& r, const SaveSnapshot& s, const ReportTexts& t) {
  std::string o;
  o += "Kestrune 3.20 Performance Test Results\n";
  // The name comes from the window's text, not from the record, so it is cut here to the record's
  // limit; a null gives an empty name.
  std::string_view name = t.systemName ? std::string_view(t.systemName) : std::string_view();
  if (name.size() > kSystemNameMaxChars) name = name.substr(0, kSystemNameMaxChars);
  o += "System Name: ";
  o += name;
  o += "\n";
  const std::string_view comments = FieldText(r.comments);
  if (!comments.empty()) o += "Comments:\n" + WithLineFeeds(comments) + "\n";
  if (r.price != 0) {
    o += "Price: ";
    Append32(o, r.price);
    o += "\n";
  }
  o += "Test Conducted at ";
  o += t.timeText ? t.timeText : "";
  o += " on ";
  o += t.dateText ? t.dateText : "";
  o += "\n";

  o += "Processor:  ";
  o += ProcessorName(r);
  o += "/";
  Append16(o, r.cpuMhz);
  if (r.hasFpu) o += "+FPU";
  o += " ";
  if (s.icompCpuIndex) o += "(CPU index is iCOMP)";
  o += "\n";
  o += "System Inf: ";
  o += FieldText(r.biosMaker);
  o += ", ";
  o += FieldText(r.biosName);
  o += "\n";
  o += "Video Inf:  ";
  o += FieldText(r.videoBiosMaker);
  o += ", ";
  o += FieldText(r.videoModel);
  o += ", ";
  o += FieldText(r.videoVersion);
  o += ",\n";
  o += "            Size: ";
  Append16(o, r.screenWidth);
  o += "x";
  Append16(o, r.screenHeight);
  o += " Colors: ";
  Append16(o, r.screenColors);
  o += "\n";
  o += "            Driver: ";
  o += FieldText(r.displayDriver);
  o += "\n";
  o += "            Name:   ";
  o += FieldText(r.displayName);
  o += "\n";
  if (t.useWindowsClock) o += "(Tests measured with GetTickCount)\n";

  o += "iCOMP: Int 16 (67%) ";
  Append32(o, ComponentOnIcompScale(s.int16Index));
  o += " ";
  Append16(o, s.int16Ticks);
  o += ", Float (8%) ";
  Append32(o, ComponentOnIcompScale(s.floatIndex));
  o += " ";
  Append16(o, s.floatTicks);
  o += ",\n";
  o += "       Int 32 (25%) ";
  Append32(o, ComponentOnIcompScale(s.int32Index));
  o += " ";
  Append16(o, s.int32Ticks);
  o += "\n";
  o += "Kestrune: ";
  Append16(o, s.nativeTicks);
  o += "\n";

  o += "Video Components: Word Processing ";
  Append32(o, Truncate32(s.wordProcessingIndex));
  o += ", SpreadSheets ";
  Append32(o, Truncate32(s.spreadsheetIndex));
  o += ",\n";
  o += "                  CAD ";
  Append32(o, Truncate32(s.cadIndex));
  o += ", Paint/Draw ";
  Append32(o, Truncate32(s.paintDrawIndex));
  o += "\n";

  o += "Memory: Base ";
  Append32(o, r.baseMemoryKb);
  o += "KB, Extended ";
  Append32(o, r.extendedMemoryKb);
  o += "KB,\n";
  o += "        Size Index ";
  Append16(o, r.memorySizeIndex);
  o += "\n";

  std::string windows =
      "Windows " + std::to_string(r.windowsVersion & 0xFF) + "." + std::to_string((r.windowsVersion >> 8) & 0xFF);
  PadTo(windows, 14);
  o += "Environment: " + windows + ((r.winFlags & WF_STANDARD) ? "Standard " : "Enhanced ") +
       "Mode      CPU Video Disk Memory Overall\n";
  std::string dos = "DOS " + std::to_string(r.dosMajor) + "." + std::to_string(r.dosMinor);
  PadTo(dos, 14);
  // A swap file counts as active only in enhanced mode. The 13 leading spaces, 14 for DOS and 19
  // here make 46, the position where CPU stands in the heading above.
  std::string swap =
      std::string("Swapfile ") + (((r.winFlags & WF_ENHANCED) && r.swapFileKb > 0) ? "Active" : "Inactive");
  PadTo(swap, 19);
  o += "             " + dos + swap;
  IndexColumn(o, s.icompCpuIndex ? s.icompIndex : s.cpuIndex, 5, 5);
  IndexColumn(o, s.videoIndex, 5, 5);
  IndexColumn(o, s.diskIndex, 6, 6);
  IndexColumn(o, s.memoryIndex, 8, 5);
  IndexColumn(o, s.overallIndex, 5, 5);
  o += "\n";

  // Without a positive overall index, the whole detailed section is left out.
  if (r.gdiOverallIndex > 0) {
    o += "\n\nKestrune 3.2 Detailed GDI (Video) Test Results\n\n\n";
    o += "GDI Operation           Ops/Sec  Index\n\n";
    for (const GdiLine& line : kGdiLines) {
      const double rate = r.gdiRates[line.slot];
      o += line.label;
      WriteGroupedNumber(o, TruncateUnsigned32(rate), 10, TRUE, "");
      // Computed from the untruncated rate: 2200.7 for LineTo gives 2200.7 * 130 / 2108 = 135.7,
      // printed as 135.
      WriteGroupedNumber(o, TruncateUnsigned32(rate * 130 / line.reference), 6, TRUE, "");
      o += "\n";
    }
    o += "\n";
    const struct {
      const char* label;
      double value;
    } kSummary[5] = {{"Overall Index  :", r.gdiOverallIndex},
                     {"Word Processing:", r.gdiWordProcessingIndex},
                     {"CAD            :", r.gdiCadIndex},
                     {"SpreadSheet    :", r.gdiSpreadsheetIndex},
                     {"Paint/Draw     :", r.gdiPaintDrawIndex}};
    for (const auto& line : kSummary) {
      o += line.label;
      WriteGroupedNumber(o, TruncateUnsigned32(line.value), 6, TRUE, "");
      o += "\n";
    }
    o += "\n";
  }
  o += std::string(77, '-') + "\n";
  return o;
}

BOOL AppendTextReport(const char* dosPath, const std::string& report) {
  if (!dosPath) return FALSE;
  // Opened for update, not appending, so that the length before the report is known and a
  // report that fails half-way can be cut away. A file that exists but cannot be opened is
  // never made afresh (that would empty it).
  DosFile* file = dos_fopen(dosPath, "r+");
  // Only a missing file leads to w+, which empties whatever it opens.
  if (!file && errno == ENOENT) file = dos_fopen(dosPath, "w+");
  if (!file) return FALSE;
  // The length before writing is the point to cut back to; -1 marks that it could not be found,
  // and then nothing is written or cut.
  const long before = dos_fseek(file, 0, SEEK_END) == 0 ? dos_ftell(file) : -1;
  // The order matters: the write may only have filled a buffer, so the commit must also succeed
  // while the file is still open and can be cut.
  bool ok = before >= 0 && dos_fwrite(report.data(), 1, report.size(), file) == report.size() && dos_fcommit(file) == 0;
  if (!ok && before >= 0) dos_fchsize(file, before);
  // Closing comes last on both paths, and its failure alone makes the result FALSE.
  if (dos_fclose(file) != 0) ok = false;
  return ok ? TRUE : FALSE;
}
