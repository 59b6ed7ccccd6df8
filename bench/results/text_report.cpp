#include "bench/results/text_report.h"

#include <cstdio>

#include "platform/kernel/dos_stdio.h"
#include "platform/kernel/version.h"

namespace {

std::string Number(int64_t value) { return std::to_string(value); }

// A real as the report writes it: truncated toward zero to 32 bits.
int32_t Truncated(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The iCOMP component on the iCOMP scale: multiplied first, division truncating.
int32_t OnIcompScale(int32_t component) { return static_cast<int32_t>(static_cast<int64_t>(component) * 166 / 350); }

struct GdiLine {
  const char* label;
  int16_t slot;
  double reference;
};
constexpr GdiLine kGdiLines[18] = {
    {"BitBlt               ", 0, 80},       {"Ellipse              ", 7, 74},
    {"Polygon              ", 9, 78},       {"LineTo               ", 3, 2108},
    {"ExtTextOut           ", 5, 1410},     {"Rectangle            ", 8, 639},
    {"InvalidateRect       ", 4, 850},      {"MoveTo               ", 2, 133500},
    {"TextOut              ", 13, 1567},    {"SelectObject         ", 1, 44800},
    {"Chord                ", 15, 92},      {"Pie                  ", 16, 92},
    {"Arc                  ", 14, 326},     {"GetCharWidth         ", 17, 30400},
    {"SetTextJustification ", 10, 80000},   {"SetTextColor         ", 12, 35400},
    {"SetPixel             ", 6, 12090},    {"SetBkMode            ", 11, 127500},
};

}  // namespace

std::string GroupedNumber(uint32_t value, int16_t width, BOOL rightAligned, const char* suffix) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t left = digits.size() - i;
    if (i > 0 && (left == 6 || left == 3)) text += ',';
    text += digits[i];
  }
  if (suffix) text += suffix;
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    size_t pad = static_cast<size_t>(width) - text.size();
    if (pad > 24) pad = 24;
    text = rightAligned ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
  }
  return text;
}

const char* ReportProcessorName(const StatRecord& facts) {
  if (facts.winFlags & WF_CPU286) return "286";
  if (facts.winFlags & WF_CPU386) return "386";
  if (facts.winFlags & WF_CPU486) {
    if (facts.hasFpu == 1) return facts.clockMultiplied ? "486DX2" : "486DX";
    return "486SX";
  }
  return "586DX";
}

