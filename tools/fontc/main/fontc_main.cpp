// fontc: compiles the layer's text glyph tables into C++, or draws a specimen of one.
//
//   fontc -o font_data.cpp kSystemFont=system.glyphs kModernFont=modern.glyphs ...
//   fontc --specimen out.png table.glyphs
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pixels/file_write.h"
#include "platform/pixels/png.h"
#include "tools/fontc/emit.h"
#include "tools/fontc/glyph_table.h"
#include "tools/fontc/sample_sheet.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: fontc -o OUT.cpp SYMBOL=TABLE.glyphs...\n"
               "       fontc --specimen OUT.png TABLE.glyphs\n");
  return 2;
}

// Prints each message the loader collected on a line of its own, so callers only have to pick the
// exit status. In main a failed load or write gives 1, and a malformed command line gives 2.
bool Load(const std::string& path, fontc::GlyphTable& table) {
  std::vector<std::string> errors;
  if (fontc::LoadGlyphTable(path, table, errors)) return true;
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  return false;
}

bool IsIdentifier(const std::string& s) {
  // The casts matter: passing a negative char to isalpha or isalnum is undefined. The empty test
  // comes first, so "=a.glyphs", whose symbol is empty, is refused without looking at s[0].
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--specimen") == 0) {
    fontc::GlyphTable table;
    if (!Load(argv[3], table)) return 1;
    if (!pixels::WritePng(argv[2], fontc::RenderSpecimen(table))) {
      std::fprintf(stderr, "%s: cannot write the specimen\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc < 4 || std::strcmp(argv[1], "-o") != 0) return Usage();
  std::string outPath = argv[2];
  std::vector<fontc::NamedTable> fonts;
  bool ok = true;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    // Splits at the first '=', so a path may itself contain one: kA=x=y.glyphs gives the symbol kA
    // and the path x=y.glyphs.
    size_t eq = arg.find('=');
    if (eq == std::string::npos || !IsIdentifier(arg.substr(0, eq))) {
      std::fprintf(stderr, "fontc: '%s' is not SYMBOL=TABLE.glyphs\n", arg.c_str());
      return 2;
    }
    fontc::NamedTable f;
    f.symbol = arg.substr(0, eq);
    for (const fontc::NamedTable& other : fonts)
      if (other.symbol == f.symbol) {
        std::fprintf(stderr, "fontc: %s is named twice\n", f.symbol.c_str());
        return 2;
      }
    std::string path = arg.substr(eq + 1);
    f.source = std::filesystem::path(path).filename().string();
    // Load stands to the left of && so that it runs even after an earlier table has failed. One
    // run then reports the errors of all the tables, and the test after the loop stops before
    // anything is written.
    ok = Load(path, f.table) && ok;
    fonts.push_back(std::move(f));
  }
  if (!ok) return 1;
  std::string error;
  if (!pixels::WriteFileAtomically(outPath, fontc::EmitFontSource(fonts), &error)) {
    std::fprintf(stderr, "%s: %s\n", outPath.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
