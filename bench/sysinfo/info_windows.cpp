/*
 * Turns the facts in `currentObservation` into positioned text for the five information windows. A
 * paint enters through the painter, which passes the window's kind to a switch that picks one
 * drawing function. Each of these puts its labels at fixed pixel positions and places whatever
 * follows a number of varying width by counting character cells. Drawing is not purely reading:
 * the disk window first has the drive table refreshed, and the Windows window rewrites the shell
 * name in the shared observation.
 */
#include "bench/sysinfo/info_windows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/measure/drive_table.h"
#include "bench/measure/rating.h"
#include "bench/results/observation_block.h"
#include "kit/bitmap_text.h"
#include "platform/kernel/version.h"

namespace {

// A text field drawn up to its NUL, never past the field, so a damaged observation draws at
// most its field.
template <std::size_t N>
int16_t DrawField(const char (&field)[N], int16_t x, int16_t y, HDC dc, HDC memDC) {
  // The copy supplies the NUL that c_str() needs; a field filled to its last byte has none of its
  // own.
  const std::string text(FieldText(field));
  return DrawBitmapText(text.c_str(), x, y, dc, memDC, FALSE, FALSE);
}

void DrawLabel(LPCSTR text, int16_t x, int16_t y, HDC dc, HDC memDC) {
  DrawBitmapText(text, x, y, dc, memDC, FALSE, FALSE);
}

// A label at x 42 and a text field after it at `fieldX`, on the row at `y`.
template <std::size_t N>
void DrawLabelledField(LPCSTR label, const char (&field)[N], int16_t fieldX, int16_t y, HDC dc, HDC memDC) {
  DrawLabel(label, 42, y, dc, memDC);
  DrawField(field, fieldX, y, dc, memDC);
}

// A number drawn plain: signed decimal digits without grouping. Returns d, its length.
int16_t DrawPlain(int32_t value, int16_t x, int16_t y, HDC dc, HDC memDC) {
  // Twelve bytes hold the longest value, the eleven characters of -2147483648 and the NUL.
  char digits[12];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  return DrawBitmapText(digits, x, y, dc, memDC, FALSE, FALSE);
}

// d for a number: the length of its plain decimal text.
int16_t Digits(int32_t value) {
  // A minus sign counts as a character here, which is why GroupedLength takes it off before it
  // looks for commas.
  char digits[12];
  return static_cast<int16_t>(std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value)));
}

// The length of a number as DrawNumber groups it: commas before the last three and the last
// six digits.
int16_t GroupedLength(int32_t value) {
  // 1234 gives 4 digits and one comma, so 5; -1234567 gives the sign, 7 digits and two commas, so
  // 10. With the sign left among the digits, -123 would be given a comma it does not have.
  const int16_t sign = value < 0 ? 1 : 0;
  const int16_t digits = static_cast<int16_t>(Digits(value) - sign);
  return static_cast<int16_t>(sign + digits + (digits > 3 ? 1 : 0) + (digits > 6 ? 1 : 0));
}

// The x that lies `characters` cells to the right of `x`. Where a full stop or a blank stands in
// between, callers pass an `x` that is already one cell further on.
int16_t After(int16_t x, int16_t characters) { return static_cast<int16_t>(x + kCharCellWidth * characters); }

// The kernel's file name without the path part the facts keep before it: the text after the
// last backslash among the first eight characters, or all of it.
std::string KernelFileName(const char (&kernelName)[10]) {
  const std::string_view name = FieldText(kernelName);
  // The search runs backwards from index 7 at most, so a backslash in the ninth character is not
  // seen. Testing before the decrement lets index 0 be examined and an empty name skip the loop.
  for (size_t i = name.size() < 8 ? name.size() : 8; i-- > 0;)
    if (name[i] == '\\') return std::string(name.substr(i + 1));
  return std::string(name);
}

}  // namespace

const char* CoprocessorText(int16_t hasFpu, uint32_t winFlags) {
  // Only the value 1 counts as present; 0 and 2 both read as not installed, whatever the processor
  // flags say.
  if (hasFpu != 1) return "Not Installed";
  if (winFlags & WF_CPU286) return "80287";
  if (winFlags & WF_CPU386) return "80387";
  if (winFlags & WF_CPU486) return "80487 (Internal)";
  return "80587 (Internal)";
}

// Only the standard-mode bit is looked at: flags with neither mode bit read "Enhanced", and flags
// with both read "Standard".
const char* WindowsModeText(uint32_t winFlags) { return (winFlags & WF_STANDARD) ? "Standard" : "Enhanced"; }

const char* SwapFileState(uint32_t winFlags, int32_t swapFileKb) {
  return ((winFlags & WF_ENHANCED) && swapFileKb > 0) ? "Active" : "Inactive";
}

