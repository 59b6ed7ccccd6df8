// BMP files: the bitmaps each program carries as resources, and the files the artwork
// generator writes. Uncompressed 1-, 4-, 8- and 24-bit images only, as the programs use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/pixels/surface.h"

namespace pixels {

// Limits a reader will accept; anything larger is taken for a damaged or hostile file.
inline constexpr int32_t kMaxBmpDimension = 8192;

// A decoded image without owning its storage: what a resource table holds and GDI loads.
// Rows run top to bottom. Indexed images (1, 4, 8 bits) have one palette index a pixel in
// `indices`, each below palette.size(); 24-bit images have one 0x00RRGGBB value a pixel in
// `rgb` and no palette.
struct BitmapView {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;
  std::span<const uint32_t> palette;  // 0x00RRGGBB
  std::span<const uint8_t> indices;
  std::span<const uint32_t> rgb;
};

// The same, owning its storage.
struct BmpImage {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  std::vector<uint32_t> rgb;

  BitmapView View() const { return {width, height, bitsPerPixel, palette, indices, rgb}; }
};

// Empty when `image` is self-consistent (sizes, depth, palette, every index within the
// palette); otherwise what is wrong with it.
std::string CheckBitmap(const BitmapView& image);

// Decodes a BMP file held in memory. False on anything malformed or unsupported, with the
// reason in `error` (when given) and `out` left untouched.
bool DecodeBmp(std::span<const uint8_t> file, BmpImage& out, std::string* error = nullptr);

// Reads and decodes a BMP file; the error names the problem, not the path.
bool ReadBmpFile(const std::string& path, BmpImage& out, std::string* error = nullptr);

// Encodes a valid image as a bottom-up BMP with a 40-byte header (palette as given, without
// padding it to the full depth). Empty when CheckBitmap finds a fault.
std::vector<uint8_t> EncodeBmp(const BitmapView& image);

// Writes EncodeBmp's bytes atomically (temporary file, then rename). False on any failure,
// with the reason in `error`; an existing file is then left as it was.
bool WriteBmpFile(const std::string& path, const BitmapView& image, std::string* error = nullptr);

// The image as 0x00RRGGBB pixels. An empty surface when CheckBitmap finds a fault.
Surface ToSurface(const BitmapView& image);

}  // namespace pixels
