// Inserts nested in a part figure become top-level inserts with the composed placement.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "expand/place_entities.h"

namespace quorrin {
namespace {

// Nested inserts are placed under an outer insert, and the resulting position, scales and rotation
// are checked. The first test compares these fields with worked values; the second rebuilds a
// matrix from them with MapOf and compares it with the product from Compose. An insert can hold
// scales and a rotation but no shear, so the exact comparison keeps to outer scales of equal size.
constexpr double kPi = std::numbers::pi;

TEntJwwBlock Insert(double x, double y, double sx, double sy, double r) {
  TEntJwwBlock b;
  b.refX = x;
  b.refY = y;
  b.scaleX = sx;
  b.scaleY = sy;
  b.rotation = r;
  b.blockNumber = 12;
  return b;
}

FigurePlacement Under(const Placement& t) {
  FigurePlacement p;
  p.transform = t;
  return p;
}

// The linear map of an insert: its scales, then its rotation.
Placement MapOf(const TEntJwwBlock& b) { return InsertPlacement(b.scaleX, b.scaleY, b.rotation, b.refX, b.refY); }

// The inner map acts first. Its move is itself a point that the outer placement must carry, so the
// two moves cannot simply be added.
Placement Compose(const Placement& outer, const Placement& inner) {
  return {outer.m11 * inner.m11 + outer.m12 * inner.m21, outer.m11 * inner.m12 + outer.m12 * inner.m22,
          outer.m21 * inner.m11 + outer.m22 * inner.m21, outer.m21 * inner.m12 + outer.m22 * inner.m22,
          Apply(outer, {inner.tx, inner.ty}).x, Apply(outer, {inner.tx, inner.ty}).y};
}

TEST(PlaceBlockInsert, ComposesWithTheOuterInsert) {
  struct Case {
    const char* what;
    Placement outer;
    TEntJwwBlock nested;
    TEntJwwBlock expected;
  };
  // Rotation and x scale follow the image of the x axis, and the y scale takes the sign of the
  // determinant. Scales 2 and 1 send the 45 degree axis to (√2, √0.5), of length √2.5 and angle
  // atan2(1, 2). With x scale 0 there is no axis left to measure, and the rotation is 0.
  const Case cases[] = {
      {"scaled and moved", InsertPlacement(2, 2, 0, 100, 0), Insert(10, 5, 1, 1, kPi / 4), Insert(120, 10, 2, 2, kPi / 4)},
      {"quarter turn", InsertPlacement(1, 1, kPi / 2, 0, 0), Insert(1, 0, 1, 1, 0), Insert(0, 1, 1, 1, kPi / 2)},
      // A mirror is carried as a negative y scale, not as half a turn.
      {"mirror", InsertPlacement(-1, 1, 0, 0, 0), Insert(0, 0, 1, 1, 0), Insert(0, 0, 1, -1, kPi)},
      {"mirror of a mirrored insert", InsertPlacement(-1, 1, 0, 0, 0), Insert(0, 0, 1, -1, 0), Insert(0, 0, 1, 1, kPi)},
      {"non-uniform, shears a turned insert", InsertPlacement(2, 1, 0, 0, 0), Insert(0, 0, 1, 1, kPi / 4),
       Insert(0, 0, std::sqrt(2.5), std::sqrt(2.5), std::atan2(1, 2))},
      {"x scale 0", InsertPlacement(2, 2, 0.5, 0, 0), Insert(0, 0, 0, 1, 1), Insert(0, 0, 0, 2, 0)},
  };
  for (const Case& c : cases) {
    const TEntJwwBlock r = PlacedBlockInsert(c.nested, Under(c.outer));
    EXPECT_NEAR(r.refX, c.expected.refX, 1e-12) << c.what;
    EXPECT_NEAR(r.refY, c.expected.refY, 1e-12) << c.what;
    EXPECT_NEAR(r.scaleX, c.expected.scaleX, 1e-12) << c.what;
    EXPECT_NEAR(r.scaleY, c.expected.scaleY, 1e-12) << c.what;
    EXPECT_NEAR(r.rotation, c.expected.rotation, 1e-12) << c.what;
    EXPECT_EQ(r.blockNumber, 12u) << c.what;
  }
}

TEST(PlaceBlockInsert, MirroredPlacementsGiveTheExactComposedMap) {
  // Uniform magnitudes hold no shear: the new insert's map equals the composition.
  const Placement outers[] = {InsertPlacement(-2, 2, 0.7, 5, 6), InsertPlacement(3, -3, 2.1, -5, 1), InsertPlacement(-1, -1, 4.0, 0, 0)};
  const TEntJwwBlock nested[] = {Insert(1, 2, 1.5, 0.5, 0.3), Insert(-3, 4, -1, 2, 5.5), Insert(0, 0, 2, -2, 1.0)};
  for (const Placement& outer : outers) {
    for (const TEntJwwBlock& n : nested) {
      // Maps are compared, not fields, because scales (-1, 1) at angle r and scales (1, -1) at
      // angle r + π are the same map.
      const Placement expected = Compose(outer, MapOf(n));
      const Placement got = MapOf(PlacedBlockInsert(n, Under(outer)));
      EXPECT_NEAR(got.m11, expected.m11, 1e-12);
      EXPECT_NEAR(got.m12, expected.m12, 1e-12);
      EXPECT_NEAR(got.m21, expected.m21, 1e-12);
      EXPECT_NEAR(got.m22, expected.m22, 1e-12);
      EXPECT_NEAR(got.tx, expected.tx, 1e-12);
      EXPECT_NEAR(got.ty, expected.ty, 1e-12);
    }
  }
}

}  // namespace
}  // namespace quorrin
