// The programs' command lines, run as a user runs them: help, version, refused options, the
// benchmark's batch run with its report or JSON, and the stat file export.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/measure/timing.h"
#include "bench/results/stat_record.h"
#include "platform/kernel/scratch_folder.h"
#include "platform/kernel/test_process.h"

namespace {

struct Result {
  int code = -1;
  std::string out, err;
};

// A small JSON reader: every value under its path ("raw.cpu.native.countUsed",
// "driveNames.0"), as its text (strings unescaped for plain ASCII). Fails on malformed text.
class Json {
 public:
  explicit Json(const std::string& text) : t_(text) {
    Skip();
    ok_ = Value("") && (Skip(), i_ == t_.size());
  }
  bool ok() const { return ok_; }
  bool Has(const std::string& path) const { return values_.count(path) != 0; }
  std::string Str(const std::string& path) const {
    auto it = values_.find(path);
    return it == values_.end() ? "<missing " + path + ">" : it->second;
  }
  double Num(const std::string& path) const { return std::strtod(Str(path).c_str(), nullptr); }
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    while (Has(prefix + "." + std::to_string(n)) || HasUnder(prefix + "." + std::to_string(n))) ++n;
    return n;
  }

 private:
  bool HasUnder(const std::string& p) const {
    auto it = values_.lower_bound(p + ".");
    return it != values_.end() && it->first.compare(0, p.size() + 1, p + ".") == 0;
  }
  void Skip() {
    while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
  }
  static std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "." + b; }
  bool String(std::string& s) {
    if (t_[i_] != '"') return false;
    for (++i_; i_ < t_.size() && t_[i_] != '"'; ++i_) {
      if (t_[i_] == '\\') {
        if (++i_ >= t_.size()) return false;
        if (t_[i_] == 'u') {
          s += static_cast<char>(std::strtol(t_.substr(i_ + 1, 4).c_str(), nullptr, 16));
          i_ += 4;
        } else {
          s += t_[i_] == 'n' ? '\n' : t_[i_];
        }
      } else {
        s += t_[i_];
      }
    }
    return i_++ < t_.size();
  }
  bool Value(const std::string& path) {
    Skip();
    if (i_ >= t_.size()) return false;
    if (t_[i_] == '{' || t_[i_] == '[') {
      const bool object = t_[i_++] == '{';
      const char end = object ? '}' : ']';
      Skip();
      if (i_ < t_.size() && t_[i_] == end) return ++i_, true;
      for (int n = 0;; ++n) {
        Skip();
        std::string key = std::to_string(n);
        if (object) {
          key.clear();
          if (!String(key)) return false;
          Skip();
          if (t_[i_++] != ':') return false;
        }
        if (!Value(Join(path, key))) return false;
        Skip();
        if (i_ < t_.size() && t_[i_] == ',') {
          ++i_;
          continue;
        }
        return i_ < t_.size() && t_[i_++] == end;
      }
    }
    std::string s;
    if (t_[i_] == '"') {
      if (!String(s)) return false;
    } else {
      const size_t start = i_;
      while (i_ < t_.size() &&
             (std::isalnum(static_cast<unsigned char>(t_[i_])) || t_[i_] == '-' || t_[i_] == '+' || t_[i_] == '.'))
        ++i_;
      if (i_ == start) return false;
      s = t_.substr(start, i_ - start);
    }
    values_[path] = s;
    return true;
  }
  const std::string& t_;
  size_t i_ = 0;
  bool ok_ = false;
  std::map<std::string, std::string> values_;
};

class CommandLine : public kernel::testing::ScratchFolderTest {
 protected:
  CommandLine() : ScratchFolderTest("kestrune-cli") {}
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs `args` in the test's folder with its own data and runtime folders and no display,
  // at most `seconds`.
  Result Run(std::vector<std::string> args, int seconds = 20) {
    const std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
    Result r;
    const pid_t pid = kernel::testing::SpawnInFolder(dir_, args, out, err);
    if (pid < 0) return r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        r.err = "timed out";
        return r;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(out);
    r.err = Read(err);
    return r;
  }

