// Drawings spelled byte by byte for every version threshold of the format are read into the
// expected model and written back byte for byte.
#include <gtest/gtest.h>

#include <cmath>

#include "jww/block_usage.h"
#include "jww/jww_file.h"
#include "jww_test_util.h"
#include "layout_fields.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

// Builds drawings in memory with JwwFile, reads them into a TJwwData, checks the model and
// compares the bytes written from it with the original ones. EveryKind supplies the drawing for
// the parameterised test and for the header layout test, and WithRow14 supplies a header where row
// 14 is in question; the other tests build narrower drawings. JwwFile calls append in file order,
// so the number given to Entities must match the entities that follow, then come the block
// definitions and, from version 700, the images. A byte-exact round trip also needs values the
// writer leaves alone, so attributes changed here must stay within its limits.
const Attr kAttr{.group = 9, .penStyle = 2, .penColor = 3, .penWidth = 7, .layer = 4, .layerGroup = 5, .flags = 0x21};

// The label's attributes differ from kAttr, so a label that took over the dimension's attributes
// on reading would show up as a byte difference when the drawing is written back.
TextSpec LabelSpec() {
  TextSpec t;
  t.attr = {.group = 1, .penStyle = 1, .penColor = 2, .penWidth = 0x2002, .layer = 1, .layerGroup = 5, .flags = 0};
  t.startX = 1, t.startY = 2, t.endX = 11, t.endY = 2, t.kind = 10005, t.sizeX = 3, t.sizeY = 2.5, t.spacing = 0.5, t.angle = 0;
  t.text = "1,234.5";
  return t;
}

// One entity of every kind, one block definition with its insert, and from version 700 a bound image.
JwwFile EveryKind(int version, HeaderSpec h = {}) {
  // The header is taken by value: these settings are added to what the caller put in it, such as
  // the row 14 choice, and the caller's own copy stays as it was.
  h.memo = "memo\r\nline 2";
  h.layerNames[53] = "\x95\x5C";  // 表, whose trail byte is "\"
  h.groupNames[3] = "G3";
  h.word26 = 3661;
  h.groupScales[1] = 50;
  JwwFile f(version, h);
  const bool images = version >= 700;
  // Nine entities are listed at any version: a line, an arc, two points, a text, a dimension, two
  // solids and an insert. The image reference makes ten from version 700. The line added after
  // BlockDef is not counted here because it belongs to the definition.
  f.Entities(images ? 10 : 9);
  f.Line(1, 2, 3, 4, kAttr);
  f.Arc(5, 6, 7, 0.5, 1.5, 0.25, 0.75, 0, kAttr);
  Attr plainPoint = kAttr;
  // Style 1 keeps this point plain, in contrast to the style 100 point below, which also stores a
  // code, an angle and a scale.
  plainPoint.penStyle = 1;
  f.Point(PointSpec{.attr = plainPoint, .x = 8, .y = 9, .flag = 1});
  f.Point(PointSpec{.attr = Attr{.penStyle = 100}, .x = 10, .y = 11, .flag = 2, .code = 5, .angle = 0.5, .scale = 2});
  TextSpec text;
  text.attr = kAttr;
  text.text = "\x83\x65\x83\x4c\x83\x58\x83\x67";  // テキスト
  f.Text(text);
  const std::array<LineSpec, 2> subLines{LineSpec{kAttr, 1, 1, 2, 2}, LineSpec{kAttr, 3, 3, 4, 4}};
  // One marker stands among three plain points. Reading too many or too few fields for either form
  // would shift what follows, and the last point's x would no longer be 4.
  const std::array<PointSpec, 4> subPoints{PointSpec{.attr = plainPoint, .x = 1},
                                           PointSpec{.attr = Attr{.penStyle = 100}, .x = 2, .code = 3, .angle = 1, .scale = 4},
                                           PointSpec{.attr = plainPoint, .x = 3}, PointSpec{.attr = plainPoint, .x = 4}};
  f.Dimension(kAttr, LineSpec{kAttr, 0, 0, 1234.5, 0}, LabelSpec(), 1, subLines, subPoints);
  // Pen color 10 lets a solid carry a colour value of its own. The next solid has pen color 3 and
  // reads back with solidColor 0.
  f.Solid({0, 0, 1, 0, 1, 1, 0, 1}, Attr{.penColor = 10}, 0x123456);
  f.Solid({0, 0, 2, 0, 2, 2, 0, 2}, kAttr);
  // The insert names number 0, the same number BlockDef is given below. That match is what makes
  // ComputeBlockUsage report the definition as used.
  f.Insert(0, 100, 200, 2, 3, 0.5, kAttr);
  if (images) {
    TextSpec ref;
    ref.text = "^@BM%temp%pic.bmp,100,50";
    f.Text(ref);
  }
  f.BlockDefs(1);
  f.BlockDef(0, "block", 1, 77);
  f.Line(0, 0, 1, 1);
  // The length is given by hand: two leading bytes and the 12 characters after them make the 14
  // that the test expects as the image size.
  if (images) f.Images({{"pic.bmp.gz", std::string("\x1f\x8b image bytes", 14)}});
  return f;
}

