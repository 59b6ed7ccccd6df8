/*
 * Turns observation records into JSON objects and CSV lines, and exports a whole stat file in
 * either form. One layout walk collects each field as a name with its cells already formatted both
 * ways; the JSON, CSV header and CSV row builders only join those cells, so their fields keep the
 * image's order. The export loop reads one fixed-size image at a time, skips records whose format
 * number is out of range, and returns 1 on damage even when other records were written.
 */
#include "bench/results/stat_record_fields.h"

#include <cmath>
#include <vector>

#include "platform/kernel/dos_stdio.h"

namespace {

// Names are paired with fields by position, so they must stand in the order of the layout walk;
// the assert below compares only the counts, not the order.
constexpr const char* kFieldNames[] = {
    // clang-format off
    "formatVersion", "systemName", "comments", "nativeCpuIndex", "price", "reserved574", "testDate", "winFlags",
    "hasFpu", "cpuMhz", "cpuClass", "clockMultiplied", "windowsModeName", "biosScanned", "videoBiosScanned",
    "biosMaker", "biosName", "biosDate", "videoBiosMaker", "videoModel", "videoVersion", "screenWidth",
    "screenHeight", "screenColors", "driverVersion", "displayDriver", "displayName", "kernelName", "shellName",
    "debugWindows", "driveNames", "driveNumbers", "driveSizeKb", "driveFreeKb", "driveTypes", "tempDrive",
    "reserved908", "baseMemoryKb", "extendedMemoryKb", "memorySizeIndex", "memoryTransferRate", "swapFileKb",
    "memoryInUseKb", "windowsVersion", "windowsDirectory", "dosMajor", "dosMinor", "cpuIndex", "icompIndex",
    "videoIndex", "diskIndex", "memoryIndex", "overallIndex", "gdiRates", "gdiOverallIndex",
    "gdiWordProcessingIndex", "gdiCadIndex", "gdiSpreadsheetIndex", "gdiPaintDrawIndex", "videoScore",
    "wordProcessingIndex", "cadIndex", "spreadsheetIndex", "paintDrawIndex", "blitRate", "moveToRate", "lineRate",
    "textRate", "ellipseRate", "rectangleRate", "polygonRate",
    // clang-format on
};
constexpr size_t kFieldCount = sizeof kFieldNames / sizeof kFieldNames[0];

struct FieldCounter {
  size_t fields = 0;
  template <class T>
  constexpr void operator()(size_t, const T&) {
    ++fields;
  }
  constexpr void Link(size_t, size_t) {}
};
constexpr size_t CountFields() {
  StatRecord r{};
  FieldCounter c;
  VisitStatRecordLayout(c, r);
  return c.fields;
}
static_assert(CountFields() == kFieldCount, "a name for every field of the layout");

// JSON has no NaN or infinity, so those become null. Seventeen significant digits are enough for a
// double to parse back to the same value.
std::string RealText(double v) {
  if (!std::isfinite(v)) return "null";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string CsvText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Each field as its name and its values, in JSON's words and in CSV's.
struct Cell {
  std::string json;
  std::string csv;
};
struct Field {
  const char* name;
  // True for number arrays and driveNames, which get JSON brackets and indexed CSV columns; a
  // plain text field is a single cell and leaves it false.
  bool array;
  std::vector<Cell> cells;
};

struct Collector {
  std::vector<Field> fields;
  size_t next = 0;

  void Add(bool array, std::vector<Cell> cells) { fields.push_back({kFieldNames[next++], array, std::move(cells)}); }
  // 64 bits hold both the int32_t and the uint32_t range, so a winFlags with its top bit set
  // prints as a positive number.
  static Cell Int(int64_t v) { return {std::to_string(v), std::to_string(v)}; }
  static Cell Text(std::string_view t) { return {JsonString(t), CsvText(t)}; }

  void operator()(size_t, const int16_t& v) { Add(false, {Int(v)}); }
  void operator()(size_t, const uint16_t& v) { Add(false, {Int(v)}); }
  void operator()(size_t, const int32_t& v) { Add(false, {Int(v)}); }
  void operator()(size_t, const uint32_t& v) { Add(false, {Int(v)}); }
  // A non-finite number leaves an empty CSV cell where JSON gets null, so the columns still line
  // up.
  void operator()(size_t, const double& v) { Add(false, {{RealText(v), RealText(v) == "null" ? "" : RealText(v)}}); }
  template <size_t N>
  void operator()(size_t, const char (&v)[N]) {
    Add(false, {Text(FieldText(v))});
  }
  template <size_t N>
  void operator()(size_t, const uint8_t (&v)[N]) {
    std::vector<Cell> cells;
    for (uint8_t b : v) cells.push_back(Int(b));
    Add(true, std::move(cells));
  }
  // Text and byte fields match the more specialized overloads above; the other numeric arrays come
  // here, and driveNames, whose elements are texts of their own.
  template <class T, size_t N>
  void operator()(size_t, const T (&v)[N]) {
    std::vector<Cell> cells;
    for (const T& e : v) {
      if constexpr (std::is_same_v<T, double>) {
        cells.push_back({RealText(e), RealText(e) == "null" ? "" : RealText(e)});
      } else if constexpr (std::is_array_v<T>) {
        cells.push_back(Text(FieldText(e)));
      } else {
        cells.push_back(Int(e));
      }
    }
    Add(true, std::move(cells));
  }
  void Link(size_t, size_t) {}
};

std::vector<Field> Fields(const StatRecord& record) {
  Collector c;
  VisitStatRecordLayout(c, record);
  return std::move(c.fields);
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string StatRecordJson(const StatRecord& record) {
  std::string out = "{";
  bool first = true;
  for (const Field& f : Fields(record)) {
    if (!first) out += ",";
    first = false;
    out += "\"";
    out += f.name;
    out += "\":";
    if (f.array) {
      out += "[";
      for (size_t k = 0; k < f.cells.size(); ++k) {
        if (k) out += ',';
        out += f.cells[k].json;
      }
      out += "]";
    } else {
      out += f.cells[0].json;
    }
  }
  return out + "}";
}

std::string StatRecordCsvHeader() {
  std::string out;
  // A zeroed record is enough, because the number of cells depends on the field types and not on
  // the values; driveNumbers gives the columns driveNumbers[0] to driveNumbers[5].
  for (const Field& f : Fields(StatRecord{})) {
    for (size_t k = 0; k < f.cells.size(); ++k) {
      if (!out.empty()) out += ",";
      out += f.name;
      if (f.array) {
        out += '[';
        out += std::to_string(k);
        out += ']';
      }
    }
  }
  return out;
}

std::string StatRecordCsvRow(const StatRecord& record) {
  std::string out;
  bool first = true;
  for (const Field& f : Fields(record)) {
    for (const Cell& c : f.cells) {
      if (!first) out += ",";
      first = false;
      out += c.csv;
    }
  }
  return out;
}

int ExportStatFile(const char* dosPath, ExportFormat format, std::FILE* out, std::FILE* err) {
  DosFile* file = dosPath ? dos_fopen(dosPath, "rb") : nullptr;
  if (!file) {
    std::fprintf(err, "kestrune: cannot open the stat file %s\n", dosPath ? dosPath : "");
    return 1;
  }
  if (format == ExportFormat::Csv) std::fprintf(out, "%s\n", StatRecordCsvHeader().c_str());
  if (format == ExportFormat::Json) std::fputs("[", out);
  StatRecordImage image;
  long index = 0;
  int written = 0;
  std::string damage;
  for (;; ++index) {
    // With an element size of 1 the result counts bytes, which tells the end of the data (0) from
    // a cut-off record.
    const size_t got = dos_fread(image.data(), 1, image.size(), file);
    if (got == 0) break;
    if (got < image.size()) {
      // In a file of 2600 bytes two records take 2566, and the message reports 34 bytes after
      // record 2.
      damage =
          "the file ends in a part-record of " + std::to_string(got) + " bytes after record " + std::to_string(index);
      break;
    }
    StatRecord record{};
    ReadStatRecordImage(image, record);
    if (record.formatVersion < kLowestReadableFormat || record.formatVersion > kHighestReadableFormat) {
      // Of several unreadable records only the first is named; continue still advances index, so
      // the numbers follow positions in the file.
      if (damage.empty())
        damage = "record " + std::to_string(index + 1) + " has no readable format (" +
                 std::to_string(record.formatVersion) + ")";
      continue;
    }
    if (format == ExportFormat::Csv) {
      std::fprintf(out, "%s\n", StatRecordCsvRow(record).c_str());
    } else {
      // The separator depends on records written, not read, so a skipped first record leaves no
      // leading comma.
      std::fprintf(out, "%s\n%s", written ? "," : "", StatRecordJson(record).c_str());
    }
    ++written;
  }
  // The error state has to be fetched before dos_fclose gives up the file.
  const bool readError = dos_ferror(file) != 0;
  dos_fclose(file);
  if (format == ExportFormat::Json) std::fputs(written ? "\n]\n" : "]\n", out);
  std::fflush(out);
  if (readError && damage.empty()) damage = "the file could not be read to its end";
  if (!damage.empty()) {
    std::fprintf(err, "kestrune: %s: %s; %d sound record%s written\n", dosPath, damage.c_str(), written,
                 written == 1 ? "" : "s");
    return 1;
  }
  return 0;
}
