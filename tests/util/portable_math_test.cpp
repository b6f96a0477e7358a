// The portable math: the values the functions owe by definition, errors within their bounds
// against a long double reference, the same bits as the deterministic scalar functions of
// Debian's own SLEEF library, and the same bits on every system.
#include "util/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "support/cross_system.h"

#ifdef QUORRIN_TEST_DEBIAN_SLEEF
extern "C" {
double Sleef_cinz_sind1_u10purec(double);
double Sleef_cinz_cosd1_u10purec(double);
double Sleef_cinz_atan2d1_u10purec(double, double);
double Sleef_cinz_hypotd1_u05purec(double, double);
struct DebianSleefDouble2 {
  double sin, cos;
};
DebianSleefDouble2 Sleef_cinz_sincosd1_u10purec(double);
}
#endif

namespace quorrin {
namespace {

using portable::Atan2;
using portable::Cos;
using portable::Hypot;
using portable::Sin;
using portable::SinCos;
using test::SplitMix64;

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equal bit for bit (so -0 is not 0), or both NaN.
bool SameBits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PortableMath, ValuesOwedByDefinition) {
  const struct {
    const char* what;
    double got;
    double want;
  } cases[] = {
      {"sin(+0)", Sin(0.0), 0.0},
      {"sin(-0)", Sin(-0.0), -0.0},
      {"cos(+0)", Cos(0.0), 1.0},
      {"cos(-0)", Cos(-0.0), 1.0},
      {"sin(inf)", Sin(kInf), kNaN},
      {"cos(-inf)", Cos(-kInf), kNaN},
      {"sin(nan)", Sin(kNaN), kNaN},
      {"sincos(+0) sine", SinCos(0.0).sin, 0.0},
      {"sincos(-0) sine", SinCos(-0.0).sin, -0.0},
      {"sincos(-0) cosine", SinCos(-0.0).cos, 1.0},
      {"sincos(inf) sine", SinCos(kInf).sin, kNaN},
      {"sincos(-inf) cosine", SinCos(-kInf).cos, kNaN},
      {"sincos(nan) cosine", SinCos(kNaN).cos, kNaN},
      {"sincos(1e22) sine", SinCos(1e22).sin, -0.8522008497671888},
      {"sincos(1e22) cosine", SinCos(1e22).cos, 0.523214785395139},
      // The double nearest sin(10^22) and cos(10^22): arguments that need the long reduction.
      {"sin(1e22)", Sin(1e22), -0.8522008497671888},
      {"cos(1e22)", Cos(1e22), 0.523214785395139},
      {"atan2(+0, 1)", Atan2(0.0, 1), 0.0},
      {"atan2(-0, 1)", Atan2(-0.0, 1), -0.0},
      {"atan2(+0, -1)", Atan2(0.0, -1), kPi},
      {"atan2(-0, -1)", Atan2(-0.0, -1), -kPi},
      {"atan2(1, 0)", Atan2(1, 0), kPi / 2},
      {"atan2(-1, 0)", Atan2(-1, 0), -kPi / 2},
      {"atan2(+0, +0)", Atan2(0.0, 0.0), 0.0},
      {"atan2(inf, inf)", Atan2(kInf, kInf), kPi / 4},
      {"atan2(nan, 1)", Atan2(kNaN, 1), kNaN},
      {"hypot(3, 4)", Hypot(3, 4), 5},
      {"hypot(-3, -4)", Hypot(-3, -4), 5},
      {"hypot(+0, -0)", Hypot(0.0, -0.0), 0.0},
      {"hypot(3·2^1000, 4·2^1000) does not overflow", Hypot(std::ldexp(3.0, 1000), std::ldexp(4.0, 1000)), std::ldexp(5.0, 1000)},
      {"hypot(3e-320, 4e-320) does not underflow", Hypot(3e-320, 4e-320), 5e-320},
      {"hypot(inf, nan)", Hypot(kInf, kNaN), kInf},
      {"hypot(nan, -inf)", Hypot(kNaN, -kInf), kInf},
  };
  for (const auto& c : cases) EXPECT_TRUE(SameBits(c.got, c.want)) << c.what << ": " << c.got << " instead of " << c.want;
}

// The error of `got` in units in the last place of the true value `ref`.
double UlpError(double got, long double ref) {
  const double r = static_cast<double>(ref);
  if (r == 0) return got == 0 ? 0 : std::numeric_limits<double>::infinity();
  int exponent = 0;
  std::frexp(r, &exponent);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - ref) / std::ldexp(1.0L, exponent - 53));
}

// Arguments of the kinds the placement meets: any angle of a few turns, multiples of π/6 and
// π/4, angles a hair from 0, and many turns.
double Angle(SplitMix64& g) {
  switch (g.Pick(4)) {
    case 0: return g.Pick(97) * kPi / 12 - 4 * kPi;
    case 1: return g.Sign() * std::ldexp(g.Unit(), -g.Pick(60));
    case 2: return g.Uniform(-1e5, 1e5);
    default: return g.Uniform(-8 * kPi, 8 * kPi);
  }
}

// Coordinates from tiny to huge, of either sign.
double Coordinate(SplitMix64& g) { return g.Sign() * std::ldexp(1.0 + g.Unit(), g.Pick(80) - 40); }

