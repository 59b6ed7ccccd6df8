/*
 * Turns an observation record into its fixed byte image and back. Both directions hand a visitor
 * to the shared layout walk, which calls it with each field's offset; the visitor splits arrays
 * into elements and moves scalars one byte at a time, so struct padding and host byte order stay
 * out of the image.
 */
#include "bench/results/stat_record.h"

#include <bit>
#include <type_traits>

namespace {

template <class T>
using Unsigned = std::make_unsigned_t<T>;

struct ImageWriter {
  std::span<uint8_t, kStatRecordSize> out;

  template <class T>
  void Put(std::size_t offset, T value) {
    if constexpr (std::is_same_v<T, double>) {
      Put(offset, std::bit_cast<uint64_t>(value));
    } else {
      // Unsigned, so a negative value is shifted as its two's-complement bits; 320 (0x0140) goes
      // out as the bytes 40 01.
      auto u = static_cast<Unsigned<T>>(value);
      for (std::size_t i = 0; i < sizeof(T); ++i) out[offset + i] = static_cast<uint8_t>(u >> (8 * i));
    }
  }
  template <class T>
  void operator()(std::size_t offset, const T& field) {
    if constexpr (std::is_array_v<T>) {
      using E = std::remove_extent_t<T>;
      for (std::size_t i = 0; i < std::extent_v<T>; ++i) (*this)(offset + i * sizeof(E), field[i]);
    } else {
      Put(offset, field);
    }
  }
  // The pointer is not stored; clearing its slot keeps old bytes of the caller's buffer out of the
  // image.
  void Link(std::size_t offset, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out[offset + i] = 0;
  }
};

struct ImageReader {
  std::span<const uint8_t, kStatRecordSize> in;

  template <class T>
  T Get(std::size_t offset) {
    if constexpr (std::is_same_v<T, double>) {
      return std::bit_cast<double>(Get<uint64_t>(offset));
    } else {
      Unsigned<T> u = 0;
      for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<Unsigned<T>>(Unsigned<T>{in[offset + i]} << (8 * i));
      return static_cast<T>(u);
    }
  }
  // More specialized than the overload below, so each name inside driveNames also lands here and
  // gets its own NUL check: a stored ABC reads back as AB.
  template <std::size_t N>
  void operator()(std::size_t offset, char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = static_cast<char>(in[offset + i]);
    if (std::memchr(text, 0, N) == nullptr) text[N - 1] = 0;
  }
  template <class T>
  void operator()(std::size_t offset, T& field) {
    if constexpr (std::is_array_v<T>) {
      using E = std::remove_extent_t<T>;
      for (std::size_t i = 0; i < std::extent_v<T>; ++i) (*this)(offset + i * sizeof(E), field[i]);
    } else {
      field = Get<T>(offset);
    }
  }
  void Link(std::size_t, std::size_t) {}
};

}  // namespace

void WriteStatRecordImage(const StatRecord& record, std::span<uint8_t, kStatRecordSize> image) {
  ImageWriter writer{image};
  VisitStatRecordLayout(writer, record);
}

StatRecordImage StatRecordToImage(const StatRecord& record) {
  StatRecordImage image{};
  WriteStatRecordImage(record, image);
  return image;
}

void ReadStatRecordImage(std::span<const uint8_t, kStatRecordSize> image, StatRecord& record) {
  ImageReader reader{image};
  VisitStatRecordLayout(reader, record);
  // The visitor skips the link, so a reused record would otherwise keep its old pointer.
  record.link = nullptr;
}
