// Placed geometry against the exact affine image, over many random inserts: uniform and
// non-uniform scales, mirrors, rotations, and scales too small to use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "expand/expand_part_figures.h"
#include "expand/place_entities.h"

namespace quorrin {
namespace {

// Checks placed entities over thousands of generated inserts against an image worked out
// separately. Random yields an insert with the scales that should take effect, Exact turns these
// into a long double matrix, and PlacementFor builds the placement under test from the same
// insert. IsImage then compares single points, while Locate and WithinSweep judge whether points
// lie on a placed arc. Each test seeds its own Random, so a draw added or moved in one test
// changes the later cases of that test alone.
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kPlacements = 3000;

struct RandomInsert {
  TEntJwwBlock insert;
  long double sx, sy;  // the scales the placement must use
};

class Random {
 public:
  explicit Random(std::uint64_t seed) : gen_(seed) {}
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }
  double Sign() { return Pick(2) ? 1 : -1; }
  // Uniform in the logarithm, so sizes from 0.01 to 1 are as frequent as those from 1 to 100, and
  // zero cannot occur.
  double Magnitude() { return std::exp(Uniform(std::log(0.01), std::log(100.0))); }

  RandomInsert Insert() {
    RandomInsert r;
    TEntJwwBlock& b = r.insert;
    switch (Pick(5)) {
      case 0: b.scaleX = b.scaleY = Magnitude(); break;                  // uniform
      case 1: b.scaleX = Magnitude(); b.scaleY = Magnitude(); break;    // non-uniform
      case 2: b.scaleX = Sign() * Magnitude(); b.scaleY = Sign() * Magnitude(); break;  // mirrors
      case 3: b.scaleX = Sign() * Uniform(0, 1e-8); b.scaleY = Sign() * Magnitude(); break;  // too small
      default: b.scaleX = Sign() * Magnitude(); b.scaleY = Pick(2) ? 0.0 : Uniform(-1e-8, 1e-8); break;
    }
    // One insert in four gets a multiple of a quarter turn, where sines and cosines are near 0 and
    // signs are easily lost; free angles would hardly ever land there.
    b.rotation = Pick(4) == 0 ? Pick(8) * kPi / 2 : Uniform(-10, 10);
    b.refX = Uniform(-1e4, 1e4);
    b.refY = Uniform(-1e4, 1e4);
    // A scale below the limit is replaced by plain 1 and loses its sign as well: -5e-9 gives 1,
    // not -1.
    r.sx = std::fabs(b.scaleX) < 1e-8 ? 1.0L : b.scaleX;
    r.sy = std::fabs(b.scaleY) < 1e-8 ? 1.0L : b.scaleY;
    return r;
  }

  // Braces fix the order of the two draws, x before y; as function arguments their order would be
  // open.
  Vec2 Point() { return {Uniform(-500, 500), Uniform(-500, 500)}; }

