// What the writer normalises on the way out: header values, attribute blocks and strings.
// The model itself never changes by writing.
#include <gtest/gtest.h>

#include <map>

#include "jww/archive.h"
#include "jww/common_rules.h"
#include "jww/jww_file.h"
#include "jww_test_util.h"
#include "layout_fields.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

// Alters a model or builds a small drawing, writes it at a chosen version and checks the raw bytes
// of single fields. Loaded gives an empty drawing to alter, Written turns it into a file, FieldsOf
// splits that file into a map from field name to bytes, and As takes numbers out of them.
// Attribute and string rules are also checked without a whole file, through NormalizeCommon and
// the two archives, while other tests read the output back or expect the write to fail. Should a
// field name occur twice, the map keeps the later bytes.
std::map<std::string, std::string> FieldsOf(const std::string& file) {
  std::map<std::string, std::string> m;
  for (Field& f : LayoutFields::Split(file)) m[f.name] = std::move(f.bytes);
  return m;
}

// Copies with memcpy because a number inside a string need not be aligned for its type. The offset
// counts bytes, not elements, so the fourth double is at 24, and the string must hold at least at
// + sizeof(T) bytes.
template <class T>
T As(const std::string& bytes, std::size_t at = 0) {
  T v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

// Goes through the reader, so the model has the defaults of a drawing read at that version. It
// uses EXPECT because an ASSERT cannot stand in a function that returns a value.
TJwwData Loaded(int version) {
  JwwFile f(version);
  f.Entities(0).BlockDefs(0);
  if (version >= 700) f.Images({});
  TJwwData d;
  EXPECT_TRUE(Reads(d, f.b.data));
  return d;
}

// The lower limit is -101 and holds up to and including version 420: -250 becomes -101 there but
// is kept at 421. The limit itself passes unchanged.
TEST(HeaderWriter, Word8IsClampedUpTo420) {
  const std::vector<std::tuple<int, std::int32_t, std::int32_t>> cases = {{420, -250, -101}, {421, -250, -250}, {351, -101, -101}, {600, 5, 5}};
  for (const auto& [version, value, written] : cases) {
    TJwwData d = Loaded(version);
    d.header.word8 = value;
    EXPECT_EQ(As<std::int32_t>(FieldsOf(Written(d, version)).at("word8")), written) << version << " " << value;
    EXPECT_EQ(d.header.word8, value) << "the model is not changed";
  }
}

// Before 600 just the units are written, so 37 becomes 7. From 600 on the tens are written too,
// and tens below 1 count as 1: 4 becomes 14, and -12, with units -2 and tens -1, becomes 10 - 2 =
// 8.
TEST(HeaderWriter, Word25IsRebuiltFromItsParts) {
  const std::vector<std::tuple<int, std::int32_t, std::int32_t>> cases = {
      {599, 37, 7}, {600, 37, 37}, {600, 4, 14}, {599, 4, 4}, {600, 10, 10}, {600, -12, 8}, {350, -12, -2}};
  for (const auto& [version, word25, written] : cases) {
    HeaderSpec h;
    h.word25 = word25;
    JwwFile f(version, h);
    f.Entities(0).BlockDefs(0);
    TJwwData d;
    ASSERT_TRUE(Reads(d, f.b.data));
    // C++ division rounds towards zero, so -12 splits into units -2 and tens -1. The reader keeps
    // both parts at any version, even where the writer will drop the tens.
    EXPECT_EQ(d.header.word25Units, word25 % 10);
    EXPECT_EQ(d.header.word25Tens, word25 / 10);
    EXPECT_EQ(As<std::int32_t>(FieldsOf(Written(d, version)).at("word25")), written) << version << " " << word25;
  }
}

TEST(HeaderWriter, PenRowsAreKeptInRange) {
  TJwwData d = Loaded(600);
  // Colours and widths are corrected differently. A colour above 0xFFFFFF becomes 0, while widths
  // move to the nearest limit: 1 to 16 on screen, 1 to 500 in print and 0.1 to 10.0 for printReal.
  d.penTable[0] = {.screenColor = 0x1000000, .screenWidth = 0, .printColor = 0x123, .printWidth = 0, .printReal = 0.05};
  d.penTable[1] = {.screenColor = 0xFFFFFF, .screenWidth = 17, .printColor = 0xFFFFFFFF, .printWidth = 501, .printReal = 10.5};
  // These values have the top bit set and count as negative numbers, so the screen width
  // 0xFFFFFFFF is raised to 1 and not cut to 16.
  d.penTable[2] = {.screenColor = 0x80000000, .screenWidth = 0xFFFFFFFF, .printColor = 0x00FF00, .printWidth = 500, .printReal = 10.0};
  const auto f = FieldsOf(Written(d, 600));
  const auto pen = [&](int p, const char* field) { return f.at("pen[" + std::to_string(p) + "]." + field); };
  EXPECT_EQ(As<std::uint32_t>(pen(0, "screenColor")), 0u);
  EXPECT_EQ(As<std::uint32_t>(pen(0, "screenWidth")), 1u);
  EXPECT_EQ(As<std::uint32_t>(pen(0, "printColor")), 0xFFFFFFu) << "pen 0 always prints white";
  EXPECT_EQ(As<std::uint32_t>(pen(0, "printWidth")), 1u);
  EXPECT_EQ(As<double>(pen(0, "printReal")), 0.1);
  EXPECT_EQ(As<std::uint32_t>(pen(1, "screenColor")), 0xFFFFFFu);
  EXPECT_EQ(As<std::uint32_t>(pen(1, "screenWidth")), 16u);
  EXPECT_EQ(As<std::uint32_t>(pen(1, "printColor")), 0u);
  EXPECT_EQ(As<std::uint32_t>(pen(1, "printWidth")), 500u);
  EXPECT_EQ(As<double>(pen(1, "printReal")), 10.0);
  EXPECT_EQ(As<std::uint32_t>(pen(2, "screenColor")), 0u) << "a negative colour";
  EXPECT_EQ(As<std::uint32_t>(pen(2, "screenWidth")), 1u) << "a negative width";
  EXPECT_EQ(As<std::uint32_t>(pen(2, "printColor")), 0x00FF00u);
}

TEST(HeaderWriter, NamesAreSanitisedAndSxfEntriesFilledIn) {
  TJwwData d = Loaded(600);
  d.layers[1].name = "\x01";
  d.layers[2].name = "a^mb";
  d.layerGroups[3].name = "\x95\x5E" "m";  // 表 with a trail byte 0x5E followed by m: kept whole
  // Entries 200 and 3 lie on either side of 16: both get a name made from their index, but just
  // the first has word3 overwritten, 7 giving way to word1.
  d.sxfColors[200] = {.word1 = 0x00FF00, .word2 = 0, .name = "", .word3 = 7};
  d.sxfColors[3] = {.word1 = 1, .word2 = 0, .name = "\x81\x40 ", .word3 = 9};
  // Entry 20 has three segments and is replaced whole, even its usable name. Entry 21 has four and
  // keeps its name and pitches, and entry 10 has three as well but lies below the limit.
  d.sxfLineTypes[20] = {.pattern = 0x12345678, .word2 = 5, .word3 = 6, .word4 = 7, .name = "mine", .segmentCount = 3, .pitches = {9, 9, 9}};
  d.sxfLineTypes[21] = {.pattern = 0, .word2 = 5, .word3 = 6, .word4 = 7, .name = "four", .segmentCount = 4, .pitches = {2, 3, 4, 5}};
  d.sxfLineTypes[10] = {.pattern = 0xF0F0F0F0, .word2 = 1, .word3 = 1, .word4 = 1, .name = "", .segmentCount = 3};
  const auto f = FieldsOf(Written(d, 600));
  EXPECT_EQ(f.at("layer[1].name"), std::string("\x01 ", 2)) << "a name of control characters only becomes one space";
  EXPECT_EQ(f.at("layer[0].name"), std::string("\0", 1)) << "an empty name stays empty";
  // Expected names start with their length byte. The literal is split because a and b are hex
  // digits and would otherwise be read as part of the \x02 escape.
  EXPECT_EQ(f.at("layer[2].name"), "\x02" "ab");
  EXPECT_EQ(f.at("group[3].name"), "\x03\x95\x5E" "m");
  EXPECT_EQ(f.at("sxfColor[200].name"), "\x09" "Color_200");
  EXPECT_EQ(As<std::uint32_t>(f.at("sxfColor[200].word3")), 0x00FF00u) << "above 16 the first word takes the third's place";
  EXPECT_EQ(f.at("sxfColor[3].name"), "\x07" "Color_3") << "a name of blanks only counts as empty";
  EXPECT_EQ(As<std::uint32_t>(f.at("sxfColor[3].word3")), 9u);

  EXPECT_EQ(As<std::uint32_t>(f.at("lineType[20].pattern")), 0xC3C3C3C3u);
  // Three 32-bit numbers, lowest byte first: 8, 1 and 8 in place of the 5, 6 and 7 set above.
  EXPECT_EQ(f.at("lineType[20].words"), std::string("\x08\0\0\0\x01\0\0\0\x08\0\0\0", 12));
  EXPECT_EQ(f.at("lineType[20].name"), "\x08" "LType_20");
  EXPECT_EQ(As<std::uint32_t>(f.at("lineType[20].segmentCount")), 2u);
  EXPECT_EQ(As<double>(f.at("lineType[20].pitches"), 0), 1.0);
  EXPECT_EQ(As<double>(f.at("lineType[20].pitches"), 8), 1.0);
  // The replacement uses two segments of pitch 1.0, and the old third pitch of 9 must be cleared,
  // not left behind.
  EXPECT_EQ(As<double>(f.at("lineType[20].pitches"), 16), 0.0);
  EXPECT_EQ(As<std::uint32_t>(f.at("lineType[21].pattern")), 0xFFFFFFFFu) << "a pattern of 0";
  EXPECT_EQ(f.at("lineType[21].name"), "\x04" "four");
  EXPECT_EQ(As<double>(f.at("lineType[21].pitches"), 24), 5.0);
  EXPECT_EQ(As<std::uint32_t>(f.at("lineType[10].pattern")), 0xF0F0F0F0u) << "entries up to 16 are never replaced";
  EXPECT_EQ(f.at("lineType[10].name"), "\x08" "LType_10");
  EXPECT_EQ(As<std::uint32_t>(f.at("lineType[10].segmentCount")), 3u);

  EXPECT_EQ(d.sxfColors[200].name.bytes, "") << "the model is not changed";
}

TEST(HeaderWriter, TheFormOfRowSixteenFollowsTheVersionWritten) {
  // The model comes from a version 230 file, whose row has the 96-byte form. Written at 231 the
  // row grows to 280 bytes, and what the file never supplied comes from the model's reset values.
  TJwwData d = Loaded(230);
  EXPECT_EQ(FieldsOf(Written(d, 230)).at("row16").size(), 96u);
  const std::string wide = FieldsOf(Written(d, 231)).at("row16");
  ASSERT_EQ(wide.size(), 280u);
  // Rows 5 to 8 of the nine-row table keep their reset values: 1.0, 0.0, 0.0, -1.
  EXPECT_EQ(As<double>(wide, 4 * 28), 1.0);
  // A table row is three doubles and a 32-bit integer, 28 bytes in all. The fifth row therefore
  // starts at 4 * 28 = 112 and its integer at 112 + 24 = 136.
  EXPECT_EQ(As<std::int32_t>(wide, 4 * 28 + 24), -1);
}

TEST(EntityWriter, AttributeBlocksAreNormalisedPerKindAndVersion) {
  struct Case {
    std::uint32_t kind;
    int version;
    TEntJwwCommon in;
    TEntJwwCommon out;
  };
  // Group 1 and flags 3 are the same in the input and the expected output, so each case also
  // checks that normalising leaves these two alone.
  const auto C = [](std::uint8_t style, std::uint16_t color, std::uint16_t width = 0, std::uint16_t layer = 0, std::uint16_t group = 0) {
    return TEntJwwCommon{.group = 1, .penStyle = style, .penColor = color, .penWidth = width, .layer = layer, .layerGroup = group, .flags = 3};
  };
  // Values out of range fall back to a default instead of the nearest limit: pen width 30001
  // becomes 0, and so does layer 16. Pen limits depend on kind and version: color 10 is kept for a
  // solid but becomes 0 for a line, and style 44 becomes 17 for a line at 419 but stays at 420. An
  // insert keeps its style and color, yet its width and layers are still corrected.
  const std::vector<Case> cases = {
      {kLine, 600, C(1, 1, 0, 16, 16), C(1, 1, 0, 0, 0)},
      {kLine, 600, C(1, 1, 30000), C(1, 1, 30000)},
      {kLine, 600, C(1, 1, 30001), C(1, 1, 0)},
      {kLine, 600, C(10, 10), C(0, 0)},
      {kLine, 600, C(62, 356), C(62, 356)},
      {kLine, 419, C(44, 1), C(17, 1)},
      {kArc, 419, C(31, 1), C(1, 1)},
      {kArc, 419, C(50, 1), C(0, 1)},
      {kLine, 420, C(44, 1), C(44, 1)},
      {kPoint, 600, C(5, 1), C(1, 1)},
      {kPoint, 600, C(100, 1), C(100, 1)},
      {kText, 600, C(0, 1), C(1, 1)},
      {kText, 419, C(9, 200), C(9, 0)},
      {kSolid, 419, C(0, 107), C(0, 1)},
      {kSolid, 600, C(0, 10), C(0, 10)},
      {kSolid, 420, C(0, 107), C(0, 107)},
      {kDimension, 600, C(77, 11), C(77, 0)},
      {kBlockInsert, 600, C(77, 999, 40000, 20, 17), C(77, 999, 0, 0, 0)},
      {kBlockInsert, 419, C(44, 107), C(44, 107)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeCommon(c.in, c.version, c.kind), c.out) << "kind " << c.kind << " version " << c.version << " style "
                                                               << int(c.in.penStyle) << " color " << c.in.penColor;
  }
}

TEST(EntityWriter, StringsTakeTheShortestPrefixAndTextsAreSanitised) {
  // Lengths up to 254 take one byte, 255 to 65533 take FF and two bytes, and longer ones FF FF FF
  // and four bytes. For example, 300 is 0x012C and is written FF 2C 01. 65534 would fit two bytes
  // but already takes the longest form.
  const std::vector<std::pair<std::size_t, std::string>> prefixes = {
      {0, std::string("\x00", 1)}, {254, "\xFE"}, {255, std::string("\xFF\xFF\x00", 3)}, {300, "\xFF\x2C\x01"},
      {65533, "\xFF\xFD\xFF"}, {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)}, {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)}};
  for (const auto& [n, prefix] : prefixes) {
    OutArchive out;
    const std::string text(n, 'a');
    out.Str(JwwString(text), StrRule::kPlain);
    EXPECT_EQ(out.buffer(), prefix + text) << n;
    // And the reader takes every form back.
    InArchive in(reinterpret_cast<const std::uint8_t*>(out.buffer().data()), out.buffer().size());
    JwwString s;
    in.Str(s, StrRule::kPlain);
    EXPECT_EQ(s.bytes, text) << n;
    // Nothing may be left over: a prefix read with the wrong width could otherwise go unnoticed
    // until the next field.
    EXPECT_TRUE(in.AtEnd());
  }
  // A prefix longer than needed reads the same: FF 00 01 is 256 bytes.
  const std::string longForm = std::string("\xFF\x00\x01", 3) + std::string(256, 'z');
  InArchive in(reinterpret_cast<const std::uint8_t*>(longForm.data()), longForm.size());
  JwwString s;
  in.Str(s, StrRule::kPlain);
  EXPECT_EQ(s.size(), 256u);

  // The pair ^m is removed, but a 0x5E that is the trail byte of a two-byte character is not a ^,
  // so the scan must go by characters. In the last case dropping the control character brings ^
  // and m together, and the new pair stays.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"x^my", "xy"}, {"\t", " "}, {"", ""}, {"\x90\x5E" "m", "\x90\x5E" "m"}, {"^\x01m", "^m"}};
  for (const auto& [text, written] : texts) {
    OutArchive out;
    out.Str(JwwString(text), StrRule::kEntityText);
    // These results are short, so the length is one byte and skipping it leaves the text.
    EXPECT_EQ(out.buffer().substr(1), written) << text;
  }
}

