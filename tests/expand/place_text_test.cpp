// Texts and image texts under placements.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "expand/place_entities.h"

namespace quorrin {
namespace {

// Checks what placement does to texts, and to image texts, whose string starts with ^@BM and
// carries its numbers after commas. Text supplies a level baseline from (0, 0) to (10, 0), so each
// expected position can be read off the transform. An ordinary text changes in its fields and
// keeps its string; an image text has the string itself rewritten, cut to 255 bytes, and its
// baseline laid out again to fit.
constexpr double kPi = std::numbers::pi;

TEntJwwMoji Text(double sx, double sy, double spacing, std::uint32_t kind, std::string text = "AB") {
  TEntJwwMoji t;
  t.startX = 0;
  t.startY = 0;
  t.endX = 10;
  t.endY = 0;
  t.sizeX = sx;
  t.sizeY = sy;
  t.spacing = spacing;
  t.textKind = kind;
  t.angle = 0;
  t.fontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
  t.text = std::move(text);
  return t;
}

FigurePlacement Under(const Placement& t) {
  FigurePlacement p;
  p.transform = t;
  return p;
}

TEST(PlaceText, SizesAreMeasuredInTheDrawing) {
  struct Case {
    const char* what;
    TEntJwwMoji source;
    std::uint16_t flags;
    Placement t;
    // The angle is in degrees, while the rotation given to InsertPlacement is in radians.
    double sizeX, sizeY, spacing, angle;
    std::uint32_t kind;
    Vec2 start, end;
  };
  // Sizes are rounded to four decimals and never fall below 1e-4, so 2.123456 becomes 2.1235 and
  // 3e-5 becomes 1e-4. The kind survives the identity but otherwise keeps only its ten-thousands
  // here: 10005 becomes 10000 and 7 becomes 0. With exchanged sizes, sizeX lies across the
  // baseline and takes the y scale, 2·2 = 4, while sizeY stays 3.
  const Case cases[] = {
      {"identity keeps sizes, rounds them", Text(2.123456, 3e-5, 0.5, 2), 0, InsertPlacement(1, 1, 0, 5, 5), 2.1235, 1e-4, 0.5, 0, 2,
       {5, 5}, {15, 5}},
      {"scales 2 and 3", Text(2.5, 3, 0.5, 2), 0, InsertPlacement(2, 3, 0, 0, 0), 5, 9, 1, 0, 0, {0, 0}, {20, 0}},
      {"kind keeps its thousands", Text(2.5, 3, 0.5, 10005), 0, InsertPlacement(2, 3, 0, 0, 0), 5, 9, 1, 0, 10000, {0, 0}, {20, 0}},
      {"quarter turn", Text(2.5, 3, 0.5, 7), 0, InsertPlacement(1, 1, kPi / 2, 0, 0), 2.5, 3, 0.5, 90, 0, {0, 0}, {0, 10}},
      // A mirror in the y axis: the text runs from the image of its end, and reads forward.
      {"mirror", Text(2.5, 3, 0, 0), 0, InsertPlacement(-1, 1, 0, 100, 0), 2.5, 3, 0, 0, 0, {90, 0}, {100, 0}},
      // Width and height exchanged: the stored height lies along the baseline.
      {"exchanged sizes", Text(2, 3, 0, 0), kTextSizesExchanged, InsertPlacement(1, 2, 0, 0, 0), 4, 3, 0, 0, 0, {0, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    TEntJwwMoji source = c.source;
    source.common.flags = c.flags;
    const TEntJwwMoji r = PlacedText(source, Under(c.t));
    EXPECT_NEAR(r.sizeX, c.sizeX, 1e-12) << c.what;
    EXPECT_NEAR(r.sizeY, c.sizeY, 1e-12) << c.what;
    EXPECT_NEAR(r.spacing, c.spacing, 1e-12) << c.what;
    EXPECT_NEAR(r.angle, c.angle, 1e-9) << c.what;
    EXPECT_EQ(r.textKind, c.kind) << c.what;
    EXPECT_NEAR(r.startX, c.start.x, 1e-12) << c.what;
    EXPECT_NEAR(r.startY, c.start.y, 1e-12) << c.what;
    EXPECT_NEAR(r.endX, c.end.x, 1e-12) << c.what;
    EXPECT_NEAR(r.endY, c.end.y, 1e-12) << c.what;
    EXPECT_EQ(r.text, source.text) << c.what;
    EXPECT_EQ(r.fontName, source.fontName) << c.what;
  }
}

TEST(PlaceText, ZeroLengthBaselineGetsAngleZero) {
  TEntJwwMoji t = Text(2, 2, 0, 0);
  // Start and end now coincide, so there is no direction to measure; the stored 45 must not
  // survive as the angle.
  t.endX = 0;
  t.angle = 45;
  const TEntJwwMoji r = PlacedText(t, Under(InsertPlacement(2, 1, 0.5, 3, 3)));
  EXPECT_EQ(r.angle, 0);
  EXPECT_GE(r.sizeX, 1e-4);
  EXPECT_GE(r.sizeY, 1e-4);
}

TEST(PlaceText, UnicodeStoredTextsAreCopiedWhole) {
  TEntJwwMoji t = Text(2, 2, 0, 0);
  t.text.SetOriginal(u"AB\u2460");
  const TEntJwwMoji r = PlacedText(t, Under(InsertPlacement(2, 2, 0.3, 0, 0)));
  // Compares the whole text value, not just its bytes, so the Unicode original has to come along
  // too.
  EXPECT_EQ(r.text, t.text);
}

TEST(PlaceImageText, NumbersFollowTheInsert) {
  struct Case {
    const char* what;
    std::string text;
    Placement t;
    std::string expected;
  };
  // The numbers are width, height, three carried values and a rotation in degrees. The width takes
  // the x scale and the height keeps its ratio to it: 10,5 under scales 3 and 1 gives 30,15. A
  // width of 0 counts as 100, so 0,50 doubled gives 200,100. The carried values survive only when
  // a rotation follows them; 300 plus a quarter turn wraps to 30.
  const Case cases[] = {
      {"scaled", "^@BM%temp%a.bmp,100,50", InsertPlacement(2, 2, 0, 0, 0), "^@BM%temp%a.bmp,200,100"},
      {"scaled and turned", "^@BM%temp%a.bmp,100,50", InsertPlacement(2, 2, kPi / 2, 0, 0), "^@BM%temp%a.bmp,200,100,0,0,1,90"},
      {"width only", "^@BMpic.jpg,40", InsertPlacement(0.5, 3, 0, 0, 0), "^@BMpic.jpg,20"},
      {"height follows the width, not the y scale", "^@BMp,10,5,7,8,9", InsertPlacement(3, 1, 0, 0, 0), "^@BMp,30,15"},
      {"six numbers keep the carried ones", "^@BMp,10,5,7,8,9,30", InsertPlacement(1, 1, 0, 0, 0), "^@BMp,10,5,7,8,9,30"},
      {"rotation wraps", "^@BMp,10,5,0,0,1,300", InsertPlacement(1, 1, kPi / 2, 0, 0), "^@BMp,10,5,0,0,1,30"},
      {"a seventh number is dropped", "^@BMp,10,5,0,0,1,0,99", InsertPlacement(1, 1, 0, 0, 0), "^@BMp,10,5,0,0,1,0"},
      {"zero width with a height", "^@BMp,0,50", InsertPlacement(2, 2, 0, 0, 0), "^@BMp,200,100"},
      {"empty name", "^@BM,8,4", InsertPlacement(0.5, 0.5, 0, 0, 0), "^@BM,4,2"},
      {"not a number counts as 0", "^@BMp,x,5", InsertPlacement(1, 1, 0, 0, 0), "^@BMp,100,5"},
  };
  for (const Case& c : cases) {
    const TEntJwwMoji r = PlacedText(Text(2, 2, 0, 0, c.text), Under(c.t));
    EXPECT_EQ(r.text.bytes, c.expected) << c.what;
    // The turn is written into the string, so the baseline stays level even under a rotated
    // insert.
    EXPECT_EQ(r.angle, 0) << c.what;
    EXPECT_EQ(r.endY, r.startY) << c.what;
    EXPECT_NEAR(r.endX - r.startX, TextWidth(c.expected, r.sizeX, r.spacing), 1e-12) << c.what;
  }
}

TEST(PlaceImageText, WithoutACommaItIsAnOrdinaryText) {
  const TEntJwwMoji r = PlacedText(Text(2, 2, 0, 0, "^@BMpicture"), Under(InsertPlacement(2, 2, kPi / 2, 0, 0)));
  EXPECT_EQ(r.text.bytes, "^@BMpicture");
  EXPECT_NEAR(r.angle, 90, 1e-9);
}

TEST(PlaceImageText, RewrittenTextIsCutOnACharacterBoundary) {
  // A name of full-width characters that crosses byte 255 in the middle of one.
  std::string name;
  while (name.size() < 251) name += "\x82\xa0";
  // The name stops at 252 bytes, so with the four-byte prefix it ends at 256 and byte 255 falls
  // inside its last character. The cut must drop that character whole and leave 254 bytes.
  const TEntJwwMoji r = PlacedText(Text(2, 2, 0, 0, "^@BM" + name + ",1"), Under(InsertPlacement(2, 2, 0, 0, 0)));
  EXPECT_LE(r.text.bytes.size(), 255u);
  EXPECT_EQ(r.text.bytes.size() % 2, 0u);  // "^@BM" plus whole two-byte characters
  EXPECT_EQ(r.text.bytes, CutOnCharacter("^@BM" + name + ",2", 255));
  EXPECT_EQ(CutOnCharacter("ab\x82\xa0", 3), "ab");
  EXPECT_EQ(CutOnCharacter("ab\x82\xa0", 4), "ab\x82\xa0");
}

TEST(PlaceImageText, HugeHeightRatioStaysFinite) {
  DegeneracyCounts counts;
  FigurePlacement p = Under(InsertPlacement(2, 2, 0, 0, 0));
  p.degeneracies = &counts;
  // 1e300 / 1e-13 is beyond the largest double, about 1.8e308, so the height ratio would overflow
  // to infinity.
  const TEntJwwMoji r = PlacedText(Text(2, 2, 0, 0, "^@BMp,1e-13,1e300"), p);
  EXPECT_EQ(counts[Degeneracy::kImageRatio], 1u);
  EXPECT_EQ(r.text.bytes.find("inf"), std::string::npos);
  EXPECT_EQ(r.text.bytes.find("nan"), std::string::npos);
}

}  // namespace
}  // namespace quorrin
