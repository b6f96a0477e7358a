#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "expand/append_placed.h"
#include "expand/keep_finite.h"
#include "expand/number_text.h"
#include "expand/place_entities.h"
#include "jww/string_forms.h"
#include "util/portable_math.h"
#include "util/sjis.h"
#include "util/text_values.h"

namespace quorrin {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr int kSizeDecimals = 4;
constexpr double kMinSize = 1e-4;

double RoundedSize(double v) { return RoundDecimals(v, kSizeDecimals, kRoundHalfAway); }

// (cos, sin) of DirectionAngle(v): (1, 0) for a vector shorter than 1e-14 on both axes.
Vec2 UnitDirection(Vec2 v) {
  if (std::fabs(v.x) < 1e-14 && std::fabs(v.y) < 1e-14) return {1, 0};
  const double length = std::sqrt(v.x * v.x + v.y * v.y);
  return {v.x / length, v.y / length};
}

// The frame placed; `direction` receives the direction of the placed baseline, which the
// measuring needs anyway and the text's angle is made of.
TextFrame TransformFrame(const TextFrame& source, const Placement& t, bool measure, double& direction) {
  TextFrame r;
  r.start = Apply(t, source.start);
  r.end = Apply(t, source.end);
  if (!measure) {
    r.width = source.width;
    r.height = source.height;
    r.spacing = source.spacing;
    r.kind = source.kind;
    direction = DirectionAngle(r.end - r.start);
  } else {
    // The unit vector of the baseline's direction, and the distance of the image of the point
    // one height above the start from the placed baseline, taken straight from the vectors:
    // the same values as through the baseline's angle (cos t, sin t and a rotation by -t),
    // without three angle functions per text.
    const Vec2 along = UnitDirection(source.end - source.start);
    const Vec2 across{-along.y, along.x};
    r.width = Distance(Apply(t, source.start + source.width * along), r.start);
    r.spacing = Distance(Apply(t, source.start + source.spacing * along), r.start);
    const Vec2 above = Apply(t, source.start + source.height * across);
    const Vec2 baseline = UnitDirection(r.end - r.start);
    const Vec2 rise = above - r.start;
    r.height = std::fabs(baseline.x * rise.y - baseline.y * rise.x);
    // The sign of cos²(r)·sx·sy: under a mirror the text runs from the image of its end, so that
    // it still reads forward and stands on the same side of its baseline.
    if (t.m11 * t.m22 < 0) std::swap(r.start, r.end);
    direction = DirectionAngle(r.end - r.start);
    // Kinds carry a size code in their last three digits that no longer fits the new sizes.
    r.kind = source.kind / 1000 * 1000;
  }
  r.width = RoundedSize(r.width);
  r.height = RoundedSize(r.height);
  r.spacing = RoundedSize(r.spacing);
  if (r.width < kMinSize) r.width = kMinSize;
  if (r.height < kMinSize) r.height = kMinSize;
  return r;
}

// Turns r, a copy of source, into the placed text.
void PlaceTextFields(TEntJwwMoji& r, const TEntJwwMoji& source, const FigurePlacement& p) {
  PlaceCommon(r.common, p);
  const bool exchanged = (source.common.flags & kTextSizesExchanged) != 0;
  TextFrame frame{{source.startX, source.startY}, {source.endX, source.endY}, source.sizeX, source.sizeY, source.spacing, source.textKind};
  if (exchanged) std::swap(frame.width, frame.height);
  double direction = 0;
  TextFrame placed = TransformFrame(frame, p.transform, !IsIdentityLinear(p.transform), direction);
  if (IsImageText(source.text.bytes)) {
    PlacedImageText image = PlaceImageText(source.text.bytes, frame, placed, p.transform, p.degeneracies);
    r.text = RewrittenAfterFirstComma(source.text, image.text);
    placed.end = image.end;
    r.angle = 0;
  } else {
    r.angle = direction * kDegreesPerRadian;
  }
  if (exchanged) std::swap(placed.width, placed.height);
  StoreFrame(r, placed);
  KeepFinite(p.degeneracies, r.startX, r.startY, r.endX, r.endY, r.sizeX, r.sizeY, r.spacing, r.angle);
}

}  // namespace

TextFrame TransformTextFrame(const TextFrame& source, const Placement& t) {
  double direction = 0;
  return TransformFrame(source, t, !IsIdentityLinear(t), direction);
}