  // The records of a stat file, read as stored.
  std::vector<StatRecord> Records(const std::string& path) const {
    const std::string bytes = Read(path);
    std::vector<StatRecord> records;
    for (size_t at = 0; at + kStatRecordSize <= bytes.size(); at += kStatRecordSize) {
      StatRecord r{};
      ReadStatRecordImage(std::span<const uint8_t, kStatRecordSize>(reinterpret_cast<const uint8_t*>(bytes.data() + at),
                                                                    kStatRecordSize),
                          r);
      records.push_back(r);
    }
    return records;
  }

  bool NoSessionMade() const {
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().find(".session") != std::string::npos) return false;
    return !std::filesystem::exists(dir_ + "/kestrune");
  }
};

TEST_F(CommandLine, HelpVersionAndRefusedOptionsOfEachProgram) {
  struct Case {
    const char* program;
    const char* version;
    const char* ownOption;  // named in its usage
  } cases[] = {{KESTRUNE_PATH, "kestrune 3.20\n", "--batch"},
               {KSTRSRM_PATH, "kstrsrm 3.2\n", "--display="},
               {HEAPWALK_PATH, "heapwalk 3.20\n", "--json"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Result help = Run({c.program, "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find(c.ownOption), std::string::npos);
    EXPECT_EQ(help.err, "");
    Result version = Run({c.program, "--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, c.version);
    Result bad = Run({c.program, "--frobnicate"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("--frobnicate"), std::string::npos);
    EXPECT_NE(bad.err.find("usage: "), std::string::npos);
    EXPECT_TRUE(NoSessionMade());  // none of these touched a session
  }
  // The layer's options are listed beside the programs' own.
  EXPECT_NE(Run({KESTRUNE_PATH, "--help"}).out.find("--screenshot=FILE.png"), std::string::npos);
  EXPECT_NE(Run({KSTRSRM_PATH, "--help"}).out.find("--session=NAME"), std::string::npos);
  // Options that need --batch, or a format, are refused the same way.
  EXPECT_EQ(Run({KESTRUNE_PATH, "--json"}).code, 2);
  EXPECT_EQ(Run({KESTRUNE_PATH, "--export=xml", "a.krs"}).code, 2);
  EXPECT_EQ(Run({KESTRUNE_PATH, "--export=csv"}).code, 2);
}

TEST_F(CommandLine, HeapwalkWithoutASessionSaysHowToStartOne) {
  Result r = Run({HEAPWALK_PATH});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no session is running"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("make run"), std::string::npos);
}

TEST_F(CommandLine, BatchRunSavesTheObservationAndPrintsTheReport) {
  // The name is the host's text (UTF-8); the record and the report keep it in the Windows
  // character set, and what the run prints is the host's text again.
  Result r = Run({KESTRUNE_PATH, "--batch", "--name=Bench B\xC3\xB6x", "--screenshot=" + dir_ + "/batch.png"}, 120);
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* test : {"CPU test", "memory test", "disk test", "video test"})
    EXPECT_NE(r.err.find(test), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kestrune.krs"), std::string::npos);
  // The report on stdout is the one appended to kestrune.krt, there in DOS text form.
  ASSERT_EQ(r.out.rfind("Kestrune 3.20 Performance Test Results\nSystem Name: Bench B\xC3\xB6x\n", 0), 0u) << r.out;
  std::string stored = Read(dir_ + "/kestrune.krt");
  ASSERT_NE(stored.find("System Name: Bench B\xF6x\r\n"), std::string::npos);
  std::string plain;
  for (char c : stored) {
    if (c == '\xF6') {
      plain += "\xC3\xB6";
    } else if (c != '\r') {
      plain += c;
    }
  }
  EXPECT_EQ(plain, r.out);
  EXPECT_EQ(std::count(stored.begin(), stored.end(), '\r'), std::count(r.out.begin(), r.out.end(), '\n'));
  // One record, with every index measured.
  const std::string krs = dir_ + "/kestrune.krs";
  const std::vector<StatRecord> records = Records(krs);
  ASSERT_EQ(records.size(), 1u);
  const StatRecord& s = records[0];
  EXPECT_EQ(FieldText(s.systemName), "Bench B\xF6x");
  EXPECT_EQ(s.formatVersion, 320);
  for (int16_t index : {s.cpuIndex, s.videoIndex, s.diskIndex, s.memoryIndex, s.overallIndex}) EXPECT_GT(index, 0);
  EXPECT_GT(std::filesystem::file_size(dir_ + "/batch.png"), 0u);
  // A second run appends.
  ASSERT_EQ(Run({KESTRUNE_PATH, "--batch"}, 120).code, 0);
  EXPECT_EQ(std::filesystem::file_size(krs), 2 * kStatRecordSize);
}

// A disk test that could not make its temporary file (TEMP a plain file here) says so and why,
// between the disk and video tests; the run goes on and saves the disk as not tested.
TEST_F(CommandLine, BatchSaysWhenTheDiskTestFailed) {
  const std::string windows = dir_ + "/kestrune/drive_c/WINDOWS";
  std::filesystem::create_directories(windows);
  std::ofstream(windows + "/TEMP").close();
  Result r = Run({KESTRUNE_PATH, "--batch"}, 120);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("kestrune: disk test failed: W001 - Low Disk Space\nkestrune: video test\n"), std::string::npos)
      << r.err;
  const std::vector<StatRecord> records = Records(dir_ + "/kestrune.krs");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].diskIndex, 0);
  EXPECT_GT(records[0].cpuIndex, 0);
}

// A name the record cannot hold is refused before anything runs, never cut short or saved as
// other characters.
TEST_F(CommandLine, BatchRefusesANameTheRecordCannotHold) {
  const struct {
    std::string name;
    const char* says;
  } cases[] = {{std::string(64, 'N'), "at most 63 characters"},
               {"Snow \xE2\x98\x83", "U+2603"},
               {"two\nlines", "U+000A"},
               {"cut \xC3", "not valid UTF-8"}};
  for (const auto& c : cases) {
    Result r = Run({KESTRUNE_PATH, "--batch", "--name=" + c.name});
    EXPECT_EQ(r.code, 2) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(NoSessionMade());
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/kestrune.krs"));
  }
}

// A stat file or report the run could not write is refused before the tests, rather than
// found out after them with the observation saved to one file and not the other.
TEST_F(CommandLine, BatchRefusesAFileItCouldNotWrite) {
  const struct {
    std::string option;
    const char* says;
  } cases[] = {{"--stat-file=nowhere/x.krs", "lies in a folder that does not exist"},
               {"--report=" + dir_, "is a folder"}};
  for (const auto& c : cases) {
    Result r = Run({KESTRUNE_PATH, "--batch", c.option});
    EXPECT_EQ(r.code, 2) << c.option;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(NoSessionMade());
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/kestrune.krs"));
  }
}

// The report appended to the stat file itself would leave the file ending in a part-record.
TEST_F(CommandLine, BatchRefusesAReportInTheStatFile) {
  std::filesystem::create_directory(dir_ + "/sub");
  std::ofstream(dir_ + "/kept.krs").close();
  for (auto [stat, report] : {std::pair{"same.krs", "./SAME.krs"}, {"kept.krs", "sub/../kept.krs"}}) {
    Result r = Run({KESTRUNE_PATH, "--batch", std::string("--stat-file=") + stat, std::string("--report=") + report});
    EXPECT_EQ(r.code, 2) << stat;
    EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
    EXPECT_TRUE(NoSessionMade());
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/same.krs"));
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/kept.krs"), 0u);
}

TEST_F(CommandLine, BatchJsonHoldsTheRecordItWroteAndTheRawFigures) {
  Result r =
      Run({KESTRUNE_PATH, "--batch", "--json", "--stat-file=" + dir_ + "/sub/../runs.krs", "--report=runs.krt"}, 120);
  ASSERT_EQ(r.code, 0) << r.err;
  Json j(r.out);
  ASSERT_TRUE(j.ok()) << r.out;
  const std::vector<StatRecord> records = Records(dir_ + "/runs.krs");
  ASSERT_EQ(records.size(), 1u);
  const StatRecord& s = records[0];
  EXPECT_EQ(j.Num("formatVersion"), 320);
  EXPECT_EQ(j.Str("systemName"), std::string(FieldText(s.systemName)));
  EXPECT_EQ(j.Str("testDate"), std::string(FieldText(s.testDate)));
  const struct {
    const char* name;
    double value;
    // clang-format off
  } fields[] = {{"nativeCpuIndex", static_cast<double>(s.nativeCpuIndex)}, {"cpuIndex", static_cast<double>(s.cpuIndex)},
                {"icompIndex", static_cast<double>(s.icompIndex)},         {"videoIndex", static_cast<double>(s.videoIndex)},
                {"diskIndex", static_cast<double>(s.diskIndex)},           {"memoryIndex", static_cast<double>(s.memoryIndex)},
                {"overallIndex", static_cast<double>(s.overallIndex)},     {"memoryTransferRate", static_cast<double>(s.memoryTransferRate)},
                {"cpuMhz", static_cast<double>(s.cpuMhz)},                 {"memorySizeIndex", static_cast<double>(s.memorySizeIndex)},
                {"blitRate", s.blitRate},                                   {"polygonRate", s.polygonRate},
                // clang-format on
                {"driveSizeKb.0", static_cast<double>(s.driveSizeKb[0])}};
  for (const auto& f : fields) EXPECT_DOUBLE_EQ(j.Num(f.name), f.value) << f.name;
  EXPECT_EQ(j.Str("driveNames.0"), std::string(FieldText(s.driveNames[0])));
  EXPECT_EQ(j.Count("gdiRates"), 20u);
  EXPECT_FALSE(j.Has("link"));
  // Beside the period indices, what the tests measured: never capped or saturated.
  EXPECT_EQ(j.Str("raw.cpu.variant"), "stopwatch");
  for (const char* loop : {"integer", "floating", "long", "native"}) {
    const std::string p = std::string("raw.cpu.") + loop;
    EXPECT_GT(j.Num(p + ".loopsPerSecond"), 0) << loop;
    EXPECT_GE(j.Num(p + ".countUsed"), j.Num(p + ".configuredCount")) << loop;
    // A section at its configured count is timed once, a repeated one for its fastest timing.
    const double timings = j.Num(p + ".timingsPerSection");
    EXPECT_EQ(timings, j.Num(p + ".countUsed") > j.Num(p + ".configuredCount") ? kSectionTimings : 1) << loop;
    EXPECT_GE(j.Num(p + ".sections"), timings) << loop;
  }
  // The components before their weighing give the stored iCOMP index (the first test: no
  // earlier value to keep).
  const int64_t int16Index = static_cast<int64_t>(j.Num("raw.cpu.int16Index"));
  const int64_t floatIndex = static_cast<int64_t>(j.Num("raw.cpu.floatIndex"));
  const int64_t int32Index = static_cast<int64_t>(j.Num("raw.cpu.int32Index"));
  const int64_t weighed = (int16Index * 67 + floatIndex * 8 + int32Index * 25) / 100 * 166 / 350;
  EXPECT_EQ(std::min<int64_t>(weighed, 32767), s.icompIndex);
  EXPECT_EQ(j.Num("raw.memory.timingsPerSection"), j.Num("raw.memory.copiesPerSection") > 1 ? kSectionTimings : 1);
  EXPECT_GT(j.Num("raw.memory.bytesPerSecond"), 0);
  EXPECT_GT(j.Num("raw.disk.writeBytesPerSecond"), 0);
  EXPECT_GT(j.Num("raw.video.bitBltPerSecond"), 0);
  // Each video rate is the count of the run that was rated over its milliseconds.
  const std::string bitBlt = "raw.video.loops.bitBlt";
  EXPECT_EQ(std::floor(j.Num(bitBlt + ".count") * 4000 / j.Num(bitBlt + ".ms")), s.blitRate);
  EXPECT_GE(j.Num(bitBlt + ".cap"), 10000);
  EXPECT_EQ(j.Str("raw.gdi"), "null");  // no --gdi
}

StatRecord HandBuilt(const char* name, int16_t cpu) {
  StatRecord r{};
  r.formatVersion = 320;
  SetFieldText(r.systemName, name);
  SetFieldText(r.comments, "said \"fast\",\nthen left");
  r.cpuIndex = cpu;
  r.price = 40000;
  SetFieldText(r.driveNames[1], "D:");
  r.gdiRates[19] = 2.5;
  return r;
}

TEST_F(CommandLine, ExportWritesEveryRecordAsCsvOrJson) {
  std::ofstream out(dir_ + "/two.krs", std::ios::binary);
  for (const StatRecord& r : {HandBuilt("First", 250), HandBuilt("Second, with comma", -3)}) {
    const StatRecordImage image = StatRecordToImage(r);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  out.close();

  Result csv = Run({KESTRUNE_PATH, "--export=csv", "two.krs"});
  ASSERT_EQ(csv.code, 0) << csv.err;
  std::vector<std::string> lines;
  std::istringstream in(csv.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u);  // the header, and each record's comment has a line break
  EXPECT_EQ(lines[0].rfind("formatVersion,systemName,comments,nativeCpuIndex,price,reserved574[0],", 0), 0u);
  EXPECT_NE(lines[0].find(",driveNames[0],driveNames[1],"), std::string::npos);
  EXPECT_EQ(lines[1].rfind("320,\"First\",\"said \"\"fast\"\",", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("then left\",0,40000,", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("320,\"Second, with comma\",", 0), 0u) << lines[3];

  Result json = Run({KESTRUNE_PATH, "--export=json", "two.krs"});
  ASSERT_EQ(json.code, 0) << json.err;
  Json j(json.out);
  ASSERT_TRUE(j.ok()) << json.out;
  EXPECT_EQ(j.Count(""), 0u);
  EXPECT_EQ(j.Str("0.systemName"), "First");
  EXPECT_EQ(j.Str("0.comments"), "said \"fast\",\nthen left");
  EXPECT_EQ(j.Num("0.cpuIndex"), 250);
  EXPECT_EQ(j.Num("1.cpuIndex"), -3);
  EXPECT_EQ(j.Num("1.price"), 40000);
  EXPECT_EQ(j.Str("1.driveNames.1"), "D:");
  EXPECT_EQ(j.Num("1.gdiRates.19"), 2.5);
  EXPECT_FALSE(j.Has("2.formatVersion"));
}

TEST_F(CommandLine, ADamagedStatFileExportsItsSoundRecordsThenFails) {
  std::string bytes;
  for (const StatRecord& r : {HandBuilt("Whole", 1), HandBuilt("Cut", 2)}) {
    const StatRecordImage image = StatRecordToImage(r);
    bytes.append(reinterpret_cast<const char*>(image.data()), image.size());
  }
  bytes.resize(kStatRecordSize + 700);
  std::ofstream(dir_ + "/cut.krs", std::ios::binary) << bytes;
  for (const char* format : {"--export=json", "--export=csv"}) {
    Result r = Run({KESTRUNE_PATH, format, "cut.krs"});
    EXPECT_EQ(r.code, 1) << format;
    EXPECT_NE(r.out.find("Whole"), std::string::npos);
    EXPECT_EQ(r.out.find("Cut"), std::string::npos);
    EXPECT_NE(r.err.find("part-record of 700 bytes"), std::string::npos) << r.err;
  }
  Json j(Run({KESTRUNE_PATH, "--export=json", "cut.krs"}).out);
  EXPECT_TRUE(j.ok());  // what is printed stays a whole JSON array
  Result missing = Run({KESTRUNE_PATH, "--export=json", "none.krs"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("none.krs"), std::string::npos);
}

TEST_F(CommandLine, MakeRunWithoutADisplayRunsTheBatchAndSaysWhereTheFilesAre) {
  Result r =
      Run({"/bin/bash", KESTRUNE_SOURCE_DIR "/tools/run-benchmark.sh", KESTRUNE_PATH, dir_ + "/run-folder"}, 120);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Kestrune 3.20 Performance Test Results\n", 0), 0u);
  EXPECT_NE(r.err.find("Results appended to " + dir_ + "/run-folder/kestrune.krs"), std::string::npos) << r.err;
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/run-folder/kestrune.krs"), kStatRecordSize);
}

}  // namespace
