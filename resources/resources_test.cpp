// The compiled resources of both programs: every bitmap the programs load, with its size and
// depth, every quoted string with its exact text, and the pixel rules the drawing code relies
// on (character-set colours and cells, black sprite backgrounds, rating ticks, animation strips).
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/resources.h"

namespace {

// SetOf and FindIn look these up by their text, so each must match the name its resource set is
// registered under.
constexpr const char* kBench = "kestrune";
constexpr const char* kMonitor = "kstrsrm";

// One row of the expected inventory: names that share a program, a size and a depth. The size
// test, the completeness test and the bevel test read the same rows, so a changed row moves all
// three together.
struct BitmapGroup {
  const char* program;
  std::vector<std::string> names;
  int width;
  int height;
  int bpp;
  bool faces = false;  // names come in NAMEUP, NAMEDOWN pairs
};

// Turns each stem into two neighbouring names: "ABT" gives ABTUP, then ABTDOWN. The button-face
// test steps through the list two at a time and takes the first of each pair as the resting face,
// so this order must stay.
std::vector<std::string> Faces(std::initializer_list<const char*> stems) {
  std::vector<std::string> out;
  for (const char* s : stems) {
    out.push_back(std::string(s) + "UP");
    out.push_back(std::string(s) + "DOWN");
  }
  return out;
}

// Both ends are included: ("LED", 0, 9, "BMP") gives the ten names LED0BMP to LED9BMP, and
// ("TECHPIX", 1, 5, "") gives TECHPIX1 to TECHPIX5.
std::vector<std::string> Numbered(const char* prefix, int first, int last, const char* suffix) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back(prefix + std::to_string(i) + suffix);
  return out;
}

// The literal list holds the rows that belong to one program; the loop after it adds the rows both
// programs carry. A bitmap added to a program needs a name here too, or the completeness test
// reports it.
std::vector<BitmapGroup> Groups() {
  std::vector<BitmapGroup> g = {
      {kBench, Faces({"ABT", "COMPARE", "HELP", "OPTNS", "QUIT", "RESULTS", "SAVE", "VDETAIL"}), 38, 28, 4, true},
      {kBench, Faces({"CANCEL", "DELOBS", "OK", "TXTHELP"}), 48, 28, 4, true},
      {kBench, Faces({"CPU", "DTEST", "MEM", "SMLHELP", "VTEST", "WIND"}), 28, 28, 4, true},
      {kBench, Faces({"INFO", "PLUS", "PRICE"}), 18, 24, 4, true},
      {kMonitor, Faces({"ABT", "BLANK", "CANCEL", "CURRENT", "HELP", "HIST", "OK", "OPTNS", "QUIT", "STEP", "TXTHELP"}),
       48, 28, 4, true},
      {kMonitor, Faces({"BACKWARD", "FBACKWARD", "FFORWARD", "FORWARD", "STOP"}), 30, 17, 4, true},
      {kMonitor, Faces({"SMLABT", "SMLBUT", "SMLCURRENT", "SMLHELP", "SMLHIST", "SMLOPT", "SMLQUIT"}), 22, 18, 4, true},
      {kMonitor, Faces({"TOOLBUT"}), 22, 20, 4, true},
      {kBench, {"STRCHARS", "STRRCHARS"}, 780, 16, 4},
      {kMonitor, {"STRCHARS"}, 780, 16, 4},
      {kBench, {"KRSIBMP1", "KRSIBMP2"}, 36, 36, 4},
      {kBench, {"STRPOOR", "STROK", "STRGOOD", "STRGREAT", "STRSUPERB"}, 120, 16, 4},
      {kBench, {"STRNOTEST", "STRALLNOTEST"}, 165, 16, 4},
      {kBench, {"CPUB", "VTESTB", "DTESTB", "WINDB", "MEMB", "MSGICON"}, 28, 28, 4},
      {kBench, {"LARGEBMP"}, 350, 250, 4},
      {kBench, {"BALLBMP", "CUBEBMP", "PYRABMP"}, 64, 64, 4},
      {kBench, {"STRKSTR"}, 160, 20, 4},
      {kMonitor, {"STRKSTR"}, 200, 20, 4},
      {kMonitor, {"RMBACK31BMP", "SMLHISTBACKBMP"}, 110, 96, 4},
      {kMonitor, {"SRMICO31", "SRMICO30", "KRSIBMP1"}, 36, 36, 4},
      {kMonitor, {"BELLBMP"}, 12, 12, 4},
      {kMonitor, {"RMHELPBMP"}, 250, 56, 4},
  };
  // These rows are alike in both programs. The MLED digits and colon are one-bit pictures, but
  // MLEDBLANKBMP is a four-bit one and so stands in the row with the LED colon and blank.
  for (const char* program : {kBench, kMonitor}) {
    g.push_back({program, Numbered("LED", 0, 9, "BMP"), 13, 23, 4});
    g.push_back({program, {"LEDCOLBMP", "LEDBLANKBMP", "MLEDBLANKBMP"}, 13, 23, 4});
    g.push_back({program, Numbered("MLED", 0, 9, "BMP"), 13, 23, 1});
    g.push_back({program, {"MLEDCOLBMP"}, 13, 23, 1});
    g.push_back({program, {"CHECKTICK", "CHECKNOTICK"}, 13, 13, 4});
    g.push_back({program, {"SPINUP", "SPINDOWN"}, 11, 11, 4});
    g.push_back({program, {"STRDESC"}, 148, 32, 4});
    g.push_back({program, {"STRFREE"}, 275, 32, 4});
    g.push_back({program, {"STRCOPY"}, 240, 16, 4});
    g.push_back({program, {"AUSTAG", "TOOLTAG"}, 112, 32, 4});
    g.push_back({program, Numbered("TECHPIX", 1, 5, ""), 32, 32, 4});
  }
  return g;
}