// Cleaning happens on the way in as well: 300 bytes are cut to 255, and the font name loses its
// control character and the lead byte that has no trail byte.
TEST(EntityWriter, ReadingCleansAndCutsTexts) {
  JwwFile f(600);
  TextSpec t;
  t.text = std::string(300, 'x');
  t.font = "a\x01" "b\x82";  // a control character inside and a lead byte alone at the end
  f.Entities(1).Text(t).BlockDefs(0);
  TJwwData d;
  ASSERT_TRUE(Reads(d, f.b.data));
  EXPECT_EQ(d.texts[0].text.size(), 255u);
  EXPECT_EQ(d.texts[0].fontName.bytes, "ab");
}

TEST(EntityWriter, NoNaNOrInfinityIsWritten) {
  JwwFile f(600);
  f.Entities(1).Line(0, 0, 1, 1).BlockDefs(0);
  TJwwData d;
  ASSERT_TRUE(Reads(d, f.b.data));
  // One value of each kind is set, in the entity and in the header, since both must go through the
  // same replacement by 0. Comparing with 0.0 also catches a NaN that got through, as a NaN equals
  // nothing.
  d.lines[0].startX = std::numeric_limits<double>::quiet_NaN();
  d.lines[0].endY = -std::numeric_limits<double>::infinity();
  d.header.real1 = std::numeric_limits<double>::infinity();
  TJwwData back;
  ASSERT_TRUE(Reads(back, Written(d, 600)));
  EXPECT_EQ(back.lines[0].startX, 0.0);
  EXPECT_EQ(back.lines[0].endY, 0.0);
  EXPECT_EQ(back.header.real1, 0.0);
}

