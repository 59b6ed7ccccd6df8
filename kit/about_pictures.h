// What both programs' about boxes share: the notices as pictures, the five animation frames,
// and the rule for which strip of the picture the next frame changes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kernel/win16.h"

namespace kit {

// Where the animation frames are copied, and the strip of it that changes when frame k
// (0 to 4) is about to be shown; the whole strip of the picture right after opening.
inline constexpr int16_t kAboutFrameX = 261;
inline constexpr int16_t kAboutFrameY = 16;
inline constexpr RECT kAboutFirstStrip = {262, 26, 292, 37};
inline constexpr RECT kAboutFrameStrip[5] = {
    {283, 26, 292, 37}, {262, 26, 292, 37}, {262, 26, 270, 37}, {271, 26, 279, 37}, {280, 26, 282, 37}};

// The strip to invalidate so that the next paint steps the animation on from `frame`; the
// caller clears its just-opened flag afterwards.
inline const RECT* AboutStripToStep(int16_t frame, bool justOpened) {
  if (justOpened) return &kAboutFirstStrip;
  return &kAboutFrameStrip[frame >= 0 && frame <= 4 ? frame : 0];
}

// The frame to show now (a stray value counts as 0); `frame` moves on to the next one.
inline int16_t TakeAboutFrame(int16_t& frame) {
  if (frame < 0 || frame > 4) frame = 0;
  const int16_t shown = frame;
  frame = static_cast<int16_t>(frame >= 4 ? 0 : frame + 1);
  return shown;
}

// Copies `bitmap`'s top-left w x h to (x, y) of `dc` through the memory context `memDC`.
void CopyBitmap(HDC dc, HDC memDC, HBITMAP bitmap, int16_t x, int16_t y, int16_t w, int16_t h);

// The about box's pictures from the program's resources, deleted with the box.
class AboutPictures {
 public:
  explicit AboutPictures(HINSTANCE instance);
  ~AboutPictures();
  AboutPictures(const AboutPictures&) = delete;
  AboutPictures& operator=(const AboutPictures&) = delete;

  // The frame picture k at its place.
  void PaintFrame(HDC dc, HDC memDC, int16_t k) const;
  // The description, notices and both tags of a box `w` wide with its tags at row `tagY`.
  void PaintNotices(HDC dc, HDC memDC, int16_t w, int16_t tagY) const;

  HBITMAP title, description, freeNotice, copyright, authorTag, toolTag;
  std::array<HBITMAP, 5> frames{};
};

}  // namespace kit
