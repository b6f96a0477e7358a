/*
 * Copies a definition's line into the drawing. The endpoints go through the figure's affine map,
 * PlaceCommon sets group and layer, and the placed copy goes to AppendPlaced for the line list.
 */
#include "expand/append_placed.h"
#include "expand/keep_finite.h"
#include "expand/place_entities.h"

namespace quorrin {

void PlaceCommon(TEntJwwCommon& common, const FigurePlacement& p) {
  common.layerGroup = p.figureGroup;
  // With keepOwnLayers the entity keeps its layer number, yet its group is still replaced above.
  if (!p.keepOwnLayers) common.layer = p.insertLayer;
}

TEntJwwSen PlacedLine(const TEntJwwSen& source, const FigurePlacement& p) {
  TEntJwwSen r = source;
  PlaceCommon(r.common, p);
  const Segment s = TransformSegment(p.transform, {{source.startX, source.startY}, {source.endX, source.endY}});
  r.startX = s.start.x;
  r.startY = s.start.y;
  r.endX = s.end.x;
  r.endY = s.end.y;
  KeepFinite(p.degeneracies, r.startX, r.startY, r.endX, r.endY);
  return r;
}

bool PlaceLine(TJwwData& d, const TEntJwwSen& source, const FigurePlacement& p) {
  return AppendPlaced(d, d.lines, kLine, p.storageGate, PlacedLine(source, p));
}

}  // namespace quorrin
