/*
 * Places a dimension: the insert's map moves its line and label, and its auxiliary parts when
 * sxfMode is not 0, and the value text is written anew where the label's flags ask for it.
 * PlacedDimension works on a copy with a group scale from its caller; PlaceDimension reads that
 * scale from the drawing and fills the appended record. Both go through PlaceDimensionFields,
 * which gets the text from FormatDimensionValue and ends by replacing values that are not finite.
 */
#include <cmath>
#include <numbers>
#include <utility>

#include "expand/append_placed.h"
#include "expand/keep_finite.h"
#include "expand/number_text.h"
#include "expand/place_entities.h"
#include "util/full_width.h"

namespace quorrin {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
// Signs and units as code page 932 bytes.
constexpr std::string_view kRadiusSign = "R";
constexpr std::string_view kDiameterSign = "\x83\xD3";  // φ
constexpr std::string_view kMetreUnit = "\x82\x8D";     // ｍ (full-width)
constexpr std::string_view kMillimetreUnit = "mm";

// Removes trailing zeros of a grouped number; the point stays, as the value's own form.
void TrimTrailingZeros(std::string& s) {
  // Without a point the zeros are whole digits: "1,200" would shrink to "1,2".
  if (s.find('.') == std::string::npos) return;
  while (!s.empty() && s.back() == '0') s.pop_back();
}

TEntJwwSen PlacedSubLine(const TEntJwwSen& source, const FigurePlacement& p, bool place) {
  TEntJwwSen r = source;
  PlaceCommon(r.common, p);
  if (!place) {
    r.startX = r.startY = r.endX = r.endY = 0;
    return r;
  }
  const Segment s = TransformSegment(p.transform, {{source.startX, source.startY}, {source.endX, source.endY}});
  r.startX = s.start.x;
  r.startY = s.start.y;
  r.endX = s.end.x;
  r.endY = s.end.y;
  return r;
}

TEntJwwTen PlacedSubPoint(const TEntJwwTen& source, const FigurePlacement& p, bool place) {
  if (place) return PlacedPoint(source, p);
  TEntJwwTen r = source;
  PlaceCommon(r.common, p);
  // Without the extra parts even the scale is 0, not the usual 1.
  r.x = r.y = 0;
  r.pointFlag = 0;
  r.code = 0;
  r.angle = 0;
  r.scale = 0;
  return r;
}

}  // namespace

std::string FormatDimensionValue(std::uint16_t F, std::uint16_t G, Segment line, double k, const Placement& t) {
  // Measured after placement, so the insert's scale counts: a line of 50 doubled by the insert,
  // with k 100, gives 10000, or 10 with kDimMetres.
  const Segment placed = TransformSegment(t, line);
  if (!(k > 0)) k = 1.0;
  double v = Distance(placed.start, placed.end) * k;
  if (F & kDimMetres) v = v / 1000;
  // The top four bits, 0..15, taken modulo 10: 0x3000 gives 3 decimals, 0xA000 gives 0.
  const int n = (F / 4096) % 10;
  const bool truncate = (F & kDimTruncate) && !(F & kDimRoundUp);
  const bool roundUp = (F & kDimRoundUp) && !(F & kDimTruncate);
  // Comes before formatting because FormatFixed and FormatGrouped round half away: with 2 decimals
  // and kDimTruncate alone, 12.349 must reach them as 12.34. Both rounding flags together count as
  // neither.
  v = RoundDecimals(v, n, truncate ? kRoundDown : (roundUp ? kRoundUp : kRoundHalfAway));

  std::string s;
  if (F & kDimGrouped) {
    s = FormatGrouped(n, v);
    if (!(F & kDimFixed)) TrimTrailingZeros(s);
  } else if (F & kDimFixed) {
    s = FormatFixed(n, v);
  } else {
    s = FormatGeneral(v);
  }

  std::string_view sign;
  // The radius sign wins when both are set; with neither position flag no sign is written.
  if (G & kDimRadiusSign) sign = kRadiusSign;
  else if (G & kDimDiameterSign) sign = kDiameterSign;
  if (!sign.empty()) {
    if (F & kDimSignBefore) s = std::string(sign) + s;
    else if (F & kDimSignAfter) s += sign;
  }
  // The sign is converted along with the digits; the unit, added afterwards, is not.
  if (F & kDimFullWidth) s = ToFullWidth(s);
  if (F & kDimUnit) s += (F & kDimMetres) ? kMetreUnit : kMillimetreUnit;
  return s;
}