const char* SizeIndexRating(int16_t memorySizeIndex) {
  constexpr const char* kRatings[5] = {"(Poor)", "(OK)", "(Good)", "(Great)", "(Superb)"};
  // The rating is used directly as an index, so it must lie in 0 to 4 and the texts must stay in
  // order from lowest to highest.
  return kRatings[static_cast<int16_t>(RateIndex(memorySizeIndex))];
}

void DrawCpuSystemInformation(HDC dc, HDC memDC) {
  const StatRecord& f = currentObservation;
  DrawLabelledField("Name....:", f.biosMaker, 122, 40, dc, memDC);
  DrawLabelledField("BIOS....:", f.biosName, 122, 60, dc, memDC);
  DrawLabelledField("Date....:", f.biosDate, 122, 80, dc, memDC);
  DrawLabel("Math CPU:", 42, 100, dc, memDC);
  DrawLabel(CoprocessorText(f.hasFpu, f.winFlags), 122, 100, dc, memDC);
}

void DrawVideoInformation(HDC dc, HDC memDC) {
  const StatRecord& f = currentObservation;
  DrawLabelledField("BIOS....:", f.videoBiosMaker, 120, 20, dc, memDC);
  DrawLabelledField("Model...:", f.videoModel, 120, 40, dc, memDC);
  DrawLabelledField("Version.:", f.videoVersion, 120, 60, dc, memDC);

  DrawLabelledField("Driver..:", f.displayDriver, 120, 80, dc, memDC);
  DrawLabel("Version:", 192, 80, dc, memDC);
  // The major number is the high byte here, the reverse of `windowsVersion`: 0x030A draws as 3.10.
  const int16_t major = static_cast<int16_t>((static_cast<uint16_t>(f.driverVersion) >> 8) & 0xFF);
  const int16_t minor = static_cast<int16_t>(static_cast<uint16_t>(f.driverVersion) & 0xFF);
  const int16_t d = DrawPlain(major, 258, 80, dc, memDC);
  // With a one-digit major, d is 1: the full stop goes to 258 + 8 = 266 and the minor number to
  // 266 + 8 = 274.
  DrawLabel(".", After(258, d), 80, dc, memDC);
  DrawPlain(minor, After(266, d), 80, dc, memDC);

  DrawField(f.displayName, 42, 100, dc, memDC);

  DrawLabel("Pixels:", 42, 120, dc, memDC);
  const int16_t w = DrawPlain(f.screenWidth, 106, 120, dc, memDC);
  DrawLabel("x", After(106, w), 120, dc, memDC);
  DrawPlain(f.screenHeight, After(114, w), 120, dc, memDC);
  DrawLabel("Colors.:", 192, 120, dc, memDC);
  DrawPlain(f.screenColors, 258, 120, dc, memDC);
}

void DrawDiskInformation(HDC dc, HDC memDC) {
  // Must come before the rows are read, since they show what the refresh leaves in the
  // observation.
  RefreshDriveTable();
  const StatRecord& f = currentObservation;
  DrawLabel("Tempfile Drive:", 42, 14, dc, memDC);
  DrawField(f.tempDrive, 170, 14, dc, memDC);
  // The columns hang on this heading: from x 24, "Size" ends after 14 cells at 136 and "Free"
  // after 25 cells at 224, the right edges the numbers below are drawn to.
  DrawLabel("Disk      Size       Free  Type", 24, 34, dc, memDC);
  for (int16_t i = 0; i < kDriveSlots; ++i) {
    const int16_t type = f.driveTypes[i];
    if (type == kDriveNone) continue;
    // The row follows the slot, not the count of drives drawn, so an empty slot leaves a gap: slot
    // 2 is at y 82 even if slot 1 is empty.
    const int16_t y = static_cast<int16_t>(50 + 16 * i);
    DrawField(f.driveNames[i], 24, y, dc, memDC);
    if (type != kDriveCdRom) {
      DrawNumber(f.driveSizeKb[i], 136, y, dc, memDC, TRUE, "K");
      DrawNumber(f.driveFreeKb[i], 224, y, dc, memDC, TRUE, "K");
    }
    // A drive of some other type keeps its sizes but gets no word in this column.
    if (type == kDriveRemote) DrawLabel("Remote", 242, y, dc, memDC);
    if (type == kDriveLocal) DrawLabel("Local", 242, y, dc, memDC);
    if (type == kDriveCdRom) DrawLabel("CDROM", 242, y, dc, memDC);
  }
}

