/*
 * Converts between BMP file bytes and top-down images of palette indices or 0x00RRGGBB pixels.
 * Reading validates the headers, palette extent and pixel extent in that order before a row is
 * touched, because each check makes the arithmetic of the next one sound. Writing, encoding and
 * surface conversion all start from CheckBitmap, so their loops index palettes and pixels without
 * further tests. Failures travel as a message through Fail, or as an empty result where there is
 * no error parameter.
 */
#include "platform/pixels/bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/pixels/file_write.h"

namespace pixels {
namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// Larger than any valid file of kMaxBmpDimension pixels a side; keeps a stray huge file out of memory.
constexpr uint64_t kMaxFileSize = 256u << 20;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before shifting; a plain uint8_t promotes to int, where a top byte of 0x80
// or more would not fit after a shift by 24.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

bool IsSupportedDepth(uint32_t bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24; }

// Bytes in one stored row: whole 32-bit words.
uint64_t RowStride(int32_t width, uint16_t bpp) { return (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4; }

// Returning false lets a caller report and leave in one statement. A null error just drops the
// text.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

const char* CompressionName(uint32_t c) {
  switch (c) {
    case 1: return "RLE8";
    case 2: return "RLE4";
    case 3: return "BITFIELDS";
    case 4: return "JPEG";
    case 5: return "PNG";
    default: return "unknown";
  }
}

}  // namespace

std::string CheckBitmap(const BitmapView& image) {
  if (image.width <= 0 || image.height <= 0) return "width and height must be positive";
  if (image.width > kMaxBmpDimension || image.height > kMaxBmpDimension)
    return "larger than " + std::to_string(kMaxBmpDimension) + " pixels a side";
  if (!IsSupportedDepth(image.bitsPerPixel))
    return "unsupported bit depth " + std::to_string(image.bitsPerPixel) + " (1, 4, 8 or 24)";
  // The side limit checked above keeps this product at or below 8192 * 8192 = 67108864, so it
  // cannot overflow.
  size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  for (uint32_t c : image.palette)
    if (c > 0xFFFFFFu) return "palette entry has bits above 0x00FFFFFF";
  if (image.bitsPerPixel == 24) {
    if (!image.palette.empty() || !image.indices.empty()) return "a 24-bit image has neither palette nor indices";
    if (image.rgb.size() != count) return "pixel count does not match width x height";
    for (uint32_t c : image.rgb)
      if (c > 0xFFFFFFu) return "pixel has bits above 0x00FFFFFF";
    return {};
  }
  // One bit allows 2 colours, four bits 16 and eight bits 256. A shorter palette is valid, which
  // is why each index is compared with the palette's real size below.
  size_t maxColors = size_t{1} << image.bitsPerPixel;
  if (image.palette.empty() || image.palette.size() > maxColors)
    return "palette must hold 1 to " + std::to_string(maxColors) + " entries";
  if (!image.rgb.empty()) return "an indexed image has no RGB pixels";
  if (image.indices.size() != count) return "pixel count does not match width x height";
  for (uint8_t i : image.indices)
    if (i >= image.palette.size()) return "palette index " + std::to_string(i) + " beyond the palette";
  return {};
}

bool DecodeBmp(std::span<const uint8_t> file, BmpImage& out, std::string* error) {
  const uint64_t size = file.size();
  const uint8_t* p = file.data();
  // The 4 extra bytes cover the header size field at offset 14, which is read before the header's
  // own length can be checked.
  if (size < kFileHeaderSize + 4) return Fail(error, "truncated file header");
  if (p[0] != 'B' || p[1] != 'M') return Fail(error, "not a BMP file (no \"BM\" signature)");
  // The file size field is not checked: many writers leave it 0 or wrong; the data must fit.
  const uint32_t offBits = Le32(p + 10);
  const uint32_t headerSize = Le32(p + 14);
  const bool core = headerSize == kCoreHeaderSize;
  // 40: the Windows 3 header; 52, 56, 108, 124: its later extensions, whose extra fields
  // (masks, colour space) mean nothing to an uncompressed file.
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    return Fail(error, "unsupported header size " + std::to_string(headerSize));
  // From here on every header field read below is in bounds: the short header ends at h + 12, and
  // the others have at least 40 bytes.
  if (kFileHeaderSize + headerSize > size) return Fail(error, "truncated bitmap header");

  const uint8_t* h = p + kFileHeaderSize;
  // 64 bits wide so that negating the lowest 32-bit height, -2147483648, gives 2147483648 and is
  // then refused by the size limit instead of overflowing.
  int64_t width, height;
  uint32_t planes, bpp, compression = 0, colorsUsed = 0;
  if (core) {
    width = Le16(h + 4);
    height = Le16(h + 6);
    planes = Le16(h + 8);
    bpp = Le16(h + 10);
  } else {
    // The cast through int32_t keeps the sign: a negative height marks rows stored top first, and
    // a negative width has to be seen to be refused.
    width = static_cast<int32_t>(Le32(h + 4));
    height = static_cast<int32_t>(Le32(h + 8));
    planes = Le16(h + 12);
    bpp = Le16(h + 14);
    compression = Le32(h + 16);
    colorsUsed = Le32(h + 32);
  }
  if (planes != 1) return Fail(error, "plane count " + std::to_string(planes) + " (must be 1)");
  if (!IsSupportedDepth(bpp)) return Fail(error, "unsupported bit depth " + std::to_string(bpp) + " (1, 4, 8 or 24)");
  if (compression != 0)
    return Fail(error, std::string("compressed bitmaps (") + CompressionName(compression) +
                           ") are not supported; save it uncompressed");
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0) return Fail(error, "width " + std::to_string(width) + " (must be positive)");
  if (height == 0) return Fail(error, "height 0");
  if (width > kMaxBmpDimension || height > kMaxBmpDimension)
    return Fail(error, std::to_string(width) + " x " + std::to_string(height) + " is larger than " +
                           std::to_string(kMaxBmpDimension) + " pixels a side");

