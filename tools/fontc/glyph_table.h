// Text glyph tables: the source form of the layer's bitmap fonts.
//
//   ; comment                      (';' in the first column; '#' starts a row of ink)
//   font System                    face name
//   height 16                      rows in every glyph
//   ascent 13                      rows above the base line
//   internal-leading 3             blank rows kept for accents, part of the ascent
//   default-char 0x3F              drawn for characters the font does not have
//   pitch variable                 or "fixed": then every glyph must have the same width
//
//   char 0x41 'A'                  one block per character, the quoted glyph optional (above
//   ..##..                         7Eh quoted in UTF-8, 'ö' for F6h); 20h..7Eh must all be
//   ...                            there, 7Fh..FFh may be; exactly `height` rows of '#' (ink)
//                                  and '.' (paper); the row length is the glyph's width, 1..16
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontc {

inline constexpr int kFirstChar = 0x20;
inline constexpr int kLastRequired = 0x7E;  // 20h..7Eh in every table; the rest as drawn
inline constexpr int kLastChar = 0xFF;
inline constexpr int kGlyphCount = kLastChar - kFirstChar + 1;
inline constexpr int kMaxWidth = 16;
inline constexpr int kMaxHeight = 64;

struct Glyph {
  int width = 0;
  int line = 0;                // line of its `char` header, 0 while missing
  std::vector<uint16_t> rows;  // bit 15 is the leftmost pixel
};

struct GlyphTable {
  std::string name;
  int height = 0;
  int ascent = 0;
  int internalLeading = 0;
  int defaultChar = 0;
  bool fixedPitch = false;
  std::vector<Glyph> glyphs;  // kGlyphCount entries, index = code - kFirstChar

  const Glyph& At(int code) const { return glyphs[static_cast<size_t>(code - kFirstChar)]; }
  bool Has(int code) const { return code >= kFirstChar && code <= kLastChar && At(code).line != 0; }
  // The glyph drawn for a code: its own, or the default character's where the table has none.
  const Glyph& Drawn(int code) const { return At(Has(code) ? code : Has(defaultChar) ? defaultChar : kFirstChar); }
  // The highest code drawn; codes between without a glyph of their own take the default's.
  int LastChar() const;
  int MaxWidth() const;
  // Mean advance of the lower-case letters and the space, rounded: what text of words costs.
  int AverageWidth() const;
};

// Parses a table. On any fault returns false with one "file:line: message" per fault found
// (at most a screenful) and leaves `out` partly filled.
bool ParseGlyphTable(std::string_view text, const std::string& file, GlyphTable& out, std::vector<std::string>& errors);

// Reads and parses a file; an unreadable file is an error like any other.
bool LoadGlyphTable(const std::string& path, GlyphTable& out, std::vector<std::string>& errors);

}  // namespace fontc
