/*
 * Runs the benchmark unattended and saves the result. RunBatch starts a TBatchApp, whose idle
 * action walks through the tests, the video test, an optional detailed GDI test and the save, one
 * step at a time, and then posts the quit message. Progress and errors go to stderr, leaving
 * stdout to the finished report or JSON. The global testTimes is filled as the tests start and
 * must be closed before ObservationJson reads it.
 */
#include "bench/shell/batch.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/measure/disk_index.h"
#include "bench/measure/hint_messages.h"
#include "bench/measure/measurement_set.h"
#include "bench/measure/raw_figures.h"
#include "bench/results/observation_block.h"
#include "bench/results/saved_record.h"
#include "bench/results/stat_file.h"
#include "bench/results/stat_record.h"
#include "bench/results/stat_record_fields.h"
#include "bench/results/text_report.h"
#include "bench/settings/settings.h"
#include "bench/shell/bench_app.h"
#include "bench/shell/main_window.h"
#include "bench/shell/save_dialog.h"
#include "bench/shell/scheduler.h"
#include "bench/shell/video_details.h"
#include "bench/sysinfo/bios_scan.h"
#include "bench/video/gdi_test_window.h"
#include "platform/kernel/dos_path.h"
#include "platform/text/windows_text.h"

BatchOptions batchOptions;

