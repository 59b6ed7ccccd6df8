/*
 * Checks the font compiler at two levels: direct calls to the parser, emitter and sample drawing,
 * and runs of the built program whose exit status, messages and files are examined. The cases
 * build on one small valid table kept as a vector of lines; a test changes some of them, joins
 * them and passes the text on, either in memory or through a temporary directory. Expected error
 * positions are computed from that table's fixed layout, so its builder, the position formula and
 * the bad cases must change together.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pixels/png.h"
#include "tools/fontc/emit.h"
#include "tools/fontc/glyph_table.h"
#include "tools/fontc/sample_sheet.h"

namespace {

namespace fs = std::filesystem;

// A whole, valid table two pixels high: every glyph "#." over ".#", space blank.
std::vector<std::string> TinyTable() {
  // Seven lines come before the first glyph, which is why HeaderLine starts at 8. The pitch must
  // stay at lines[6], where two tests replace it.
  std::vector<std::string> lines = {"; tiny",           "font Tiny",  "height 2", "ascent 2", "internal-leading 0",
                                    "default-char '?'", "pitch fixed"};
  for (int c = 0x20; c <= 0x7E; ++c) {
    char head[32];
    std::snprintf(head, sizeof head, "char 0x%02X", c);
    lines.push_back(head);
    lines.push_back(c == ' ' ? ".." : "#.");
    lines.push_back(c == ' ' ? ".." : ".#");
    lines.push_back("");
  }
  return lines;
}

// Line numbers (1-based) of the tiny table's parts.
int HeaderLine(int c) { return 8 + (c - 0x20) * 4; }

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Owns a fresh directory for one test and removes it with its contents, also when a failed ASSERT
// leaves the test early.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "fontc_test_XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real name by the time it
    // is copied. On failure path_ stays empty and the destructor removes nothing.
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    // With an error_code a failed removal is ignored; the other overload would throw out of the
    // destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::string p = path_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // child process opens the file.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The status is the exit code, or -1 if popen failed or the command did not exit normally, for
// example on a signal.
struct RunResult {
  int status = -1;
  std::string output;
};

// The arguments reach the shell unchanged, so callers put single quotes around paths themselves.
RunResult RunFontc(const std::string& args) {
  RunResult r;
  // popen reads standard output only; the redirection brings error messages into the same text.
  std::string cmd = std::string("'") + FONTC_PATH + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  // Reading to the end comes before pclose, as a child still writing to a closed pipe could die of
  // SIGPIPE and spoil the status.
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(GlyphTable, ParsesRowsWithTheLeftmostPixelInBit15) {
  std::vector<std::string> lines = TinyTable();
  // HeaderLine counts from 1 and the vector from 0, so this index is the glyph's first row, not
  // its header. The columns read 1010 1010 1010 1011, hence 0xAAAB.
  lines[static_cast<size_t>(HeaderLine('A'))] = "#.#.#.#.#.#.#.##";
  lines[static_cast<size_t>(HeaderLine('A') + 1)] = "...............#";
  for (int c : {'i', 'W'}) {  // widths follow the rows
    lines[static_cast<size_t>(HeaderLine(c))] = c == 'i' ? "#" : "#...#";
    lines[static_cast<size_t>(HeaderLine(c) + 1)] = c == 'i' ? "#" : ".#.#.";
  }
  // The glyphs are now 1, 2, 5 and 16 wide, which a fixed pitch would reject.
  lines[6] = "pitch variable";
  fontc::GlyphTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(fontc::ParseGlyphTable(Join(lines), "tiny.glyphs", t, errors)) << errors[0];
  EXPECT_EQ(t.name, "Tiny");
  EXPECT_EQ(t.defaultChar, '?');
  EXPECT_FALSE(t.fixedPitch);
  EXPECT_EQ(t.At('A').width, 16);
  EXPECT_EQ(t.At('A').rows, (std::vector<uint16_t>{0xAAAB, 0x0001}));
  EXPECT_EQ(t.At('B').rows, (std::vector<uint16_t>{0x8000, 0x4000}));
  EXPECT_EQ(t.At('i').width, 1);
  EXPECT_EQ(t.At('W').rows, (std::vector<uint16_t>{0x8800, 0x5000}));
  EXPECT_EQ(t.MaxWidth(), 16);
  // The sum is 26 * 2 + 1 = 53, and (53 + 13) / 27 gives 2 in integers.
  EXPECT_EQ(t.AverageWidth(), 2);  // 26 lower-case and the space, one of them 1 wide
}

// One fault put into TinyTable and the report it must cause. As mutate is a plain function
// pointer, the lambdas cannot capture.
struct BadCase {
  const char* name;
  void (*mutate)(std::vector<std::string>&);
  int line;             // expected in the message, 0 for "any"
  const char* message;  // expected part of the message
};

// gtest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

void Set(std::vector<std::string>& l, int line, const char* text) { l[static_cast<size_t>(line - 1)] = text; }

// Positions are those after the change: B's header is at 8 + 34 * 4 = 144, and with one row gone
// its blank line moves up to 146, where the glyph is found short. A fault may cause further
// errors, as Duplicate also leaves 0x46 missing; the test looks only for the one listed.
const BadCase kBadCases[] = {
    {"MissingRow", [](auto& l) { l.erase(l.begin() + HeaderLine('B')); }, HeaderLine('B') + 2,
     "glyph 0x42 (line 144) has 1 row(s), the font's height is 2"},
    {"ExtraRow", [](auto& l) { l.insert(l.begin() + HeaderLine('B') + 2, "#."); }, HeaderLine('B') + 3,
     "more than 2 rows"},
    {"BadCharacter", [](auto& l) { Set(l, HeaderLine('C') + 2, "#x"); }, HeaderLine('C') + 2,
     "column 2: 'x' in glyph 0x43"},
    {"MissingGlyphs", [](auto& l) { l.erase(l.begin() + HeaderLine('D') - 1, l.begin() + HeaderLine('F') - 1); }, 0,
     "2 glyph(s) missing: 0x44 0x45"},
    {"Duplicate", [](auto& l) { Set(l, HeaderLine('F'), "char 0x45"); }, HeaderLine('F'),
     "duplicate glyph 0x45 (first at line 156)"},
    {"TooWide",
     [](auto& l) {
       Set(l, HeaderLine('G') + 1, "#................");
       Set(l, HeaderLine('G') + 2, "#................");
     },
     HeaderLine('G') + 1, "glyph 0x47 is 17 wide, at most 16 allowed"},
    {"MismatchedRows", [](auto& l) { Set(l, HeaderLine('H') + 2, ".#."); }, HeaderLine('H') + 2,
     "row of 3 pixels in glyph 0x48 whose first row has 2"},
    {"OutOfRangeCode", [](auto& l) { Set(l, HeaderLine('I'), "char 0x100"); }, HeaderLine('I'),
     "char 0x100 is outside 0x20..0xFF"},
    {"UpperQuoteMismatch", [](auto& l) { l.insert(l.end(), {"char 0xF6 '\xC3\xA4'", "#.", ".#"}); },
     HeaderLine(0x7F), "char 0xF6 is quoted as '\xC3\xA4'"},
    {"QuoteOfTwoCharacters", [](auto& l) { Set(l, HeaderLine('J'), "char 0x4A 'JK'"); }, HeaderLine('J'),
     "char 0x4A is quoted with more than one character"},
    {"QuoteMismatch", [](auto& l) { Set(l, HeaderLine('J'), "char 0x4A 'K'"); }, HeaderLine('J'),
     "char 0x4A is quoted as 'K'"},
    {"FixedPitchBroken",
     [](auto& l) {
       // Both rows are widened alike, so the glyph agrees with itself and only the comparison with
       // the space's width can object.
       Set(l, HeaderLine('K') + 1, "#..");
       Set(l, HeaderLine('K') + 2, ".#.");
     },
     HeaderLine('K'), "glyph 0x4B is 3 wide in a fixed-pitch font of width 2"},
    {"UnknownHeader", [](auto& l) { Set(l, 4, "ascnet 2"); }, 4, "unknown line 'ascnet'"},
    {"AscentAboveHeight", [](auto& l) { Set(l, 4, "ascent 9"); }, 4, "ascent 9 is outside 1..height"},
    {"BadNumber", [](auto& l) { Set(l, 3, "height two"); }, 3, "height needs a number"},
    {"HeaderAfterGlyphs", [](auto& l) { l.insert(l.begin() + HeaderLine('!') - 1, "height 2"); }, HeaderLine('!'),
     "header line 'height' after the first glyph"},
};

class FontcRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(FontcRejects, BadTableWithFileAndLineAndWritesNothing) {
  TempDir dir;
  std::vector<std::string> lines = TinyTable();
  GetParam().mutate(lines);
  std::string table = dir.Write("bad.glyphs", Join(lines));
  // Old content makes it visible if a failed run so much as truncates the output.
  std::string out = dir.Write("out.cpp", "previous output\n");
  RunResult r = RunFontc("-o '" + out + "' kTiny='" + table + "'");
  EXPECT_EQ(r.status, 1) << r.output;
  std::string where = table + ":" + (GetParam().line ? std::to_string(GetParam().line) + ": " : "");
  EXPECT_NE(r.output.find(where), std::string::npos) << "wanted " << where << " in\n" << r.output;
  EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
  std::ifstream in(out);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "previous output\n");
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, FontcRejects, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fontc, CompilesGoodTablesIntoFontFaces) {
  TempDir dir;
  std::string table = dir.Write("tiny.glyphs", Join(TinyTable()));
  std::string out = dir.Path("font_data.cpp");
  RunResult r = RunFontc("-o '" + out + "' kTinyFont='" + table + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  EXPECT_NE(s.find("const FontFace kTinyFont = {"), std::string::npos) << s;
  EXPECT_NE(s.find("\"Tiny\", 2, 2, 0,"), std::string::npos);
  EXPECT_NE(s.find("0x8000,0x4000,  // 0x41"), std::string::npos);
  EXPECT_NE(s.find("0x20, 0x7E, 0x3F,"), std::string::npos);
  EXPECT_NE(s.find("2, 2, true,"), std::string::npos);
  // A successful run must leave no temporary file beside its output.
  EXPECT_FALSE(fs::exists(out + ".tmp"));
}

// Above 7Eh a table draws what it has; the font then ends at its highest glyph, and codes
// between without a glyph share the default character's rows and width.
TEST(Fontc, CompilesUpperGlyphsAndLeavesTheGapsToTheDefaultCharacter) {
  std::vector<std::string> lines = TinyTable();
  // Widths tell the glyphs apart: '?' is 3 wide, 0xA0 is 4, 0xE9 is 1 and the others are 2.
  Set(lines, HeaderLine('?') + 1, "###");
  Set(lines, HeaderLine('?') + 2, "###");
  lines[6] = "pitch variable";
  // No blank line follows the last block, so the end of the text has to close it.
  lines.insert(lines.end(), {"char 0xA0", "....", "....", "", "char 0xE9 '\xC3\xA9'", "#", "#"});
  fontc::GlyphTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(fontc::ParseGlyphTable(Join(lines), "tiny.glyphs", t, errors)) << errors[0];
  EXPECT_EQ(t.LastChar(), 0xE9);
  EXPECT_TRUE(t.Has(0xE9));
  EXPECT_FALSE(t.Has(0xA1));
  EXPECT_EQ(t.Drawn(0xA1).width, 3);
  EXPECT_EQ(t.MaxWidth(), 4);
  std::string s = fontc::EmitFontSource({{"kTiny", "tiny.glyphs", t}});
  EXPECT_NE(s.find("0x20, 0xE9, 0x3F,"), std::string::npos) << s;
  // Offsets count rows, two per glyph: '?' is glyph 31, so 62. The upper glyphs follow the 95
  // required ones without gaps, at 190 and 192.
  const uint32_t question = ('?' - 0x20) * 2, a0 = 95 * 2, e9 = 96 * 2;
  EXPECT_NE(s.find("{3, " + std::to_string(question) + "},  // 0x7F: the default character\n"), std::string::npos);
  EXPECT_NE(s.find("{4, " + std::to_string(a0) + "},\n    {3, " + std::to_string(question) + "},  // 0xA1"),
            std::string::npos);
  EXPECT_NE(s.find("{1, " + std::to_string(e9) + "},\n};"), std::string::npos);
  EXPECT_NE(s.find("0x8000,0x8000,  // 0xE9"), std::string::npos);
}

// Status 2 stands for a faulty command line, 1 for a table that cannot be used.
TEST(Fontc, RejectsBadCommandLinesAndUnreadableFiles) {
  TempDir dir;
  EXPECT_EQ(RunFontc("").status, 2);
  EXPECT_EQ(RunFontc("-o x.cpp").status, 2);
  EXPECT_EQ(RunFontc("-o '" + dir.Path("x.cpp") + "' 9bad=file").status, 2);
  std::string table = dir.Write("tiny.glyphs", Join(TinyTable()));
  EXPECT_EQ(RunFontc("-o '" + dir.Path("x.cpp") + "' kA='" + table + "' kA='" + table + "'").status, 2);
  RunResult r = RunFontc("-o '" + dir.Path("x.cpp") + "' kA='" + dir.Path("none.glyphs") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("none.glyphs:0: cannot read the file"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir.Path("x.cpp")));
}

TEST(Fontc, DrawsASpecimenWithGridAndSamples) {
  TempDir dir;
  std::string table = dir.Write("tiny.glyphs", Join(TinyTable()));
  std::string png = dir.Path("tiny.png");
  RunResult r = RunFontc("--specimen '" + png + "' '" + table + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  pixels::Surface s;
  ASSERT_TRUE(pixels::ReadPng(png, s));
  fontc::GlyphTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(fontc::ParseGlyphTable(Join(TinyTable()), "tiny", t, errors));
  // The file read back must match a specimen rendered in this process, pixel for pixel.
  EXPECT_EQ(s.pixels, fontc::RenderSpecimen(t).pixels);
  int black = 0;
  for (uint32_t p : s.pixels) black += p == 0;
  // The space has no ink, so 94 glyphs of two pixels give 94 * 2 * 9 = 1692 at three times; the
  // limit of 1710 needs more than those.
  EXPECT_GT(black, 95 * 2 * 9);  // every glyph at three times and at true size, and the samples
}

TEST(Specimen, DrawSampleScalesGlyphsAndUsesTheDefaultCharacter) {
  std::vector<std::string> lines = TinyTable();
  Set(lines, HeaderLine('?') + 1, "##");
  Set(lines, HeaderLine('?') + 2, "##");
  fontc::GlyphTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(fontc::ParseGlyphTable(Join(lines), "tiny", t, errors));
  pixels::Surface s(12, 4, 0xFFFFFF);
  // Code 1 lies below the first glyph, so the default character, solid here, is drawn in its
  // place. At scale 2 each glyph covers 4 by 4 pixels, and the last four columns stay paper.
  EXPECT_EQ(fontc::DrawSample(s, t, 0, 0, "A\x01", 0, 2), 4);
  const char* want[] = {"##..####....", "##..####....", "..######....", "..######...."};
  for (int y = 0; y < 4; ++y) {
    std::string got;
    for (int x = 0; x < 12; ++x) got += s.At(x, y) == 0 ? '#' : '.';
    EXPECT_EQ(got, want[y]) << y;
  }
}

}  // namespace
