// Reading and writing a drawing of a million entities, against a plain buffered copy of the
// same file. Run with --memory to measure the peak memory of one read and write instead, or with
// --make FILE [ENTITIES] to write such a drawing (every twentieth entity an insert of a part
// figure) for measuring whole commands, or with --make-figures FILE to write the drawing of
// part_figure_drawing.h (50 part figures with arcs, 2,000 inserts at arbitrary rotations).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "jww/model.h"
#include "part_figure_drawing.h"
#include "support/jww_bytes.h"

namespace quorrin {
namespace {

constexpr int kEntities = 1'000'000;

// A drawing of mixed kinds, roughly as civil-engineering drawings hold them.
std::string MakeDrawing(int entities = kEntities) {
  test::JwwFile f(700);
  f.Entities(static_cast<std::uint32_t>(entities));
  test::TextSpec text;
  text.text = "\x8c\x9a\x95\xa8 A-12";  // 建物 A-12
  for (int i = 0; i < entities; ++i) {
    const double x = i % 1000, y = i / 1000;
    switch (i % 20) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: f.Line(x, y, x + 1, y + 1); break;
      case 8: case 9: case 10: f.Arc(x, y, 2, 0, 1, 0, 1, 0); break;
      case 11: case 12: f.Point(test::PointSpec{.x = x, .y = y}); break;
      case 13: case 14: case 15: text.startX = x; f.Text(text); break;
      case 16: f.Dimension({}, test::LineSpec{{}, x, y, x + 10, y}, text); break;
      case 17: case 18: f.Solid({x, y, x + 1, y, x + 1, y + 1, x, y + 1}); break;
      default: f.Insert(0, x, y); break;
    }
  }
  f.BlockDefs(1).BlockDef(0, "b@@SFIGORGFLAG@@1", 1).Line(0, 0, 1, 1);
  f.Images({});
  return std::move(f.b.data);
}

const std::filesystem::path& SourceFile() {
  static const std::filesystem::path path = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("quorrin-bench-" + std::to_string(::getpid()) + ".jww");
    const std::string bytes = MakeDrawing();
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

std::string Target() { return (std::filesystem::temp_directory_path() / ("quorrin-bench-out-" + std::to_string(::getpid()) + ".jww")).string(); }

// Read the file in 64 KiB blocks and write them out, then flush to the disk as SaveToFile does.
void PlainCopy(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) std::fwrite(buf, 1, n, out);
  std::fflush(out);
  ::fsync(::fileno(out));
  std::fclose(out);
  std::fclose(in);
}

void BM_PlainCopy(benchmark::State& state) {
  const std::string from = SourceFile().string(), to = Target();
  for (auto _ : state) PlainCopy(from, to);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(from)));
  std::filesystem::remove(to);
}

void BM_ReadAndWrite(benchmark::State& state) {
  const std::string from = SourceFile().string(), to = Target();
  for (auto _ : state) {
    TJwwData d;
    if (const DrawingResult r = d.LoadFromFile(from); !r) state.SkipWithError(r.message.c_str());
    if (const DrawingResult r = d.SaveToFile(to, d.header.version); !r) state.SkipWithError(r.message.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(from)));
  state.counters["entities/s"] = benchmark::Counter(static_cast<double>(kEntities) * state.iterations(), benchmark::Counter::kIsRate);
  std::filesystem::remove(to);
}

void BM_Read(benchmark::State& state) {
  const std::string from = SourceFile().string();
  for (auto _ : state) {
    TJwwData d;
    benchmark::DoNotOptimize(d.LoadFromFile(from));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(from)));
}

void BM_Write(benchmark::State& state) {
  const std::string from = SourceFile().string(), to = Target();
  TJwwData d;
  d.LoadFromFile(from);
  for (auto _ : state) benchmark::DoNotOptimize(d.SaveToFile(to, d.header.version));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(from)));
  std::filesystem::remove(to);
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAndWrite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->MinTime(2);

// Peak memory of one read and write of `from`, in a process that has done nothing else of size.
int MeasureMemory(const std::string& from) {
  const std::string to = Target();
  {
    TJwwData d;
    if (!d.LoadFromFile(from) || !d.SaveToFile(to, d.header.version)) return 1;
  }
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  const double fileMiB = std::filesystem::file_size(from) / 1048576.0;
  const double peakMiB = after.ru_maxrss / 1024.0;
  std::cout << "file: " << fileMiB << " MiB, " << kEntities << " entities\n"
            << "peak resident memory of the read and write: " << peakMiB << " MiB (" << peakMiB / fileMiB << " x the file)\n";
  std::filesystem::remove(to);
  return 0;
}

}  // namespace
}  // namespace quorrin

namespace {

int WriteFile(const char* path, const std::string& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  return f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--make-figures") == 0) return WriteFile(argv[2], quorrin::bench::MakePartFigureDrawing());
  // --memory: make the drawing in a child process, then read and write it here, so that the
  // peak belongs to the read and the write alone.
  if (argc > 2 && std::strcmp(argv[1], "--make") == 0) {
    return WriteFile(argv[2], quorrin::MakeDrawing(argc > 3 ? std::atoi(argv[3]) : quorrin::kEntities));
  }
  if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) {
    const std::string file = quorrin::Target() + ".source";
    const std::string make = std::string("'") + argv[0] + "' --make '" + file + "'";
    int code = std::system(make.c_str()) == 0 ? quorrin::MeasureMemory(file) : 1;
    std::filesystem::remove(file);
    return code;
  }
  int code = 0;
  {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::filesystem::remove(quorrin::SourceFile());
  return code;
}