constexpr int kArguments = 300000;

// SLEEF's bounds: 1.0 ulp for sine, cosine and arc tangent, 0.5001 for the hypotenuse; the
// reference adds its own rounding of 2^-11 ulp at most.
TEST(PortableMath, WithinTheBoundsOfTheTrueValue) {
  if (std::numeric_limits<long double>::digits < 64) GTEST_SKIP() << "no long double precise enough for a reference here";
#ifdef _WIN32
  GTEST_SKIP() << "MinGW-w64's long double functions take the processor's own, whose reduction near multiples of pi is too coarse "
                  "for a reference; the same bits as the Linux build are checked instead";
#endif
  SplitMix64 g(1);
  double worst[6] = {};
  for (int i = 0; i < kArguments; ++i) {
    const double a = Angle(g), y = Coordinate(g), x = Coordinate(g);
    const long double trueSin = std::sin(static_cast<long double>(a)), trueCos = std::cos(static_cast<long double>(a));
    const portable::SinCosPair both = SinCos(a);
    worst[0] = std::max(worst[0], UlpError(Sin(a), trueSin));
    worst[1] = std::max(worst[1], UlpError(Cos(a), trueCos));
    worst[2] = std::max(worst[2], UlpError(Atan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x))));
    worst[3] = std::max(worst[3], UlpError(Hypot(x, y), std::hypot(static_cast<long double>(x), static_cast<long double>(y))));
    worst[4] = std::max(worst[4], UlpError(both.sin, trueSin));
    worst[5] = std::max(worst[5], UlpError(both.cos, trueCos));
  }
  EXPECT_LT(worst[0], 1.0) << "sin";
  EXPECT_LT(worst[1], 1.0) << "cos";
  EXPECT_LT(worst[2], 1.0) << "atan2";
  EXPECT_LT(worst[3], 0.501) << "hypot";
  EXPECT_LT(worst[4], 1.0) << "sincos: sine";
  EXPECT_LT(worst[5], 1.0) << "sincos: cosine";
}

// Arguments for the comparisons of bits: the kinds above and any bit pattern at all (NaNs,
// infinities, subnormals, huge values).
struct Arguments {
  double a, y, x;
};
Arguments Next(SplitMix64& g, int i) {
  if (i % 4 == 0) {
    Arguments r;
    for (double* d : {&r.a, &r.y, &r.x}) {
      const std::uint64_t bits = g.Next();
      std::memcpy(d, &bits, sizeof bits);
    }
    return r;
  }
  return {Angle(g), Coordinate(g), Coordinate(g)};
}

TEST(PortableMath, SameBitsAsTheDeterministicFunctionsOfDebiansSleef) {
#ifndef QUORRIN_TEST_DEBIAN_SLEEF
  GTEST_SKIP() << "Debian's libsleef is not in this build (Linux with libsleef-dev, which scripts/setup.sh installs)";
#else
  SplitMix64 g(2);
  int differ = 0;
  for (int i = 0; i < kArguments; ++i) {
    const Arguments v = Next(g, i);
    const portable::SinCosPair both = SinCos(v.a);
    const DebianSleefDouble2 debiansBoth = Sleef_cinz_sincosd1_u10purec(v.a);
    const struct {
      const char* what;
      double ours, debians;
    } pairs[] = {{"sin", Sin(v.a), Sleef_cinz_sind1_u10purec(v.a)},
                 {"cos", Cos(v.a), Sleef_cinz_cosd1_u10purec(v.a)},
                 {"sincos: sine", both.sin, debiansBoth.sin},
                 {"sincos: cosine", both.cos, debiansBoth.cos},
                 {"atan2", Atan2(v.y, v.x), Sleef_cinz_atan2d1_u10purec(v.y, v.x)},
                 {"hypot", Hypot(v.x, v.y), Sleef_cinz_hypotd1_u05purec(v.x, v.y)}};
    for (const auto& p : pairs)
      if (!SameBits(p.ours, p.debians) && ++differ <= 10)
        ADD_FAILURE() << p.what << " of " << v.a << " / " << v.y << ", " << v.x << ": " << p.ours << " here, " << p.debians << " in libsleef";
  }
  EXPECT_EQ(differ, 0);
#endif
}

TEST(PortableMath, SameBitsOnEverySystem) {
  SplitMix64 g(3);
  test::Fnv1a h[6];
  for (int i = 0; i < kArguments; ++i) {
    const Arguments v = Next(g, i);
    // NaNs by kind only: their sign and payload are not written anywhere.
    const auto add = [](test::Fnv1a& f, double d) { f.F64(std::isnan(d) ? kNaN : d); };
    add(h[0], Sin(v.a));
    add(h[1], Cos(v.a));
    add(h[2], Atan2(v.y, v.x));
    add(h[3], Hypot(v.x, v.y));
    const portable::SinCosPair both = SinCos(v.a);
    add(h[4], both.sin);
    add(h[5], both.cos);
  }
  test::SameOnEverySystem("portable-math", {"sin " + h[0].Hex(), "cos " + h[1].Hex(), "atan2 " + h[2].Hex(), "hypot " + h[3].Hex(),
                                            "sincos sine " + h[4].Hex(), "sincos cosine " + h[5].Hex()});
}

}  // namespace
}  // namespace quorrin