// Looks a bitmap up and returns it by reference. GoogleTest's ASSERT macros return without a value
// and can't be used in a function with a result, so a missing name is recorded with ADD_FAILURE
// and a static empty view is returned, which outlives the call.
const pixels::BitmapView& Bitmap(const char* program, const std::string& name) {
  const pixels::BitmapView* view = kernel::FindBitmapResource(program, name);
  if (!view) {
    ADD_FAILURE() << program << " has no bitmap " << name;
    static const pixels::BitmapView kEmpty;
    return kEmpty;
  }
  return *view;
}

// Resolves a pixel to its 0xRRGGBB colour through the picture's own palette. There is one index
// per pixel, row after row, with the width as the stride: in a picture 780 wide, (8, 1) is index
// 788. The coordinates are not checked, so callers must stay within the size.
uint32_t Pixel(const pixels::BitmapView& b, int x, int y) {
  return b.palette[b.indices[static_cast<size_t>(y) * b.width + x]];
}

// Written as 0xRRGGBB like the palette entries, not in the byte order of a COLORREF, so red is
// 0xFF0000.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kLightGrey = 0xC0C0C0;

// Compares the names as text, not as pointers, and gives null when no set is registered under that
// name.
const kernel::ResourceSet* SetOf(const char* program) {
  for (const kernel::ResourceSet* set : kernel::RegisteredResources())
    if (std::string(set->program) == program) return set;
  return nullptr;
}

TEST(ProgramBitmaps, EveryNamedBitmapHasItsSizeAndDepth) {
  for (const BitmapGroup& group : Groups())
    for (const std::string& name : group.names) {
      const pixels::BitmapView* b = kernel::FindBitmapResource(group.program, name);
      // Stops the test at a missing bitmap, because the checks below dereference the pointer.
      ASSERT_NE(b, nullptr) << group.program << " " << name;
      EXPECT_EQ(b->width, group.width) << group.program << " " << name;
      EXPECT_EQ(b->height, group.height) << group.program << " " << name;
      EXPECT_EQ(b->bitsPerPixel, group.bpp) << group.program << " " << name;
      EXPECT_EQ(pixels::CheckBitmap(*b), "") << group.program << " " << name;
    }
}

