// The decimal texts of doubles: what the program writes, and that the printf-and-strtod route of
// the browser's build gives the very digits of <charconv>, which every other build uses.
#include "util/float_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "util/float_text_stdio.h"

namespace quorrin {
namespace {

double FromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Values where shortest digits, rounding or notation change: powers of two and ten and their
// neighbours, the ends of the range, halves, and numbers the program writes every day.
std::vector<double> EdgeValues() {
  std::vector<double> v = {0.0, -0.0, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 0.5, 1.5, 2.5, 0.125, 1e-5, 1e-4, 123456.0, 1e15, 1e16,
                           1e17, 1e21, 1e22, 1e23, 9007199254740992.0, 9007199254740993.0, 5e-324, 1e-323, DBL_MIN,
                           DBL_MIN / 2, DBL_MAX, -DBL_MAX, 4.35, 2.675, 1.005, 0.000001, 299792458.0, 6.02214076e23,
                           1.7976931348623157e308, 2.2250738585072014e-308, 1e-320, 0.1 + 0.2, 100.0, 1000.0,
                           1234.5678, -0.0001234, 3.14159265358979, 1e-7, 1e-6, 12345678901234567890.0};
  for (int e = -1074; e <= 1023; e += 7) {
    const double p = std::ldexp(1.0, e);
    v.push_back(p);
    v.push_back(std::nextafter(p, 0.0));
    v.push_back(std::nextafter(p, HUGE_VAL));
  }
  for (int e = -320; e <= 308; e += 3) {
    const double p = std::pow(10.0, e);
    v.push_back(p);
    v.push_back(std::nextafter(p, 0.0));
    v.push_back(std::nextafter(p, HUGE_VAL));
  }
  return v;
}

// Doubles of every magnitude from their bits, and numbers of the drawings' scale (a few
// thousand millimetres with a few decimals, angles in radians).
std::vector<double> RandomValues() {
  std::mt19937_64 random(20261216);
  std::vector<double> v;
  for (int i = 0; i < 40000; ++i) {
    const double d = FromBits(random());
    if (std::isfinite(d)) v.push_back(d);
  }
  std::uniform_real_distribution<double> drawing(-50000, 50000);
  for (int i = 0; i < 20000; ++i) v.push_back(drawing(random));
  for (int i = 0; i < 5000; ++i) v.push_back(std::round(drawing(random) * 1000) / 1000);
  return v;
}

std::string Bits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof d);
  char out[32];
  std::snprintf(out, sizeof out, "0x%016llx", static_cast<unsigned long long>(bits));
  return out;
}

TEST(FloatText, TheTextsThatThisBuildWrites) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {ShortestText(0.1), "0.1"},
      {ShortestText(-0.0), "-0"},
      {ShortestText(100), "100"},
      {ShortestText(1e22), "1e+22"},
      {ShortestText(123456789012), "123456789012"},
      {ShortestText(0.001), "0.001"},
      {ShortestText(0.0001), "1e-04"},  // shorter than 0.0001
      {ShortestText(1152921504606846976.0), "1152921504606846976"},  // 2^60: plain shows every digit
      {ShortestText(0.00001), "1e-05"},
      {ShortestText(5e-324), "5e-324"},
      {ShortestText(DBL_MAX), "1.7976931348623157e+308"},
      {ShortestText(0.1 + 0.2), "0.30000000000000004"},
      {ShortestText(1.5e300), "1.5e+300"},
      {FixedText(2.5, 0), "2"},  // halves go to even: the caller rounds them itself, from more digits
      {FixedText(0.125, 2), "0.12"},
      {FixedText(1.005, 30), "1.004999999999999893418589635985"},
      {FixedText(-3.75, 1), "-3.8"},
      {ScientificText(123456.789, 3), "1.235e+05"},
      {ScientificText(1e-300, 1), "1.0e-300"},
      {GeneralText(1234567.0, 10), "1234567"},
      {GeneralText(0.000012345, 10), "1.2345e-05"},
      {GeneralText(1.0 / 3, 10), "0.3333333333"},
      {GeneralText(1e9, 10), "1000000000"},
      {GeneralText(1e10, 10), "1e+10"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FloatText, ReadDecimalRoundsToNearestAndRefusesWhatIsOutOfRange) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"0", true, 0.0},
      {"-0", true, -0.0},
      {"0.1", true, 0.1},
      {"-12.5e3", true, -12500.0},
      {"1.", true, 1.0},
      {".5", true, 0.5},
      {"1E-2", true, 0.01},
      {"2.2250738585072011e-308", true, FromBits(0x000fffffffffffffull)},  // rounds into the subnormals
      {"1e-320", true, FromBits(0x00000000000007e8ull)},
      {"3e-324", true, 5e-324},
      {"2e-324", false, 0},   // non-zero, reads as 0
      {"-1e-400", false, 0},
      {"0e-999", true, 0.0},  // zero is no underflow
      {"1.7976931348623158e308", true, DBL_MAX},
      {"1.7976931348623159e308", false, 0},  // an infinity
      {"1e400", false, 0},
      {"9007199254740993", true, 9007199254740992.0},  // a tie, to even
  };
  for (const Case& c : cases) {
    double got = -1;
    EXPECT_EQ(ReadDecimal(c.text, got), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(Bits(got), Bits(c.value)) << c.text;
    }
  }
}

// The browser's build writes through printf and strtod (musl's, correctly rounded); its digits
// must be these. glibc's are correctly rounded too, so the route is checked here against
// <charconv>; Windows' C library is not, and no Windows build takes this route.
TEST(FloatText, PrintfAndStrtodGiveTheDigitsOfCharconv) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows C library's printf and strtod do not round every value correctly; only the browser's build writes through them";
#endif
  std::size_t compared = 0;
  const auto check = [&](double v) {
    ASSERT_EQ(stdio_text::ShortestText(v), ShortestText(v)) << Bits(v);
    ASSERT_EQ(stdio_text::ScientificText(v, 14), ScientificText(v, 14)) << Bits(v);
    ASSERT_EQ(stdio_text::GeneralText(v, 10), GeneralText(v, 10)) << Bits(v);
    if (std::fabs(v) < 1e20) {
      ASSERT_EQ(stdio_text::FixedText(v, 43), FixedText(v, 43)) << Bits(v);
    }
    for (const std::string& text : {ShortestText(v), ScientificText(v, 20), GeneralText(v, 7)}) {
      double viaStdio = 0, viaCharconv = 0;
      const bool stdioOk = stdio_text::ReadDecimal(text, viaStdio);
      ASSERT_EQ(stdioOk, ReadDecimal(text, viaCharconv)) << text;
      if (stdioOk) {
        ASSERT_EQ(Bits(viaStdio), Bits(viaCharconv)) << text;
      }
    }
    ++compared;
  };
  for (const double v : EdgeValues()) check(v);
  for (const double v : RandomValues()) check(v);
  EXPECT_GT(compared, 65000u);
}

}  // namespace
}  // namespace quorrin