TextFrame TransformDimensionTextFrame(const TextFrame& source, std::string_view text, const Placement& t) {
  double dir = 0;
  TextFrame r = TransformFrame(source, t, true, dir);
  const Vec2 middle{(r.start.x + r.end.x) / 2, (r.start.y + r.end.y) / 2};
  const double half = TextWidth(text, r.width, r.spacing) / 2;
  const portable::SinCosPair along = portable::SinCos(dir);
  r.start = middle - half * Vec2{along.cos, along.sin};
  r.end = middle + half * Vec2{along.cos, along.sin};
  return r;
}

bool IsImageText(std::string_view text) {
  return text.starts_with(kImageTextPrefix) && text.find(',') != std::string_view::npos;
}

std::string CutOnCharacter(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  ForEachSjisChar(text, [&](std::size_t pos, std::size_t size) {
    if (pos + size <= maxBytes && pos == end) end = pos + size;
  });
  return std::string(text.substr(0, end));
}

PlacedImageText PlaceImageText(std::string_view text, const TextFrame& source, const TextFrame& placed, const Placement& t,
                               DegeneracyCounts* sink) {
  // "^@BM", the name up to the first comma, then the numbers: the image's width, its height
  // (only its ratio to the width counts), three values carried through, its rotation in degrees.
  constexpr std::size_t kMaxNumbers = 6;
  const std::size_t comma = text.find(',');
  const std::string_view name = text.substr(kImageTextPrefix.size(), comma - kImageTextPrefix.size());
  std::array<double, kMaxNumbers> n = {0, 0, 0, 0, 1, 0};
  std::size_t k = 0;
  for (std::size_t from = comma + 1; k < kMaxNumbers; ++k) {
    const std::size_t next = text.find(',', from);
    n[k] = TextToFloat(text.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from));
    if (next == std::string_view::npos) {
      ++k;
      break;
    }
    from = next + 1;
  }

  double w = n[0];
  if (k >= 2 && std::fabs(w) <= 1e-14) w = 100;
  double ratio = k >= 2 ? n[1] / w : 1;
  if (!std::isfinite(ratio)) {
    Note(sink, Degeneracy::kImageRatio);
    ratio = 1;
  }
  double newW = RoundedSize(Distance(Apply(t, {w, 0}), Apply(t, {0, 0})));
  if (!std::isfinite(newW)) {
    Note(sink, Degeneracy::kNonFiniteResult);
    newW = kMinSize;
  }
  if (newW < kMinSize) newW = kMinSize;
  // The height follows the width: an image keeps its aspect whatever the y-scale.
  double newH = RoundedSize(newW * ratio);
  if (!std::isfinite(newH)) {
    Note(sink, Degeneracy::kImageRatio);
    newH = newW;
  }
  if (newH < kMinSize) newH = kMinSize;

  int mode = k == 1 ? 0 : (k <= 5 ? 1 : 2);
  std::string out = std::string(kImageTextPrefix) + std::string(name) + "," + FormatGeneral(newW);
  if (mode >= 1) {
    const double turn =
        RoundDecimals((DirectionAngle(placed.end - placed.start) - DirectionAngle(source.end - source.start)) * kDegreesPerRadian,
                      2, kRoundHalfAway);
    if (std::fabs(turn) > 1e-12) mode = 2;
    if (mode == 1) {
      out += "," + FormatGeneral(newH);
    } else {
      double rotation = n[5] + turn;
      if (rotation < 0) rotation += 360;
      if (rotation > 360) rotation -= 360;
      out += "," + FormatGeneral(newH) + "," + FormatGeneral(n[2]) + "," + FormatGeneral(n[3]) + "," + FormatGeneral(n[4]) + "," +
             FormatGeneral(rotation);
    }
  }
  PlacedImageText r;
  r.text = CutOnCharacter(out, kMaxTextBytes);
  // Always stored with a horizontal baseline: the image's turn lives in its sixth number.
  r.end = {placed.start.x + TextWidth(r.text, placed.width, placed.spacing), placed.start.y};
  return r;
}

TEntJwwMoji PlacedText(const TEntJwwMoji& source, const FigurePlacement& p) {
  TEntJwwMoji r = source;
  PlaceTextFields(r, source, p);
  return r;
}

bool PlaceText(TJwwData& d, const TEntJwwMoji& source, const FigurePlacement& p) {
  return AppendPlacedFrom(d, d.texts, kText, p.storageGate, source, [&](TEntJwwMoji& r) { PlaceTextFields(r, source, p); });
}

}  // namespace quorrin