// The reverse of the size test: starts from what each program carries and looks for names the
// table lacks. The names go into a set, so one listed twice in the table counts once, and the
// equal sizes also catch a program that carries a bitmap twice.
TEST(ProgramBitmaps, NoProgramCarriesAnUnnamedBitmap) {
  for (const char* program : {kBench, kMonitor}) {
    std::set<std::string> named;
    for (const BitmapGroup& group : Groups())
      if (std::string(group.program) == program) named.insert(group.names.begin(), group.names.end());
    const kernel::ResourceSet* set = SetOf(program);
    ASSERT_NE(set, nullptr) << program;
    EXPECT_EQ(set->bitmaps.size(), named.size()) << program;
    for (const kernel::BitmapResource& r : set->bitmaps) EXPECT_TRUE(named.count(r.name)) << program << " " << r.name;
  }
}

// Order and length of the palette are compared as well as the colours, so an index means the same
// colour in every file of one depth: in a four-bit file 7 is light grey and 9 is red, in a one-bit
// file 0 is black and 1 is white.
TEST(ProgramBitmaps, SixteenColourFilesUseTheVgaPalette) {
  const std::vector<uint32_t> vga = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                     0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (const char* program : {kBench, kMonitor})
    for (const kernel::BitmapResource& r : SetOf(program)->bitmaps) {
      const std::vector<uint32_t> palette(r.bitmap.palette.begin(), r.bitmap.palette.end());
      if (r.bitmap.bitsPerPixel == 4) {
        EXPECT_EQ(palette, vga) << program << " " << r.name;
      } else {
        EXPECT_EQ(palette, (std::vector<uint32_t>{kBlack, kWhite})) << program << " " << r.name;
      }
    }
}

// Glyph c sits in the cell at x = (c - 32) * 8; ink and paper are exactly the two colours the
// blits need: black on white for SRCAND, red on light grey for SRCCOPY.
TEST(CharacterSets, CellsHoldEachGlyphInTheTwoExactColours) {
  struct Case {
    const char* program;
    const char* name;
    uint32_t ink, paper;
  } cases[] = {{kBench, "STRCHARS", kBlack, kWhite},
               {kMonitor, "STRCHARS", kBlack, kWhite},
               {kBench, "STRRCHARS", kRed, kLightGrey}};
  for (const Case& c : cases) {
    const pixels::BitmapView& b = Bitmap(c.program, c.name);
    // The 95 glyphs from 0x20 to 0x7E take 95 * 8 = 760 columns, and 20 columns of paper follow,
    // which makes 780. The loops below read up to that width, so a wrong width must end the test
    // here.
    ASSERT_EQ(b.width, 780);
    // Each glyph owns eight columns: 'A' is 65, so its cell runs from (65 - 32) * 8 = 264 to 271.
    for (int ch = 0x20; ch <= 0x7E; ++ch) {
      int ink = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = (ch - 32) * 8; x < (ch - 31) * 8; ++x) {
          const uint32_t p = Pixel(b, x, y);
          // A third colour ends the test at the first such pixel, rather than reporting every
          // pixel of a wrongly coloured set.
          ASSERT_TRUE(p == c.ink || p == c.paper) << c.name << " char " << ch << " at " << x << "," << y;
          ink += p == c.ink;
        }
      // Space is the one cell that must stay empty; a blank cell for another character means its
      // glyph is missing.
      if (ch == ' ') EXPECT_EQ(ink, 0) << c.name;
      else EXPECT_GT(ink, 0) << c.name << " char " << static_cast<char>(ch);
    }
    // The columns past the cell of '~', which ends at 759, must be plain paper.
    for (int y = 0; y < 16; ++y)
      for (int x = 760; x < 780; ++x) ASSERT_EQ(Pixel(b, x, y), c.paper) << c.name << " column " << x;
  }
}

// Compares indices rather than colours, which is enough because the palette test holds both files
// to the same palette. The four-iterator form of std::equal also fails when the lengths differ.
TEST(CharacterSets, BothProgramsShareTheSameBlackSet) {
  const pixels::BitmapView& a = Bitmap(kBench, "STRCHARS");
  const pixels::BitmapView& b = Bitmap(kMonitor, "STRCHARS");
  EXPECT_TRUE(std::equal(a.indices.begin(), a.indices.end(), b.indices.begin(), b.indices.end()));
}