 private:
  std::mt19937_64 gen_;
};

// The exact image, in long double from the insert's own values.
struct Exact {
  long double m11, m12, m21, m22, tx, ty;
  explicit Exact(const RandomInsert& r) {
    const long double c = std::cos(static_cast<long double>(r.insert.rotation));
    const long double s = std::sin(static_cast<long double>(r.insert.rotation));
    m11 = c * r.sx;
    m12 = -s * r.sy;
    m21 = s * r.sx;
    m22 = c * r.sy;
    tx = r.insert.refX;
    ty = r.insert.refY;
  }
  long double X(Vec2 v) const { return X(v.x, v.y); }
  long double Y(Vec2 v) const { return Y(v.x, v.y); }
  long double X(long double x, long double y) const { return m11 * x + m12 * y + tx; }
  long double Y(long double x, long double y) const { return m21 * x + m22 * y + ty; }
  long double Size(Vec2 v) const {
    return std::fabs(m11 * v.x) + std::fabs(m12 * v.y) + std::fabs(tx) + std::fabs(m21 * v.x) + std::fabs(m22 * v.y) + std::fabs(ty);
  }
};

// Within 1e-9 of the size of the terms that make up the image.
::testing::AssertionResult IsImage(const Exact& e, Vec2 source, double x, double y) {
  const long double tol = 1e-9L * e.Size(source);
  // Written as a test for success, so a NaN coordinate compares false and fails.
  if (std::fabs(x - e.X(source)) <= tol && std::fabs(y - e.Y(source)) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is not the image (" << static_cast<double>(e.X(source)) << ", "
                                       << static_cast<double>(e.Y(source)) << ") of (" << source.x << ", " << source.y << ")";
}

// counts may be null, as in the tests that don't look at degenerate cases. The placement keeps the
// pointer, so the counts must outlive it.
FigurePlacement PlacementFor(const RandomInsert& r, DegeneracyCounts* counts) {
  FigurePlacement p;
  p.transform = InsertPlacementOf(r.insert, counts);
  p.degeneracies = counts;
  return p;
}

TEST(PlacementProperty, PointsOfLinesPointsSolidsDimensionsAndNestedInserts) {
  Random rnd(20240611);
  for (int i = 0; i < kPlacements; ++i) {
    const RandomInsert ins = rnd.Insert();
    const Exact e(ins);
    DegeneracyCounts counts;
    const FigurePlacement p = PlacementFor(ins, &counts);

    TEntJwwSen line;
    const Vec2 a = rnd.Point(), b = rnd.Point();
    line.startX = a.x, line.startY = a.y, line.endX = b.x, line.endY = b.y;
    const TEntJwwSen pl = PlacedLine(line, p);
    ASSERT_TRUE(IsImage(e, a, pl.startX, pl.startY)) << i;
    ASSERT_TRUE(IsImage(e, b, pl.endX, pl.endY)) << i;

    TEntJwwTen point;
    point.common.penStyle = rnd.Pick(2) ? 100 : 1;
    point.x = a.x, point.y = a.y;
    const TEntJwwTen pp = PlacedPoint(point, p);
    ASSERT_TRUE(IsImage(e, a, pp.x, pp.y)) << i;

    TEntJwwSolid solid;
    const Vec2 c = rnd.Point(), d = rnd.Point();
    solid.point1X = a.x, solid.point1Y = a.y, solid.point2X = b.x, solid.point2Y = b.y;
    solid.point3X = c.x, solid.point3Y = c.y, solid.point4X = d.x, solid.point4Y = d.y;
    const TEntJwwSolid ps = PlacedSolid(solid, p);
    ASSERT_TRUE(IsImage(e, a, ps.point1X, ps.point1Y)) << i;
    ASSERT_TRUE(IsImage(e, b, ps.point2X, ps.point2Y)) << i;
    ASSERT_TRUE(IsImage(e, c, ps.point3X, ps.point3Y)) << i;
    ASSERT_TRUE(IsImage(e, d, ps.point4X, ps.point4Y)) << i;

    TEntJwwSunpou dim;
    dim.line = line;
    dim.sxfMode = 1;
    dim.subLine1 = {{}, c.x, c.y, d.x, d.y};
    dim.subPoint3.x = d.x, dim.subPoint3.y = d.y;
    const TEntJwwSunpou pd = PlacedDimension(dim, p, 1.0);
    ASSERT_TRUE(IsImage(e, a, pd.line.startX, pd.line.startY)) << i;
    ASSERT_TRUE(IsImage(e, b, pd.line.endX, pd.line.endY)) << i;
    ASSERT_TRUE(IsImage(e, c, pd.subLine1.startX, pd.subLine1.startY)) << i;
    ASSERT_TRUE(IsImage(e, d, pd.subPoint3.x, pd.subPoint3.y)) << i;

    TEntJwwBlock nested;
    nested.refX = c.x, nested.refY = c.y;
    nested.scaleX = rnd.Sign() * rnd.Magnitude();
    nested.scaleY = rnd.Sign() * rnd.Magnitude();
    nested.rotation = rnd.Uniform(-7, 7);
    const TEntJwwBlock pn = PlacedBlockInsert(nested, p);
    ASSERT_TRUE(IsImage(e, c, pn.refX, pn.refY)) << i;
    // Its x axis is the image of the nested one, and its orientation that of the composition.
    const Vec2 axis{nested.scaleX * std::cos(nested.rotation), nested.scaleX * std::sin(nested.rotation)};
    const long double ax = e.m11 * axis.x + e.m12 * axis.y, ay = e.m21 * axis.x + e.m22 * axis.y;
    // The axis error is judged relative to its own length, as the combined scales span several
    // powers of ten.
    const long double len = std::hypot(ax, ay);
    ASSERT_NEAR(pn.scaleX * std::cos(pn.rotation), ax, 1e-9 * len) << i;
    ASSERT_NEAR(pn.scaleX * std::sin(pn.rotation), ay, 1e-9 * len) << i;
    // The sign of the determinant tells whether insert and nested insert together mirror. That
    // must end up on scaleY: nested scales of -2 and -3 under an unmirrored insert give a positive
    // product, so scaleY must not be negative.
    const long double det = (e.m11 * e.m22 - e.m12 * e.m21) * nested.scaleX * nested.scaleY;
    ASSERT_EQ(pn.scaleY < 0, det < 0) << i;

    // Scales too small to use are among these inserts, so replacing them by 1 must not be counted
    // as a degenerate case.
    ASSERT_EQ(counts.counts, DegeneracyCounts{}.counts) << i;
  }
}

TEST(PlacementProperty, TextsStartOnTheImageAndStillReadForward) {
  Random rnd(77);
  for (int i = 0; i < kPlacements; ++i) {
    const RandomInsert ins = rnd.Insert();
    const Exact e(ins);
    const FigurePlacement p = PlacementFor(ins, nullptr);
    TEntJwwMoji text;
    const Vec2 a = rnd.Point(), b = rnd.Point();
    text.startX = a.x, text.startY = a.y, text.endX = b.x, text.endY = b.y;
    text.sizeX = rnd.Uniform(0.5, 5);
    text.sizeY = rnd.Uniform(0.5, 5);
    text.text = "ABC";
    const TEntJwwMoji r = PlacedText(text, p);
    const Placement& t = p.transform;
    // A negative product means the image of the baseline would read backward, so the text must
    // start at the image of its end. Near a quarter turn both factors are almost 0 and the sign is
    // mere rounding, which is why the reading check below leaves those cases out.
    const bool exchanged = t.m11 * t.m22 < 0;
    ASSERT_TRUE(IsImage(e, exchanged ? b : a, r.startX, r.startY)) << i;
    ASSERT_TRUE(IsImage(e, exchanged ? a : b, r.endX, r.endY)) << i;
    ASSERT_NEAR(r.angle, DirectionAngle(r.endX - r.startX, r.endY - r.startY) * 180 / kPi, 1e-9) << i;
    // Reading forward: the placed text's up side is the image of the source's up side.
    if (std::fabs(t.m11 * t.m22) > 1e-9) {
      const Vec2 dir = b - a;
      const Vec2 up = Linear(t, {-dir.y, dir.x});
      const double placedUpX = -(r.endY - r.startY), placedUpY = r.endX - r.startX;
      // Under scales -1 and 1 a baseline (0, 0) to (10, 0) is placed from (-10, 0) to (0, 0). Its
      // up side (0, 10) agrees with the image of the source's, giving 100; without the exchange of
      // ends the product would be -100.
      ASSERT_GT(placedUpX * up.x + placedUpY * up.y, 0) << i;
    }
    // The width is the length of the image of one character width along the baseline.
    const Vec2 along = (1 / Distance(a, b)) * (b - a);
    const double width = Distance(Linear(t, text.sizeX * along), {0, 0});
    // Sizes are rounded to four decimals, so the result may be off by half a step, 0.5e-4, besides
    // the relative rounding error.
    ASSERT_NEAR(r.sizeX, std::max(1e-4, width), 0.5e-4 + 1e-12 * width) << i;
  }
}

// Where a point lies relative to a placed ellipse: its distance from the curve, in units of the
// major semi-axis, and its parameter.
struct OnEllipse {
  double offCurve;
  double parameter;
};
// Turns the point into the ellipse's own axes, finds its parameter by dividing by the semi-axes,
// and measures the distance to the curve at that parameter. This is not the shortest distance but
// is never less than it, so a small value proves the point close. With radius 2, flatness 0.5 and
// no tilt, (0, 1) gives parameter π/2 and distance 0. Both semi-axes must be nonzero.
OnEllipse Locate(const EllipseArc& e, long double x, long double y) {
  const long double dx = x - e.center.x, dy = y - e.center.y;
  const long double c = std::cos(static_cast<long double>(e.tilt)), s = std::sin(static_cast<long double>(e.tilt));
  const long double u = c * dx + s * dy, v = -s * dx + c * dy;
  const long double a = e.radius, b = e.radius * static_cast<long double>(e.flatness);
  const long double p = std::atan2(v / b, u / a);
  const long double px = a * std::cos(p), py = b * std::sin(p);
  return {static_cast<double>(std::hypot(u - px, v - py) / a), static_cast<double>(p)};
}

// True when angle lies on the counter-clockwise way from start over sweep.
bool WithinSweep(double angle, double start, double sweep, double tol) {
  // fmod keeps the sign of its first argument, so negative results are lifted by a turn. A point
  // just before the start then has d slightly under 2π, and the last condition of the return
  // accepts it within the tolerance.
  double d = std::fmod(angle - start, kTwoPi);
  if (d < 0) d += kTwoPi;
  return d <= sweep + tol || d >= kTwoPi - tol;
}

TEST(PlacementProperty, ArcPointsLieOnThePlacedArcAndItsEndsAreTheImages) {
  Random rnd(4242);
  constexpr int kSamples = 24;
  // The placed axes come in closed form, and the ends from the source's own parameters: the
  // points lie on the placed arc to the rounding of its coordinates, its centre's most of all,
  // which Locate, a radial measure on the ellipse's own scales, counts over the minor semi-axis;
  // and the parameters of the ends are theirs to as much over the flatness.
  constexpr double kTol = 1e-12;
  for (int i = 0; i < kPlacements; ++i) {
    const RandomInsert ins = rnd.Insert();
    const Exact e(ins);
    const FigurePlacement p = PlacementFor(ins, nullptr);
    EllipseArc src;
    src.center = rnd.Point();
    src.radius = rnd.Magnitude();
    src.flatness = rnd.Pick(3) == 0 ? 1.0 : rnd.Uniform(0.05, 3);
    src.tilt = rnd.Uniform(-7, 7);
    src.start = rnd.Uniform(-7, 7);
    src.sweep = rnd.Uniform(-6.2, 6.2);
    const bool full = rnd.Pick(5) == 0;
    const EllipseArc r = TransformEllipse(src, full, p.transform);
    // The images of the source's points, exactly (in long double).
    struct Image {
      long double x, y;
    };
    const auto imageOf = [&](double theta) {
      const long double c = std::cos(static_cast<long double>(src.tilt)), s = std::sin(static_cast<long double>(src.tilt));
      const long double u = src.radius * std::cos(static_cast<long double>(theta));
      const long double v = src.radius * static_cast<long double>(src.flatness) * std::sin(static_cast<long double>(theta));
      const long double x = src.center.x + c * u - s * v, y = src.center.y + s * u + c * v;
      return Image{e.X(x, y), e.Y(x, y)};
    };
    const double tol = kTol + static_cast<double>(1e-15L * e.Size(src.center)) / (r.radius * std::min(1.0, r.flatness));
    ASSERT_TRUE(IsImage(e, src.center, r.center.x, r.center.y)) << i;
    for (int k = 0; k <= kSamples; ++k) {
      const Image q = imageOf(src.start + src.sweep * k / kSamples);
      const OnEllipse at = Locate(r, q.x, q.y);
      ASSERT_LT(at.offCurve, tol) << i << " sample " << k << " insert " << ins.insert.scaleX << " " << ins.insert.scaleY << " "
                                  << ins.insert.rotation << " arc " << src.radius << " " << src.flatness << " " << src.tilt << " -> " << r.radius
                                  << " " << r.flatness << " " << r.tilt;
      if (!full) {
        ASSERT_TRUE(WithinSweep(at.parameter, r.start, r.sweep, tol / r.flatness)) << i << " sample " << k;
      }
    }
    if (full) {
      ASSERT_EQ(r.start, src.start);
      ASSERT_EQ(r.sweep, src.sweep);
      continue;
    }
    // The placed ends are the images of the source ends, in either order.
    const Image a = imageOf(src.start), b = imageOf(src.start + src.sweep);
    const OnEllipse first = Locate(r, a.x, a.y);
    const OnEllipse last = Locate(r, b.x, b.y);
    const auto same = [&](double x, double y) { return std::fabs(std::remainder(x - y, kTwoPi)) < tol / r.flatness; };
    const bool forward = same(first.parameter, r.start) && same(last.parameter, r.start + r.sweep);
    const bool backward = same(last.parameter, r.start) && same(first.parameter, r.start + r.sweep);
    ASSERT_TRUE(forward || backward) << i << ": start " << r.start << " sweep " << r.sweep << " ends " << first.parameter << ", " << last.parameter;
  }
}

TEST(PlacementProperty, ArcAndRingSolidsFollowTheirEllipses) {
  Random rnd(99);
  for (int i = 0; i < kPlacements / 3; ++i) {
    const RandomInsert ins = rnd.Insert();
    const FigurePlacement p = PlacementFor(ins, nullptr);
    TEntJwwSolid s;
    s.common.penStyle = rnd.Pick(2) ? 101 : 105;
    s.point1X = rnd.Uniform(-100, 100), s.point1Y = rnd.Uniform(-100, 100);
    s.point2X = rnd.Magnitude();
    s.point2Y = rnd.Uniform(0.1, 2);
    s.point3X = rnd.Uniform(-7, 7), s.point3Y = rnd.Uniform(-7, 7), s.point4X = rnd.Uniform(-6, 6);
    // The same field is a mode for style 101, where 5 means a partial arc, and the inner radius
    // for style 105, kept between 0.1 and 0.9 of the outer one.
    s.point4Y = s.common.penStyle == 101 ? 5 : s.point2X * rnd.Uniform(0.1, 0.9);
    const TEntJwwSolid r = PlacedSolid(s, p);
    const bool full = s.common.penStyle == 105 && std::fabs(s.point4X) <= 1e-14;
    const EllipseArc outer = TransformEllipse({{s.point1X, s.point1Y}, s.point2X, s.point2Y, s.point3X, s.point3Y, s.point4X}, full, p.transform);
    // Exact comparison works because the expected arc comes from TransformEllipse with the same
    // arguments; a wrong choice of full would change start or sweep.
    ASSERT_EQ(r.point2X, outer.radius) << i;
    ASSERT_EQ(r.point2Y, outer.flatness) << i;
    ASSERT_EQ(r.point3Y, outer.start) << i;
    ASSERT_EQ(r.point4X, outer.sweep) << i;
    if (s.common.penStyle == 105) {
      // The inner ellipse is a scaled copy of the outer one, and so is its image.
      ASSERT_NEAR(r.point4Y / r.point2X, s.point4Y / s.point2X, 1e-9) << i;
    } else {
      ASSERT_EQ(r.point4Y, 5) << i;
    }
  }
}

}  // namespace
}  // namespace quorrin
