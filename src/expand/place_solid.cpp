#include <cmath>
#include <numbers>

#include "expand/append_placed.h"
#include "expand/keep_finite.h"
#include "expand/place_entities.h"

namespace quorrin {

namespace {

// Solids that hold an arc or a ring keep in their corner fields: centre point1, radius point2X,
// flatness point2Y, tilt point3X, start point3Y, sweep point4X, and point4Y a mode (arcs) or the
// inner radius (rings).

bool IsFullSweep(double sweep) {
  constexpr double kTurn = 2 * std::numbers::pi - 1e-14;
  return std::fabs(sweep) <= 1e-14 || sweep >= kTurn || sweep <= -kTurn;
}

void StoreEllipse(TEntJwwSolid& r, const EllipseArc& e) {
  r.point1X = e.center.x;
  r.point1Y = e.center.y;
  r.point2X = e.radius;
  r.point2Y = e.flatness;
  r.point3X = e.tilt;
  r.point3Y = e.start;
  r.point4X = e.sweep;
}

EllipseArc EllipseOf(const TEntJwwSolid& s, double radius, double flatness) {
  return {{s.point1X, s.point1Y}, radius, flatness, s.point3X, s.point3Y, s.point4X};
}

}  // namespace

TEntJwwSolid PlacedSolid(const TEntJwwSolid& source, const FigurePlacement& p) {
  TEntJwwSolid r = source;
  PlaceCommon(r.common, p);
  const Placement& t = p.transform;
  const std::uint8_t style = source.common.penStyle;
  if (style == kArcSolid || style == kArcSolidAnyMode) {
    const double mode = std::trunc(source.point4Y);
    const bool full = style == kArcSolid ? mode == kFullArcSolidMode : mode != 0;
    StoreEllipse(r, TransformEllipse(EllipseOf(source, source.point2X, source.point2Y), full, t, p.degeneracies));
  } else if (style == kRingSolid || style == kEvenRingSolid) {
    const bool full = IsFullSweep(source.point4X);
    double innerFlatness = source.point2Y;
    if (style == kEvenRingSolid) {
      // The inner ellipse's semi-axes differ by as much as the outer one's. Without an inner
      // radius that difference has no ratio: the inner ellipse, a point, keeps the outer shape.
      const double q = source.point4Y == 0 ? 0.0 : (source.point2X * source.point2Y - source.point2X) / source.point4Y + 1;
      if (source.point4Y == 0 || !std::isfinite(q)) Note(p.degeneracies, Degeneracy::kZeroInnerRing);
      else if (q > 1e-14) innerFlatness = q;
    }
    // An inner radius of 0 is an ordinary filled ring sector, not worth a warning.
    DegeneracyCounts* innerSink = source.point4Y == 0 ? nullptr : p.degeneracies;
    r.point4Y = TransformEllipse(EllipseOf(source, source.point4Y, innerFlatness), full, t, innerSink).radius;
    StoreEllipse(r, TransformEllipse(EllipseOf(source, source.point2X, source.point2Y), full, t, p.degeneracies));
  } else {
    // A plain quadrilateral, and so are the pen styles that hold no known shape: their corners
    // are placed like points, which keeps whatever they draw in place.
    const Segment a = TransformSegment(t, {{source.point1X, source.point1Y}, {source.point2X, source.point2Y}});
    const Segment b = TransformSegment(t, {{source.point3X, source.point3Y}, {source.point4X, source.point4Y}});
    r.point1X = a.start.x;
    r.point1Y = a.start.y;
    r.point2X = a.end.x;
    r.point2Y = a.end.y;
    r.point3X = b.start.x;
    r.point3Y = b.start.y;
    r.point4X = b.end.x;
    r.point4Y = b.end.y;
  }
  KeepFinite(p.degeneracies, r.point1X, r.point1Y, r.point2X, r.point2Y, r.point3X, r.point3Y, r.point4X, r.point4Y);
  return r;
}

bool PlaceSolid(TJwwData& d, const TEntJwwSolid& source, const FigurePlacement& p) {
  return AppendPlaced(d, d.solids, kSolid, p.storageGate, PlacedSolid(source, p));
}

}  // namespace quorrin
