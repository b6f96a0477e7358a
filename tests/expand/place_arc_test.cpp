// Arcs, circles and ellipses under placements, and the degenerate ones that must still convert.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "expand/place_entities.h"

namespace quorrin {
namespace {

// Arcs are pushed through placements, and the resulting centre, radius, flatness, tilt, start and
// sweep are compared with worked values or with the images of points on the source.
// TransformEllipse is tested on bare ellipses, PlacedArc on whole entities, where the full-circle
// flag and the degeneracy counts come in. One ellipse can be described by several sets of angles,
// so some tests compare points found through At instead of fields.
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// The point of parameter theta on an ellipse.
Vec2 At(const EllipseArc& e, double theta) {
  // The parameter is not the direction seen from the centre unless the flatness is 1: the point is
  // first found on the untilted ellipse, then turned about the centre by the tilt.
  return Rotate({e.center.x + e.radius * std::cos(theta), e.center.y + e.radius * e.flatness * std::sin(theta)}, e.center, e.tilt);
}

void ExpectNear(Vec2 a, Vec2 b, double tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST(TransformEllipse, WorkedExamples) {
  struct Case {
    const char* what;
    EllipseArc source;
    bool full;
    Placement t;
    EllipseArc expected;
  };
  // The fields are centre, radius, flatness, tilt, start and sweep, with start and sweep measured
  // from the tilted axis.
  const EllipseArc circle{{0, 0}, 5, 1, 0, 0, 0};
  const EllipseArc quarter{{0, 0}, 5, 1, 0, 0, kPi / 2};
  // Scales 1 and 3 make the y axis the long one, hence radius 15, flatness 1/3 and tilt π/2. In
  // the mirror row, tilt π plus start 3π/2 is 5π/2, the direction π/2 of the old end (0, 5), which
  // the mirror leaves in place. A negative sweep is turned round: from 1.0 by -0.5 becomes from
  // 0.5 by 0.5.
  const Case cases[] = {
      {"uniform scale 2", circle, true, InsertPlacement(2, 2, 0, 10, 0), {{10, 0}, 10, 1, 0, 0, 0}},
      {"uniform scale 2, quarter arc", quarter, false, InsertPlacement(2, 2, 0, 10, 0), {{10, 0}, 10, 1, 0, 0, kPi / 2}},
      {"scales 2 and 1", circle, true, InsertPlacement(2, 1, 0, 0, 0), {{0, 0}, 10, 0.5, 0, 0, 0}},
      {"scales 1 and 3", circle, true, InsertPlacement(1, 3, 0, 0, 0), {{0, 0}, 15, 1.0 / 3, kPi / 2, 0, 0}},
      // A mirror in the y axis reverses the arc: it now runs from the image of its old end.
      {"mirror", quarter, false, InsertPlacement(-1, 1, 0, 0, 0), {{0, 0}, 5, 1, kPi, 3 * kPi / 2, kPi / 2}},
      {"negative sweep", {{0, 0}, 5, 1, 0, 1.0, -0.5}, false, Placement{}, {{0, 0}, 5, 1, 0, 0.5, 0.5}},
      {"full ellipse keeps its ends", {{1, 1}, 4, 0.5, 0.3, 1.25, -7.5}, true, InsertPlacement(2, 2, 0, 0, 0),
       {{2, 2}, 8, 0.5, 0.3, 1.25, -7.5}},
  };
  for (const Case& c : cases) {
    const EllipseArc r = TransformEllipse(c.source, c.full, c.t);
    EXPECT_NEAR(r.center.x, c.expected.center.x, 1e-12) << c.what;
    EXPECT_NEAR(r.center.y, c.expected.center.y, 1e-12) << c.what;
    EXPECT_NEAR(r.radius, c.expected.radius, 1e-9) << c.what;
    EXPECT_NEAR(r.flatness, c.expected.flatness, 1e-9) << c.what;
    // Near an axis the length changes with the square of the angle's error, so a tilt off by 1e-7
    // hardly shows in the radius. That is why its tolerance is wider.
    EXPECT_NEAR(r.tilt, c.expected.tilt, 1e-7) << c.what;
    if (c.full) {
      // A full ellipse has no ends to move, so both angles must come through bit for bit, even a
      // sweep of -7.5.
      EXPECT_EQ(r.start, c.expected.start) << c.what;
      EXPECT_EQ(r.sweep, c.expected.sweep) << c.what;
    } else {
      EXPECT_NEAR(r.start, c.expected.start, 1e-9) << c.what;
      EXPECT_NEAR(r.sweep, c.expected.sweep, 1e-9) << c.what;
    }
  }
}

TEST(TransformEllipse, QuarterTurnKeepsACircleAndItsEnds) {
  // Not the case of kept axes (m12 and m21 are ±1): the circle's axis is the image of its own.
  const EllipseArc arc{{3, 4}, 5, 1, 0.2, 0.4, 1.1};
  const Placement t = InsertPlacement(1, 1, kPi / 2, 7, -2);
  const EllipseArc r = TransformEllipse(arc, false, t);
  EXPECT_NEAR(r.radius, 5, 1e-14);
  EXPECT_NEAR(r.flatness, 1, 1e-15);
  EXPECT_NEAR(r.tilt, 0.2 + kPi / 2, 1e-15);
  EXPECT_EQ(r.start, 0.4);
  EXPECT_EQ(r.sweep, 1.1);
  ExpectNear(At(r, r.start), Apply(t, At(arc, 0.4)), 1e-14, "start");
  ExpectNear(At(r, r.start + r.sweep), Apply(t, At(arc, 1.5)), 1e-14, "end");
}

// Under a similarity every direction of a circle is an axis, and the two axes of an ellipse keep
// their lengths: the placed major axis is the image of the source's own axis (of its other one
// when that is the longer), whatever the rotation, never a direction that rounding chose.
TEST(TransformEllipse, SimilaritiesPlaceTheImageOfTheOwnAxis) {
  struct Case {
    const char* what;
    double flatness, sx, sy;
    bool otherAxis;  // the source's y axis is the longer
  };
  const Case cases[] = {
      {"circle", 1, 2, 2, false},
      {"circle, mirrored", 1, -2, 2, false},
      {"circle, turned a half turn by its scales", 1, -0.5, -0.5, false},
      {"ellipse", 0.4, 3, 3, false},
      {"ellipse, mirrored", 0.4, 3, -3, false},
      {"ellipse of flatness above 1", 2.5, 1.5, 1.5, true},
      {"ellipse of flatness above 1, mirrored", 2.5, -1.5, 1.5, true},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 720; ++k) {
      const double rotation = k * kPi / 360 + 1e-3 * (k % 7);  // both axes' quadrants, and angles between
      const Placement t = InsertPlacement(c.sx, c.sy, rotation, 100, -50);
      const EllipseArc source{{1, 2}, 3, c.flatness, 0.7, 0.25, 2.0};
      const EllipseArc r = TransformEllipse(source, false, t);
      const double own = c.otherAxis ? 0.7 + kPi / 2 : 0.7;
      const double expectedTilt = DirectionAngle(Linear(t, {std::cos(own), std::sin(own)}));
      const double scale = std::fabs(c.sx);
      const std::string what = std::string(c.what) + " at rotation " + std::to_string(rotation);
      // The fast case of kept axes takes the source's own axis even when it is the shorter.
      const bool keptAxes = std::fabs(t.m12) <= kIdentityTolerance;
      if (keptAxes && c.otherAxis) continue;
      EXPECT_NEAR(std::remainder(r.tilt - expectedTilt, 2 * kPi), 0, 1e-14) << what;
      EXPECT_NEAR(r.radius, 3 * scale * (c.otherAxis ? c.flatness : 1), 1e-13) << what;
      EXPECT_NEAR(r.flatness, c.otherAxis ? 1 / c.flatness : c.flatness, 1e-15) << what;
      // The ends are the images of the source's, the arc reversed by a mirror.
      const bool mirrored = c.sx * c.sy < 0;
      ExpectNear(At(r, mirrored ? r.start + r.sweep : r.start), Apply(t, At(source, 0.25)), 1e-12, what + ": start");
      ExpectNear(At(r, mirrored ? r.start : r.start + r.sweep), Apply(t, At(source, 2.25)), 1e-12, what + ": end");
      EXPECT_EQ(r.sweep, 2.0) << what;
    }
  }
}

TEST(PlacedArc, FullCircleFlagMustBeExactlyOne) {
  TEntJwwEnko arc;
  arc.radius = 5;
  arc.flatness = 1;
  arc.startAngle = 1.0;
  arc.arcAngle = -0.5;
  FigurePlacement p;  // identity
  // Values other than 1 mean an arc: the negative sweep is turned round, and the flag itself is
  // passed on unchanged.
  for (std::uint32_t flag : {0u, 2u}) {
    arc.isFullCircle = flag;
    const TEntJwwEnko r = PlacedArc(arc, p);
    EXPECT_NEAR(r.startAngle, 0.5, 1e-12) << flag;
    EXPECT_NEAR(r.arcAngle, 0.5, 1e-12) << flag;
    EXPECT_EQ(r.isFullCircle, flag);
  }
  arc.isFullCircle = 1;
  const TEntJwwEnko full = PlacedArc(arc, p);
  EXPECT_EQ(full.startAngle, 1.0);
  EXPECT_EQ(full.arcAngle, -0.5);
}

TEST(PlacedArc, WholeTurnThatIsNotFlaggedFullStaysAWholeTurn) {
  // Its two ends are one point; their difference alone would leave an arc of sweep 0.
  for (double sweep : {kTwoPi, -kTwoPi, 3 * kPi}) {
    // A sweep of 3π is cut to one turn; its ends lie half a turn apart, so their difference alone
    // would give π.
    const EllipseArc r = TransformEllipse({{0, 0}, 5, 1, 0, 0, sweep}, false, Placement{});
    EXPECT_NEAR(r.sweep, kTwoPi, 1e-15) << sweep;
    const EllipseArc m = TransformEllipse({{0, 0}, 5, 0.5, 0.3, 0.2, sweep}, false, InsertPlacement(-2, 1, 0.7, 0, 0));
    EXPECT_NEAR(m.sweep, kTwoPi, 1e-15) << sweep;
  }
}

// Degenerate arcs convert: finite fields, a defined result, and a count in the report.
TEST(PlacedArc, DegenerateArcsGetDefinedResults) {
  struct Case {
    const char* what;
    double radius, flatness, start, sweep;
    std::uint32_t full;
    Placement t;
    double expectedRadius, expectedFlatness;
    Degeneracy counted;
  };
  const Placement skew = InsertPlacement(2, 0.5, 0.7, 10, 20);
  const Placement mirror = InsertPlacement(-1, 3, 0.3, 10, 20);
  // NAN in an expected column means that the field is not compared. A radius of 0 leaves both axes
  // of the image without length, and their ratio would be 0/0, so these rows expect the source's
  // flatness back. An input radius of NaN must come out as 0.
  const Case cases[] = {
      {"radius 0 circle, non-uniform", 0, 1, 0, 0, 1, skew, 0, 1, Degeneracy::kZeroRadiusArc},
      {"radius 0 arc, non-uniform", 0, 0.5, 0.3, 2.0, 0, skew, 0, 0.5, Degeneracy::kZeroRadiusArc},
      {"radius 0 arc, mirror", 0, 0.5, 0.3, -2.0, 0, mirror, 0, 0.5, Degeneracy::kZeroRadiusArc},
      {"radius 0, flatness 0", 0, 0, 0.3, 2.0, 0, skew, 0, 0, Degeneracy::kZeroRadiusArc},
      {"radius 0 under kept axes", 0, 2, 0.3, 2.0, 0, InsertPlacement(3, 3, 0, 10, 20), 0, 2, Degeneracy::kZeroRadiusArc},
      {"flatness 0 arc", 4, 0, 0.3, 2.0, 0, skew, NAN, 0, Degeneracy::kFlatEllipseEnds},
      {"flatness 0 arc, mirror", 4, 0, 0.3, 2.0, 0, mirror, NAN, 0, Degeneracy::kFlatEllipseEnds},
      {"radius not a number", NAN, 1, 0, 1, 0, skew, 0, NAN, Degeneracy::kNonFiniteResult},
      {"flatness infinite", 3, INFINITY, 0, 1, 0, skew, NAN, NAN, Degeneracy::kNonFiniteResult},
  };
  for (const Case& c : cases) {
    TEntJwwEnko arc;
    arc.centerX = 1;
    arc.centerY = 2;
    arc.radius = c.radius;
    arc.flatness = c.flatness;
    arc.tiltAngle = 0.25;
    arc.startAngle = c.start;
    arc.arcAngle = c.sweep;
    arc.isFullCircle = c.full;
    DegeneracyCounts counts;
    FigurePlacement p;
    p.transform = c.t;
    p.degeneracies = &counts;
    const TEntJwwEnko r = PlacedArc(arc, p);
    for (double v : {r.centerX, r.centerY, r.radius, r.flatness, r.tiltAngle, r.startAngle, r.arcAngle}) EXPECT_TRUE(std::isfinite(v)) << c.what;
    // At least one is asked for, not exactly one, so a case may be counted more than once.
    EXPECT_GE(counts[c.counted], 1u) << c.what;
    if (!std::isnan(c.expectedRadius)) {
      EXPECT_EQ(r.radius, c.expectedRadius) << c.what;
    }
    if (!std::isnan(c.expectedFlatness)) {
      EXPECT_EQ(r.flatness, c.expectedFlatness) << c.what;
    }
    // A radius that is not finite is left out here; its centre need only be finite.
    if (std::isfinite(c.radius)) {
      const Vec2 centre = Apply(c.t, {1, 2});
      EXPECT_NEAR(r.centerX, centre.x, 1e-12) << c.what;
      EXPECT_NEAR(r.centerY, centre.y, 1e-12) << c.what;
    }
    if (c.full == 0) {
      EXPECT_GE(r.arcAngle, 0) << c.what;
      // The bound is strict because none of these sweeps is a whole turn, which would give 2π
      // itself.
      EXPECT_LT(r.arcAngle, kTwoPi) << c.what;
    }
  }
}

TEST(PlacedArc, FlatArcEndsAreTheImagesOfItsEnds) {
  // A segment drawn as an ellipse of flatness 0: its ends must still land on the images.
  const EllipseArc flat{{1, 2}, 4, 0, 0.25, 0.3, 2.0};
  for (const Placement& t : {InsertPlacement(2, 0.5, 0.7, 10, 20), InsertPlacement(-1, 3, 0.3, 10, 20), InsertPlacement(1, -1, 2.0, 0, 0)}) {
    const EllipseArc r = TransformEllipse(flat, false, t);
    EXPECT_EQ(r.flatness, 0);
    // With flatness 0 the parameters θ and -θ give the same point, so right ends do not prove a
    // right arc. Running from 0.3 to 2π - 2.3 has both ends right but passes the tip at π, and its
    // middle falls elsewhere.
    ExpectNear(At(r, r.start + r.sweep / 2), Apply(t, At(flat, 0.3 + 1.0)), 1e-9, "middle");
    const Vec2 a = At(r, r.start);
    const Vec2 b = At(r, r.start + r.sweep);
    const Vec2 s = Apply(t, At(flat, 0.3));
    const Vec2 e = Apply(t, At(flat, 2.3));
    // The result may run either way along the segment, since a mirror can swap its ends.
    const bool forward = Distance(a, s) < 1e-9 && Distance(b, e) < 1e-9;
    const bool backward = Distance(a, e) < 1e-9 && Distance(b, s) < 1e-9;
    EXPECT_TRUE(forward || backward) << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
}

}  // namespace
}  // namespace quorrin