// A header that holds row 14 at versions 231 to 299 as well, or not.
HeaderSpec WithRow14(bool row14, double real12 = 0, double real13 = 0) {
  HeaderSpec h;
  h.row14Before300 = row14;
  // At versions 231 to 299 these two numbers are stored in row 14 itself, so they reach the file
  // only if the row does; without it they read back as 0.
  h.real12 = real12;
  h.real13 = real13;
  return h;
}

class VersionFixture : public ::testing::TestWithParam<int> {};

// Runs once for each version in the list below. A field the version does not hold must come back
// as a fixed default and not as the fixture's value: pen width 7 reads as 0 at version 350.
TEST_P(VersionFixture, ReadsTheLayoutOfItsVersionAndWritesItBack) {
  const int v = GetParam();
  const JwwFile f = EveryKind(v);
  TJwwData d;
  ASSERT_TRUE(Reads(d, f.b.data));

  EXPECT_EQ(d.header.version, v);
  EXPECT_EQ(d.header.memo.bytes, "memo\r\nline 2");
  EXPECT_EQ(d.layers[53].name.bytes, "\x95\x5C");
  EXPECT_EQ(d.layerGroups[3].name.bytes, "G3");
  EXPECT_EQ(d.layerGroups[1].scale, 50);
  EXPECT_EQ(d.header.word26, v >= 223 ? 3661u : 0u) << "the duration lives in a row that only version 223 and later hold";
  EXPECT_EQ(d.header.word25Units, 5);
  // Units 5 and tens 1 stand for a stored 15. The stored value has to differ by version, because
  // the writer drops the tens before 600 and puts a missing ten in from 600 on, and either change
  // would break the byte comparison below.
  EXPECT_EQ(d.header.word25Tens, v >= 600 ? 1 : 0);

  ASSERT_EQ(d.EntityCount(), v >= 700 ? 10u : 9u);
  const TEntJwwSen& line = d.lines.at(0);
  EXPECT_EQ(line.common.penWidth, v >= 351 ? 7 : 0) << "the pen width exists from version 351";
  EXPECT_EQ(line.common.layer, 4);
  EXPECT_EQ(line.common.layerGroup, 5);
  EXPECT_EQ(line.common.flags, 0x21);
  EXPECT_EQ(line.endY, 4);
  EXPECT_EQ(d.arcs.at(0).flatness, 0.75);
  ASSERT_EQ(d.points.size(), 2u);
  EXPECT_EQ(d.points[0].scale, 1.0) << "a plain point holds no marker fields";
  EXPECT_EQ(d.points[1].code, 5u);
  EXPECT_EQ(d.points[1].scale, 2.0);
  EXPECT_EQ(d.texts.at(0).text.bytes, "\x83\x65\x83\x4c\x83\x58\x83\x67");

  const TEntJwwSunpou& dim = d.dimensions.at(0);
  EXPECT_EQ(dim.line.endX, 1234.5);
  EXPECT_EQ(dim.label.text.bytes, "1,234.5");
  EXPECT_EQ(dim.label.textKind, 10005u);
  if (v >= 420) {
    EXPECT_EQ(dim.sxfMode, 1);
    EXPECT_EQ(dim.subLine2.endY, 4);
    EXPECT_EQ(dim.subPoint2.code, 3u);
    EXPECT_EQ(dim.subPoint4.x, 4);
  } else {
    EXPECT_EQ(dim.sxfMode, 0);
    EXPECT_EQ(dim.subLine1.common, dim.common) << "before 420 the extra parts take the dimension's attributes";
    EXPECT_EQ(dim.subLine2.endY, 0);
    // Points the file does not hold stay zero, scale included, whereas a plain point that was read
    // gets scale 1.0.
    EXPECT_EQ(dim.subPoint1.common.penStyle, 0);
    EXPECT_EQ(dim.subPoint1.scale, 0);
  }
  ASSERT_EQ(d.solids.size(), 2u);
  EXPECT_EQ(d.solids[0].solidColor, 0x123456u);
  EXPECT_EQ(d.solids[1].solidColor, 0u);
  EXPECT_EQ(d.blockInserts.at(0).rotation, 0.5);
  ASSERT_EQ(d.blockDefs.size(), 1u);
  EXPECT_EQ(d.blockDefs[0].name.bytes, "block");
  EXPECT_EQ(d.blockDefs[0].stamp, 77u);
  EXPECT_TRUE(ComputeBlockUsage(d).used[0]);
  EXPECT_EQ(d.blockDefs[0].lines.size(), 1u);
  if (v >= 700) {
    ASSERT_EQ(d.boundImages.size(), 1u);
    EXPECT_EQ(d.boundImages[0].size, 14u);
  } else {
    EXPECT_TRUE(d.boundImages.empty());
  }

  EXPECT_EQ(FirstDifference(f.b.data, Written(d, v)), "") << "written back at its own version, the drawing is byte-identical";
}

