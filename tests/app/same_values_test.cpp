// A drawing converted in place by an earlier build, whose placed values differ from today's in
// their last bits, is put back: it is the same drawing as its backup's conversion value for value.
// Anything else that differs (a value the conversion did not place, a placed value by more than
// the rounding of its placement, a text, a count, a layer, an image, a byte the reader passes
// over) leaves it as it is. Each earlier build's output is today's conversion with chosen bytes
// changed in place, found through the record layout.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "app/restore_check.h"
#include "app/same_values.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

struct Converted {
  std::string bytes;
  TJwwData drawing;  // the bytes read
};

Converted Convert(DrawingConverter& converter, const std::string& source) {
  EntryResult e;
  converter.Convert(source, e);
  EXPECT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
  Converted c{converter.Output(), {}};
  EXPECT_TRUE(Reads(c.drawing, c.bytes));
  return c;
}

// Bytes with the value at `at` scaled by 1 + `share`, or moved by `offset`.
std::function<void(std::string&)> Scaled(std::size_t at, double share) {
  return [=](std::string& b) { PutReal(b, at, RealAt(b, at) * (1 + share)); };
}
std::function<void(std::string&)> Moved(std::size_t at, double offset) {
  return [=](std::string& b) { PutReal(b, at, RealAt(b, at) + offset); };
}
std::function<void(std::string&)> Ulps(std::vector<std::pair<std::size_t, int>> moves) {
  return [=](std::string& b) {
    for (const auto& [at, ulps] : moves) MoveByUlps(b, at, ulps);
  };
}
// The first `from` in the bytes from `after` on, replaced by `to` of the same length.
std::function<void(std::string&)> Replaced(std::string from, std::string to, std::size_t after = 0) {
  return [=](std::string& b) {
    const std::size_t at = b.find(from, after);
    ASSERT_NE(at, std::string::npos) << from;
    b.replace(at, from.size(), to);
  };
}

TEST(SameValues, ADrawingIsPutBackWhereItDiffersFromItsBackupsConversionOnlyByThePlacementsRounding) {
  const std::string backup = ArcFigureDrawing();
  DrawingConverter converter;
  const Converted today = Convert(converter, backup);
  const ArcFigureOutput at = FindArcFigureRecords(today.bytes);
  // The offsets hold the values the output reads as.
  ASSERT_EQ(today.drawing.entityIndex.size(), 5u);
  ASSERT_EQ(today.drawing.arcs.size(), 1u);
  ASSERT_EQ(today.drawing.lines.size(), 2u);
  const TEntJwwEnko& arc = today.drawing.arcs[0];
  const double arcValues[] = {arc.centerX, arc.centerY, arc.radius, arc.startAngle, arc.arcAngle, arc.tiltAngle, arc.flatness};
  for (std::size_t k = 0; k < std::size(arcValues); ++k) ASSERT_EQ(RealAt(today.bytes, at.arc + 8 * k), arcValues[k]) << "arc value " << k;
  ASSERT_EQ(RealAt(today.bytes, at.ownLine), 1.25);
  ASSERT_EQ(RealAt(today.bytes, at.placedLine), today.drawing.lines[1].startX);
  ASSERT_LT(arc.flatness, 1.0) << "a value below 1, whose tolerance is absolute";
  ASSERT_GT(arc.centerX, 100.0);
  ASSERT_EQ(U16At(today.bytes, at.count), 5u);
  constexpr std::size_t kGroup0Scale = 8 + 4 + 1 + 8 + 4 + 4;   // signature, version, empty memo, row 4, state, layer written
  constexpr std::size_t kReservedRow6 = 8 + 4 + 1 + 8 + 16 * 148;  // after row 5: 16 groups of 20 bytes and 16 layers of 8
  ASSERT_EQ(RealAt(today.bytes, kGroup0Scale), 1.0);
  ASSERT_EQ(today.bytes[kReservedRow6 + 10], '\0');

  const std::size_t centerX = at.arc, centerY = at.arc + 8, radius = at.arc + 16, start = at.arc + 24, sweep = at.arc + 32,
                    tilt = at.arc + 40, flatness = at.arc + 48;
  constexpr double kTolerance = kPlacedValueTolerance;
  struct Case {
    const char* what;
    std::function<void(std::string&)> earlier;  // how the earlier build's output differs from today's
    const char* refusal;  // in the reason; nullptr: put back
  };
  const Case cases[] = {
      {"the same bytes", [](std::string&) {}, nullptr},
      {"the placed arc's centre a unit in the last place off", Ulps({{centerX, 1}, {centerY, -1}}), nullptr},
      {"its radius 3 units off", Ulps({{radius, 3}}), nullptr},
      {"its tilt a unit off", Ulps({{tilt, -1}}), nullptr},
      {"its flatness 2 units off", Ulps({{flatness, 2}}), nullptr},
      {"its ends a unit off", Ulps({{start, 1}, {sweep, -1}}), nullptr},
      {"the placed line's ends a unit off", Ulps({{at.placedLine, 1}, {at.placedLine + 8, 1}, {at.placedLine + 24, -1}}), nullptr},
      {"the centre off by half the tolerance of its magnitude", Scaled(centerX, kTolerance / 2), nullptr},
      {"the centre off by twice the tolerance", Scaled(centerX, 2 * kTolerance), "entity 3 (a placed arc)"},
      {"the flatness, below 1, off by half the tolerance", Moved(flatness, kTolerance / 2), nullptr},
      {"the flatness off by twice the tolerance", Moved(flatness, 2 * kTolerance), "entity 3 (a placed arc)"},
      {"the tilt off by 1e-8, as the search of earlier builds could place it", Moved(tilt, 1e-8), "entity 3 (a placed arc)"},
      {"the drawing's own line a unit off", Ulps({{at.ownLine + 16, 1}}), "entity 1 (a line)"},
      {"a value of the header a unit off (layer group 0's scale)", Ulps({{kGroup0Scale, 1}}), "its header"},
      {"a layer renamed", Replaced("walls", "walks"), "its header"},
      {"the placed text's string changed", Replaced("W-1", "W-2", at.placedText), "entity 5 (a placed text)"},
      {"an entity removed (the placed text)",
       [&](std::string& b) {
         b.erase(at.placedText, at.end - at.placedText);
         b[at.count] = 4;
       },
       "it holds 4 entities, the conversion 5"},
      {"an entity added (a line after the placed text)",
       [&](std::string& b) {
         Bytes line;
         line.u16(0x8001).u32(0).u8(1).u16(1).u16(1).u16(0).u16(0).u16(0).f64(0).f64(0).f64(7).f64(7);
         b.insert(at.end, line.data);
         b[at.count] = 6;
       },
       "it holds 6 entities, the conversion 5"},
      {"a byte of the bound image changed", Replaced("image's", "image.s"), "bound image 1"},
      {"a reserved byte of the header set, which the reader passes over, and a placed value a unit off",
       [&](std::string& b) {
         b[kReservedRow6 + 10] = 1;
         MoveByUlps(b, radius, 1);
       },
       "its bytes are not what this program writes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string earlier = today.bytes;
    c.earlier(earlier);
    const RestoreCheck check = CheckAgainstBackup(earlier, backup, "x._JWW", converter);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(check.ok()) << check.reason;
      EXPECT_EQ(check.sameValues, earlier != today.bytes) << "value for value only where the bytes differ";
      EXPECT_EQ(check.conversions, 1u);
    } else {
      EXPECT_EQ(check.failure, EntryFailure::kChangedSinceConversion);
      EXPECT_FALSE(check.sameValues);
      EXPECT_NE(check.reason.find("changed since its conversion"), std::string::npos) << check.reason;
      EXPECT_NE(check.reason.find(c.refusal), std::string::npos) << check.reason;
    }
  }
}

