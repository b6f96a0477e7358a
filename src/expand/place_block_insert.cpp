#include <cmath>

#include "expand/append_placed.h"
#include "expand/keep_finite.h"
#include "expand/place_entities.h"
#include "util/portable_math.h"

namespace quorrin {

TEntJwwBlock PlacedBlockInsert(const TEntJwwBlock& source, const FigurePlacement& p) {
  TEntJwwBlock r = source;
  PlaceCommon(r.common, p);
  const Placement& t = p.transform;
  // The images of the nested insert's scaled axes: the columns of the composed linear map,
  // taken by the linear part alone (the same as T(axis) - T(0) without the cancellation of a
  // far reference point). Its own scales are taken as they are (a zero scale stays zero).
  const portable::SinCosPair rot = portable::SinCos(source.rotation);
  const Vec2 xAxis = Linear(t, {source.scaleX * rot.cos, source.scaleX * rot.sin});
  const Vec2 yAxis = Linear(t, {-source.scaleY * rot.sin, source.scaleY * rot.cos});
  const Vec2 ref = Apply(t, {source.refX, source.refY});
  r.refX = ref.x;
  r.refY = ref.y;
  r.scaleX = Distance(xAxis, {0, 0});
  r.scaleY = Distance(yAxis, {0, 0});
  r.rotation = DirectionAngle(xAxis);
  // An insert is a rotation after the scales, so a mirror can only live in the sign of a scale:
  // with a positive scaleY the composed map would come out turned by half a turn instead.
  // The sign is that of the composed map's determinant, taken from the signs of its factors so
  // that rounding cannot flip it.
  const double outer = Determinant(t);
  const bool mirrored = (outer < 0) != ((source.scaleX < 0) != (source.scaleY < 0));
  if (mirrored && outer != 0 && source.scaleX != 0 && source.scaleY != 0) r.scaleY = -r.scaleY;
  // A non-uniform outer scale shears a rotated nested insert; one insert cannot hold a shear,
  // so then the y axis keeps only its length (and the orientation's sign) and the placed
  // contents lean differently from the exact image.
  KeepFinite(p.degeneracies, r.refX, r.refY, r.scaleX, r.scaleY, r.rotation);
  return r;
}

bool PlaceBlockInsert(TJwwData& d, const TEntJwwBlock& source, const FigurePlacement& p) {
  return AppendPlaced(d, d.blockInserts, kBlockInsert, p.storageGate, PlacedBlockInsert(source, p));
}

}  // namespace quorrin
