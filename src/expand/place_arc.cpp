#include <cmath>
#include <numbers>

#include "expand/append_placed.h"
#include "expand/keep_finite.h"
#include "expand/place_entities.h"
#include "util/portable_math.h"

namespace quorrin {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kSearchPasses = 16;
constexpr int kFirstPassSamples = 10;  // intervals over [0, π]
constexpr int kPassHalfWidth = 10;     // later passes: this many steps either side of the best

// The source ellipse and the images of its points under the placement, seen from the image of
// its centre. T(P) - T(C) is taken as M·(P - C), with P - C straight from the ellipse's own
// axes: the same vector, without the cancellation of two large images when the reference point
// or the centre lies far from a small arc.
class PlacedEllipse {
 public:
  PlacedEllipse(const EllipseArc& e, const Placement& t)
      : e_(e), t_(t), b_(e.radius * e.flatness), cosTilt_(portable::Cos(e.tilt)), sinTilt_(portable::Sin(e.tilt)),
        centre_(Apply(t, e.center)) {}

  // The image of the point at local coordinates (lx, ly) on the ellipse's own axes.
  Vec2 ImageOfLocal(double lx, double ly) const {
    return Linear(t_, {cosTilt_ * lx - sinTilt_ * ly, sinTilt_ * lx + cosTilt_ * ly});
  }
  Vec2 ImageAt(double theta) const { return ImageOfLocal(e_.radius * portable::Cos(theta), b_ * portable::Sin(theta)); }
  double DistanceAt(double theta) const { return Distance(ImageAt(theta), {0, 0}); }

  double b() const { return b_; }
  Vec2 centre() const { return centre_; }

 private:
  const EllipseArc& e_;
  const Placement& t_;
  double b_;
  double cosTilt_, sinTilt_;
  Vec2 centre_;
};

// Equal scale magnitudes and a rotation of 0 or π: the ellipse's own axes stay its axes.
bool KeepsAxes(const Placement& t) {
  return std::fabs(std::fabs(t.m11) - std::fabs(t.m22)) <= kIdentityTolerance && std::fabs(t.m12) <= kIdentityTolerance &&
         std::fabs(t.m21) <= kIdentityTolerance;
}

// The parameter that maximises the distance of the image from the image of the centre, found
// over [0, π] by passes of ever finer steps around the best so far.
double SearchMajorAxis(const PlacedEllipse& pe) {
  double best = 0;
  double dmax = 0;
  double step = kPi / kFirstPassSamples;
  const auto sample = [&](double theta) {
    const double d = pe.DistanceAt(theta);
    if (d > dmax) {
      dmax = d;
      best = theta;
    }
  };
  for (int i = 0; i <= kFirstPassSamples; ++i) sample(i * step);
  for (int pass = 1; pass < kSearchPasses; ++pass) {
    step /= 10;
    const double around = best;
    for (int i = -kPassHalfWidth; i <= kPassHalfWidth; ++i) sample(around + i * step);
  }
  return best;
}

// A vector expressed on axes turned by `tilt`.
Vec2 OnAxes(Vec2 v, double tilt) { return {RotateX(v.x, v.y, 0, 0, -tilt), RotateY(v.x, v.y, 0, 0, -tilt)}; }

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
  const PlacedEllipse pe(e, t);
  EllipseArc r;
  r.center = pe.centre();

  const bool fast = KeepsAxes(t);
  const double thetaMajor = fast ? 0.0 : SearchMajorAxis(pe);
  const double a = pe.DistanceAt(thetaMajor);
  if (a == 0 && std::isfinite(e.radius) && !unitRetry) return ZeroRadius(e, full, t, sink);
  const double tilt = DirectionAngle(pe.ImageAt(thetaMajor));
  r.radius = a;
  r.tilt = tilt;

  // Flatness from the conjugate point: for a point (u, v) of an ellipse of semi-axes a and b,
  // b/a = |v| / sqrt(a² - u²).
  const Vec2 q = fast ? pe.ImageOfLocal(0, pe.b())
                      : pe.ImageOfLocal(e.radius * portable::Cos(thetaMajor + kPi / 2), pe.b() * portable::Sin(thetaMajor + kPi / 2));
  const Vec2 uv = OnAxes(q, tilt);
  const double across = std::sqrt(std::fabs(a * a - uv.x * uv.x));
  if (e.flatness == 0) {
    // A segment stays a segment; measured, its conjugate point would give rounding noise.
    r.flatness = 0;
  } else if (across != 0) {
    r.flatness = std::fabs(uv.y) / across;
  } else if (a != 0) {
    // The conjugate point lies on the major axis' end: take its offset as the minor semi-axis.
    r.flatness = std::fabs(uv.y) / a;
    if (uv.y != 0) Note(sink, Degeneracy::kUndefinedFlatness);
  } else {
    r.flatness = e.flatness;  // only on the retry with radius 1 under a map that flattens it
  }

  if (full) {
    r.start = e.start;
    r.sweep = e.sweep;
    return r;
  }

  // Parameter on the placed ellipse of the image of the source parameter alpha.
  const bool flat = r.flatness == 0;
  double flatSign = 1;
  double flatTurn = 1;
  if (flat) {
    // On an ellipse of flatness 0 the side of the axis is lost. In the limit of a thin
    // ellipse the map between the two parameter circles is a rotation or a reflection,
    // oriented like the placement, whose first column is the image of the own axis' end.
    Note(sink, Degeneracy::kFlatEllipseEnds);
    flatSign = OnAxes(pe.ImageAt(0), tilt).x < 0 ? -1 : 1;
    flatTurn = Determinant(t) < 0 ? -1 : 1;
  }
  const auto parameter = [&](double alpha) {
    if (flat) return DirectionAngle(flatSign * portable::Cos(alpha), flatSign * flatTurn * portable::Sin(alpha));
    const Vec2 p = OnAxes(pe.ImageAt(alpha), tilt);
    return DirectionAngle(p.x, p.y / r.flatness);
  };
  const auto wrap = [](double x) { return x < 0 ? x + kTwoPi : x; };

  const double a1 = e.sweep >= 0 ? e.start : e.start + e.sweep;
  const double a2 = e.sweep >= 0 ? e.start + e.sweep : e.start;
  const double p1 = parameter(a1);
  const double p2 = parameter(a2);
  const double pm = parameter(e.start + e.sweep / 2);
  if (std::fabs(e.sweep) >= kTwoPi - 1e-14) {
    // A whole turn or more: its two ends fall together, and a difference of them would make
    // the arc vanish. It stays a whole turn from the image of its first end.
    r.start = p1;
    r.sweep = kTwoPi;
    return r;
  }
  const double d = wrap(p2 - p1);
  const double m = wrap(pm - p1);
  if (d >= m) {
    r.start = p1;
    r.sweep = wrap(p2 - p1);
  } else {
    // The placement reversed the sense of the arc, as a mirror does.
    r.start = p2;
    r.sweep = wrap(p1 - p2);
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