// Pairs such as 350 and 351, 419 and 420, 599 and 600 or 699 and 700 hold both sides of a
// threshold, so a switch that is off by one version fails.
INSTANTIATE_TEST_SUITE_P(Thresholds, VersionFixture, ::testing::Values(220, 223, 225, 230, 231, 300, 350, 351, 419, 420, 599, 600, 699, 700));

// The fixture builder itself agrees with the documented sizes of the header's fixed part.
TEST(VersionFixture, HeaderFixedPartHasTheDocumentedSize) {
  const struct {
    int v;
    std::size_t fixed;
    // The default lets most rows leave the flag out. Versions 231 and 299 are listed in both
    // layouts, which differ by 4064 - 4048 = 16 bytes.
    bool row14Before300 = false;
  } cases[] = {{220, 3764}, {223, 3824}, {225, 3856}, {230, 3864}, {231, 4048}, {231, 4064, true}, {299, 4048},
               {299, 4064, true}, {300, 4064}, {419, 4064}, {420, 13532}, {700, 13532}};
  for (const auto& [v, fixed, row14] : cases) {
    const JwwFile f(v, WithRow14(row14));
    // An empty string still takes its one length byte, so these add 273 bytes: at version 220 the
    // whole header is 3764 + 273 = 4037 bytes.
    std::size_t strings = 1 + 256 + 16;  // memo, layer and group names, all empty
    // From 420 the header also names 257 colours and 33 line types. Their lengths fit in one byte,
    // so Color_200 takes 1 + 9 = 10 bytes.
    if (v >= 420) {
      for (int k = 0; k <= 256; ++k) strings += 1 + ("Color_" + std::to_string(k)).size();
      for (int k = 0; k <= 32; ++k) strings += 1 + ("LType_" + std::to_string(k)).size();
    }
    EXPECT_EQ(f.headerSize() - strings, fixed) << "version " << v << (row14 ? " with row 14" : "");
  }
}

