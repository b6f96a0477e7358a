/*
 * Fits an attribute block to the target version and entity kind, on a copy, so the drawing in
 * memory keeps its own codes. Below version 420, later line types and colours are translated
 * first; range checks then replace bad values with defaults instead of failing.
 */
#include "jww/common_rules.h"

#include <array>

#include "jww/archive.h"

namespace quorrin {

namespace {

// Line types 31..45 of later versions, as older versions know them (46..62 become 0).
constexpr std::array<std::uint8_t, 15> kOldPenStyle = {1, 4, 3, 6, 8, 8, 2, 5, 7, 6, 6, 8, 8, 17, 17};
// Pen colours 101..116 of later versions, as older versions know them (117..356 become 0).
constexpr std::array<std::uint16_t, 16> kOldPenColor = {2, 8, 3, 6, 4, 5, 1, 2, 5, 8, 4, 3, 6, 5, 2, 2};

constexpr bool In(unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; }

constexpr std::uint16_t kMaxLayer = 15;
constexpr std::uint16_t kMaxPenWidth = 30000;

}  // namespace

TEntJwwCommon NormalizeCommon(const TEntJwwCommon& source, std::int32_t version, std::uint32_t kind) {
  TEntJwwCommon c = source;
  const bool lineLike = kind == kLine || kind == kArc;
  const bool coloured = kind >= kLine && kind <= kSolid;

  if (version < kSxfVersion) {
    if (lineLike) {
      // Style 33 gives index 2 and becomes 3; from version 420 on it stays 33.
      if (In(c.penStyle, 31, 45)) c.penStyle = kOldPenStyle[c.penStyle - 31];
      else if (In(c.penStyle, 46, 62)) c.penStyle = 0;
    }
    if (coloured) {
      if (In(c.penColor, 101, 116)) c.penColor = kOldPenColor[c.penColor - 101];
      else if (In(c.penColor, 117, 356)) c.penColor = 0;
    }
  }

  // Styles 10 and 20 to 30 fall between the ranges and become 0.
  if (lineLike && !(In(c.penStyle, 1, 9) || In(c.penStyle, 11, 19) || In(c.penStyle, 31, 62))) c.penStyle = 0;
  if (kind == kPoint && c.penStyle != 1 && c.penStyle != kMarkerPointStyle) c.penStyle = 1;
  if (kind == kText && !In(c.penStyle, 1, 9)) c.penStyle = 1;
  // Block inserts and block definitions match none of these kind tests, so their pen codes pass
  // unchanged.
  if (In(kind, kLine, kDimension) && !(In(c.penColor, 1, 9) || In(c.penColor, 101, 356))) c.penColor = 0;
  if (kind == kSolid && !(In(c.penColor, 1, kSolidOwnColor) || In(c.penColor, 101, 356))) c.penColor = 0;

  // For every kind, an excess value resets rather than clamps: layer 16 becomes 0, not 15.
  if (c.layer > kMaxLayer) c.layer = 0;
  if (c.layerGroup > kMaxLayer) c.layerGroup = 0;
  if (c.penWidth > kMaxPenWidth) c.penWidth = 0;
  return c;
}

}  // namespace quorrin
