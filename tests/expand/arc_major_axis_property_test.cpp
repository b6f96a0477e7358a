// The placed ellipse, its major axis found in closed form, against the same ellipse found by
// sampling the distance from the placed centre (searched_ellipse.h), over generated arcs and
// placements of every kind: every angle range, mirrors, unequal scales, circles and near-circles
// (some of them made so by a placement that is not a similarity), near-degenerate flatness, arcs
// of every sweep and whole ellipses.
//
// Against the search done without rounding noise (double-double), the closed form places the
// same curve: points along the placed arc, its ends included, within 1e-12 of the semi-axis (most
// of what remains is the rounding of start angles of many turns), the semi-axis and the flatness
// within 1e-12 relative, and the tilt (modulo π), wherever the ellipse is not within 1e-6 of a
// circle, within 1e-12 over 1 - flatness: the eccentricity's own conditioning. Against the search
// as the program ran it in double, the semi-axis agrees as closely (it is the top of a flat
// maximum), but the tilt and the points only to that search's own resolution: D is flat at its
// top, so distances that differ by rounding alone leave θ* uncertain by about the square root of
// the rounding, and the ellipse that search placed turned by as much; on thin ellipses the ends it
// measured lose as many digits as the axes' ratio has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "expand/expand_part_figures.h"
#include "expand/place_entities.h"
#include "searched_ellipse.h"
#include "support/same_bits.h"