// The sprites are merged with SRCPAINT, so what is not the sprite must be black.
TEST(VideoPictures, SpritesStandOnBlack) {
  for (const char* name : {"BALLBMP", "CUBEBMP", "PYRABMP"}) {
    const pixels::BitmapView& b = Bitmap(kBench, name);
    // Samples the four corners and one pixel just inside the top-left corner. SRCPAINT ORs the
    // source into the destination, so black leaves the destination as it was and any other colour
    // here would show around the sprite.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {1, 1}})
      EXPECT_EQ(Pixel(b, x, y), kBlack) << name << " " << x << "," << y;
    // Guards against an empty picture, which would pass the corner check: more than 64 * 64 / 3 =
    // 1365 pixels must be something other than black.
    int lit = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) lit += Pixel(b, x, y) != kBlack;
    EXPECT_GT(lit, 64 * 64 / 3) << name;
  }
}

// Ratings are ANDed onto the bar: only black and white, and one to five ticks right of the word.
TEST(RatingPictures, ShowOneToFiveTicksInBlackOnWhite) {
  // The order gives the expected tick count: index 0, STRPOOR, has one tick and index 4,
  // STRSUPERB, has five.
  const char* names[] = {"STRPOOR", "STROK", "STRGOOD", "STRGREAT", "STRSUPERB"};
  // Stays -1 until the first picture sets it; the later pictures must then start their ticks in
  // that same column.
  int tickColumn = -1;
  for (int rating = 0; rating < 5; ++rating) {
    const pixels::BitmapView& b = Bitmap(kBench, names[rating]);
    // Runs of inked columns: the word's letters first, then the ticks past the widest word.
    std::vector<bool> inked(b.width, false);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        const uint32_t p = Pixel(b, x, y);
        ASSERT_TRUE(p == kBlack || p == kWhite) << names[rating];
        // A column counts as inked as soon as one of its rows is black, which flattens the picture
        // into a single row of flags.
        if (p == kBlack) inked[x] = true;
      }
    int runs = 0, first = -1;
    // Counts a run where an inked column follows a clear one, so ink in columns 60 to 66 and 70 to
    // 76 makes two runs. Starting at 56 keeps the word's letters out of the count; column 55 is
    // still read as the left neighbour, and ink there would hide a tick that begins at 56, hence
    // the check on it below.
    for (int x = 56; x < b.width; ++x)
      if (inked[x] && !inked[x - 1]) {
        ++runs;
        if (first < 0) first = x;
      }
    EXPECT_EQ(runs, rating + 1) << names[rating];
    if (tickColumn < 0) tickColumn = first;
    EXPECT_EQ(first, tickColumn) << names[rating] << ": ticks start in the same column";
    EXPECT_FALSE(inked[55]) << names[rating] << ": the word ends before the ticks";
  }
}

TEST(LedDigits, EveryImageIsDistinctAndBlankHasNothingLit) {
  for (const char* program : {kBench, kMonitor})
    for (const char* prefix : {"LED", "MLED"}) {
      // Holds the ten digits at their own index; the colon is appended later as entry 10, so a
      // failure that names 10 means the colon.
      std::vector<std::vector<uint32_t>> images(10);
      for (int d = 0; d < 10; ++d) {
        const pixels::BitmapView& b = Bitmap(program, prefix + std::to_string(d) + "BMP");
        // Stores colours instead of palette indices, because the MLED digits are one-bit files and
        // their blank is a four-bit one: the same colour can have different indices in the two.
        for (int i = 0; i < b.width * b.height; ++i) images[d].push_back(b.palette[b.indices[i]]);
      }
      const pixels::BitmapView& colon = Bitmap(program, std::string(prefix) + "COLBMP");
      const pixels::BitmapView& blank = Bitmap(program, std::string(prefix) + "BLANKBMP");
      std::vector<uint32_t> colonPixels, blankPixels;
      for (int i = 0; i < 13 * 23; ++i) {
        colonPixels.push_back(colon.palette[colon.indices[i]]);
        blankPixels.push_back(blank.palette[blank.indices[i]]);
      }
      images.push_back(colonPixels);
      // Compares each pair once, 55 pairs for the 11 images. The blank is left out here and has
      // its own check below.
      for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b) EXPECT_NE(images[a], images[b]) << prefix << a << " " << b;
      // The blank cell is the background of every digit: where a digit is unlit.
      for (int i = 0; i < 13 * 23; ++i) EXPECT_EQ(blankPixels[i], images[1][0]) << program << " " << prefix;
    }
}