namespace {

// Turns r, a copy of source, into the placed dimension.
void PlaceDimensionFields(TEntJwwSunpou& r, const TEntJwwSunpou& source, const FigurePlacement& p, double groupScale) {
  // r must not be source itself: source.line is read below for the value after r.line has been
  // overwritten.
  PlaceCommon(r.common, p);
  const bool extra = source.sxfMode != 0;
  r.subLine1 = PlacedSubLine(source.subLine1, p, extra);
  r.subLine2 = PlacedSubLine(source.subLine2, p, extra);
  r.subPoint1 = PlacedSubPoint(source.subPoint1, p, extra);
  r.subPoint2 = PlacedSubPoint(source.subPoint2, p, extra);
  r.subPoint3 = PlacedSubPoint(source.subPoint3, p, extra);
  r.subPoint4 = PlacedSubPoint(source.subPoint4, p, extra);
  r.line = PlacedSubLine(source.line, p, true);

  const TEntJwwMoji& label = source.label;
  const Segment sourceLine{{source.line.startX, source.line.startY}, {source.line.endX, source.line.endY}};
  // Takes the unplaced line, since the function applies the map itself; a placed one would be
  // transformed twice.
  const std::string value = FormatDimensionValue(label.common.penWidth, label.common.flags, sourceLine, groupScale, p.transform);

  const bool exchanged = (label.common.flags & kTextSizesExchanged) != 0;
  TextFrame frame{{label.startX, label.startY}, {label.endX, label.endY}, label.sizeX, label.sizeY, label.spacing, label.textKind};
  // The frame's width runs along the baseline, so sizes 3 by 5 go in as 5 by 3 and are swapped
  // back before storing.
  if (exchanged) std::swap(frame.width, frame.height);

  TEntJwwMoji& out = r.label;
  PlaceCommon(out.common, p);
  TextFrame placed;
  const bool regenerate = !IsIdentityLinear(p.transform) && (label.common.penWidth & kDimRegenerate) &&
                          !label.text.bytes.starts_with(kImageTextPrefix);
  if (regenerate) {
    out.text = CutOnCharacter(value, kMaxTextBytes);
    // Measured on the cut text, so that the baseline fits what is stored.
    placed = TransformDimensionTextFrame(frame, out.text.bytes, p.transform);
  } else {
    placed = TransformTextFrame(frame, p.transform);
  }
  out.angle = DirectionAngle(placed.end - placed.start) * kDegreesPerRadian;
  if (exchanged) std::swap(placed.width, placed.height);
  StoreFrame(out, placed);

  KeepFinite(p.degeneracies, r.line.startX, r.line.startY, r.line.endX, r.line.endY, out.startX, out.startY, out.endX, out.endY,
             out.sizeX, out.sizeY, out.spacing, out.angle, r.subLine1.startX, r.subLine1.startY, r.subLine1.endX,
             r.subLine1.endY, r.subLine2.startX, r.subLine2.startY, r.subLine2.endX, r.subLine2.endY);
  for (TEntJwwTen* sp : {&r.subPoint1, &r.subPoint2, &r.subPoint3, &r.subPoint4})
    KeepFinite(p.degeneracies, sp->x, sp->y, sp->angle, sp->scale);
}

}  // namespace

TEntJwwSunpou PlacedDimension(const TEntJwwSunpou& source, const FigurePlacement& p, double groupScale) {
  TEntJwwSunpou r = source;
  PlaceDimensionFields(r, source, p, groupScale);
  return r;
}

bool PlaceDimension(TJwwData& d, const TEntJwwSunpou& source, const FigurePlacement& p) {
  // A group number beyond the drawing's groups counts as scale 1.
  const double groupScale = p.figureGroup < d.layerGroups.size() ? d.layerGroups[p.figureGroup].scale : 1.0;
  return AppendPlacedFrom(d, d.dimensions, kDimension, p.storageGate, source,
                          [&](TEntJwwSunpou& r) { PlaceDimensionFields(r, source, p, groupScale); });
}

}  // namespace quorrin
