// The benchmark's entry: one copy at a time; with --batch a run without a window, with
// --export a stat file written out as CSV or JSON.
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/results/stat_record_fields.h"
#include "bench/shell/batch.h"
#include "bench/shell/bench_app.h"
#include "platform/kernel/entry.h"
#include "platform/user/user.h"

namespace {

constexpr const char* const kOptions[] = {"batch", "gdi", "json", "name", "stat-file", "report", "export", nullptr};

constexpr kernel::ProgramUsage kUsage = {
    "kestrune",
    "3.20",
    "kestrune [options]\n"
    "       kestrune --batch [--gdi] [--json] [--name=TEXT] [--stat-file=PATH] [--report=PATH]\n"
    "       kestrune --export=csv|json FILE.krs",
    "The benchmark: measures this machine as Windows programs see it, with CPU, video, disk and\n"
    "memory indices, and keeps results in stat files (.krs) and text reports (.krt). The clock\n"
    "rate it shows is a 486-equivalent figure: its instruction timings are a 486's.\n",
    "  --batch               run every test once with no window shown, save the observation to\n"
    "                        the stat file and the text report (both appended) and print the\n"
    "                        report; a progress line a test on stderr\n"
    "  --gdi                 with --batch: also the detailed GDI test\n"
    "  --json                with --batch: print the observation as JSON, with the raw figures\n"
    "                        each test measured, instead of the report\n"
    "  --name=TEXT           with --batch: the system name saved (default: the host's name)\n"
    "  --stat-file=PATH      with --batch: the stat file (default kestrune.krs)\n"
    "  --report=PATH         with --batch: the text file (default kestrune.krt)\n"
    "  --export=csv|json FILE.krs\n"
    "                        every record of a stat file, every field decoded, on stdout\n",
    kOptions,
};

// The value of --name=value, and whether the option was given.
bool Option(const std::string& arg, const char* name, std::string* value) {
  const std::string option = std::string("--") + name;
  if (arg == option) {
    if (value) value->clear();
    return true;
  }
  if (arg.compare(0, option.size() + 1, option + "=") != 0) return false;
  if (value) *value = arg.substr(option.size() + 1);
  return true;
}

int BadUsage(const std::string& message) {
  std::fprintf(stderr, "kestrune: %s\n\n", message.c_str());
  kernel::PrintUsage(stderr, kUsage);
  return 2;
}

// Whether two paths of the command line reach one file: the same file where both exist, else
// the same place, named without regard to case as DOS names are found.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  std::string x = fs::weakly_canonical(fs::absolute(a, ec), ec).string();
  std::string y = fs::weakly_canonical(fs::absolute(b, ec), ec).string();
  for (std::string* s : {&x, &y})
    for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return x == y;
}

// Why the run could not write the file at `path`, or empty: found out before the tests, not
// after them with the observation saved to one of the two files and not the other.
std::string Unwritable(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Named as DOS names it: "sub\..\x" is x, whether or not sub is there.
  const fs::path file = fs::path(path).lexically_normal();
  if (fs::is_directory(file, ec)) return "is a folder";
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return "lies in a folder that does not exist";
  if (fs::exists(file, ec) ? access(file.c_str(), W_OK) != 0 : access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot be written";
  return {};
}

std::string exportFormat;
std::string exportFile;

}  // namespace

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow) {
  if (!exportFormat.empty())
    return static_cast<int16_t>(ExportStatFile(
        exportFile.c_str(), exportFormat == "csv" ? ExportFormat::Csv : ExportFormat::Json, stdout, stderr));
  if (batchOptions.batch) return RunBatch(hInstance, hPrevInstance, lpCmdLine);
  if (hPrevInstance) {
    MessageBox(0, "Kestrune Already Active", "Error", MB_ICONSTOP | MB_OK);
    return 0;
  }
  return RunBenchmark(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

int main(int argc, char** argv) {
  const int code = kernel::CheckCommandLine(argc, argv, kUsage);
  if (code >= 0) return code;

  BatchOptions& b = batchOptions;
  bool display = false, batchOnly = false, exporting = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string value;
    if (Option(a, "batch", nullptr)) {
      b.batch = TRUE;
    } else if (Option(a, "gdi", nullptr)) {
      b.gdi = batchOnly = TRUE;
    } else if (Option(a, "json", nullptr)) {
      b.json = batchOnly = TRUE;
    } else if (Option(a, "name", &b.name) || Option(a, "stat-file", &b.statFile) || Option(a, "report", &b.report)) {
      batchOnly = true;
    } else if (Option(a, "export", &exportFormat)) {
      exporting = true;
    } else if (a.rfind("--display=", 0) == 0) {
      display = true;
    } else if (a[0] != '-') {
      words.push_back(a);
    }
  }
  if (exporting) {
    if (exportFormat != "csv" && exportFormat != "json") return BadUsage("--export takes csv or json");
    if (words.size() != 1) return BadUsage("--export takes one stat file");
    if (b.batch) return BadUsage("--export and --batch do not go together");
    exportFile = words[0];
  } else if (batchOnly && !b.batch) {
    return BadUsage("--gdi, --json, --name, --stat-file and --report go with --batch");
  }
  if (b.batch && (b.statFile.empty() || b.report.empty())) return BadUsage("--stat-file and --report take a path");
  for (const auto& [option, path] : {std::pair{"--stat-file", &b.statFile}, {"--report", &b.report}})
    if (std::string why = b.batch ? Unwritable(*path) : ""; !why.empty())
      return BadUsage(std::string(option) + " " + *path + " " + why);
  // A report appended to the stat file would leave it ending in a part-record.
  if (b.batch && SameFile(b.statFile, b.report)) return BadUsage("--stat-file and --report name the same file");
  // The name is checked before the tests run, not cut or garbled when the record is made.
  if (std::string name, why; !SystemNameFromHostText(b.name, name, why)) {
    return BadUsage("--name " + why);
  } else {
    b.name = name;
  }

  // A run without a window shows on the screen in memory, whatever display there is.
  std::vector<char*> args(argv, argv + argc);
  std::string headless = "--display=headless";
  if ((b.batch || exporting) && !display) args.push_back(headless.data());
  return kernel::RunProgram(static_cast<int>(args.size()), args.data(), &WinMain);
}