// Drawings of versions 231 to 299 are found with header row 14 and without it. The one layout
// whose sections end where the file ends is read, and the drawing is written back in it.
TEST(VersionFixture, Versions231To299ReadTheHeaderLayoutThatEndsWithTheFile) {
  for (const int v : {231, 250, 299}) {
    for (const bool row14 : {false, true}) {
      SCOPED_TRACE("version " + std::to_string(v) + (row14 ? " with row 14" : " without row 14"));
      // Two different non-zero numbers show that the row was really read and that its halves were
      // not swapped.
      const JwwFile f = EveryKind(v, WithRow14(row14, 12.5, -13.5));
      TJwwData d;
      ASSERT_TRUE(Reads(d, f.b.data));
      EXPECT_EQ(d.row14Before300, row14);
      EXPECT_EQ(d.header.real12, row14 ? 12.5 : 0);
      EXPECT_EQ(d.header.real13, row14 ? -13.5 : 0);
      EXPECT_EQ(d.entityIndex.size(), 9u);
      EXPECT_EQ(d.dimensions.at(0).label.text.bytes, "1,234.5");
      EXPECT_EQ(FirstDifference(f.b.data, Written(d, v)), "") << "written back in the layout it was read in";
    }
  }

  // A drawing made in memory leaves the row out, as the versions before 300 do by the thresholds.
  TJwwData made;
  // A default model brings no layout from a file, so the flag alone decides between the two sizes.
  // The difference is two doubles of 8 bytes.
  const std::string without = Written(made, 250);
  made.row14Before300 = true;
  const std::string with = Written(made, 250);
  EXPECT_EQ(with.size(), without.size() + 16);
  for (const auto* bytes : {&without, &with}) {
    TJwwData back;
    ASSERT_TRUE(Reads(back, *bytes));
    EXPECT_EQ(back.row14Before300, bytes == &with);
  }
}