  uint64_t paletteCount = 0;
  // A 24-bit file keeps a palette count of 0 whatever its colour count says; any table it carries
  // is skipped as part of the gap before the pixels.
  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    if (colorsUsed > maxColors)
      return Fail(error, "palette of " + std::to_string(colorsUsed) + " colours for " + std::to_string(bpp) + " bits");
    // A count of 0 stands for the full table, so an 8-bit file with 0 here must hold 256 entries.
    // The short header has no such field and always takes this path.
    paletteCount = colorsUsed ? colorsUsed : maxColors;
  }
  const uint64_t entrySize = core ? 3 : 4;
  const uint64_t paletteStart = kFileHeaderSize + headerSize;
  const uint64_t paletteEnd = paletteStart + paletteCount * entrySize;
  if (paletteEnd > size) return Fail(error, "truncated palette");
  // Only an overlap is refused. An offset beyond the palette's end is accepted, and the bytes
  // between are ignored.
  if (offBits < paletteEnd)
    return Fail(error, "pixel data offset " + std::to_string(offBits) + " overlaps the headers");
  // Must come before the subtraction size - offBits below, which is unsigned and would wrap to a
  // huge value.
  if (offBits > size)
    return Fail(error, "pixel data offset " + std::to_string(offBits) + " is past the end of the file");

  const int32_t w = static_cast<int32_t>(width), ht = static_cast<int32_t>(height);
  const uint16_t depth = static_cast<uint16_t>(bpp);
  // A row of 5 pixels at 8 bits gives (40 + 31) / 32 * 4 = 8 bytes, 3 of them padding. The last
  // row's padding must be present too, since need counts whole strides.
  const uint64_t stride = RowStride(w, depth);
  const uint64_t need = stride * static_cast<uint64_t>(ht);
  if (need > size - offBits)
    return Fail(error,
                "truncated pixel data (" + std::to_string(size - offBits) + " of " + std::to_string(need) + " bytes)");

  // Built in a local and moved to out only at the end, because a bad palette index can still fail
  // the decode halfway through the pixels.
  BmpImage img;
  img.width = w;
  img.height = ht;
  img.bitsPerPixel = depth;
  for (uint64_t i = 0; i < paletteCount; ++i) {
    const uint8_t* e = p + paletteStart + i * entrySize;  // blue, green, red[, reserved]
    img.palette.push_back((uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0]);
  }
  const size_t pixelCount = static_cast<size_t>(w) * static_cast<size_t>(ht);
  if (depth == 24) img.rgb.resize(pixelCount);
  else img.indices.resize(pixelCount);

  for (int32_t y = 0; y < ht; ++y) {
    // Rows come out top first in either case. With 4 rows stored bottom-up, output row 0 is read
    // from stored row 3.
    const uint64_t stored = topDown ? static_cast<uint64_t>(y) : static_cast<uint64_t>(ht - 1 - y);
    const uint8_t* row = p + offBits + stored * stride;
    const size_t base = static_cast<size_t>(y) * static_cast<size_t>(w);
    if (depth == 24) {
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* px = row + 3 * static_cast<size_t>(x);
        img.rgb[base + x] = (uint32_t{px[2]} << 16) | (uint32_t{px[1]} << 8) | px[0];
      }
      continue;
    }
    // At 4 bits a byte holds 2 pixels and the mask is 15; x = 0 gets shift 4 and x = 1 gets shift
    // 0. At 8 bits the shift is 0 for each pixel.
    const unsigned perByte = 8 / depth;
    const unsigned mask = (1u << depth) - 1;
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t byte = row[static_cast<size_t>(x) / perByte];
      const unsigned shift = 8 - depth * (static_cast<unsigned>(x) % perByte + 1);  // leftmost pixel in high bits
      const uint8_t index = static_cast<uint8_t>((byte >> shift) & mask);
      // A short palette leaves some bit patterns without a colour, so the range check is needed
      // even though the mask bounds the index.
      if (index >= paletteCount)
        return Fail(error, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses palette index " +
                               std::to_string(index) + " beyond the " + std::to_string(paletteCount) +
                               "-entry palette");
      img.indices[base + x] = index;
    }
  }
  out = std::move(img);
  return true;
}