// The monitor repaints only part of the animation between frames (rows 26..36 of the box, the
// picture's rows 10..20): frame k may differ from the one before only in these columns.
TEST(AboutAnimation, FramesDifferOnlyWhereTheMonitorRepaints) {
  // Both column limits are included. The last step goes from frame 5 back to frame 1, because the
  // animation loops and that change is repainted like the others.
  struct Step {
    int from, to, firstColumn, lastColumn;
  } steps[] = {{1, 2, 1, 30}, {2, 3, 1, 8}, {3, 4, 10, 17}, {4, 5, 19, 20}, {5, 1, 22, 30}};
  for (const char* program : {kBench, kMonitor})
    for (const Step& s : steps) {
      const pixels::BitmapView& a = Bitmap(program, "TECHPIX" + std::to_string(s.from));
      const pixels::BitmapView& b = Bitmap(program, "TECHPIX" + std::to_string(s.to));
      // At least one pixel must change per step; two identical frames would pass the column check
      // without showing any movement.
      int changed = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          if (Pixel(a, x, y) == Pixel(b, x, y)) continue;
          ++changed;
          EXPECT_TRUE(y >= 10 && y <= 20 && x >= s.firstColumn && x <= s.lastColumn)
              << program << " TECHPIX" << s.from << " -> " << s.to << " at " << x << "," << y;
        }
      EXPECT_GT(changed, 0) << program << " TECHPIX" << s.from << " -> " << s.to;
    }
}

TEST(ButtonFaces, PressedFaceDiffersFromTheRestingFace) {
  for (const BitmapGroup& group : Groups())
    for (size_t i = 0; group.faces && i + 1 < group.names.size(); i += 2) {
      const std::string& up = group.names[i];
      const pixels::BitmapView& a = Bitmap(group.program, up);
      const pixels::BitmapView& b = Bitmap(group.program, group.names[i + 1]);
      // The bevel turns over: the top-left inner pixel is light when resting, dark when pressed.
      EXPECT_EQ(Pixel(a, 1, 1), kWhite) << up;
      // The suffix makes the constant unsigned like the pixel; a plain 0x808080 is an int and
      // would draw a signed/unsigned comparison warning.
      EXPECT_EQ(Pixel(b, 1, 1), 0x808080u) << group.names[i + 1];
      // Column 0 is the black rim, which lies outside the bevel tested above.
      EXPECT_EQ(Pixel(a, 0, 1), kBlack) << up;
    }
}

// An id means something only together with its program: 1201 is "Kestrune 3.20" in one and "Help"
// in the other.
struct QuotedString {
  const char* program;
  uint16_t id;
  const char* text;
};

