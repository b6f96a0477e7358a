/*
 * Places a definition's point into the drawing. PlacedPoint copies the source, moves its position
 * through the figure's map and lets the pen style decide whether the marker's code, angle and
 * scale survive; PlacePoint hands the result to AppendPlaced.
 */
#include <numbers>

#include "expand/append_placed.h"
#include "expand/keep_finite.h"
#include "expand/place_entities.h"

namespace quorrin {

PointMarker TransformPointEntity(std::uint8_t penStyle, const PointMarker& source, const Placement& t) {
  PointMarker r;
  r.at = Apply(t, source.at);
  if (penStyle == kMarkerPointStyle) {
    r.code = source.code;
    // The direction the definition's x axis takes in the drawing; the marker's size does not
    // follow the insert's scales.
    double a = DirectionAngle(10 * t.m11, 10 * t.m21);
    // A leftward image of the x axis gets an extra half turn: m11 = -1, m21 = 0 gives π + π = 2π,
    // so the marker looks unturned. The sum is not reduced to one turn.
    if (t.m11 < 0) a += std::numbers::pi;
    r.angle = source.angle + a;
    r.scale = source.scale;
  } else {
    r.code = 0;
    r.angle = 0;
    r.scale = 1.0;
  }
  return r;
}

TEntJwwTen PlacedPoint(const TEntJwwTen& source, const FigurePlacement& p) {
  TEntJwwTen r = source;
  PlaceCommon(r.common, p);
  const PointMarker m =
      TransformPointEntity(source.common.penStyle, {{source.x, source.y}, source.code, source.angle, source.scale}, p.transform);
  r.x = m.at.x;
  r.y = m.at.y;
  r.code = m.code;
  r.angle = m.angle;
  r.scale = m.scale;
  KeepFinite(p.degeneracies, r.x, r.y, r.angle, r.scale);
  return r;
}

bool PlacePoint(TJwwData& d, const TEntJwwTen& source, const FigurePlacement& p) {
  return AppendPlaced(d, d.points, kPoint, p.storageGate, PlacedPoint(source, p));
}

}  // namespace quorrin