bool ReadBmpFile(const std::string& path, BmpImage& out, std::string* error) {
  // Opening at the end makes tellg return the file's length, which is checked against the limit
  // before the buffer is allocated.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Fail(error, std::string("cannot open: ") + std::strerror(errno));
  const std::streamoff length = in.tellg();
  if (length < 0) return Fail(error, "cannot read");
  if (static_cast<uint64_t>(length) > kMaxFileSize) return Fail(error, "file too large for a bitmap");
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  in.seekg(0);
  // An empty file gets through this read of 0 bytes and is refused by DecodeBmp as a truncated
  // header.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return Fail(error, "cannot read");
  return DecodeBmp(bytes, out, error);
}

std::vector<uint8_t> EncodeBmp(const BitmapView& image) {
  if (!CheckBitmap(image).empty()) return {};
  const uint64_t stride = RowStride(image.width, image.bitsPerPixel);
  const uint64_t pixelBytes = stride * static_cast<uint64_t>(image.height);
  const uint64_t offBits = kFileHeaderSize + kInfoHeaderSize + 4 * static_cast<uint64_t>(image.palette.size());
  const uint64_t total = offBits + pixelBytes;
  // The file's size field has 32 bits. At the present side limit the largest pixel block is 8192 *
  // 8192 * 3 = 201326592 bytes, so this guard comes into play only if the limit is raised a good
  // deal.
  if (total > std::numeric_limits<uint32_t>::max()) return {};

  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, static_cast<uint32_t>(total));
  PutLe32(out, 0);
  PutLe32(out, static_cast<uint32_t>(offBits));
  PutLe32(out, kInfoHeaderSize);
  PutLe32(out, static_cast<uint32_t>(image.width));
  PutLe32(out, static_cast<uint32_t>(image.height));  // positive: bottom-up, as most readers expect
  PutLe16(out, 1);
  PutLe16(out, image.bitsPerPixel);
  PutLe32(out, 0);  // BI_RGB
  PutLe32(out, static_cast<uint32_t>(pixelBytes));
  PutLe32(out, 2835);  // 72 dpi
  PutLe32(out, 2835);
  // The real count is written, so a 13-entry 4-bit palette reads back as 13 entries and not 16. It
  // is 0 for 24-bit images, which have no palette.
  PutLe32(out, static_cast<uint32_t>(image.palette.size()));
  PutLe32(out, 0);
  for (uint32_t c : image.palette) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(0);
  }
  const size_t w = static_cast<size_t>(image.width);
  std::vector<uint8_t> row(static_cast<size_t>(stride));
  // The last image row goes out first, matching the positive height in the header.
  for (int32_t y = image.height - 1; y >= 0; --y) {
    // The buffer is reused for each row. Clearing it zeroes the padding, and the packing below ORs
    // into it, so bits left from the previous row would corrupt the indices.
    std::fill(row.begin(), row.end(), 0);
    const size_t base = static_cast<size_t>(y) * w;
    if (image.bitsPerPixel == 24) {
      for (size_t x = 0; x < w; ++x) {
        const uint32_t c = image.rgb[base + x];
        row[3 * x] = static_cast<uint8_t>(c);
        row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
      }
    } else {
      const unsigned depth = image.bitsPerPixel, perByte = 8 / depth;
      for (size_t x = 0; x < w; ++x) {
        // Same packing as in DecodeBmp: at 4 bits, indices 1 and 2 become 0x10 | 0x02 = 0x12.
        const unsigned shift = 8 - depth * (static_cast<unsigned>(x % perByte) + 1);
        row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (image.indices[base + x] << shift));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool WriteBmpFile(const std::string& path, const BitmapView& image, std::string* error) {
  // Checked here as well as in EncodeBmp, to get the reason for the refusal; an empty result below
  // can then only mean the size limit.
  if (std::string fault = CheckBitmap(image); !fault.empty()) return Fail(error, fault);
  std::vector<uint8_t> bytes = EncodeBmp(image);
  if (bytes.empty()) return Fail(error, "image too large for a BMP file");
  std::string fault;
  if (WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &fault))
    return true;
  return Fail(error, fault);
}

Surface ToSurface(const BitmapView& image) {
  if (!CheckBitmap(image).empty()) return Surface();
  Surface s(image.width, image.height);
  if (image.bitsPerPixel == 24) {
    std::copy(image.rgb.begin(), image.rgb.end(), s.pixels.begin());
  } else {
    // CheckBitmap has compared every index with the palette size, so the lookup needs no test of
    // its own.
    for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = image.palette[image.indices[i]];
  }
  return s;
}

}  // namespace pixels
