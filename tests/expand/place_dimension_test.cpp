// Dimensions: their value texts, and their parts under placements.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "expand/place_entities.h"

namespace quorrin {
namespace {

// Dimension values are formatted from flag words, and whole dimensions are placed with their line,
// label, extra lines and extra points. FormatDimensionValue is tested alone first; the
// PlacedDimension tests then show when a label is rewritten and when it is merely moved. They
// share one sample dimension from Dimension and a placement from Under. The last test goes through
// PlaceDimension, which takes the group scale from the drawing and appends the result to it.
constexpr double kPi = std::numbers::pi;

TEST(FormatDimensionValue, FormatFlags) {
  struct Case {
    const char* what;
    std::uint16_t F, G;
    double length, k;
    Placement t;
    std::string expected;
  };
  const Placement twice = InsertPlacement(2, 2, 0, 0, 0);
  const Placement same{};
  // The value is the placed length times k, so 1234.5 doubled and halved reads 1234.5 again; a k
  // of 0 or below counts as 1. Dropping trailing zeros in the grouped form leaves the point, as in
  // "12.". The diameter text is split in two because a hex escape takes in each hex digit that
  // follows, and the 5 would join it.
  const Case cases[] = {
      {"grouped, unit", 0x2000 | 0x0040 | 0x0020, 0, 1234.5, 0.5, twice, "1,234.5mm"},
      {"grouped, kept zeros", 0x2000 | 0x0040 | 0x0080 | 0x0020, 0, 1234.5, 0.5, twice, "1,234.50mm"},
      {"fixed", 0x2000 | 0x0080, 0, 1234.5, 0.5, twice, "1234.50"},
      {"metres, one decimal, general", 0x0010 | 0x0020 | 0x1000, 0, 1234.5, 0.5, twice, "1.2\x82\x8d"},
      {"grouped, zeros removed to the point", 0x2040, 0, 12, 1, same, "12."},
      {"general, no decimals", 0, 0, 12.6, 1, same, "13"},
      {"truncate", 0x1000 | 0x0100, 0, 12.36, 1, same, "12.3"},
      {"round up", 0x1000 | 0x0200, 0, 12.31, 1, same, "12.4"},
      {"both rounding bits round half away", 0x1000 | 0x0300, 0, 12.35, 1, same, "12.4"},
      {"radius before", 0x0400, 0x0100, 5, 1, same, "R5"},
      {"radius after", 0x0800, 0x0100, 5, 1, same, "5R"},
      {"radius wins over diameter", 0x0400, 0x0300, 5, 1, same, "R5"},
      {"diameter", 0x0400, 0x0200, 5, 1, same, "\x83\xd3" "5"},
      {"before wins over after", 0x0C00, 0x0100, 5, 1, same, "R5"},
      {"sign without a place", 0, 0x0100, 5, 1, same, "5"},
      {"group scale 0 counts as 1", 0, 0, 7, 0, same, "7"},
      {"group scale below 0 counts as 1", 0, 0, 7, -2, same, "7"},
      {"line of length 0", 0x2080, 0, 0, 1, same, "0.00"},
      {"full width", 0x0008 | 0x0400, 0x0100, 12, 1, same, "\x82\x71\x82\x50\x82\x51"},
      {"full width then unit", 0x0008 | 0x0020, 0, 3, 1, same, "\x82\x52mm"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDimensionValue(c.F, c.G, {{0, 0}, {c.length, 0}}, c.k, c.t), c.expected) << c.what;
}

// The measured line is 100 long and the label is centred on (50, 1). The first extra point has a
// pen style that makes it a marker with code, angle and scale, while the second is plain.
TEntJwwSunpou Dimension(std::uint16_t F, std::string text = "100") {
  TEntJwwSunpou d;
  d.common.layer = 4;
  d.line = {{}, 0, 0, 100, 0};
  d.label.startX = 45;
  d.label.startY = 1;
  d.label.endX = 55;
  d.label.endY = 1;
  d.label.sizeX = 3.0;
  d.label.sizeY = 2.5;
  d.label.spacing = 0;
  d.label.textKind = 5;
  // The format flags of the value text travel in the pen width of the label's attributes.
  d.label.common.penWidth = F;
  d.label.text = std::move(text);
  d.label.fontName = "font";
  // With 1 here the extra lines and points count; with 0 they are zeroed when placed.
  d.sxfMode = 1;
  d.subLine1 = {{}, 0, 0, 0, 10};
  d.subLine2 = {{}, 100, 0, 100, 10};
  d.subPoint1.common.penStyle = 100;
  d.subPoint1.x = 0;
  d.subPoint1.y = 10;
  d.subPoint1.code = 3;
  d.subPoint1.angle = 0.25;
  d.subPoint1.scale = 2;
  d.subPoint1.pointFlag = 9;
  d.subPoint2.x = 100;
  d.subPoint2.y = 10;
  return d;
}

FigurePlacement Under(const Placement& t) {
  FigurePlacement p;
  p.transform = t;
  // The group also selects the entry of layerGroups that PlaceDimension reads its scale from.
  p.figureGroup = 2;
  p.insertLayer = 6;
  return p;
}

TEST(PlaceDimension, IdentityKeepsTheLabelEvenWhenAskedToRegenerate) {
  // A mere move leaves the measured length as it was, so the stored text is kept although the flag
  // 0x0002 asks for a new one.
  const TEntJwwSunpou r = PlacedDimension(Dimension(0x0002), Under(InsertPlacement(1, 1, 0, 10, 20)), 1.0);
  EXPECT_EQ(r.label.text.bytes, "100");
  EXPECT_EQ(r.label.textKind, 5u);
  EXPECT_EQ(r.label.sizeX, 3.0);
  EXPECT_EQ(r.label.sizeY, 2.5);
  EXPECT_EQ(r.label.startX, 55);
  EXPECT_EQ(r.label.startY, 21);
  EXPECT_EQ(r.line.endX, 110);
  EXPECT_EQ(r.line.endY, 20);
}

TEST(PlaceDimension, LabelIsPlacedLikeATextUnlessRegenerated) {
  // A quarter turn: the two sizes keep their roles, the angle grows by 90 degrees.
  const TEntJwwSunpou turned = PlacedDimension(Dimension(0), Under(InsertPlacement(1, 1, kPi / 2, 0, 0)), 1.0);
  EXPECT_NEAR(turned.label.sizeX, 3.0, 1e-12);
  EXPECT_NEAR(turned.label.sizeY, 2.5, 1e-12);
  // The label's angle is in degrees, while the insert's rotation is in radians.
  EXPECT_NEAR(turned.label.angle, 90, 1e-9);
  EXPECT_EQ(turned.label.text.bytes, "100");
  // Scales 2 and 2 without the regenerate flag: sizes double, the text stays.
  const TEntJwwSunpou scaled = PlacedDimension(Dimension(0), Under(InsertPlacement(2, 2, 0, 0, 0)), 0.5);
  EXPECT_EQ(scaled.label.text.bytes, "100");
  EXPECT_NEAR(scaled.label.sizeX, 6.0, 1e-12);
  EXPECT_NEAR(scaled.label.startX, 90, 1e-12);
  EXPECT_NEAR(scaled.label.endX, 110, 1e-12);
  // An image text is never regenerated.
  const TEntJwwSunpou image = PlacedDimension(Dimension(0x0002, "^@BMx,1"), Under(InsertPlacement(2, 2, 0, 0, 0)), 1.0);
  EXPECT_EQ(image.label.text.bytes, "^@BMx,1");
}

TEST(PlaceDimension, RegeneratedLabelIsMeasuredAndRecentred) {
  // Length 100 under scales 3 and 1 with a group scale of 1/3 reads 100 again; rotated by 0.3.
  const Placement t = InsertPlacement(3, 1, 0.3, 10, 20);
  const std::uint16_t F = 0x0002 | 0x1000 | 0x0080 | 0x0020;  // one decimal, fixed, unit
  const TEntJwwSunpou r = PlacedDimension(Dimension(F), Under(t), 1.0 / 3);
  EXPECT_EQ(r.label.text.bytes, "100.0mm");
  EXPECT_EQ(r.label.textKind, 0u);
  // A regenerated text can be wider or narrower than the old one, so the middle of the old label
  // is the point that has to hold, not its start.
  const Vec2 middle = Apply(t, {50, 1});
  const Vec2 s{r.label.startX, r.label.startY};
  const Vec2 e{r.label.endX, r.label.endY};
  EXPECT_NEAR((s.x + e.x) / 2, middle.x, 1e-9);
  EXPECT_NEAR((s.y + e.y) / 2, middle.y, 1e-9);
  // The label's new length is measured from the new text with the placed character size and
  // spacing.
  EXPECT_NEAR(Distance(s, e), TextWidth("100.0mm", r.label.sizeX, r.label.spacing), 1e-9);
  EXPECT_NEAR(r.label.angle, DirectionAngle(e - s) * 180 / kPi, 1e-12);
  // The label runs along x, so unequal scales do not change its direction and the angle is the
  // insert's 0.3 radians alone.
  EXPECT_NEAR(r.label.angle, 0.3 * 180 / kPi, 1e-9);
}

TEST(PlaceDimension, ExtraPartsArePlacedOrZeroed) {
  const Placement t = InsertPlacement(2, 2, kPi / 2, 10, 20);
  const TEntJwwSunpou with = PlacedDimension(Dimension(0), Under(t), 1.0);
  // The point (0, 10) is doubled to (0, 20), turned to (-20, 0) and moved to (-10, 20).
  const Vec2 a = Apply(t, {0, 10});
  EXPECT_NEAR(with.subLine1.endX, a.x, 1e-12);
  EXPECT_NEAR(with.subLine1.endY, a.y, 1e-12);
  EXPECT_NEAR(with.subPoint1.x, a.x, 1e-12);
  EXPECT_EQ(with.subPoint1.code, 3u);
  EXPECT_NEAR(with.subPoint1.angle, 0.25 + kPi / 2, 1e-12);
  // The marker keeps its own scale of 2; the insert's factor of 2 is not multiplied in.
  EXPECT_EQ(with.subPoint1.scale, 2);
  EXPECT_EQ(with.subPoint1.pointFlag, 9u);
  EXPECT_EQ(with.subPoint2.scale, 1.0);  // a plain point

  TEntJwwSunpou none = Dimension(0);
  // The source still holds coordinates in its extra parts, and they must not come through once the
  // mode is 0.
  none.sxfMode = 0;
  const TEntJwwSunpou without = PlacedDimension(none, Under(t), 1.0);
  for (const TEntJwwSen* l : {&without.subLine1, &without.subLine2})
    EXPECT_EQ((std::array<double, 4>{l->startX, l->startY, l->endX, l->endY}), (std::array<double, 4>{0, 0, 0, 0}));
  for (const TEntJwwTen* p : {&without.subPoint1, &without.subPoint2, &without.subPoint3, &without.subPoint4}) {
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    EXPECT_EQ(p->pointFlag, 0u);
    EXPECT_EQ(p->code, 0u);
    EXPECT_EQ(p->angle, 0);
    EXPECT_EQ(p->scale, 0.0);
  }
}

TEST(PlaceDimension, AllNineAttributeBlocksMoveToTheFigure) {
  // Layer 9 is neither the default nor the expected 6, so a block that was passed over would show.
  TEntJwwSunpou d = Dimension(0);
  for (TEntJwwCommon* c : {&d.common, &d.line.common, &d.label.common, &d.subLine1.common, &d.subLine2.common, &d.subPoint1.common,
                           &d.subPoint2.common, &d.subPoint3.common, &d.subPoint4.common})
    c->layer = 9;
  const TEntJwwSunpou r = PlacedDimension(d, Under(Placement{}), 1.0);
  for (const TEntJwwCommon* c : {&r.common, &r.line.common, &r.label.common, &r.subLine1.common, &r.subLine2.common, &r.subPoint1.common,
                                 &r.subPoint2.common, &r.subPoint3.common, &r.subPoint4.common}) {
    EXPECT_EQ(c->layer, 6);
    EXPECT_EQ(c->layerGroup, 2);
  }
  EXPECT_EQ(r.label.common.penWidth, d.label.common.penWidth);  // the format flags stay
}

TEST(PlaceDimension, ReadsTheGroupScaleFromTheDrawing) {
  TJwwData drawing;
  // The header tables need their size before layerGroups[2] can be written.
  SizeHeaderTables(drawing);
  drawing.layerGroups[2].scale = 0.5;
  ASSERT_TRUE(PlaceDimension(drawing, Dimension(0x0002), Under(InsertPlacement(2, 2, 0, 0, 0))));
  ASSERT_EQ(drawing.dimensions.size(), 1u);
  // The length 100 is doubled and then halved by the group scale; with a scale of 1 the label
  // would read 200.
  EXPECT_EQ(drawing.dimensions[0].label.text.bytes, "100");
  // The new dimension must also be entered in the drawing order, with its kind and its position in
  // the dimension list.
  EXPECT_EQ(drawing.entityIndex.back(), (TEntJwwRef{kDimension, 0}));
}

}  // namespace
}  // namespace quorrin