std::string FormatTextReport(const SaveSnapshot& s, const StatRecord& r, const char* systemName,
                             const char* saveTimeText, const char* saveDateText, BOOL useWindowsClock) {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\n"; };
  const std::string name(systemName ? std::string(systemName).substr(0, kSystemNameMaxChars) : std::string());

  line("Kestrune 3.20 Performance Test Results");
  line("System Name: " + name);
  if (!FieldText(r.comments).empty()) {
    line("Comments:");
    line(std::string(FieldText(r.comments)));
  }
  if (r.price != 0) line("Price: " + Number(r.price));
  line(std::string("Test Conducted at ") + (saveTimeText ? saveTimeText : "") + " on " + (saveDateText ? saveDateText : ""));
  line(std::string("Processor:  ") + ReportProcessorName(r) + "/" + Number(r.cpuMhz) + (r.hasFpu ? "+FPU" : "") + " " +
       (s.icompCpuIndex ? "(CPU index is iCOMP)" : ""));
  line("System Inf: " + std::string(FieldText(r.biosMaker)) + ", " + std::string(FieldText(r.biosName)));
  line("Video Inf:  " + std::string(FieldText(r.videoBiosMaker)) + ", " + std::string(FieldText(r.videoModel)) + ", " +
       std::string(FieldText(r.videoVersion)) + ",");
  line(std::string(12, ' ') + "Size: " + Number(r.screenWidth) + "x" + Number(r.screenHeight) +
       " Colors: " + Number(r.screenColors));
  line(std::string(12, ' ') + "Driver: " + std::string(FieldText(r.displayDriver)));
  line(std::string(12, ' ') + "Name:   " + std::string(FieldText(r.displayName)));
  if (useWindowsClock) line("(Tests measured with GetTickCount)");
  line("iCOMP: Int 16 (67%) " + Number(OnIcompScale(s.int16Index)) + " " + Number(s.int16Ticks) + ", Float (8%) " +
       Number(OnIcompScale(s.floatIndex)) + " " + Number(s.floatTicks) + ",");
  line(std::string(7, ' ') + "Int 32 (25%) " + Number(OnIcompScale(s.int32Index)) + " " + Number(s.int32Ticks));
  line("Kestrune: " + Number(s.nativeTicks));
  line("Video Components: Word Processing " + Number(Truncated(s.wordProcessingIndex)) + ", SpreadSheets " +
       Number(Truncated(s.spreadsheetIndex)) + ",");
  line(std::string(18, ' ') + "CAD " + Number(Truncated(s.cadIndex)) + ", Paint/Draw " + Number(Truncated(s.paintDrawIndex)));
  line("Memory: Base " + Number(r.baseMemoryKb) + "KB, Extended " + Number(r.extendedMemoryKb) + "KB,");
  line(std::string(8, ' ') + "Size Index " + Number(r.memorySizeIndex));
  const std::string windows = "Windows " + Number(r.windowsVersion & 0xFF) + "." + Number(r.windowsVersion >> 8);
  line("Environment: " + Padded(windows, 14) + ((r.winFlags & WF_STANDARD) ? "Standard " : "Enhanced ") + "Mode" +
       "      CPU Video Disk Memory Overall");
  const std::string dos = "DOS " + Number(r.dosMajor) + "." + Number(r.dosMinor);
  const bool swapActive = (r.winFlags & WF_ENHANCED) && r.swapFileKb > 0;
  std::string indices;
  auto column = [&](int32_t value, int32_t width, int32_t maxPadding) {
    const std::string text = Number(value);
    int32_t pad = width - static_cast<int32_t>(text.size());
    if (pad > maxPadding) pad = maxPadding;
    indices += text;
    if (pad > 0) indices.append(static_cast<size_t>(pad), ' ');
  };
  column(s.icompCpuIndex ? s.icompIndex : s.cpuIndex, 5, 5);
  column(s.videoIndex, 5, 5);
  column(s.diskIndex, 6, 6);
  column(s.memoryIndex, 8, 5);
  column(s.overallIndex, 5, 5);
  line(std::string(13, ' ') + Padded(dos, 14) + Padded(std::string("Swapfile ") + (swapActive ? "Active" : "Inactive"), 19) +
       indices);

  if (r.gdiOverallIndex > 0) {
    out += "\n\n";
    line("Kestrune 3.2 Detailed GDI (Video) Test Results");
    out += "\n\n";
    line("GDI Operation           Ops/Sec  Index");
    out += "\n";
    for (const GdiLine& g : kGdiLines) {
      const double rate = r.gdiRates[g.slot];
      const uint32_t shownRate = static_cast<uint32_t>(Truncated(rate));
      const uint32_t index = static_cast<uint32_t>(Truncated(rate * 130.0 / g.reference));
      line(std::string(g.label) + GroupedNumber(shownRate, 10, TRUE, "") + GroupedNumber(index, 6, TRUE, ""));
    }
    out += "\n";
    const struct {
      const char* label;
      double value;
    } summary[] = {{"Overall Index  :", r.gdiOverallIndex},
                   {"Word Processing:", r.gdiWordProcessingIndex},
                   {"CAD            :", r.gdiCadIndex},
                   {"SpreadSheet    :", r.gdiSpreadsheetIndex},
                   {"Paint/Draw     :", r.gdiPaintDrawIndex}};
    for (const auto& item : summary)
      line(std::string(item.label) + GroupedNumber(static_cast<uint32_t>(Truncated(item.value)), 6, TRUE, ""));
    out += "\n";
  }
  line(std::string(77, '-'));
  return out;
}

BOOL AppendTextReport(const char* path, const std::string& report) {
  if (!path) return FALSE;
  DosFile* file = dos_fopen(path, "a");
  if (!file) return FALSE;
  const bool written = dos_fwrite(report.data(), 1, report.size(), file) == report.size();
  const bool closed = dos_fclose(file) == 0;
  return written && closed ? TRUE : FALSE;
}
