// The shared placement measures and the number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <numbers>
#include <string>

#include "expand/number_text.h"
#include "expand/placement.h"

namespace quorrin {
namespace {

// Tables of worked values pin down the geometric helpers for placing entities and the functions
// that turn numbers into text. The geometry tests go through angles, distances, rotation, insert
// placements, text widths and decimal rounding; the text tests go through the fixed, grouped and
// general forms. The tables lean on the edges: zero lengths, exact halves, negative zero,
// overflow, NaN and infinity. The last test swaps the global locale, so it has to put the old one
// back before it ends.
constexpr double kPi = std::numbers::pi;

TEST(PlacementGeometry, DirectionAngleCoversTheTurn) {
  struct Case {
    double dx, dy, expected;
  };
  // Angles run from 0 up towards 2π, so (0, -1) gives 3π/2 where atan2 gives -π/2. Components as
  // small as 1e-15 count as no direction and give 0, although atan2 would give -π/4 for that row.
  const Case cases[] = {
      {1, 0, 0},           {0, 1, kPi / 2},    {-1, 0, kPi},        {0, -1, 3 * kPi / 2}, {1, -1, 7 * kPi / 4},
      {1e-15, -1e-15, 0},  {0, 0, 0},          {-1, -1e-300, kPi},  {1, -0.0, 0},
  };
  for (const Case& c : cases) {
    const double a = DirectionAngle(c.dx, c.dy);
    EXPECT_NEAR(a, c.expected, 1e-15) << c.dx << ", " << c.dy;
    // EXPECT_NEAR cannot tell -0.0 from 0, so the sign bit is checked apart.
    EXPECT_FALSE(std::signbit(a)) << c.dx << ", " << c.dy;
  }
}

TEST(PlacementGeometry, DistancesAndRotation) {
  EXPECT_DOUBLE_EQ(Distance({1, 2}, {4, 6}), 5);
  EXPECT_DOUBLE_EQ(DistanceToLine({0, 0}, {10, 0}, {3, -4}), 4);
  EXPECT_NEAR(DistanceToLine({0, 0}, {10, 10}, {0, 10}), std::sqrt(50.0), 1e-12);
  // C and D together: the line is taken as horizontal.
  EXPECT_DOUBLE_EQ(DistanceToLine({1, 1}, {1, 1}, {5, -2}), 3);
  // The point (2, 1) turned a quarter about (1, 1) lands on (1, 2).
  EXPECT_NEAR(RotateX(2, 1, 1, 1, kPi / 2), 1, 1e-15);
  EXPECT_NEAR(RotateY(2, 1, 1, 1, kPi / 2), 2, 1e-15);
}

TEST(PlacementGeometry, InsertPlacementScalesThenRotatesThenMoves) {
  const Placement quarter = InsertPlacement(1, 1, kPi / 2, 10, 20);
  const Vec2 x = Apply(quarter, {1, 0});
  const Vec2 y = Apply(quarter, {0, 1});
  EXPECT_NEAR(x.x, 10, 1e-15);
  EXPECT_NEAR(x.y, 21, 1e-15);
  EXPECT_NEAR(y.x, 9, 1e-15);
  EXPECT_NEAR(y.y, 20, 1e-15);

  // Scaling comes first: (10, 0) becomes (20, 0), turns to (0, 20) and moves to (5, 25). Turning
  // first would end at (5, 35).
  const Placement p = InsertPlacement(2, 3, kPi / 2, 5, 5);
  const Vec2 a = Apply(p, {10, 0});
  EXPECT_NEAR(a.x, 5, 1e-14);
  EXPECT_NEAR(a.y, 25, 1e-14);
  EXPECT_NEAR(Determinant(p), 6, 1e-14);
  EXPECT_TRUE(IsIdentityLinear(InsertPlacement(1, 1, 0, 7, 8)));
  EXPECT_FALSE(IsIdentityLinear(InsertPlacement(1, 1, 1e-13, 0, 0)));
  EXPECT_FALSE(IsIdentityLinear(InsertPlacement(-1, 1, 0, 0, 0)));
}

TEST(PlacementGeometry, TextWidthCountsHalfAndFullWidthCharacters) {
  struct Case {
    std::string text;
    double w, s, expected;
  };
  // A half-width character takes w/2 and brings a gap of s/2, and the last character adds no gap:
  // "12.5" is 4 * 1.5 + 3 * 0.25 = 6.75.
  const Case cases[] = {
      {"12.5", 3, 0.5, 6.75},
      {"\x82\xa0\x82\xa2", 2.5, 0, 5.0},       // two full-width characters
      {"\x82\xa0\x82\xa2", 2, 1, 5.0},         // one full gap between them
      {"A\x82\xa0", 2, 1, 1 + 0.5 + 2},        // the half gap follows the half-width character
      {"", 3, 1, 0},
      {"A\x82", 2, 1, 1 + 0.5 + 2},            // a lead byte at the end counts full-width
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextWidth(c.text, c.w, c.s), c.expected) << c.text;
}

TEST(PlacementGeometry, RoundDecimalsByMode) {
  struct Case {
    double x;
    int n, mode;
    double expected;
  };
  // A negative n counts as 0. Rounding up overlooks an excess of 1e-14, or noise would turn 1.2
  // into 1.3. At 1e300 a scaling by 10^9 would overflow, yet the value must come back as it was.
  const Case cases[] = {
      {2.375, 2, kRoundHalfAway, 2.38},  {-1.25, 1, kRoundHalfAway, -1.3}, {1.21, 1, kRoundUp, 1.3},
      {1.29, 1, kRoundDown, 1.2},        {-1.29, 1, kRoundDown, -1.2},     {0.125, 12, kRoundHalfAway, 0},
      {2.5, 0, kRoundHalfAway, 3},       {2.5, -1, kRoundHalfAway, 3},     {1.20000000000001, 1, kRoundUp, 1.2},
      {7.5, 1, 5, 7.5},                  {1e300, 9, kRoundHalfAway, 1e300},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundDecimals(c.x, c.n, c.mode), c.expected) << c.x << " n=" << c.n << " mode=" << c.mode;
  EXPECT_EQ(RoundDecimals(INFINITY, 2, kRoundHalfAway), INFINITY);
}

TEST(NumberText, FixedAndGroupedRoundHalvesAwayFromZero) {
  struct Case {
    int n;
    double x;
    const char* fixed;
    const char* grouped;
  };
  // The stored double decides what is a half: 2.25 is exact and goes to 2.3, while 99999.95 is
  // stored slightly low and goes to 99999.9. A result of zero carries no minus sign, and NaN
  // prints as zero.
  const Case cases[] = {
      {2, 1000, "1000.00", "1,000.00"},
      {0, 1000, "1000", "1,000"},
      {1, 2.25, "2.3", "2.3"},
      {1, -2.25, "-2.3", "-2.3"},
      {0, 0.5, "1", "1"},
      {2, 9.995, "9.99", "9.99"},  // the double just below 9.995 is not a half
      {1, 999.95, "1000.0", "1,000.0"},
      {1, 99999.95, "99999.9", "99,999.9"},
      {2, -1234567.891, "-1234567.89", "-1,234,567.89"},
      {2, -0.001, "0.00", "0.00"},
      {3, 123, "123.000", "123.000"},
      {0, 999999.5, "1000000", "1,000,000"},
      {-3, 12.5, "13", "13"},
      {2, NAN, "0.00", "0.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(c.n, c.x), c.fixed) << c.x;
    EXPECT_EQ(FormatGrouped(c.n, c.x), c.grouped) << c.x;
  }
}

TEST(NumberText, GeneralForm) {
  struct Case {
    double x;
    const char* expected;
  };
  // Fifteen significant digits are kept, which turns 0.1 + 0.2 into 0.3. Rounding comes before the
  // choice of form, so 999999999999999.9 becomes 1E15. On the small side 1e-5 is still written out
  // and 9e-6 takes an exponent.
  const Case cases[] = {
      {12.5, "12.5"},
      {100, "100"},
      {1e-4, "0.0001"},
      {200.0, "200"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {-2.5, "-2.5"},
      {0, "0"},
      {-0.0, "0"},
      {1e-5, "0.00001"},
      {9e-6, "9E-6"},
      {-1.25e-7, "-1.25E-7"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1.23456789012346E15"},
      {1e20, "1E20"},
      {999999999999999.9, "1E15"},
      {INFINITY, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGeneral(c.x), c.expected) << c.x;
}

// A locale whose decimal point is "," and whose thousands separator is ".".
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(NumberText, IgnoresTheLocale) {
  // The new locale owns the facet and deletes it. The texts are made while it is installed and
  // compared after the old one is back, so that later tests do not inherit it.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const std::string grouped = FormatGrouped(2, 1234.5);
  const std::string fixed = FormatFixed(1, 2.25);
  const std::string general = FormatGeneral(-1.25e-7);
  const std::string plain = FormatGeneral(12.5);
  std::locale::global(previous);
  EXPECT_EQ(grouped, "1,234.50");
  EXPECT_EQ(fixed, "2.3");
  EXPECT_EQ(general, "-1.25E-7");
  EXPECT_EQ(plain, "12.5");
}

}  // namespace
}  // namespace quorrin