// When neither layout fits a damaged drawing, the one that reads further tells where it breaks
// and keeps what it read.
TEST(VersionFixture, DamageInVersions231To299IsToldInTheLayoutThatReadsFurthest) {
  JwwFile f(250, WithRow14(true));
  f.Entities(3).Line(0, 0, 1, 1).Line(0, 0, 2, 2);
  // Taken after two of the three announced lines, so this is the offset at which the third begins.
  const std::size_t thirdLine = f.b.size();
  f.Line(0, 0, 3, 3).BlockDefs(0);
  const std::string whole = f.b.data;
  // Cutting 20 bytes into the third line leaves two whole ones, since a line's four coordinates
  // alone take 32 bytes. In the other case the extra bytes come after the last section, so the
  // three lines are kept.
  const struct {
    const char* what;
    std::string bytes;
    std::size_t lines;
    const char* words;
  } cases[] = {
      {"cut inside the third line", whole.substr(0, thirdLine + 20), 2, "line 3 of the entity list"},
      {"bytes after the last section", whole + "xyz", 3, "3 bytes follow the end of its last section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJwwData d;
    const DrawingResult r = ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(r.failure, DrawingFailure::kDamaged) << r.message;
    // The drawing was built with row 14. Read without it, the data after the header would be taken
    // 16 bytes too early, so a break beyond the second line, together with the flag below, shows
    // which attempt was reported.
    EXPECT_GT(r.offset, thirdLine) << r.message;
    EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
    EXPECT_TRUE(d.row14Before300);
    EXPECT_EQ(d.lines.size(), c.lines);
  }
}

// A count of 65535 needs the escape, and a class introduced after that many objects has an
// index that only the long class reference can name.
TEST(VersionFixture, CountEscapeAndLongClassReference) {
  JwwFile f(600);
  f.Entities(65537);
  for (int i = 0; i < 65535; ++i) f.Line(i, 0, i, 1);
  // Two arcs are needed: the first introduces the arc class and the second refers back to it,
  // after 65535 lines have pushed the class index beyond the short form.
  f.Arc(0, 0, 1, 0, 1, 0, 1, 0);
  f.Arc(0, 0, 2, 0, 1, 0, 1, 0);
  f.BlockDefs(0);
  const std::string& bytes = f.b.data;
  // 65537 is 0x00010001. It does not fit two bytes, so FF FF comes first and the count follows in
  // four bytes, lowest first.
  EXPECT_EQ(bytes.substr(f.headerSize(), 6), std::string("\xFF\xFF\x01\x00\x01\x00", 6));

  TJwwData d;
  ASSERT_TRUE(Reads(d, bytes));
  ASSERT_EQ(d.lines.size(), 65535u);
  ASSERT_EQ(d.arcs.size(), 2u);
  EXPECT_EQ(d.arcs[1].radius, 2);
  EXPECT_EQ(FirstDifference(bytes, Written(d, 600)), "");

  const std::vector<Field> fields = LayoutFields::Split(bytes);
  // Entities are numbered from 0: the lines take 0 to 65534, the first arc 65535 and the second
  // 65536.
  const auto longRef = std::find_if(fields.begin(), fields.end(), [](const Field& x) { return x.name == "entity[65536].longReference"; });
  ASSERT_NE(longRef, fields.end()) << "the second arc refers to its class by the long form";
}

// 65534 is 0xFFFE, the largest count that still goes out as two plain bytes, FE FF.
TEST(VersionFixture, CountBelowTheEscapeIsTwoBytes) {
  TJwwData d;
  JwwFile f(600);
  f.Entities(65534);
  for (int i = 0; i < 65534; ++i) f.Line(i, 0, i, 1);
  f.BlockDefs(0);
  ASSERT_TRUE(Reads(d, f.b.data));
  const std::string written = Written(d, 600);
  EXPECT_EQ(written.substr(f.headerSize(), 2), "\xFE\xFF");
  EXPECT_EQ(FirstDifference(f.b.data, written), "");
}

// A definition whose stamp has bit 31 set carries 8 more bytes; it is kept as its position and
// written back in the 4-byte form.
TEST(VersionFixture, BlockStampWithExtraBytes) {
  JwwFile f(700);
  f.Entities(2).Insert(1, 0, 0).Insert(2, 0, 0);
  f.BlockDefs(2);
  // Bit 31 is clear in 0x12345678, so this stamp is kept as it is. 0xFFFFFFFF below has it set and
  // is followed by the 8 bytes given as the last argument.
  f.BlockDef(1, "a", 1, 0x12345678).Line(0, 0, 1, 0);
  f.BlockDef(2, "b", 1, 0xFFFFFFFF, {}, 0, "12345678").Line(0, 0, 2, 0);
  f.Images({});
  TJwwData d;
  ASSERT_TRUE(Reads(d, f.b.data));
  EXPECT_EQ(d.blockDefs[0].stamp, 0x12345678u);
  EXPECT_EQ(d.blockDefs[1].stamp, 2u) << "the stamp becomes the definition's 1-based position";
  EXPECT_EQ(d.blockDefs[1].lines.at(0).endX, 2);

  const std::string written = Written(d, 700);
  EXPECT_EQ(written.size(), f.b.size() - 8);
  std::map<std::string, std::string> fields;
  for (const Field& x : LayoutFields::Split(written)) fields[x.name] = x.bytes;
  // Position 2, lowest byte first. The length is passed because the literal contains zero bytes
  // and would otherwise end at the first of them.
  EXPECT_EQ(fields.at("blockDefinition[1].stamp"), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(fields.count("blockDefinition[1].stampExtra"), 0u);
}

}  // namespace
}  // namespace quorrin::test