void DrawWindowsInformation(HDC dc, HDC memDC) {
  StatRecord& f = currentObservation;
  DrawLabel("Windows", 42, 20, dc, memDC);
  // The low byte is the major number: 0x0A03 draws as 3.10.
  const int16_t major = static_cast<int16_t>(f.windowsVersion & 0xFF);
  const int16_t minor = static_cast<int16_t>((f.windowsVersion >> 8) & 0xFF);
  DrawNumber(major, 106, 20, dc, memDC, FALSE, ".");
  DrawNumber(minor, After(114, Digits(major)), 20, dc, memDC, FALSE, "");
  const char* mode = WindowsModeText(f.winFlags);
  DrawLabel(mode, 154, 20, dc, memDC);
  // Both mode words have eight letters, so "Mode" lands at 162 + 64 = 226 either way, one blank
  // cell after the word.
  DrawLabel("Mode", After(162, static_cast<int16_t>(std::strlen(mode))), 20, dc, memDC);

  DrawLabel("DOS", 42, 40, dc, memDC);
  DrawNumber(f.dosMajor, 74, 40, dc, memDC, FALSE, ".");
  DrawNumber(f.dosMinor, After(82, Digits(f.dosMajor)), 40, dc, memDC, FALSE, "");
  DrawLabel("Swapfile", 154, 40, dc, memDC);
  DrawLabel(SwapFileState(f.winFlags, f.swapFileKb), 226, 40, dc, memDC);

  DrawLabel("Windows Directory:", 42, 60, dc, memDC);
  DrawField(f.windowsDirectory, 42, 80, dc, memDC);

  DrawLabel("Kernel..:", 42, 100, dc, memDC);
  DrawLabel(KernelFileName(f.kernelName).c_str(), 122, 100, dc, memDC);
  if (f.debugWindows != 0) DrawLabel("(Debug)", 194, 100, dc, memDC);

  DrawLabel("Shell...:", 42, 120, dc, memDC);
  // Walks the field by reference, so the change stays in the observation. It ends at the NUL or at
  // the end of the field, and bytes outside a to z are left alone.
  for (char& c : f.shellName) {
    if (c == '\0') break;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  DrawField(f.shellName, 122, 120, dc, memDC);
}

void DrawMemoryInformation(HDC dc, HDC memDC) {
  const StatRecord& f = currentObservation;
  DrawLabel("Base Memory...:", 42, 30, dc, memDC);
  const int16_t d = DrawPlain(f.baseMemoryKb, 170, 30, dc, memDC);
  DrawLabel("KB", After(170, d), 30, dc, memDC);

  DrawLabel("Extended......:", 42, 50, dc, memDC);
  DrawNumber(f.extendedMemoryKb, 170, 50, dc, memDC, FALSE, "KB");

  DrawLabel("Size Index....:", 42, 70, dc, memDC);
  // The rating starts one blank cell after the index: 31 takes two cells, so "(OK)" goes to 178 +
  // 16 = 194.
  const int16_t i = DrawPlain(f.memorySizeIndex, 170, 70, dc, memDC);
  DrawLabel(SizeIndexRating(f.memorySizeIndex), After(178, i), 70, dc, memDC);

  DrawLabel("Transfer Speed:", 42, 90, dc, memDC);
  if (f.memoryTransferRate == 0) {
    DrawLabel("Not Yet Tested", 170, 90, dc, memDC);
  } else {
    // The rate is held in tenths: 125 splits into 12 and 5 and draws as 12.5MB/Sec. Zero never
    // gets here, as it stands for a test not yet run.
    const int32_t whole = f.memoryTransferRate / 10;
    const int32_t tenths = f.memoryTransferRate - 10 * whole;
    DrawNumber(whole, 170, 90, dc, memDC, FALSE, ".");
    // The tenths follow the whole part as drawn, commas included; counting its plain digits
    // alone would draw them over the full stop from 1000 on.
    DrawNumber(tenths, After(178, GroupedLength(whole)), 90, dc, memDC, FALSE, "MB/Sec");
  }

  DrawLabel("Swapfile Size.:", 42, 110, dc, memDC);
  DrawNumber(f.swapFileKb, 170, 110, dc, memDC, FALSE, "KB");
}

void DrawInformation(int16_t kind, HDC dc, HDC memDC) {
  switch (kind) {
    case kCpuInfoKind: DrawCpuSystemInformation(dc, memDC); break;
    case kVideoInfoKind: DrawVideoInformation(dc, memDC); break;
    case kDiskInfoKind: DrawDiskInformation(dc, memDC); break;
    case kWindowsInfoKind: DrawWindowsInformation(dc, memDC); break;
    case kMemoryInfoKind: DrawMemoryInformation(dc, memDC); break;
    default: break;
  }
}

TInformationPainter informationPainter;

void TInformationPainter::PaintInformation(TMessageWindow& window, HDC dc, HDC memDC) {
  DrawInformation(window.kind, dc, memDC);
}