// Every text the programs quote, as written (1301's spelling included).
const QuotedString kQuoted[] = {
    {kBench, 1201, "Kestrune 3.20"},
    {kBench, 1202, "CPU Performance"},
    {kBench, 1206, "Overall Windows Performance"},
    {kBench, 1210, "About Kestrune"},
    {kBench, 1213, "Save Information To Disk"},
    {kBench, 1217, "More CPU/System Information"},
    {kBench, 1226, "Overall Windows Performance Index"},
    {kBench, 1233, "Close Window, Cancel Action"},
    {kBench, 1236, "If Set, Use iCOMP not Kestrune Test"},
    {kBench, 1245, ".KRS File To Save To"},
    {kBench, 1247, ".KRT File to Save To"},
    {kBench, 1252, "Close Window, Don't Save"},
    {kBench, 1257, "Close Window, Don't Change Comments"},
    {kBench, 1259, "Detailed Video Test Results"},
    {kBench, 1271, "Help for Results Comparison"},
    {kBench, 1275, "System Price"},
    {kBench, 1301, "E001 - Insufficient Memoy"},
    {kBench, 1302, "W001 - Low Disk Space"},
    {kBench, 1303, "E002 - Insufficient Memory"},
    {kBench, 1304, "W002 - Low Memory"},
    {kBench, 1305, "E003 - Unable to find WINHELP.EXE"},
    {kMonitor, 1001, "Save Options and Close Window"},
    {kMonitor, 1004, "Kestrune SRM Options Window"},
    {kMonitor, 1013, "If set, Audible alarm is enabled"},
    {kMonitor, 1014, "If set, record accounting info"},
    {kMonitor, 1100, "System"},
    {kMonitor, 1104, "String"},
    {kMonitor, 1106, "Percent Used"},
    {kMonitor, 1107, "Left"},
    {kMonitor, 1200, "About Kestrune SRM 3.2"},
    {kMonitor, 1201, "Help"},
    {kMonitor, 1207, "Close Replay Window"},
    {kMonitor, 1214, "Global Memory Used (K)"},
    {kMonitor, 1221, "Number of GDI Objects"},
    {kMonitor, 1300, "Kestrune SRM 3.2"},
    {kMonitor, 1301, "Percentage of System Heap Used"},
    {kMonitor, 1306, "K bytes remaining in System Heap"},
    {kMonitor, 1310, "bytes remaining in String Heap"},
};

// Gives null both for an unregistered program and for an id the program lacks, so callers need a
// single check. The pointer refers to the registered set itself, not to a copy.
const kernel::StringResource* FindIn(const char* program, uint16_t id) {
  const kernel::ResourceSet* set = SetOf(program);
  if (!set) return nullptr;
  for (const kernel::StringResource& s : set->strings)
    if (s.id == id) return &s;
  return nullptr;
}

TEST(StringTables, QuotedTextsAreExact) {
  for (const QuotedString& q : kQuoted) {
    const kernel::StringResource* s = FindIn(q.program, q.id);
    ASSERT_NE(s, nullptr) << q.program << " " << q.id;
    EXPECT_EQ(s->text, q.text) << q.program << " " << q.id;
  }
}

// Every id of each program's ranges is present, except those no text is known for.
TEST(StringTables, EachRangeIsCompleteButForTheUnquotedIds) {
  // Both ends of each range are included. The ids left between neighbouring ranges, 1207 to 1209
  // and 1262 for the first program and 1105 for the second, must be absent, since the totals at
  // the end leave no room for them.
  struct Range {
    const char* program;
    int first, last;
  } ranges[] = {{kBench, 1201, 1206},   {kBench, 1210, 1261},   {kBench, 1263, 1275},
                {kBench, 1301, 1305},   {kMonitor, 1001, 1014}, {kMonitor, 1100, 1104},
                {kMonitor, 1106, 1107}, {kMonitor, 1200, 1221}, {kMonitor, 1300, 1310}};
  size_t expected[2] = {0, 0};
  for (const Range& r : ranges) {
    for (int id = r.first; id <= r.last; ++id) {
      const kernel::StringResource* s = FindIn(r.program, static_cast<uint16_t>(id));
      ASSERT_NE(s, nullptr) << r.program << " " << id;
      EXPECT_FALSE(s->text.empty()) << r.program << " " << id;
      // Controls load hints into 37-byte buffers; the longest quoted text fits in 36.
      EXPECT_LE(s->text.size(), 36u) << r.program << " " << id;
    }
    // The comparison serves as the index: false counts for kBench in entry 0, true for kMonitor in
    // entry 1. Range 1201 to 1206 adds 6.
    expected[std::string(r.program) == kMonitor] += static_cast<size_t>(r.last - r.first + 1);
  }
  // Every id in the ranges has been found by now and the ranges don't overlap, so equal totals
  // mean there is no string outside them. The ranges add up to 76 for kBench and 54 for kMonitor.
  EXPECT_EQ(SetOf(kBench)->strings.size(), expected[0]);
  EXPECT_EQ(SetOf(kMonitor)->strings.size(), expected[1]);
}

}  // namespace
