#include <cmath>
#include <numbers>

#include "expand/append_placed.h"
#include "expand/keep_finite.h"
#include "expand/place_entities.h"
#include "util/portable_math.h"

namespace quorrin {

namespace {

using portable::SinCosPair;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Below this share of D², a term of D(θ)² that varies with θ is rounding noise (a few units in
// the last place of the squares it is the difference of): the directions it would prefer are
// those of rounding, not of the ellipse.
constexpr double kRoundingNoise = 1e-14;

inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The source ellipse's own semi-axes as the placement maps them, seen from the image of its
// centre: u = M·Rot(τ)·(a, 0) and w = M·Rot(τ)·(0, b), a pair of conjugate semi-diameters of the
// placed ellipse. The image of the point of parameter θ is u·cos θ + w·sin θ, taken so rather
// than as the difference of two images: no cancellation when the reference point or the centre
// lies far from a small arc.
struct ImageAxes {
  Vec2 u, w;
  Vec2 At(SinCosPair t) const { return t.cos * u + t.sin * w; }
};

// Equal scale magnitudes and a rotation of 0 or π: the ellipse's own axes stay its axes.
bool KeepsAxes(const Placement& t) {
  return std::fabs(std::fabs(t.m11) - std::fabs(t.m22)) <= kIdentityTolerance && std::fabs(t.m12) <= kIdentityTolerance &&
         std::fabs(t.m21) <= kIdentityTolerance;
}

// The parameter θ* in [0, π) of the source point whose image lies farthest from the placed
// centre, the end of the placed major axis, with its sine and cosine. The squared distance
//   D(θ)² = |u|²·cos²θ + 2·u·w·sin θ·cos θ + |w|²·sin²θ = p + q·cos 2θ + r·sin 2θ,
// with p = (|u|² + |w|²)/2, q = (|u|² - |w|²)/2 and r = u·w, is largest where 2θ points along
// (q, r). A term at the level of rounding counts as 0: under a similarity the major axis is then
// the image of the source's own axis (θ* = 0), or of its other axis when that is the longer one
// (θ* = π/2), and a circle's is the image of its own axis, rather than whatever direction the
// rounding favours.
struct AxisParameter {
  double theta;
  SinCosPair at;
};
AxisParameter MajorAxis(const ImageAxes& m) {
  const double uu = Dot(m.u, m.u), ww = Dot(m.w, m.w);
  const double noise = kRoundingNoise * (uu + ww) / 2;
  double q = (uu - ww) / 2;
  double r = Dot(m.u, m.w);
  if (std::fabs(q) <= noise) q = 0;
  if (std::fabs(r) <= noise) r = 0;
  if (r == 0) return q < 0 ? AxisParameter{kPi / 2, {.sin = 1, .cos = 0}} : AxisParameter{0, {.sin = 0, .cos = 1}};
  double theta = portable::Atan2(r, q) / 2;
  if (theta < 0) theta += kPi;
  return {theta, portable::SinCos(theta)};
}

// x reduced to [0, 2π) (a hair below 0 may round to 2π itself).
double Turned(double x) {
  const double r = std::fmod(x, kTwoPi);
  return r < 0 ? r + kTwoPi : r;
}

EllipseArc TransformEllipseScaled(const EllipseArc& e, bool full, const Placement& t, DegeneracyCounts* sink, bool unitRetry);

// A zero radius is a point at the placed centre. Its flatness stays; its tilt and ends are
// those that the same arc of radius 1 takes, so that they still describe where it would run.
EllipseArc ZeroRadius(const EllipseArc& e, bool full, const Placement& t, DegeneracyCounts* sink) {
  Note(sink, Degeneracy::kZeroRadiusArc);
  EllipseArc unit = e;
  unit.radius = 1;
  EllipseArc r = TransformEllipseScaled(unit, full, t, nullptr, true);
  r.center = Apply(t, e.center);
  r.radius = 0;
  r.flatness = e.flatness;
  return r;
}

EllipseArc TransformEllipseScaled(const EllipseArc& e, bool full, const Placement& t, DegeneracyCounts* sink, bool unitRetry) {
  const SinCosPair ownAxis = portable::SinCos(e.tilt);
  const double b = e.radius * e.flatness;
  const ImageAxes m{Linear(t, {e.radius * ownAxis.cos, e.radius * ownAxis.sin}), Linear(t, {-b * ownAxis.sin, b * ownAxis.cos})};
  EllipseArc r;
  r.center = Apply(t, e.center);

  const AxisParameter major = KeepsAxes(t) ? AxisParameter{0, {.sin = 0, .cos = 1}} : MajorAxis(m);
  const Vec2 toMajor = m.At(major.at);
  const double a = Distance(toMajor, {0, 0});
  if (a == 0 && std::isfinite(e.radius) && !unitRetry) return ZeroRadius(e, full, t, sink);
  r.radius = a;
  r.tilt = DirectionAngle(toMajor);

  // Flatness from the conjugate point, the image of the source point a quarter turn on, (u, v) on
  // the placed axes: for a point (u, v) of an ellipse of semi-axes a and b, b/a = |v| / sqrt(a² -
  // u²). Its v is the area of the parallelogram of the two conjugate semi-diameters over a, the
  // same for every such pair: radius·b·det M / a. So taken rather than measured it keeps its
  // precision on a thin ellipse, where the conjugate point lies near the centre and its offset
  // across the axis is a small difference of large products.
  const Vec2 conjugate = m.At({.sin = major.at.cos, .cos = -major.at.sin});
  const double u = a != 0 ? Dot(conjugate, toMajor) / a : 0;
  const double v = a != 0 ? e.radius / a * b * Determinant(t) : 0;
  const double across = std::sqrt(std::fabs(a * a - u * u));
  if (e.flatness == 0) {
    // A segment stays a segment; measured, its conjugate point would give rounding noise.
    r.flatness = 0;
  } else if (across != 0) {
    r.flatness = std::fabs(v) / across;
  } else if (a != 0) {
    // The conjugate point lies on the major axis' end: take its offset as the minor semi-axis.
    r.flatness = std::fabs(v) / a;
    if (v != 0) Note(sink, Degeneracy::kUndefinedFlatness);
  } else {
    r.flatness = e.flatness;  // only on the retry with radius 1 under a map that flattens it
  }

  if (full) {
    r.start = e.start;
    r.sweep = e.sweep;
    return r;
  }

  // The ends on the placed ellipse. The image of the source point of parameter α is
  //   cos(α - θ*)·(image at θ*) + sin(α - θ*)·(image at θ* + π/2),
  // the placed major semi-axis and its conjugate, which lies across it on the side of the sign
  // of v: the parameter of that image on the placed ellipse is (α - θ*), or -(α - θ*) when the
  // placement reverses the sense of the arc, as a mirror does. Parameters then differ as they
  // did, and the sweep stays the source's, not a difference of two rounded ends.
  // On an ellipse of flatness 0 the side of the axis is lost (v is 0): in the limit of a thin
  // one the sense is that of the placement.
  if (r.flatness == 0) Note(sink, Degeneracy::kFlatEllipseEnds);
  const bool reversed = v != 0 ? v < 0 : Determinant(t) < 0;
  const double first = e.sweep >= 0 ? e.start : e.start + e.sweep;
  const double last = e.sweep >= 0 ? e.start + e.sweep : e.start;
  const double sweep = std::fabs(e.sweep);
  if (sweep >= kTwoPi - 1e-14) {
    // A whole turn or more: its two ends fall together. It stays a whole turn from the image of
    // its first end.
    r.start = Turned(reversed ? major.theta - first : first - major.theta);
    r.sweep = kTwoPi;
  } else {
    r.start = Turned(reversed ? major.theta - last : first - major.theta);
    r.sweep = sweep;
  }
  return r;
}

}  // namespace

EllipseArc TransformEllipse(const EllipseArc& source, bool full, const Placement& t, DegeneracyCounts* sink) {
  return TransformEllipseScaled(source, full, t, sink, false);
}

TEntJwwEnko PlacedArc(const TEntJwwEnko& source, const FigurePlacement& p) {
  TEntJwwEnko r = source;
  PlaceCommon(r.common, p);
  const EllipseArc e = TransformEllipse(
      {{source.centerX, source.centerY}, source.radius, source.flatness, source.tiltAngle, source.startAngle, source.arcAngle},
      source.isFullCircle == 1, p.transform, p.degeneracies);
  r.centerX = e.center.x;
  r.centerY = e.center.y;
  r.radius = e.radius;
  r.flatness = e.flatness;
  r.tiltAngle = e.tilt;
  r.startAngle = e.start;
  r.arcAngle = e.sweep;
  KeepFinite(p.degeneracies, r.centerX, r.centerY, r.radius, r.flatness, r.tiltAngle, r.startAngle, r.arcAngle);
  return r;
}

bool PlaceArc(TJwwData& d, const TEntJwwEnko& source, const FigurePlacement& p) {
  return AppendPlaced(d, d.arcs, kArc, p.storageGate, PlacedArc(source, p));
}

}  // namespace quorrin
