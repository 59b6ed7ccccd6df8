// What the five information windows draw: the system facts of the current observation,
// read afresh on every paint, in the bitmap character set. `memDC` is a memory DC compatible
// with `dc`, free for the character set.
#pragma once

#include <cstdint>

#include "kit/message_window.h"
#include "platform/kernel/win16.h"

// The information windows are the message windows of kinds 1 (kCpuInfoKind) to 5
// (kMemoryInfoKind).

// BIOS names and date, and the coprocessor.
void DrawCpuSystemInformation(HDC dc, HDC memDC);
// Video BIOS names and version, display driver and screen.
void DrawVideoInformation(HDC dc, HDC memDC);
// Refreshes the drive table, then draws the temporary-file drive and a row a drive.
void DrawDiskInformation(HDC dc, HDC memDC);
// Windows and DOS versions, swap file, directories; turns `shellName` to upper case in the
// observation itself, so that a later save or report has it so.
void DrawWindowsInformation(HDC dc, HDC memDC);
// Memory sizes, size index with its rating, transfer speed, swap-file size.
void DrawMemoryInformation(HDC dc, HDC memDC);

// The drawing of one kind; nothing for any other kind.
void DrawInformation(int16_t kind, HDC dc, HDC memDC);

// The information windows' part of the message window: the drawing of their kind, on every
// paint. One serves all five; it holds nothing.
class TInformationPainter : public TMessageWindowClient {
 public:
  void PaintInformation(TMessageWindow& window, HDC dc, HDC memDC) override;
};
extern TInformationPainter informationPainter;

// What the windows show of a fact that takes a rule.
const char* CoprocessorText(int16_t hasFpu, uint32_t winFlags);
const char* WindowsModeText(uint32_t winFlags);
const char* SwapFileState(uint32_t winFlags, int32_t swapFileKb);
const char* SizeIndexRating(int16_t memorySizeIndex);
