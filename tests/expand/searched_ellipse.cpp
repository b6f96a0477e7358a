/*
 * Places an elliptical arc through an affine transform by sampling for its longest radius, once in
 * double and once in double-double. Both versions work on images relative to the centre's image,
 * skip the search when the transform keeps the axes, and take the flatness from the point a
 * quarter turn from the major one. They share the code that re-expresses the ends, which needs the
 * tilt and flatness first. Full ellipses return before that step with their start and sweep
 * unchanged.
 */
#include "searched_ellipse.h"

#include <cmath>
#include <numbers>

#include "double_double.h"
#include "util/portable_math.h"

namespace quorrin::test {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kSearchPasses = 16;
constexpr int kFirstPassSamples = 10;  // intervals over [0, π]
// Ten steps of a tenth the size span one step of the pass before, so each window reaches both
// neighbours of the previous best.
constexpr int kPassHalfWidth = 10;     // later passes: this many steps either side of the best

// --- In double, as the program ran it ---

class PlacedEllipse {
 public:
  // Holds references to the arc and the placement, so both must outlive this object.
  PlacedEllipse(const EllipseArc& e, const Placement& t)
      : e_(e), t_(t), b_(e.radius * e.flatness), cosTilt_(portable::Cos(e.tilt)), sinTilt_(portable::Sin(e.tilt)) {}

  // Leaves the translation out, so the length of the result is directly the distance from the
  // centre's image.
  Vec2 ImageOfLocal(double lx, double ly) const {
    return Linear(t_, {cosTilt_ * lx - sinTilt_ * ly, sinTilt_ * lx + cosTilt_ * ly});
  }
  Vec2 ImageAt(double theta) const { return ImageOfLocal(e_.radius * portable::Cos(theta), b_ * portable::Sin(theta)); }
  double DistanceAt(double theta) const { return Distance(ImageAt(theta), {0, 0}); }
  double b() const { return b_; }

 private:
  const EllipseArc& e_;
  const Placement& t_;
  double b_;
  double cosTilt_, sinTilt_;
};

// True for an equal scale on both axes with no turn, mirrors included: m11 = -2, m22 = 2 passes, a
// quarter turn does not. Parameter 0 then stays on the radius axis even if the flatness exceeds 1.
bool KeepsAxes(const Placement& t) {
  return std::fabs(std::fabs(t.m11) - std::fabs(t.m22)) <= kIdentityTolerance && std::fabs(t.m12) <= kIdentityTolerance &&
         std::fabs(t.m21) <= kIdentityTolerance;
}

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
  // Half a turn is enough, because opposite points of an ellipse are equally far from its centre.
  for (int i = 0; i <= kFirstPassSamples; ++i) sample(i * step);
  for (int pass = 1; pass < kSearchPasses; ++pass) {
    step /= 10;
    // The window's centre is fixed before sampling, since sample may move best in the middle of
    // the pass.
    const double around = best;
    for (int i = -kPassHalfWidth; i <= kPassHalfWidth; ++i) sample(around + i * step);
  }
  return best;
}

Vec2 OnAxes(Vec2 v, double tilt) { return {RotateX(v.x, v.y, 0, 0, -tilt), RotateY(v.x, v.y, 0, 0, -tilt)}; }

// The ends of an arc re-expressed counter-clockwise, from the parameters that the images of
// its ends and middle take on the placed ellipse.
template <class Real, class Parameter>
void ReexpressEnds(const EllipseArc& e, Parameter parameter, Real& start, Real& sweep) {
  // One added turn suffices only because the parameters lie within a single turn, so their
  // differences stay above -2π.
  const auto wrap = [](Real x) { return x < 0 ? x + Real(kTwoPi) : x; };
  const double a1 = e.sweep >= 0 ? e.start : e.start + e.sweep;
  const double a2 = e.sweep >= 0 ? e.start + e.sweep : e.start;
  const Real p1 = parameter(a1);
  const Real p2 = parameter(a2);
  const Real pm = parameter(e.start + e.sweep / 2);
  // The ends of a whole turn coincide and their wrapped difference would be near 0, so the sweep
  // is set outright.
  if (std::fabs(e.sweep) >= kTwoPi - 1e-14) {
    start = p1;
    sweep = Real(kTwoPi);
    return;
  }
  // The middle tells which way the arc runs. With p1 = 3, pm = 2, p2 = 1 the wrapped differences
  // are 4.28 to p2 and 5.28 to pm, so the middle is missed and the arc starts at 1 with sweep 2.
  if (wrap(p2 - p1) >= wrap(pm - p1)) {
    start = p1;
    sweep = wrap(p2 - p1);
  } else {
    start = p2;
    sweep = wrap(p1 - p2);
  }
}