namespace {

// Each test's length on the host's clock, from the start of one to the start of the next.
struct TestTimes {
  // Finished tests in the order they ran; ObservationJson uses the names as JSON keys.
  std::vector<std::pair<std::string, double>> seconds;
  // Empty while no test is being timed.
  std::string running;
  uint64_t since = 0;
  // Closes the running test and starts the next at the same instant, so no time falls between
  // them. If "cpu" starts at 1.0 s and "disk" at 3.5 s, {"cpu", 2.5} is recorded. A null test
  // closes the last one without starting another.
  void Next(const char* test) {
    const uint64_t now = HostNanoseconds();
    if (!running.empty()) seconds.emplace_back(running, static_cast<double>(now - since) / 1e9);
    running = test ? test : "";
    since = now;
  }
};
TestTimes testTimes;

// A path of the command line as the DOS streams take it: a relative one as it stands, an
// absolute one by the drive it lies on, else relative to the current folder.
bool DosPathOf(const std::string& hostPath, std::string& dosPath) {
  if (hostPath.empty()) return false;
  if (hostPath[0] != '/') {
    dosPath = hostPath;
    return true;
  }
  if (auto dos = kernel::HostPathToDos(hostPath)) {
    dosPath = *dos;
    return true;
  }
  // Failure is reported in ec, not thrown, and becomes false here. From the folder /data, the path
  // /data/run/out.txt turns into run/out.txt.
  std::error_code ec;
  const std::filesystem::path relative = std::filesystem::relative(hostPath, std::filesystem::current_path(ec), ec);
  if (ec || relative.empty()) return false;
  dosPath = relative.string();
  return true;
}

// "CPU test" is timed as "cpu", "disk test, twice" as "disk", "detailed GDI test" as "gdi".
// A disk test that failed says so, and why, before the next test begins.
void Progress(const char* test) {
  // running still names the previous test at this point, so this check has to come before Next.
  // The failure is a string id, and subtracting the first id turns it into an index into texts.
  if (testTimes.running == "disk" && diskTestFailure)
    std::fprintf(stderr, "kestrune: disk test failed: %s\n",
                 wintext::Utf8FromWindows(hintMessage.texts[diskTestFailure - IDS_E001_INSUFFICIENT_MEMOY]).c_str());
  std::string key = std::string(test).substr(0, std::string(test).find_first_of(" ,"));
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  testTimes.Next(key == "detailed" ? "gdi" : key.c_str());
  std::fprintf(stderr, "kestrune: %s\n", test);
}

std::string HostName() {
  // The zeroed buffer and the length one short of its size guarantee a terminator even if
  // gethostname cuts a long name without adding one.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "kestrune";
  return name;
}

std::string Real(double v) {
  char text[40];
  // Six significant digits: 1234567 becomes 1.23457e+06, which is still a valid JSON number.
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// A timed video loop as it was rated.
std::string LoopJson(const VideoLoopFigures& f) {
  return "{\"count\":" + std::to_string(f.count) + ",\"ms\":" + std::to_string(f.ms) +
         ",\"cap\":" + std::to_string(f.cap) + "}";
}

// Replaces the interactive program's idle work with a fixed sequence. step_ says what the next
// idle call does, and done_ stops the sequence once the run has ended, well or badly.
class TBatchApp : public TBenchApp {
 public:
  using TBenchApp::TBenchApp;

  void InitMainWindow() override {
    TBenchApp::InitMainWindow();
    // The run is this sequence alone: no launch tests, no periodic CPU tests, a normal window
    // (for --screenshot). The settings file keeps what it holds.
    benchSettings.startIconic = 0;
    benchSettings.testAllAtLaunch = 0;
    // About 23 days, a value that needs the 32-bit field.
    benchSettings.testSeconds = 2000000;
  }

  // The flag is cleared after the base call so that a request made during start-up does not
  // survive it.
  void InitInstance() override {
    TBenchApp::InitInstance();
    // The sequence runs its own CPU test first.
    scheduler.cpuTestRequested = FALSE;
  }

  void IdleAction() override {
    auto* main = dynamic_cast<TMainWindow*>(MainWindow.get());
    // The quit message is only posted, so idle calls may still follow; without done_ the save step
    // would run again and append the results twice.
    if (!main || !main->HWindow || done_) return;
    switch (step_) {
      case Step::Tests:
        RunAllTests(*main, &Progress);
        step_ = Step::Video;
        break;
      case Step::Video:
        // The normal idle action drives the video test. The sequence waits here, over as many idle
        // calls as it takes, until the test window is gone and no request to close it is pending.
        RunIdleAction(*main);
        if (scheduler.videoTestWindow || scheduler.closeVideoWindowRequested) break;
        if (!batchOptions.gdi) {
          step_ = Step::Save;
          break;
        }
        // Called before the window is opened, so that making it counts towards the "gdi" time.
        Progress("detailed GDI test");
        OpenVideoDetails(*main, "Detailed GDI Analysis");
        step_ = Step::Gdi;
        break;
      case Step::Gdi: {
        SecondaryWindowSlot& slot = mainState.windows[kVideoDetailWindow];
        auto* gdi = dynamic_cast<TGdiTestWindow*>(slot.window);
        // Checked on each idle call, so a window that was never made, or that has closed early,
        // ends the run with an error instead of leaving it waiting forever.
        if (!slot.open || !gdi) {
          Fail("the detailed GDI test's window could not be made");
          break;
        }
        if (!gdi->testDone) break;
        gdi->ShutDownWindow();
        step_ = Step::Save;
        break;
      }
      case Step::Save:
        // Ends the last test's time before saving, so the save itself is not counted and the JSON
        // includes that last test.
        testTimes.Next(nullptr);
        Save(*main);
        break;
    }
  }

  // Stays 0 unless Fail runs; RunBatch reads it after the message loop has ended.
  int16_t exitCode = 0;

 private:
  enum class Step { Tests, Video, Gdi, Save };

  // Ends the run but not the calling function, so callers must return or break straight after it.
  void Fail(const std::string& message) {
    std::fprintf(stderr, "kestrune: %s\n", message.c_str());
    exitCode = 1;
    Finish();
  }
  void Finish() {
    done_ = true;
    PostQuitMessage(exitCode);
  }

  // Brings the observation up to date, builds one record from it and writes that to both files.
  // Both paths are resolved before either file is opened, so a bad text file path leaves the stat
  // file untouched. The stat file is appended first, so if the text file then fails to open, the
  // record is already stored.
  void Save(TMainWindow& main) {
    // The set as the window shows it, as when the save window opens after a paint.
    InvalidateRect(main.HWindow, nullptr, TRUE);
    // Paints at once; the invalidation alone would wait for the message loop, which cannot run
    // before Save returns.
    UpdateWindow(main.HWindow);
    ScanRomBios();
    ScanVideoBios();
    const SaveSnapshot snapshot = TakeSaveSnapshot();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SaveTexts texts{};
    FormatSaveTexts(local, benchSettings.datesDayFirst, texts);
    const std::string name = batchOptions.name.empty() ? HostName() : batchOptions.name;
    const StatRecord record = MakeSavedRecord(currentObservation, snapshot, name.c_str(), texts.saveDateText);

    std::string statPath, reportPath;
    if (!DosPathOf(batchOptions.statFile, statPath))
      return Fail("the stat file " + batchOptions.statFile + " lies on no drive");
    if (!DosPathOf(batchOptions.report, reportPath))
      return Fail("the text file " + batchOptions.report + " lies on no drive");
    if (!AppendObservation(statPath.c_str(), record)) return Fail("unable to open Stat File " + batchOptions.statFile);
    const std::string report = FormatTextReport(
        record, snapshot,
        ReportTexts{name.c_str(), texts.saveTimeText, texts.saveDateText, benchSettings.useWindowsClock});
    if (!AppendTextReport(reportPath.c_str(), report)) return Fail("unable to open Text File " + batchOptions.report);

    // The text file gets the report in the Windows character set, while stdout gets UTF-8.
    const std::string out = batchOptions.json ? ObservationJson(record) + "\n" : wintext::Utf8FromWindows(report);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::error_code ec;
    std::fprintf(stderr, "kestrune: saved to %s and %s\n", std::filesystem::absolute(batchOptions.statFile, ec).c_str(),
                 std::filesystem::absolute(batchOptions.report, ec).c_str());
    Finish();
  }

  Step step_ = Step::Tests;
  bool done_ = false;
};

}  // namespace

// Extends the record's own JSON with a "raw" object. Only the rates and the GDI index come from o;
// the loop figures, component indexes and test times come from globals, so o must belong to the
// run that has just finished.
std::string ObservationJson(const StatRecord& o) {
  const RawFigures& r = rawFigures;
  std::string raw = "{\"cpu\":{\"variant\":";
  raw += r.cpuVariant == 1 ? "\"stopwatch\"" : r.cpuVariant == 2 ? "\"tick count\"" : "null";
  static const char* const kLoops[4] = {"integer", "floating", "long", "native"};
  for (int k = 0; k < 4; ++k) {
    const CpuLoopFigures& f = r.cpu[k];
    // One loop counts as configuredCount - 1 steps: with a count of 1530, 1529000 steps make 1000
    // loops. Counts of 0 and 1 give 0 loops, which avoids dividing by zero.
    const double loops = f.configuredCount > 1 ? static_cast<double>(f.steps) / (f.configuredCount - 1) : 0.0;
    raw += std::string(",\"") + kLoops[k] + "\":{\"configuredCount\":" + std::to_string(f.configuredCount) +
           ",\"countUsed\":" + std::to_string(f.countUsed) +
           ",\"timingsPerSection\":" + std::to_string(f.timingsPerSection) +
           ",\"sections\":" + std::to_string(f.sections) + ",\"steps\":" + std::to_string(f.steps) +
           ",\"hostSeconds\":" + Real(f.hostNs / 1e9) + ",\"loopsPerSecond\":" + Real(PerSecond(loops, f.hostNs)) +
           ",\"stepsPerSecond\":" + Real(PerSecond(static_cast<double>(f.steps), f.hostNs)) + "}";
  }
  // The iCOMP components before their weighing, which the 16-bit index cuts off on a fast machine.
  const MeasurementSet& m = measurementSet;
  // These join the "cpu" object, which is still open; the first brace of the next append closes
  // it.
  raw += ",\"int16Index\":" + std::to_string(m.int16Index) + ",\"floatIndex\":" + std::to_string(m.floatIndex) +
         ",\"int32Index\":" + std::to_string(m.int32Index);
  raw += "},\"memory\":{\"variant\":";
  raw += r.memoryVariant == 1 ? "\"stopwatch\"" : r.memoryVariant == 2 ? "\"tick count\"" : "null";
  raw += ",\"copiesPerSection\":" + std::to_string(r.memoryCopiesPerSection) +
         ",\"timingsPerSection\":" + std::to_string(r.memoryTimingsPerSection) +
         ",\"bytes\":" + std::to_string(r.memoryBytes) +
         ",\"bytesPerSecond\":" + Real(PerSecond(static_cast<double>(r.memoryBytes), r.memoryHostNs)) + "}";
  // clang-format off
  raw += ",\"disk\":{\"writeBytesPerSecond\":" + Real(PerSecond(static_cast<double>(r.diskWriteBytes), r.diskWriteHostNs)) +
         ",\"readBytesPerSecond\":" + Real(PerSecond(static_cast<double>(r.diskReadBytes), r.diskReadHostNs)) +
         ",\"systemFileBytesPerSecond\":" + Real(PerSecond(static_cast<double>(r.systemFileBytes), r.systemFileHostNs)) + "}";
  // clang-format on
  raw += ",\"video\":{\"bitBltPerSecond\":" + Real(o.blitRate) + ",\"moveToPerSecond\":" + Real(o.moveToRate) +
         ",\"lineToPerSecond\":" + Real(o.lineRate) + ",\"textOutPerSecond\":" + Real(o.textRate) +
         ",\"ellipsePerSecond\":" + Real(o.ellipseRate) + ",\"rectanglePerSecond\":" + Real(o.rectangleRate) +
         ",\"polygonPerSecond\":" + Real(o.polygonRate) + ",\"loops\":{";
  // The names label r.video by position, so their order must follow that array.
  static const char* const kVideoLoops[7] = {"bitBlt",  "ellipse", "polygon", "rectangle",
                                             "textOut", "moveTo",  "lineTo"};
  for (int k = 0; k < 7; ++k) raw += std::string(k ? "," : "") + "\"" + kVideoLoops[k] + "\":" + LoopJson(r.video[k]);
  raw += "}}";
  // clang-format off
  static const char* const kGdi[kGdiOperations] = {
      "BitBlt",  "SelectObject", "MoveTo",  "LineTo",      "InvalidateRect", "ExtTextOut",
      "SetPixel", "Ellipse",     "Rectangle", "Polygon",   "SetTextJustification", "SetBkMode",
      "SetTextColor", "TextOut", "Arc",     "Chord",       "Pie",            "GetCharWidth"};
  // clang-format on
  raw += ",\"gdi\":";
  // An overall index of 0 means there are no detailed GDI results, as when that test was not asked
  // for, and the member becomes null instead of a row of zero rates.
  if (o.gdiOverallIndex > 0) {
    raw += "{";
    // The same index picks the name, the rate and, further down, the loop figures, so all three
    // must keep one order.
    for (int k = 0; k < kGdiOperations; ++k)
      raw += std::string(k ? "," : "") + "\"" + kGdi[k] + "PerSecond\":" + Real(o.gdiRates[k]);
    raw += ",\"loops\":{";
    for (int k = 0; k < kGdiOperations; ++k)
      raw += std::string(k ? "," : "") + "\"" + kGdi[k] + "\":" + LoopJson(r.gdi[k]);
    raw += "}}";
  } else {
    raw += "null";
  }
  raw += ",\"seconds\":{";
  for (size_t k = 0; k < testTimes.seconds.size(); ++k)
    raw += std::string(k ? "," : "") + "\"" + testTimes.seconds[k].first + "\":" + Real(testTimes.seconds[k].second);
  raw += "}}";
  std::string json = StatRecordJson(o);
  // Drops the closing brace so that another member can follow: {"a":1} becomes
  // {"a":1,"raw":{...}}. This relies on StatRecordJson ending in that brace with nothing after it.
  json.pop_back();
  return json + ",\"raw\":" + raw + "}";
}

// Converts the name and returns true if it fits. On failure why holds the end of a sentence, for
// the caller to put a subject in front of, and name may already have been changed.
bool SystemNameFromHostText(const std::string& utf8, std::string& name, std::string& why) {
  if (wintext::Unconvertible bad; !wintext::WindowsFromUtf8(utf8, name, bad)) {
    why = bad.malformed ? "is not valid UTF-8"
                        : "holds the character " + bad.Name() + ", which a system name cannot hold";
    return false;
  }
  // Measured after the conversion, because one character can take several bytes in UTF-8.
  if (name.size() > kSystemNameMaxChars) {
    why = "takes at most " + std::to_string(kSystemNameMaxChars) + " characters";
    return false;
  }
  return true;
}

// Returns 0 on success and 1 on failure. A second copy in the same session is refused before any
// application object is made.
int16_t RunBatch(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine) {
  if (hPrevInstance) {
    std::fprintf(stderr,
                 "kestrune: another copy runs in this session; run the batch in a session of its own "
                 "(--session=NAME)\n");
    return 1;
  }
  auto app = std::make_unique<TBatchApp>("Kestrune", hInstance, hPrevInstance, lpCmdLine, SW_SHOWNORMAL);
  app->Run();
  // Copied out because the application object is destroyed before the return.
  int16_t code = app->exitCode;
  // A non-zero Status with no exit code means the start failed before the sequence could report
  // anything; a failure already reported by Fail keeps its own code and message.
  if (app->Status != 0 && code == 0) {
    std::fprintf(stderr, "kestrune: the main window could not be made\n");
    code = 1;
  }
  app.reset();
  return code;
}
