// Lines, points and solids, and the attribute rules that every placement shares.
#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <functional>
#include <numbers>

#include "expand/append_placed.h"
#include "expand/place_entities.h"

namespace quorrin {
namespace {

// Checks how lines, points and solids are carried through an insert's transform, and what an
// append leaves behind when storage is refused. The geometry tests wrap a Placement with Under,
// pass an entity to its Placed function, and compare the copy with worked numbers or with Apply
// and TransformEllipse run on the same input. ShapeSolid feeds the arc and ring tests, which
// rebuild its fixed centre, tilt and start by hand. The storage test instead appends to one shared
// drawing.
constexpr double kPi = std::numbers::pi;

FigurePlacement Under(const Placement& t, bool keepOwnLayers = false, std::uint16_t layer = 7, std::uint16_t group = 3) {
  FigurePlacement p;
  p.transform = t;
  p.keepOwnLayers = keepOwnLayers;
  p.insertLayer = layer;
  p.figureGroup = group;
  return p;
}

// Fifth of the seven common values is the layer, sixth the group. The flag decides the layer
// alone: 2 becomes 7 or stays 2, while group 9 becomes 3 both times.
TEST(PlacementAttributes, LayerFollowsTheInsertUnlessItKeepsOwnLayers) {
  TEntJwwSen line;
  line.common = {11, 5, 6, 70, 2, 9, 0x21};
  const TEntJwwSen moved = PlacedLine(line, Under(Placement{}, false, 7, 3));
  EXPECT_EQ(moved.common, (TEntJwwCommon{11, 5, 6, 70, 7, 3, 0x21}));
  const TEntJwwSen kept = PlacedLine(line, Under(Placement{}, true, 7, 3));
  EXPECT_EQ(kept.common, (TEntJwwCommon{11, 5, 6, 70, 2, 3, 0x21}));
}

TEST(PlaceLine, MapsBothEnds) {
  TEntJwwSen line;
  line.startX = 0;
  line.startY = 0;
  line.endX = 10;
  line.endY = 0;
  // The insert scales, then turns, then moves: (10, 0) becomes (20, 0), then (0, 20), then (5,
  // 25). The y scale of 3 must not show, since both ends have y = 0.
  const TEntJwwSen r = PlacedLine(line, Under(InsertPlacement(2, 3, kPi / 2, 5, 5)));
  EXPECT_NEAR(r.startX, 5, 1e-14);
  EXPECT_NEAR(r.startY, 5, 1e-14);
  EXPECT_NEAR(r.endX, 5, 1e-14);
  EXPECT_NEAR(r.endY, 25, 1e-14);
}

TEST(PlacePoint, MarkersTurnWithTheFigureAndPlainPointsLoseTheirMarkerFields) {
  struct Case {
    const char* what;
    std::uint8_t penStyle;
    Placement t;
    std::uint32_t code;
    double angle, scale;
  };
  // Pen style 100 is the marker. Its angle is compared as a raw number, so 0.5 and 0.5 + 2π are
  // different results. The plain point ends with code 0, angle 0 and scale 1 in place of 7, 0.5
  // and 2.5.
  const Case cases[] = {
      {"marker, quarter turn", 100, InsertPlacement(1, 1, kPi / 2, 0, 0), 7, 0.5 + kPi / 2, 2.5},
      {"marker, mirror", 100, InsertPlacement(-1, 1, 0, 0, 0), 7, 0.5 + 2 * kPi, 2.5},
      {"marker, half turn", 100, InsertPlacement(1, 1, kPi, 0, 0), 7, 0.5 + 2 * kPi, 2.5},
      {"marker, identity", 100, InsertPlacement(1, 1, 0, 4, 4), 7, 0.5, 2.5},
      {"marker, scales do not size it", 100, InsertPlacement(3, 5, 0, 0, 0), 7, 0.5, 2.5},
      {"plain point", 1, InsertPlacement(2, 2, 1.0, 0, 0), 0, 0, 1.0},
  };
  for (const Case& c : cases) {
    TEntJwwTen point;
    point.common.penStyle = c.penStyle;
    point.x = 1;
    point.y = 0;
    point.pointFlag = 3;
    point.code = 7;
    point.angle = 0.5;
    point.scale = 2.5;
    const TEntJwwTen r = PlacedPoint(point, Under(c.t));
    const Vec2 at = Apply(c.t, {1, 0});
    EXPECT_NEAR(r.x, at.x, 1e-14) << c.what;
    EXPECT_NEAR(r.y, at.y, 1e-14) << c.what;
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_NEAR(r.angle, c.angle, 1e-12) << c.what;
    EXPECT_EQ(r.scale, c.scale) << c.what;
    EXPECT_EQ(r.pointFlag, 3u) << c.what;
  }
}

TEST(PlaceSolid, CornersOfPlainAndUnknownPenStylesArePlacedLikePoints) {
  // The negative y scale mirrors the solid, yet each corner must keep its number: nothing is
  // reordered to restore the winding.
  const Placement t = InsertPlacement(2, -3, 0.4, 10, 20);
  // 100 and below are quadrilaterals; 102..104, 107..110 and 112..255 hold no known shape.
  for (int style : {0, 1, 100, 102, 104, 107, 110, 112, 200, 255}) {
    TEntJwwSolid s;
    s.common.penStyle = static_cast<std::uint8_t>(style);
    s.common.penColor = 10;
    s.solidColor = 0x123456;
    s.point1X = 1, s.point1Y = 2, s.point2X = 3, s.point2Y = 4, s.point3X = 5, s.point3Y = 6, s.point4X = 7, s.point4Y = 8;
    const TEntJwwSolid r = PlacedSolid(s, Under(t));
    const Vec2 corners[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    const double placed[4][2] = {{r.point1X, r.point1Y}, {r.point2X, r.point2Y}, {r.point3X, r.point3Y}, {r.point4X, r.point4Y}};
    for (int i = 0; i < 4; ++i) {
      const Vec2 e = Apply(t, corners[i]);
      EXPECT_EQ(placed[i][0], e.x) << style << " corner " << i + 1;
      EXPECT_EQ(placed[i][1], e.y) << style << " corner " << i + 1;
    }
    EXPECT_EQ(r.solidColor, 0x123456u);
  }
}

// Arc and ring solids reuse the corner fields for ellipse values. The last argument is a mode for
// styles 101 and 111, but the inner radius for rings 105 and 106.
TEntJwwSolid ShapeSolid(std::uint8_t style, double radius, double flatness, double sweep, double mode) {
  TEntJwwSolid s;
  s.common.penStyle = style;
  s.point1X = 1;  // centre
  s.point1Y = 2;
  s.point2X = radius;
  s.point2Y = flatness;
  s.point3X = 0.2;  // tilt
  s.point3Y = 0.5;  // start
  s.point4X = sweep;
  s.point4Y = mode;
  return s;
}

TEST(PlaceSolid, ArcSolidsAreFullByTheirMode) {
  struct Case {
    std::uint8_t style;
    double mode;
    bool full;
  };
  // The table fits a mode cut to a whole number: 100.7 counts as 100 and is full for style 101,
  // while 0.9 counts as 0 and is not full for style 111.
  const Case cases[] = {{101, 100.7, true}, {101, 5, false}, {101, 0, false}, {111, 0.9, false}, {111, 2, true}, {111, -1, true}};
  const Placement t = InsertPlacement(2, 1, 0.3, 5, 5);
  for (const Case& c : cases) {
    const TEntJwwSolid s = ShapeSolid(c.style, 4, 0.5, -1.5, c.mode);
    const TEntJwwSolid r = PlacedSolid(s, Under(t));
    // The negative sweep makes a wrong choice visible: a full ellipse keeps start and sweep as
    // given, an arc is turned to run counter-clockwise.
    const EllipseArc e = TransformEllipse({{1, 2}, 4, 0.5, 0.2, 0.5, -1.5}, c.full, t);
    EXPECT_EQ(r.point1X, e.center.x);
    EXPECT_EQ(r.point1Y, e.center.y);
    EXPECT_EQ(r.point2X, e.radius);
    EXPECT_EQ(r.point2Y, e.flatness);
    EXPECT_EQ(r.point3X, e.tilt);
    EXPECT_EQ(r.point3Y, e.start) << int(c.style) << " mode " << c.mode;
    EXPECT_EQ(r.point4X, e.sweep) << int(c.style) << " mode " << c.mode;
    EXPECT_EQ(r.point4Y, c.mode);
  }
}

TEST(PlaceSolid, RingsPlaceTheirInnerRadius) {
  const Placement t = InsertPlacement(2, 1, 0.3, 5, 5);
  // 105: the inner ellipse has the outer one's flatness, so it scales with it.
  const TEntJwwSolid ring = PlacedSolid(ShapeSolid(105, 4, 0.5, 0, 2), Under(t));
  const EllipseArc outer = TransformEllipse({{1, 2}, 4, 0.5, 0.2, 0.5, 0}, true, t);
  EXPECT_NEAR(ring.point4Y, outer.radius / 2, 1e-9);
  EXPECT_EQ(ring.point3Y, 0.5);  // a sweep of 0 is a full ring: start unchanged
  EXPECT_EQ(ring.point4X, 0);
  // 106: inner flatness q = (4·0.5 - 4)/2 + 1 = 0.
  const TEntJwwSolid even = PlacedSolid(ShapeSolid(106, 4, 0.5, 1.0, 2), Under(t));
  const EllipseArc inner = TransformEllipse({{1, 2}, 2, 0.5, 0.2, 0.5, 1.0}, false, t);  // q ≤ 1e-14 takes the outer flatness
  EXPECT_EQ(even.point4Y, inner.radius);
  // Flatness 0.75 gives q = 0.5 by calculation, the value the case above got by falling back to
  // the outer flatness, so both expect the same inner ellipse.
  const TEntJwwSolid even2 = PlacedSolid(ShapeSolid(106, 4, 0.75, 1.0, 2), Under(t));
  const EllipseArc inner2 = TransformEllipse({{1, 2}, 2, 0.5, 0.2, 0.5, 1.0}, false, t);  // q = (3 - 4)/2 + 1
  EXPECT_EQ(even2.point4Y, inner2.radius);
}

TEST(PlaceSolid, RingsOfInnerRadiusZeroConvert) {
  const Placement t = InsertPlacement(2, 1, 0.3, 5, 5);
  for (std::uint8_t style : {std::uint8_t{105}, std::uint8_t{106}}) {
    DegeneracyCounts counts;
    FigurePlacement p = Under(t);
    p.degeneracies = &counts;
    const TEntJwwSolid r = PlacedSolid(ShapeSolid(style, 4, 0.5, 1.0, 0), p);
    EXPECT_EQ(r.point4Y, 0) << int(style);
    for (double v : {r.point1X, r.point1Y, r.point2X, r.point2Y, r.point3X, r.point3Y, r.point4X}) EXPECT_TRUE(std::isfinite(v));
    const EllipseArc outer = TransformEllipse({{1, 2}, 4, 0.5, 0.2, 0.5, 1.0}, false, t);
    EXPECT_EQ(r.point2X, outer.radius);
    // Style 106 divides by the inner radius to find its inner flatness, here (4·0.5 - 4) / 0, so
    // the zero must be caught and counted. Style 105 needs no such division.
    EXPECT_EQ(counts[Degeneracy::kZeroInnerRing], style == 106 ? 1u : 0u);
    EXPECT_EQ(counts[Degeneracy::kNonFiniteResult], 0u);
  }
}

}  // namespace
}  // namespace quorrin

namespace quorrin {
namespace {

// Every kind's append either adds its record and its entry, or, when storage fails, nothing.
TEST(PlacementStorage, AFailedAppendAddsNothing) {
  TJwwData d;
  SizeHeaderTables(d);
  TEntJwwMoji text;
  text.text = "abc";
  TEntJwwSunpou dim;
  dim.label.text = "1";
  // Refuses storage once when asked to.
  struct OneRefusal : StorageGate {
    bool refuse = false;
    // exchange returns the old flag and clears it, so setting it refuses one request and admits
    // the next.
    bool Admit() override { return !std::exchange(refuse, false); }
  } gate;
  FigurePlacement p = Under(InsertPlacement(2, 1, 0.3, 0, 0));
  p.storageGate = &gate;
  // The order matters: position k must hold the kind numbered k + 1, which the last check compares
  // with the new entry.
  const std::function<bool()> places[] = {
      [&] { return PlaceLine(d, TEntJwwSen{}, p); },     [&] { return PlaceArc(d, TEntJwwEnko{}, p); },
      [&] { return PlacePoint(d, TEntJwwTen{}, p); },    [&] { return PlaceText(d, text, p); },
      [&] { return PlaceDimension(d, dim, p); },         [&] { return PlaceSolid(d, TEntJwwSolid{}, p); },
      [&] { return PlaceBlockInsert(d, TEntJwwBlock{}, p); },
  };
  for (std::size_t k = 0; k < std::size(places); ++k) {
    const std::size_t records = d.RecordCount();
    const std::size_t entries = d.entityIndex.size();
    gate.refuse = true;
    EXPECT_FALSE(places[k]()) << "kind " << k + 1;
    EXPECT_EQ(d.RecordCount(), records) << "kind " << k + 1;
    EXPECT_EQ(d.entityIndex.size(), entries) << "kind " << k + 1;
    EXPECT_TRUE(places[k]()) << "kind " << k + 1;  // the failure was once
    EXPECT_EQ(d.RecordCount(), records + 1) << "kind " << k + 1;
    // Records are numbered from 0 within their kind, and this is the kind's first. One left behind
    // by the refused call would make the number 1.
    EXPECT_EQ(d.entityIndex.back(), (TEntJwwRef{static_cast<std::uint32_t>(k + 1), 0})) << "kind " << k + 1;
  }
}

}  // namespace
}  // namespace quorrin
