/*
 * Loads a fixed set of bitmaps from a module's resources, copies them to set places through a
 * memory DC lent by the caller, and deletes them with the object.
 */
#include "kit/about_pictures.h"

#include "platform/framework/framework.h"

namespace kit {

void CopyBitmap(HDC dc, HDC memDC, HBITMAP bitmap, int16_t x, int16_t y, int16_t w, int16_t h) {
  // The bitmap stays selected on return. The caller must delete memDC or select something else
  // before the pictures are destroyed, as GDI does not allow deleting a selected bitmap.
  SelectObject(memDC, bitmap);
  BitBlt(dc, x, y, w, h, memDC, 0, 0, SRCCOPY);
}

AboutPictures::AboutPictures(HINSTANCE instance)
    : title(LoadBitmap(instance, "STRKSTR")),
      description(LoadBitmap(instance, "STRDESC")),
      freeNotice(LoadBitmap(instance, "STRFREE")),
      copyright(LoadBitmap(instance, "STRCOPY")),
      authorTag(LoadBitmap(instance, "AUSTAG")),
      toolTag(LoadBitmap(instance, "TOOLTAG")) {
  static constexpr const char* kFrameNames[5] = {"TECHPIX1", "TECHPIX2", "TECHPIX3", "TECHPIX4", "TECHPIX5"};
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = LoadBitmap(instance, kFrameNames[i]);
}

AboutPictures::~AboutPictures() {
  for (HBITMAP b : {title, description, freeNotice, copyright, authorTag, toolTag}) DeleteObject(b);
  for (HBITMAP b : frames) DeleteObject(b);
}

// k indexes the array unchecked, so it must be 0 to 4, as TakeAboutFrame returns.
void AboutPictures::PaintFrame(HDC dc, HDC memDC, int16_t k) const {
  CopyBitmap(dc, memDC, frames[static_cast<size_t>(k)], kAboutFrameX, kAboutFrameY, 32, 32);
}

void AboutPictures::PaintNotices(HDC dc, HDC memDC, int16_t w, int16_t tagY) const {
  // Offsets count from the middle: for w = 300 this starts at 150 - 76 = 74.
  CopyBitmap(dc, memDC, description, static_cast<int16_t>(w / 2 - 76), 42, 148, 32);
  CopyBitmap(dc, memDC, freeNotice, static_cast<int16_t>(w / 2 - 139), 81, 275, 32);
  CopyBitmap(dc, memDC, copyright, static_cast<int16_t>(w / 2 - 122), 120, 240, 16);
  CopyBitmap(dc, memDC, authorTag, 10, tagY, 112, 32);
  CopyBitmap(dc, memDC, toolTag, static_cast<int16_t>(w - 124), tagY, 112, 32);
}

}  // namespace kit