// A drawing with more part figures than one conversion dissolves, converted in place twice by an
// earlier build: the values placed by either conversion may differ in their last bits.
TEST(SameValues, ADrawingConvertedTwiceMayDifferInTheValuesEitherConversionPlaced) {
  const std::string backup = ManyFiguresDrawing(16);
  DrawingConverter converter;
  const Converted once = Convert(converter, backup);
  const Converted twice = Convert(converter, once.bytes);
  // Sixteen lines: the first fifteen placed by the first conversion and kept by the second, the
  // last placed by the second; each a line of 49 bytes after the first (a class reference, the
  // attributes and four values).
  ASSERT_EQ(twice.drawing.entityIndex.size(), 16u);
  const std::size_t first = twice.bytes.find("CDataSen") + 8 + 15;
  const auto line = [&](int k) { return first + static_cast<std::size_t>(k - 1) * 49; };
  ASSERT_EQ(RealAt(twice.bytes, line(1)), 10.0);
  ASSERT_EQ(RealAt(twice.bytes, line(16)), 160.0);

  const struct {
    const char* what;
    std::vector<std::pair<std::size_t, int>> moves;
  } cases[] = {
      {"a value the first conversion placed", {{line(1) + 24, 1}}},
      {"a value the second conversion placed", {{line(16), -1}}},
      {"one of each", {{line(7) + 8, 2}, {line(16) + 16, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string earlier = twice.bytes;
    Ulps(c.moves)(earlier);
    const RestoreCheck check = CheckAgainstBackup(earlier, backup, "x._JWW", converter);
    EXPECT_TRUE(check.ok()) << check.reason;
    EXPECT_TRUE(check.sameValues);
    EXPECT_EQ(check.conversions, 2u);
  }
}

// The rule for one value: within the tolerance of the larger magnitude, or of 1 below 1; never a
// value that is not a finite number, however near by bits.
TEST(SameValues, APlacedValueIsTheSameWithinTheToleranceOfItsMagnitudeAndNeverAnInfinityForAFiniteOne) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double a, b;
    bool same;
  } cases[] = {
      {1e6, 1e6 * (1 + 0.5e-9), true},      {1e6, 1e6 * (1 + 2e-9), false},  {1e-12, 0.4e-9, true},  {0.0, 2e-9, false},
      {-0.0, 0.0, true},                    {kInf, kInf, true},               {kInf, DBL_MAX, false}, {DBL_MAX, -DBL_MAX, false},
      {nan, 0.0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SamePlacedValue(c.a, c.b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(SamePlacedValue(c.b, c.a), c.same) << c.b << " and " << c.a;
  }
}

}  // namespace
}  // namespace quorrin::test
