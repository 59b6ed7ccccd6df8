// The BMP reader on arbitrary bytes: it must never misbehave, and whatever it accepts must
// be a consistent image that survives a write and a second read unchanged.
#include <cstdlib>

#include "platform/pixels/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pixels::BmpImage image;
  std::string error;
  if (!pixels::DecodeBmp(std::span(data, size), image, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!pixels::CheckBitmap(image.View()).empty()) std::abort();
  std::vector<uint8_t> again = pixels::EncodeBmp(image.View());
  pixels::BmpImage back;
  if (again.empty() || !pixels::DecodeBmp(again, back)) std::abort();
  if (back.width != image.width || back.height != image.height || back.bitsPerPixel != image.bitsPerPixel ||
      back.palette != image.palette || back.indices != image.indices || back.rgb != image.rgb)
    std::abort();
  if (pixels::ToSurface(image.View()).pixels.size() != static_cast<size_t>(image.width) * image.height) std::abort();
  return 0;
}
