// A batch of 240 drawings converted with one, two and three jobs, and what the check of each output
// costs beside its conversion (counter check_share: check time over the rest of the entry's time).
//
// The batch lies in the system's temporary folder, or in QUORRIN_BENCH_FOLDER when that is set: a
// folder in memory (/dev/shm) shows the work without the disk's waits for each file's flush.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "platform/memory_hints.h"
#include "support/jww_bytes.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::Attr;
using test::JwwFile;
using test::TextSpec;

constexpr int kDrawings = 240;

// A plan of some 2300 entities, as large as the real drawings the tests read (100 to 200 KB): a
// grid of lines, arcs, texts, and two part figures placed 24 and 16 times. Every drawing is a
// little different.
std::string Drawing(int n) {
  const double pi = std::numbers::pi;
  JwwFile f(n % 3 == 0 ? 600 : 700);
  const int lines = 1600, arcs = 400, texts = 200, inserts = 40;
  f.Entities(lines + arcs + texts + inserts);
  for (int i = 0; i < lines; ++i) f.Line(i * 10.0 + n, 0, i * 10.0, 1000 + n, Attr{.penColor = static_cast<std::uint16_t>(1 + i % 9)});
  for (int i = 0; i < arcs; ++i) f.Arc(i * 12.0, 500, 5 + i % 7, 0, pi, 0, 1, i % 2);
  for (int i = 0; i < texts; ++i) f.Text(TextSpec{.startX = i * 30.0, .startY = 1100, .endX = i * 30.0 + 20, .endY = 1100, .text = "ROOM " + std::to_string(i)});
  for (int i = 0; i < inserts; ++i) f.Insert(i < 24 ? 1 : 2, i * 200.0, 1200, 1 + i % 3, 1, i * 0.3, Attr{.layer = 3});
  f.BlockDefs(2);
  f.BlockDef(1, "DOOR@@SFIGORGFLAG@@1", 6).Line(0, 0, 90, 0).Line(0, 0, 0, 90).Arc(0, 0, 90, 0, pi / 2, 0, 1, 0);
  f.Text(TextSpec{.text = "D"}).Line(90, 0, 90, 5).Solid({0, 0, 5, 0, 5, 5, 0, 5});
  f.BlockDef(2, "MARK@@SFIGORGFLAG@@2", 3).Line(-10, 0, 10, 0).Line(0, -10, 0, 10).Arc(0, 0, 8, 0, 0, 0.2, 0.5, 1);
  if (f.version() >= 700) f.Images({});
  return f.b.data;
}

class Batch {
 public:
  Batch() {
    const char* folder = std::getenv("QUORRIN_BENCH_FOLDER");
    std::string pattern = ((folder && *folder ? fs::path(folder) : fs::temp_directory_path()) / "quorrin-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directory(root_ / "in");
    for (int i = 0; i < kDrawings; ++i) {
      const fs::path p = root_ / "in" / ("d" + std::to_string(i) + ".jww");
      std::ofstream(p, std::ios::binary) << Drawing(i);
      sources_.push_back(p.string());
    }
  }
  ~Batch() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::vector<std::string>& sources() const { return sources_; }
  // An empty destination folder, so that every run writes its outputs anew, with no backups.
  Destination FreshOutput() const {
    std::error_code ec;
    fs::remove_all(root_ / "out", ec);
    fs::create_directory(root_ / "out");
    return {DestinationKind::kNamedFolder, (root_ / "out").string()};
  }

 private:
  fs::path root_;
  std::vector<std::string> sources_;
};

const Batch& TheBatch() {
  static const Batch batch;
  return batch;
}

class Quiet : public RunObserver {
 public:
  void ShowFile(const std::string&) override {}
  void Pause(std::uint32_t) override {}
  void SetStatus(const std::string&) override {}
  bool StopRequested() override { return false; }
  void AfterFile(const EntryResult&) override {}
};

void BM_ConvertBatch(benchmark::State& state) {
  const Batch& batch = TheBatch();
  RunOptions options;
  options.jobs = static_cast<unsigned>(state.range(0));
  double check = 0, rest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Destination out = batch.FreshOutput();
    state.ResumeTiming();
    Quiet quiet;
    const RunResult r = RunConversion(batch.sources(), out, quiet, options);
    if (r.converted != batch.sources().size()) state.SkipWithError("a drawing did not convert");
    for (const EntryResult& e : r.entries) {
      check += e.verifySeconds;
      rest += e.seconds - e.verifySeconds;
    }
  }
  state.counters["drawings"] = kDrawings;
  // The mean time of one entry on its job: more than with one job when the jobs slow each other.
  state.counters["entry_ms"] = 1000 * (check + rest) / (static_cast<double>(state.iterations()) * kDrawings);
  state.counters["check_share"] = rest > 0 ? check / rest : 0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kDrawings);
}
BENCHMARK(BM_ConvertBatch)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace quorrin

int main(int argc, char** argv) {
  quorrin::KeepFreedMemoryForReuse();  // as the programs do at their start
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
