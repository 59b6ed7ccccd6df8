// The results review on a stat file of 999 records of distinct names: from the Results button
// to the first observation shown and painted (file list, load, 999 names sorted into the list),
// and the close that rewrites the file after one edit. Also the stat file's own load and
// rewrite, without the window.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/results/observation_block.h"
#include "bench/results/review_state.h"
#include "bench/results/stat_file.h"
#include "bench/shell/bench_app.h"
#include "bench/shell/main_window.h"
#include "bench/shell/scheduler.h"
#include "platform/display/headless.h"
#include "platform/kernel/private_session.h"
#include "platform/kernel/test_home.h"
#include "platform/user/test_screen.h"
#include "platform/user/user_layer.h"

namespace {

// Members are destroyed in reverse order, so the home goes before the session. Each benchmark
// declares its BenchHome first, so it outlives the program or list declared after it.
struct BenchHome {
  kernel::testing::PrivateSession session;
  kernel::TestHome home;
};

constexpr int kRecords = 999;

std::vector<uint8_t> StatFileOf999() {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < kRecords; ++i) {
    StatRecord r{};
    r.formatVersion = kStatFormatVersion;
    char name[32];
    // 379 shares no factor with 999, so the products take each remainder from 0 to 998 once: the
    // names are distinct but out of order, starting 000, 379, 758, 138. The review then has real
    // sorting to do.
    std::snprintf(name, sizeof name, "Machine %03d", (i * 379) % kRecords);
    SetFieldText(r.systemName, name);
    SetFieldText(r.comments, "A comment of some length, as users write them.", kCommentsMaxChars);
    r.cpuClass = 4;
    r.cpuIndex = r.nativeCpuIndex = static_cast<int16_t>(100 + i);
    const StatRecordImage image = StatRecordToImage(r);
    bytes.insert(bytes.end(), image.begin(), image.end());
  }
  return bytes;
}

void WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class RunningBenchmark {
 public:
  // The display is installed and the global scheduler and main state are reset before the program
  // is built, so neither state carries over from an earlier benchmark. The pump handles the
  // messages queued at start-up before the main window is taken.
  RunningBenchmark() {
    user::InstallDisplayForTesting(std::make_unique<display::HeadlessDisplay>(640, 480));
    scheduler = {};
    mainState = {};
    app_ = std::make_unique<TBenchApp>("Kestrune", 0, 0, nullptr, SW_SHOWNORMAL);
    app_->InitInstance();
    user::testing::Pump();
    main_ = static_cast<TMainWindow*>(app_->MainWindow.get());
  }
  // The program goes first, while the user layer its windows live in still stands. main_ is only
  // borrowed and is not deleted here.
  ~RunningBenchmark() {
    app_.reset();
    user::ResetForTesting();
  }
  TMainWindow& Main() { return *main_; }

 private:
  std::unique_ptr<TBenchApp> app_;
  TMainWindow* main_ = nullptr;
};

void BM_OpenReviewOn999Records(benchmark::State& state) {
  BenchHome home;
  WriteFile(DefaultStatFile, StatFileOf999());
  RunningBenchmark program;
  for (auto _ : state) {
    program.Main().Command(CM_REVIEW, FALSE);
    user::testing::Pump();
    benchmark::DoNotOptimize(currentObservation.cpuIndex);
    state.PauseTiming();
    // Closing lies outside the timed part, but it must happen so that the next pass opens the
    // review anew.
    program.Main().CloseReview();
    user::testing::Pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenReviewOn999Records)->Unit(benchmark::kMillisecond);

void BM_CloseReviewRewriting999Records(benchmark::State& state) {
  BenchHome home;
  const std::vector<uint8_t> file = StatFileOf999();
  RunningBenchmark program;
  for (auto _ : state) {
    state.PauseTiming();
    // The timed close changes the file, so each pass puts the original records back and loads them
    // again, all untimed.
    WriteFile(DefaultStatFile, file);
    program.Main().Command(CM_REVIEW, FALSE);
    user::testing::Pump();
    SetFieldText(reviewList.head->comments, "edited", kCommentsMaxChars);
    // The edit above goes straight into the record, so the flag is set by hand to make the close
    // write the file.
    reviewList.modified = TRUE;
    state.ResumeTiming();
    program.Main().CloseReview();
    user::testing::Pump();
  }
}
BENCHMARK(BM_CloseReviewRewriting999Records)->Unit(benchmark::kMillisecond);

void BM_LoadStatFile999(benchmark::State& state) {
  BenchHome home;
  WriteFile(DefaultStatFile, StatFileOf999());
  ObservationList list;
  for (auto _ : state) benchmark::DoNotOptimize(LoadStatFile(DefaultStatFile, list));
}
BENCHMARK(BM_LoadStatFile999)->Unit(benchmark::kMillisecond);

void BM_RewriteStatFile999(benchmark::State& state) {
  BenchHome home;
  WriteFile(DefaultStatFile, StatFileOf999());
  ObservationList list;
  LoadStatFile(DefaultStatFile, list);
  int edit = 0;
  for (auto _ : state) {
    // Pass 0 writes "edited again", pass 1 "edited", and so on in turn, so each rewrite finds a
    // changed record.
    SetFieldText(list.head->comments, edit++ % 2 ? "edited" : "edited again", kCommentsMaxChars);
    benchmark::DoNotOptimize(RewriteStatFile(DefaultStatFile, list));
  }
}
BENCHMARK(BM_RewriteStatFile999)->Unit(benchmark::kMillisecond);

}  // namespace