// A drawing-order entry that names no record (a model changed by hand, or by a faulty step) makes
// the write fail with the same clean result whatever its kind: the block numbering, which looks
// at inserts before the writer does, passes over one that is not there.
TEST(EntityWriter, EntriesThatNameNoRecordFailTheWriteCleanly) {
  const struct {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each gets the
    // freshly read model and damages it in one place.
    void (*meddle)(TJwwData&);
    const char* named;
  } cases[] = {
      {"a line beyond the lines", [](TJwwData& d) { d.entityIndex.push_back({kLine, 5}); }, "line"},
      {"an insert beyond the inserts", [](TJwwData& d) { d.entityIndex.push_back({kBlockInsert, 3}); }, "block insert"},
      {"an insert of a negative index", [](TJwwData& d) { d.entityIndex.push_back({kBlockInsert, -1}); }, "block insert"},
      {"an insert whose record was dropped", [](TJwwData& d) { d.blockInserts.clear(); }, "block insert"},
      {"an insert inside a definition", [](TJwwData& d) { d.blockDefs[0].entities.push_back({kBlockInsert, 0}); }, "block insert"},
      {"a text inside a definition", [](TJwwData& d) { d.blockDefs[0].entities.push_back({kText, 2}); }, "text"},
  };
  JwwFile f(600);
  // The definition holds a single line and no inserts or texts, so even index 0 names nothing
  // there. The drawing has one insert, and clearing blockInserts leaves its order entry pointing
  // at an empty list.
  f.Entities(2).Line(0, 0, 1, 1).Insert(1, 0, 0).BlockDefs(1).BlockDef(1, "b", 1).Line(0, 0, 2, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJwwData d;
    // Read anew for each case, so that the damage of one does not carry over into the next.
    ASSERT_TRUE(Reads(d, f.b.data));
    c.meddle(d);
    WrittenDrawing w;
    // WriteDrawing is called directly to get at its result. A bad index has to come back as a
    // failure in that result, not as an exception.
    ASSERT_NO_THROW(w = WriteDrawing(d, 600));
    EXPECT_EQ(w.result.failure, DrawingFailure::kDamaged) << w.result.message;
    EXPECT_EQ(w.result.message, std::string("cannot be written: a drawing-order entry names a ") + c.named + " that is not there");
    // A failed write hands out no bytes, not even the part produced before the bad entry was met,
    // so a caller cannot save half a drawing.
    EXPECT_TRUE(w.bytes.empty());
  }
}

}  // namespace
}  // namespace quorrin::test
