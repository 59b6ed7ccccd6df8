/*
 * Turns a surface into PNG bytes and back, with zlib doing the compression and the checksums.
 * Writing flattens the pixels into filter-0 rows, compresses them in one go, wraps the result in
 * chunks and hands the finished buffer to WriteFileAtomically. Reading walks the chunks, joins the
 * IDAT data, inflates it and undoes the row filters from top to bottom, since a row may depend on
 * the one above. The caller's surface is assigned only at the very end, so a failed read cannot
 * leave it half filled.
 */
#include "platform/pixels/png.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/pixels/file_write.h"

namespace pixels {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

uint32_t GetBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The length field counts the data alone, while the CRC covers the type and the data, hence
// `start` is taken after the length and the CRC runs over size + 4 bytes.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutBe32(out, static_cast<uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
  PutBe32(out, static_cast<uint32_t>(crc));
}

// Picks whichever of a (left), b (above) and c (above left) is nearest to a + b - c; ties go to a,
// then b. With a=10, b=20, c=15 the estimate is 15, the distances are 5, 5 and 0, and c wins.
uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

}  // namespace

bool WritePng(const std::string& path, const Surface& s) {
  if (s.width <= 0 || s.height <= 0 || s.pixels.size() != static_cast<size_t>(s.width) * s.height) return false;
  // Rows with filter 0 (none): screens are flat colour, which deflate handles well.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(s.height) * (1 + 3 * static_cast<size_t>(s.width)));
  for (int32_t y = 0; y < s.height; ++y) {
    raw.push_back(0);
    const uint32_t* row = s.Row(y);
    for (int32_t x = 0; x < s.width; ++x) {
      raw.push_back(static_cast<uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  uLongf zsize = compressBound(static_cast<uLong>(raw.size()));
  // Sized for the worst case; compress2 then lowers zsize to the bytes really produced, and only
  // those go into IDAT.
  std::vector<uint8_t> z(zsize);
  if (compress2(z.data(), &zsize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;

  std::vector<uint8_t> file(kSignature, kSignature + 8);
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(s.width));
  PutBe32(ihdr, static_cast<uint32_t>(s.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no interlace
  PutChunk(file, "IHDR", ihdr.data(), ihdr.size());
  PutChunk(file, "IDAT", z.data(), zsize);
  PutChunk(file, "IEND", nullptr, 0);

  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}

bool ReadPng(const std::string& path, Surface& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return false;

  uint32_t width = 0, height = 0;
  int channels = 0;
  std::vector<uint8_t> z;
  size_t pos = 8;
  bool ended = false;
  while (pos + 12 <= file.size()) {
    uint32_t len = GetBe32(&file[pos]);
    // The loop condition guarantees pos + 12 <= file.size(), so this subtraction cannot wrap, and
    // a huge length is refused before data is touched.
    if (len > file.size() - pos - 12) return false;
    const uint8_t* type = &file[pos + 4];
    const uint8_t* data = &file[pos + 8];
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (len != 13) return false;
      width = GetBe32(data);
      height = GetBe32(data + 4);
      if (data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) return false;
      if (data[9] == 2) channels = 3;
      else if (data[9] == 6) channels = 4;
      else return false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // A stream may be split over several IDAT chunks, so the pieces are joined before inflating.
      z.insert(z.end(), data, data + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
      break;
    }
    pos += 12 + len;
  }
  // Checked before the allocation below: at 16384 x 16384 with four channels, raw takes 16384 *
  // 65537 bytes, about 1 GiB.
  if (!ended || channels == 0 || width == 0 || height == 0 || width > 16384 || height > 16384) return false;

  size_t stride = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> raw(static_cast<size_t>(height) * (stride + 1));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, z.data(), static_cast<uLong>(z.size())) != Z_OK || rawSize != raw.size())
    return false;

  Surface s(static_cast<int32_t>(width), static_cast<int32_t>(height));
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* line = &raw[y * (stride + 1)];
    uint8_t filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
      int b = prev[i];
      int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      uint8_t v = line[1 + i];
      switch (filter) {
        case 0: break;
        case 1: v = static_cast<uint8_t>(v + a); break;
        case 2: v = static_cast<uint8_t>(v + b); break;
        // The sum is taken in int, so it keeps its ninth bit: 200 and 100 average to 150, where an
        // 8-bit sum would wrap to 44 and give 22.
        case 3: v = static_cast<uint8_t>(v + (a + b) / 2); break;
        case 4: v = static_cast<uint8_t>(v + Paeth(a, b, c)); break;
        default: return false;
      }
      cur[i] = v;
    }
    uint32_t* row = s.Row(static_cast<int32_t>(y));
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &cur[x * channels];
      row[x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    // The decoded row becomes the row above for the next pass. The old contents now in cur do no
    // harm, because cur[i - channels] is read only after this row has written it.
    std::swap(prev, cur);
  }
  out = std::move(s);
  return true;
}

}  // namespace pixels