namespace quorrin {
namespace {

using test::ExactlySearchedEllipse;
using test::SplitMix64;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr long double kPiL = std::numbers::pi_v<long double>;
constexpr int kArcs = 100000;
constexpr int kPointsAlong = 12;  // intervals along each arc: 13 points, both ends among them

double Angle(SplitMix64& g) {
  switch (g.Pick(6)) {
    case 0: return g.Pick(49) * kPi / 6 - 4 * kPi;                // multiples of π/6 over four turns
    case 1: return g.Pick(33) * kPi / 4 - 4 * kPi;                // multiples of π/4
    case 2: return g.Sign() * std::ldexp(g.Unit(), -g.Pick(50));  // a hair from 0
    case 3: return g.Uniform(-1e3, 1e3);                          // many turns
    default: return g.Uniform(-kTwoPi, kTwoPi);
  }
}

// 1 + a signed hair, from 2^-4 to 2^-50.
double NearOne(SplitMix64& g) { return 1 + g.Sign() * std::ldexp(1.0 + g.Unit(), -4 - g.Pick(47)); }

struct Generated {
  EllipseArc source;
  bool full = false;
  TEntJwwBlock insert;
};

Generated Generate(SplitMix64& g) {
  Generated c;
  EllipseArc& e = c.source;
  TEntJwwBlock& b = c.insert;
  const double far = g.Pick(8) == 0 ? 1e5 : 1e3;
  e.center = {g.Uniform(-far, far), g.Uniform(-far, far)};
  e.radius = g.Magnitude() * (g.Pick(6) == 0 ? std::ldexp(1.0, g.Pick(2) ? 12 : -12) : 1.0);
  switch (g.Pick(6)) {
    case 0: e.flatness = 1; break;                                          // circle
    case 1: e.flatness = NearOne(g); break;                                 // near-circle
    case 2: e.flatness = std::ldexp(1.0 + g.Unit(), -10 - g.Pick(31)); break;  // near-degenerate: 1e-3 .. 1e-12
    case 3: e.flatness = g.Uniform(1, 3); break;                            // its own y axis the longer
    default: e.flatness = g.Uniform(0.05, 1); break;
  }
  e.tilt = Angle(g);
  e.start = g.Pick(4) == 0 ? Angle(g) : g.Uniform(-7, 7);
  switch (g.Pick(6)) {
    case 0: e.sweep = g.Sign() * std::ldexp(1.0 + g.Unit(), -g.Pick(30)); break;           // short, down to 1e-9
    case 1: e.sweep = g.Sign() * (kTwoPi - std::ldexp(1.0 + g.Unit(), -4 - g.Pick(30))); break;  // nearly whole
    case 2: e.sweep = g.Sign() * kTwoPi; break;
    default: e.sweep = g.Uniform(-kTwoPi, kTwoPi); break;
  }
  c.full = g.Pick(5) == 0;

  b.refX = g.Uniform(-1e5, 1e5);
  b.refY = g.Uniform(-1e5, 1e5);
  b.rotation = Angle(g);
  const double s = g.Magnitude();
  switch (g.Pick(7)) {
    case 0: b.scaleX = g.Sign() * s, b.scaleY = g.Sign() * s; break;               // similarity, mirrored or not
    case 1: b.scaleX = g.Sign() * s, b.scaleY = g.Sign() * g.Magnitude(); break;    // unequal
    case 2: b.scaleX = g.Sign() * s, b.scaleY = g.Sign() * s * NearOne(g); break;   // nearly a similarity
    case 3: b.scaleX = g.Sign() * s * 16, b.scaleY = g.Sign() * s * 16 * std::ldexp(1.0, -10 - g.Pick(11)); break;  // thin
    case 4:
      // An ellipse on its own axes that the scales make a circle, exactly as the doubles allow,
      // or nearly.
      b.scaleX = g.Sign() * s, b.scaleY = g.Sign() * g.Magnitude();
      e.tilt = g.Pick(4) * kPi / 2;
      e.flatness = std::fabs(b.scaleX / b.scaleY) * (g.Pick(2) ? 1.0 : NearOne(g));
      if (std::fmod(std::fabs(e.tilt), kPi) != 0) e.flatness = 1 / e.flatness;
      break;
    default: b.scaleX = g.Sign() * s, b.scaleY = g.Sign() * g.Magnitude() * 4; break;
  }
  return c;
}

// The offset from the centre of the point of parameter phi of an ellipse whose major axis runs
// along the unit vector (ax, ay).
struct Offset {
  long double x, y;
};
Offset PointAt(long double radius, long double flatness, long double ax, long double ay, long double phi) {
  const long double u = radius * std::cos(phi), v = radius * flatness * std::sin(phi);
  return {ax * u - ay * v, ay * u + ax * v};
}

// The angle between two axes, modulo π.
long double AxisAngle(long double ax, long double ay, long double bx, long double by) {
  long double d = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
  if (d > kPiL / 2) d -= kPiL;
  if (d < -kPiL / 2) d += kPiL;
  return std::fabs(d);
}

// How far apart two placed ellipses are.
struct Differences {
  double points = 0;    // of the placed semi-axis, the largest over the points along the arc
  double radius = 0;    // relative
  double flatness = 0;  // relative
  double tilt = 0;      // radians, modulo π; 0 within 1e-6 of a circle
  double tiltConditioned = 0;  // the tilt difference times 1 - flatness
  Differences& Max(const Differences& d) {
    points = std::max(points, d.points);
    radius = std::max(radius, d.radius);
    flatness = std::max(flatness, d.flatness);
    tilt = std::max(tilt, d.tilt);
    tiltConditioned = std::max(tiltConditioned, d.tiltConditioned);
    return *this;
  }
};

Differences Compare(const EllipseArc& r, bool full, const ExactlySearchedEllipse& x) {
  Differences d;
  const long double ax = std::cos(static_cast<long double>(r.tilt)), ay = std::sin(static_cast<long double>(r.tilt));
  d.radius = static_cast<double>(std::fabs(r.radius - x.radius) / x.radius);
  d.flatness = static_cast<double>(std::fabs(r.flatness - x.flatness) / x.flatness);
  // The tilt is that of the longer axis: in the case of kept axes the flatness may exceed 1.
  const long double roundness = x.flatness <= 1 ? 1 - x.flatness : 1 - 1 / x.flatness;
  if (roundness > 1e-6L) {
    const long double angle = AxisAngle(ax, ay, x.axisX, x.axisY);
    d.tilt = static_cast<double>(angle);
    d.tiltConditioned = static_cast<double>(angle * roundness);
  }
  // A whole ellipse keeps its parameters: the same parameter on axes turned otherwise is taken
  // from the turn between them (a half turn, or any on a circle).
  const long double turn = full ? static_cast<long double>(r.tilt) - std::atan2(x.axisY, x.axisX) : 0;
  for (int k = 0; k <= kPointsAlong; ++k) {
    const long double f = static_cast<long double>(k) / kPointsAlong;
    const Offset p = PointAt(r.radius, r.flatness, ax, ay, r.start + r.sweep * f);
    const Offset q = PointAt(x.radius, x.flatness, x.axisX, x.axisY, (full ? r.start + r.sweep * f + turn : x.start + x.sweep * f));
    d.points = std::max(d.points, static_cast<double>(std::hypot(p.x - q.x, p.y - q.y) / x.radius));
  }
  return d;
}

std::string Describe(const Generated& c, const EllipseArc& r) {
  char s[600];
  std::snprintf(s, sizeof s,
                "arc centre (%.17g, %.17g) radius %.17g flatness %.17g tilt %.17g start %.17g sweep %.17g%s; insert scales %.17g, "
                "%.17g rotation %.17g; placed radius %.17g flatness %.17g tilt %.17g start %.17g sweep %.17g",
                c.source.center.x, c.source.center.y, c.source.radius, c.source.flatness, c.source.tilt, c.source.start, c.source.sweep,
                c.full ? " (full)" : "", c.insert.scaleX, c.insert.scaleY, c.insert.rotation, r.radius, r.flatness, r.tilt, r.start, r.sweep);
  return s;
}

TEST(ArcMajorAxisProperty, TheClosedFormPlacesTheEllipseThatTheSearchFinds) {
  SplitMix64 g(0xa4c);
  Differences exact, program, programRound;
  int failures = 0, programFailures = 0, nearCircles = 0, thin = 0, similarities = 0;
  const auto fail = [](int& count, const char* what, double got, double bound, const Generated& c, const EllipseArc& r) {
    if (++count <= 10) ADD_FAILURE() << what << " " << got << " > " << bound << ": " << Describe(c, r);
  };
  for (int i = 0; i < kArcs; ++i) {
    const Generated c = Generate(g);
    const Placement t = InsertPlacementOf(c.insert, nullptr);
    const EllipseArc r = TransformEllipse(c.source, c.full, t);
    const ExactlySearchedEllipse x = test::SearchedEllipseExactly(c.source, c.full, t);
    nearCircles += std::fabs(1 - x.flatness) <= 1e-6L;
    thin += x.flatness < 1e-6L;
    similarities += std::fabs(c.insert.scaleX) == std::fabs(c.insert.scaleY);

    // The centre is the image of the source's, within the rounding of its coordinates.
    const long double size = std::fabs(t.m11 * c.source.center.x) + std::fabs(t.m12 * c.source.center.y) + std::fabs(t.tx) +
                             std::fabs(t.m21 * c.source.center.x) + std::fabs(t.m22 * c.source.center.y) + std::fabs(t.ty);
    const double centre = static_cast<double>(std::hypot(r.center.x - x.centerX, r.center.y - x.centerY) / size);
    if (centre > 1e-15) fail(failures, "centre", centre, 1e-15, c, r);

    const Differences d = Compare(r, c.full, x);
    exact.Max(d);
    if (d.points > 1e-12) fail(failures, "points", d.points, 1e-12, c, r);
    if (d.radius > 1e-12) fail(failures, "semi-axis", d.radius, 1e-12, c, r);
    if (d.flatness > 1e-12) fail(failures, "flatness", d.flatness, 1e-12, c, r);
    if (d.tiltConditioned > 1e-12) fail(failures, "tilt times 1 - flatness", d.tiltConditioned, 1e-12, c, r);

    // The search in double, against the exact one: how far the program's own ellipses were off
    // (on every tenth arc: 326 sines and cosines each).
    if (i % 10 != 0) continue;
    const EllipseArc s = test::SearchedEllipse(c.source, c.full, t);
    const Differences o = Compare(s, c.full, x);
    program.Max(o);
    // Its semi-axis is the top of the maximum: off by the square of the error in θ*, rounding.
    if (o.radius > 1e-12) fail(programFailures, "the search's semi-axis", o.radius, 1e-12, c, s);
    // Its θ* is uncertain by about sqrt(2^-52) over the curvature of D at its top, and the
    // points it placed by that times the ellipse's difference of semi-axes. On thinner ellipses
    // the parameters it measured for the ends lose as many digits as the axes' ratio has.
    if (x.flatness >= 1e-3L) {
      programRound.Max(o);
      if (o.points > 1e-7) fail(programFailures, "the search's points", o.points, 1e-7, c, s);
    }
  }
  // Every kind is well represented.
  EXPECT_GT(nearCircles, kArcs / 10);
  EXPECT_GT(thin, kArcs / 50);
  EXPECT_GT(similarities, kArcs / 8);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(programFailures, 0);

  std::printf("largest differences over %d arcs, closed form against the search without rounding noise: points %.3g of the "
              "semi-axis, semi-axis %.3g, flatness %.3g, tilt %.3g where not within 1e-6 of a circle (times 1 - flatness %.3g)\n",
              kArcs, exact.points, exact.radius, exact.flatness, exact.tilt, exact.tiltConditioned);
  std::printf("the search in double against the search without rounding noise, over %d of them: points %.3g, semi-axis %.3g, flatness %.3g, "
              "tilt %.3g (times 1 - flatness %.3g); where the flatness is 1e-3 or more: points %.3g, flatness %.3g, tilt %.3g\n",
              kArcs / 10, program.points, program.radius, program.flatness, program.tilt, program.tiltConditioned, programRound.points,
              programRound.flatness, programRound.tilt);
}

}  // namespace
}  // namespace quorrin