// --- In double-double ---

using DD = DoubleDouble;

struct DDVec {
  DD x, y;
};
QUORRIN_DD_INLINE DDVec operator+(DDVec a, DDVec b) { return {a.x + b.x, a.y + b.y}; }
QUORRIN_DD_INLINE DDVec operator*(DD k, DDVec v) { return {k * v.x, k * v.y}; }
QUORRIN_DD_INLINE DD Dot(DDVec a, DDVec b) { return a.x * b.x + a.y * b.y; }
QUORRIN_DD_INLINE DD Cross(DDVec a, DDVec b) { return a.x * b.y - a.y * b.x; }

// The sines and cosines of the search's samples: i·step for the first pass, and the turns by
// i·step either way of the later ones, each step a tenth of the one before.
struct SearchSteps {
  DoubleDoubleSinCos first[kFirstPassSamples + 1];
  DoubleDoubleSinCos turn[kSearchPasses][2 * kPassHalfWidth + 1];
  // The angles don't depend on the ellipse, so one table serves every search.
  SearchSteps() {
    DD step = kDoubleDoublePi / DD(static_cast<double>(kFirstPassSamples));
    for (int i = 0; i <= kFirstPassSamples; ++i) first[i] = SinCos(DD(static_cast<double>(i)) * step);
    for (int pass = 1; pass < kSearchPasses; ++pass) {
      step = step / DD(10.0);
      for (int i = -kPassHalfWidth; i <= kPassHalfWidth; ++i) turn[pass][i + kPassHalfWidth] = SinCos(DD(static_cast<double>(i)) * step);
    }
  }
};
const SearchSteps& Steps() {
  static const SearchSteps steps;
  return steps;
}

// Angle from 0 up to a full turn, as ReexpressEnds needs: (0, -1) gives 3π/2. A vector with both
// parts under 1e-14 gives 0.
long double Direction(long double dx, long double dy) {
  if (std::fabs(dx) < 1e-14L && std::fabs(dy) < 1e-14L) return 0;
  const long double a = std::atan2(dy, dx);
  return a < 0 ? a + 2 * std::numbers::pi_v<long double> : a;
}

}  // namespace

EllipseArc SearchedEllipse(const EllipseArc& e, bool full, const Placement& t) {
  const PlacedEllipse pe(e, t);
  EllipseArc r;
  r.center = Apply(t, e.center);
  const bool fast = KeepsAxes(t);
  const double thetaMajor = fast ? 0.0 : SearchMajorAxis(pe);
  r.radius = pe.DistanceAt(thetaMajor);
  r.tilt = DirectionAngle(pe.ImageAt(thetaMajor));
  const Vec2 q = fast ? pe.ImageOfLocal(0, pe.b())
                      : pe.ImageOfLocal(e.radius * portable::Cos(thetaMajor + kPi / 2), pe.b() * portable::Sin(thetaMajor + kPi / 2));
  const Vec2 uv = OnAxes(q, r.tilt);
  // From u²/a² + v²/b² = 1, b/a = |v| / √(a² - u²), which holds even if q is slightly off the
  // minor axis. With a = 10 and q = (6, 4) it gives 4/8 = 0.5.
  r.flatness = std::fabs(uv.y) / std::sqrt(std::fabs(r.radius * r.radius - uv.x * uv.x));
  if (full) {
    r.start = e.start;
    r.sweep = e.sweep;
    return r;
  }
  ReexpressEnds<double>(
      e,
      [&](double alpha) {
        const Vec2 p = OnAxes(pe.ImageAt(alpha), r.tilt);
        // Dividing by the flatness stretches the ellipse to a circle, where the direction of a
        // point is its parameter.
        return DirectionAngle(p.x, p.y / r.flatness);
      },
      r.start, r.sweep);
  return r;
}

