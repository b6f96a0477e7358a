// Calls per second of the portable math against the system's own library (glibc here) and
// against SLEEF's faster variants within 3.5 ulp, on arguments of the kinds the placement meets.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "support/same_bits.h"
#include "util/portable_math.h"

extern "C" {
// Defined in sleef_variants.c. C linkage carries no argument types, so the linker would not notice
// a signature that differs from the definition.
double bench_sleef_sin_u35(double x);
double bench_sleef_cos_u35(double x);
double bench_sleef_atan2_u35(double y, double x);
double bench_sleef_hypot_u35(double x, double y);
}

namespace quorrin {
namespace {

// A power of two, so the wrap of the index in the timed loops costs no division.
constexpr std::size_t kArguments = 4096;

// Angles of a few turns either way, and coordinates of a drawing.
struct Arguments {
  std::vector<double> angle, x, y;
  Arguments() {
    test::SplitMix64 g(7);
    for (std::size_t i = 0; i < kArguments; ++i) {
      // Four turns either way, about -25.1 to 25.1, so most angles lie outside the first turn. The
      // fixed seed gives every variant the same arguments.
      angle.push_back(g.Uniform(-8 * std::numbers::pi, 8 * std::numbers::pi));
      x.push_back(g.Uniform(-1e4, 1e4));
      y.push_back(g.Uniform(-1e4, 1e4));
    }
  }
};
const Arguments& Args() {
  // Filled on the first call, which each benchmark makes before its timed loop.
  static const Arguments a;
  return a;
}

// The function is a template argument, so the call is direct, with no pointer to load, and can be
// inlined where its body is visible.
template <double (*F)(double)>
void Unary(benchmark::State& state) {
  const std::vector<double>& a = Args().angle;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(a[i]));
    // The next argument does not depend on the last result, so the processor may overlap calls:
    // this measures throughput, not the latency of one call.
    i = (i + 1) % kArguments;
  }
  state.SetItemsProcessed(state.iterations());
}

template <double (*F)(double, double)>
void Binary(benchmark::State& state) {
  const Arguments& a = Args();
  std::size_t i = 0;
  for (auto _ : state) {
    // The order is that of atan2, y first; for hypot it makes no difference.
    benchmark::DoNotOptimize(F(a.y[i], a.x[i]));
    i = (i + 1) % kArguments;
  }
  state.SetItemsProcessed(state.iterations());
}

// The sine and cosine of one angle, in one call and in two.
void SinCosTogether(benchmark::State& state) {
  const std::vector<double>& a = Args().angle;
  std::size_t i = 0;
  for (auto _ : state) {
    const portable::SinCosPair r = portable::SinCos(a[i]);
    benchmark::DoNotOptimize(r.sin);
    benchmark::DoNotOptimize(r.cos);
    i = (i + 1) % kArguments;
  }
  state.SetItemsProcessed(state.iterations());
}
// One item is one angle, not one call, so the rate compares directly with that of SinCosTogether.
void SinCosApart(benchmark::State& state) {
  const std::vector<double>& a = Args().angle;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(portable::Sin(a[i]));
    benchmark::DoNotOptimize(portable::Cos(a[i]));
    i = (i + 1) % kArguments;
  }
  state.SetItemsProcessed(state.iterations());
}

// The standard functions are overloaded; these wrappers give each a single signature that fits the
// template parameter.
double SystemSin(double x) { return std::sin(x); }
double SystemCos(double x) { return std::cos(x); }
double SystemAtan2(double y, double x) { return std::atan2(y, x); }
double SystemHypot(double x, double y) { return std::hypot(x, y); }

// The part before the slash groups the variants of one function for a filter. An unanchored "cos/"
// also matches "sincos/", while "^cos/" does not.
BENCHMARK(Unary<portable::Sin>)->Name("sin/portable_u10");
BENCHMARK(Unary<bench_sleef_sin_u35>)->Name("sin/sleef_u35");
BENCHMARK(Unary<SystemSin>)->Name("sin/system");
BENCHMARK(Unary<portable::Cos>)->Name("cos/portable_u10");
BENCHMARK(Unary<bench_sleef_cos_u35>)->Name("cos/sleef_u35");
BENCHMARK(Unary<SystemCos>)->Name("cos/system");
BENCHMARK(SinCosTogether)->Name("sincos/portable_u10");
BENCHMARK(SinCosApart)->Name("sincos/portable_u10_sin_and_cos");
BENCHMARK(Binary<portable::Atan2>)->Name("atan2/portable_u10");
BENCHMARK(Binary<bench_sleef_atan2_u35>)->Name("atan2/sleef_u35");
BENCHMARK(Binary<SystemAtan2>)->Name("atan2/system");
BENCHMARK(Binary<portable::Hypot>)->Name("hypot/portable_u05");
BENCHMARK(Binary<bench_sleef_hypot_u35>)->Name("hypot/sleef_u35");
BENCHMARK(Binary<SystemHypot>)->Name("hypot/system");

}  // namespace
}  // namespace quorrin

BENCHMARK_MAIN();
