/*
 * Tests the resource compiler at three levels: the string table parser called directly, source
 * generated from a folder built in memory, and the compiler program run on real files. The last
 * kind uses a fixture that gives each test its own temporary folder and reads back the output and
 * messages. Wanted texts are searched for in the generated source, so they also fix the layout
 * that GenerateSource writes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/pixels/bmp.h"
#include "tools/rc/compile.h"
#include "tools/rc/string_table.h"

namespace {

namespace fs = std::filesystem;

TEST(StringTable, ParsesEntriesEscapesAndComments) {
  // The ids come in the order 20, 10, 65535, 0, so the checks below also prove the sorting. The
  // line for 10 adds tabs as separators, hex digits in both cases, trailing spaces and a carriage
  // return.
  const std::string text =
      "# comment\n"
      "; another\n"
      "\n"
      "   \t\n"
      "20 \"plain\"\n"
      "\t10\t\"esc \\n\\t\\\"\\\\ \\x41\\xfF\"  \r\n"
      "65535 \"\"\n"
      "0 \"# not a comment inside quotes ;\"";  // no final line end
  std::vector<rc::StringEntry> out;
  std::string error;
  ASSERT_TRUE(rc::ParseStringTable(text, "s.txt", out, error)) << error;
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].id, 0);
  EXPECT_EQ(out[0].text, "# not a comment inside quotes ;");
  EXPECT_EQ(out[1].id, 10);
  EXPECT_EQ(out[1].text, "esc \n\t\"\\ A\xff");
  EXPECT_EQ(out[2].id, 20);
  EXPECT_EQ(out[2].text, "plain");
  EXPECT_EQ(out[3].id, 65535);
  EXPECT_EQ(out[3].text, "");
}

TEST(StringTable, ReportsTheFileLineAndReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // 65536 is the first id too large; the 20-digit one does not even fit in 64 bits, so a parser
  // that let it wrap could take it for a valid id. A comment needs a line of its own and is
  // refused after an entry.
  const Case cases[] = {
      {"abc \"x\"", "expected a decimal string id"},
      {"-1 \"x\"", "expected a decimal string id"},
      {"65536 \"x\"", "beyond 65535"},
      {"99999999999999999999 \"x\"", "beyond 65535"},
      {"12\"x\"", "expected whitespace and a quoted text"},
      {"12 x", "expected whitespace and a quoted text"},
      {"12", "expected whitespace and a quoted text"},
      {"12 \"open", "no closing quote"},
      {"12 \"x\" trailing", "unexpected characters after the closing quote"},
      {"12 \"x\" # comment", "unexpected characters after the closing quote"},
      {"12 \"bad \\q\"", "unknown escape \\q"},
      {"12 \"bad \\x4\"", "two hex digits"},
      {"12 \"bad \\xg0\"", "two hex digits"},
      {"12 \"bad \\x00\"", "\\x00"},
      {"12 \"end \\", "backslash at end of line"},
      {"12 \"raw\ttab\"", "write it as \\xHH"},
      {"12 \"caf\xc3\xa9\"", "non-ASCII"},
  };
  for (const Case& c : cases) {
    std::vector<rc::StringEntry> out;
    std::string error;
    EXPECT_FALSE(rc::ParseStringTable(std::string("1 \"fine\"\n\n") + c.line + "\n", "res/strings.txt", out, error))
        << c.line;
    EXPECT_EQ(error.rfind("res/strings.txt:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
  }
  std::vector<rc::StringEntry> out;
  std::string error;
  EXPECT_FALSE(rc::ParseStringTable("7 \"a\"\n# x\n7 \"b\"\n", "f", out, error));
  EXPECT_EQ(error, "f:3: string id 7 already defined on line 1");
  // 255 characters is the limit: 256 fail here and 255 pass below.
  EXPECT_FALSE(rc::ParseStringTable("1 \"" + std::string(256, 'x') + "\"\n", "f", out, error));
  EXPECT_EQ(error, "f:1: text longer than 255 characters");
  EXPECT_TRUE(rc::ParseStringTable("1 \"" + std::string(255, 'x') + "\"\n", "f", out, error)) << error;
}

// Runs the compiler as a separate process on files under dir_. SetUp makes the input folder but
// not the output's, so a successful run has to create that itself.
class ResourceCompiler : public ::testing::Test {
 public:  // the case table's set-up steps use these
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rc_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // mkdtemp has written the unique name into tmpl's own buffer.
    dir_ = tmpl;
    input_ = dir_ / "in";
    output_ = dir_ / "out" / "res.cpp";
    fs::create_directories(input_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& content) {
    std::ofstream(input_ / name, std::ios::binary) << content;
  }
  void WriteBmp(const std::string& name, int32_t w, int32_t h) {
    // 8 bits per pixel, so w * h bytes, each the index of the second of two palette colours.
    pixels::BmpImage img{w, h, 8, {0x000000, 0xFFFFFF}, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1), {}};
    ASSERT_TRUE(pixels::WriteBmpFile((input_ / name).string(), img.View()));
  }

  // Runs the compiler binary as the build does; returns its exit status, output in `log`.
  int Run(const fs::path& folder, std::string& log) {
    // The quotes keep a path with spaces as one argument, and 2>&1 brings the error messages into
    // the log.
    const std::string cmd =
        std::string("'") + KESTRUNE_RC + "' test '" + folder.string() + "' '" + output_.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    log.clear();
    while (size_t n = fread(buf, 1, sizeof buf, p)) log.append(buf, n);
    // pclose waits for the program and gives a wait status, not an exit code; an end by a signal
    // becomes -1.
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() {
    std::ifstream in(output_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir_, input_, output_;
};

TEST_F(ResourceCompiler, CompilesTheSampleFolder) {
  std::string log;
  ASSERT_EQ(Run(fs::path(KESTRUNE_SOURCE_DIR) / "tools/rc/testdata/sample", log), 0) << log;
  const std::string src = Output();
  // Bitmaps show name, width, height and bits per pixel; strings show id, text and length, which
  // is 13 for "Run All Tests".
  for (const char* want : {"\"MONO\", {10, 3, 1,", "\"PAL4\", {4, 2, 4,", "\"PAL8\", {3, 3, 8,",
                           "\"RGB24\", {2, 2, 24,", "{1201, {\"Run All Tests\", 13}}", "{1205, {\"A\", 1}}"})
    EXPECT_NE(src.find(want), std::string::npos) << want;
  EXPECT_EQ(src.find("README"), std::string::npos);
  EXPECT_LT(src.find("{9, "), src.find("{1201, "));  // sorted for the lookup's binary search
}

// An empty and a missing folder give the same source; with one bitmap added, only the string part
// stays {}.
TEST_F(ResourceCompiler, AcceptsEmptyAndMissingFolders) {
  std::string log;
  ASSERT_EQ(Run(input_, log), 0) << log;
  EXPECT_NE(Output().find("kSet{\"test\", {}, {}}"), std::string::npos) << Output();
  ASSERT_EQ(Run(dir_ / "absent", log), 0) << log;
  EXPECT_NE(Output().find("kSet{\"test\", {}, {}}"), std::string::npos);
  WriteBmp("only.bmp", 2, 2);
  ASSERT_EQ(Run(input_, log), 0) << log;
  EXPECT_NE(Output().find("kBitmaps, {}}"), std::string::npos) << Output();
}

TEST_F(ResourceCompiler, FailsTheBuildOnBadInputAndKeepsTheOldOutput) {
  struct Case {
    const char* name;
    std::function<void(ResourceCompiler&)> setup;
    const char* message;
  };
  const Case cases[] = {
      {"truncated bitmap",
       [](ResourceCompiler& t) {
         t.WriteBmp("Broken.bmp", 4, 4);
         // The headers take 14 + 40 = 54 bytes and the 4 by 4 pixels 16 more, so 60 bytes cannot
         // hold the picture.
         fs::resize_file(t.input_ / "Broken.bmp", 60);
       },
       "Broken.bmp: truncated"},
      {"not a bitmap", [](ResourceCompiler& t) { t.Write("junk.bmp", "hello"); }, "junk.bmp: truncated file header"},
      {"RLE bitmap",
       [](ResourceCompiler& t) {
         t.WriteBmp("rle.bmp", 4, 4);
         std::fstream f(t.input_ / "rle.bmp", std::ios::in | std::ios::out | std::ios::binary);
         // A BMP's compression field is at byte 30, 14 bytes of file header plus 16 into the info
         // header; 1 means RLE8.
         f.seekp(30);
         f.put(1);
       },
       "rle.bmp: compressed bitmaps (RLE8)"},
      {"bad name", [](ResourceCompiler& t) { t.WriteBmp("my-pic.bmp", 1, 1); }, "my-pic.bmp: a bitmap's name"},
      {"names differing in case",
       [](ResourceCompiler& t) {
         // Both names become LOGO in upper case. The two files can exist side by side only on a
         // case-sensitive file system.
         t.WriteBmp("Logo.bmp", 1, 1);
         t.WriteBmp("LOGO.BMP", 1, 1);
       },
       "bitmap LOGO is also defined by"},
      {"bad escape", [](ResourceCompiler& t) { t.Write("strings.txt", "1 \"ok\"\n2 \"\\z\"\n"); },
       "strings.txt:2: unknown escape \\z"},
      {"duplicate id", [](ResourceCompiler& t) { t.Write("strings.txt", "5 \"a\"\n\n5 \"b\"\n"); },
       "strings.txt:3: string id 5 already defined on line 1"},
      {"bad line", [](ResourceCompiler& t) { t.Write("strings.txt", "hello\n"); }, "strings.txt:1: expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty input folder, so no earlier fault can answer for it. The
    // output folder is made here because a run that fails on its input stops before creating it.
    fs::remove_all(input_);
    fs::create_directories(input_);
    fs::create_directories(output_.parent_path());
    std::ofstream(output_) << "previous";
    c.setup(*this);
    std::string log;
    EXPECT_EQ(Run(input_, log), 1);
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(Output(), "previous");
  }
}

TEST(ResourceSource, EscapesTextsSoNoByteRunsIntoTheNext) {
  rc::ResourceFolder res;
  // The literal is split because \x takes every hex digit that follows, so "\x017" would be one
  // character. Five bytes result: 1, '7', '?', a quote and a backslash, hence the length 5 below.
  res.strings.push_back({2,
                         "\x01"
                         "7?\"\\"});
  const std::string src = rc::GenerateSource("p\"q", res);
  // The literal of entry 2: octal escapes end after three digits, so the '7' stays a character.
  EXPECT_NE(src.find("{2, {\"\\0017\\077\\\"\\\\\", 5}}"), std::string::npos) << src;
  EXPECT_NE(src.find("kSet{\"p\\\"q\""), std::string::npos);
}

}  // namespace