ExactlySearchedEllipse SearchedEllipseExactly(const EllipseArc& e, bool full, const Placement& t) {
  const DoubleDoubleSinCos tilt = SinCos(DD(e.tilt));
  const DD a = e.radius;
  const DD b = a * DD(e.flatness);
  const auto linear = [&](DDVec v) { return DDVec{DD(t.m11) * v.x + DD(t.m12) * v.y, DD(t.m21) * v.x + DD(t.m22) * v.y}; };
  // The images of parameters 0 and π/2; every other point is cos θ·u + sin θ·w.
  const DDVec u = linear({a * tilt.cos, a * tilt.sin});
  const DDVec w = linear({-(b * tilt.sin), b * tilt.cos});
  const auto image = [&](const DoubleDoubleSinCos& at) { return at.cos * u + at.sin * w; };

  // The images at the best parameter so far and a quarter turn on: a sample a turn δ away is
  // cos δ·major + sin δ·conjugate.
  DDVec major = u, conjugate = w;
  if (!KeepsAxes(t)) {
    DD dmax = 0.0;
    DDVec bestMajor = major, bestConjugate = conjugate;
    const auto sample = [&](const DoubleDoubleSinCos& turn) {
      const DDVec v = turn.cos * major + turn.sin * conjugate;
      const DD d = Dot(v, v);  // D², which orders the samples as D does
      if (d > dmax) {
        dmax = d;
        bestMajor = v;
        // The conjugate turns by the same δ, so the pair stays a quarter turn apart and can be the
        // base of the next pass.
        bestConjugate = turn.cos * conjugate + -turn.sin * major;
      }
    };
    const SearchSteps& steps = Steps();
    for (const DoubleDoubleSinCos& at : steps.first) sample(at);
    for (int pass = 1; pass < kSearchPasses; ++pass) {
      // The base changes only between passes, because all turns of a pass are measured from the
      // same point.
      major = bestMajor, conjugate = bestConjugate;
      for (const DoubleDoubleSinCos& turn : steps.turn[pass]) sample(turn);
    }
    major = bestMajor, conjugate = bestConjugate;
  }

  ExactlySearchedEllipse r;
  const Vec2 centre{e.center.x, e.center.y};
  r.centerX = static_cast<long double>(DD(t.m11) * DD(centre.x) + DD(t.m12) * DD(centre.y) + DD(t.tx));
  r.centerY = static_cast<long double>(DD(t.m21) * DD(centre.x) + DD(t.m22) * DD(centre.y) + DD(t.ty));
  const DD radius = Sqrt(Dot(major, major));
  const DDVec axis{major.x / radius, major.y / radius};
  // Coordinates of the conjugate point along and across the major axis, found without computing a
  // tilt angle.
  const DD cu = Dot(conjugate, axis), cv = Cross(axis, conjugate);
  const DD flatness = Abs(cv) / Sqrt(Abs(radius * radius - cu * cu));
  r.radius = static_cast<long double>(radius);
  r.flatness = static_cast<long double>(flatness);
  r.axisX = static_cast<long double>(axis.x);
  r.axisY = static_cast<long double>(axis.y);
  if (full) {
    r.start = e.start;
    r.sweep = e.sweep;
    return r;
  }
  ReexpressEnds<long double>(
      e,
      [&](double alpha) {
        const DDVec p = image(SinCos(DD(alpha)));
        return Direction(static_cast<long double>(Dot(p, axis)), static_cast<long double>(Cross(axis, p) / flatness));
      },
      r.start, r.sweep);
  return r;
}

}  // namespace quorrin::test
