// Drawings whose strings are stored in Unicode form: read, shown and written back exactly, with
// characters that code page 932 cannot hold kept, and the text rules applied as to byte strings.
#include <gtest/gtest.h>

#include "jww/jww_file.h"
#include "jww/string_forms.h"
#include "jww_test_util.h"
#include "layout_fields.h"
#include "platform/text_encoding.h"
#include "support/jww_bytes.h"
#include "util/sjis.h"

namespace quorrin::test {
namespace {

// 𠮷 (U+20BB7, a surrogate pair) and é have no code page 932 form; 表 has one with trail byte "\".
const std::u16string kRareText = u"\U00020BB7野家 caf\u00E9 表";
const std::u16string kRareName = u"部品\u00E9@@SFIGORGFLAG@@1";

HeaderSpec UnicodeHeader() {
  HeaderSpec h;
  h.unicodeStrings = true;
  h.memo = "memo";
  h.layerNames[17] = "rare layer";
  h.wide = {{"rare text", kRareText}, {"rare name", kRareName}, {"rare layer", u"層\U00020BB7"}, {"caret m", u"a^m\U00020BB7b\u0001"}};
  return h;
}

std::string UnicodeDrawing() {
  JwwFile f(700, UnicodeHeader());
  TextSpec rare;
  rare.text = "rare text";
  TextSpec caret;
  caret.text = "caret m";
  f.Entities(3).Text(rare).Text(caret).Insert(0, 0, 0);
  f.BlockDefs(1).BlockDef(0, "rare name", 1).Line(0, 0, 1, 1);
  f.Images({});
  return f.b.data;
}

TEST(UnicodeStrings, CharactersOutsideCodePage932SurviveTheRoundTrip) {
  const std::string source = UnicodeDrawing();
  TJwwData d;
  ASSERT_TRUE(Reads(d, source));
  const TEntJwwMoji& text = d.texts.at(0);
  EXPECT_TRUE(text.text.unicodeForm());
  EXPECT_EQ(text.text.bytes, "\x81\x48\x96\xec\x89\xc6 caf\x81\x48 \x95\x5c") << "the program works on code page 932, with visible stand-ins";
  EXPECT_EQ(DisplayText(text.text), "𠮷野家 café 表") << "shown from the original";
  EXPECT_EQ(DisplayText(d.blockDefs.at(0).name), "部品é@@SFIGORGFLAG@@1");
  EXPECT_EQ(d.layers[17].name.bytes, "\x91\x77\x81\x48");
  EXPECT_EQ(text.text.original(), kRareText);

  // Written back, every string keeps its form and its original characters.
  const std::string written = Written(d, 700);
  TJwwData back;
  ASSERT_TRUE(Reads(back, written));
  EXPECT_EQ(back.texts.at(0).text.original(), kRareText);
  EXPECT_EQ(back.blockDefs.at(0).name.original(), kRareName);
  EXPECT_EQ(back.layers[17].name.original(), u"層\U00020BB7");
  EXPECT_TRUE(back.header.memo.unicodeForm());
}

TEST(UnicodeStrings, TextRulesApplyAsToByteStrings) {
  TJwwData d;
  ASSERT_TRUE(Reads(d, UnicodeDrawing()));
  // Control characters go on reading; the "^m" pair goes on writing; the rare character stays.
  EXPECT_EQ(d.texts.at(1).text.original(), u"a^m\U00020BB7b");
  TJwwData back;
  ASSERT_TRUE(Reads(back, Written(d, 700)));
  EXPECT_EQ(back.texts.at(1).text.original(), u"a\U00020BB7b");
  EXPECT_EQ(back.texts.at(1).text.bytes, SanitizeText(d.texts.at(1).text.bytes));
}

TEST(UnicodeStrings, ChangedAndMadeStringsAreWrittenInUnicodeForm) {
  TJwwData d;
  ASSERT_TRUE(Reads(d, UnicodeDrawing()));
  d.texts.at(0).text = "\x82\x50\x82\x4f\x82\x4f mm";  // １００ mm, as a regenerated value would be
  d.layers[3].name = "\x8a\x4b";                      // 階
  std::map<std::string, std::string> fields;
  for (Field& f : LayoutFields::Split(Written(d, 700))) fields[f.name] = f.bytes;
  // The Unicode marker, 6 code units, then UTF-16LE.
  EXPECT_EQ(fields.at("entity[0].CDataMoji.text"), std::string("\xFF\xFE\xFF\x06\x11\xFF\x10\xFF\x10\xFF\x20\x00m\x00m\x00", 16));
  EXPECT_EQ(fields.at("layer[3].name"), std::string("\xFF\xFE\xFF\x01\x8E\x96", 6));
  EXPECT_EQ(fields.at("sxfColor[0].name").substr(0, 4), "\xFF\xFE\xFF\x07") << "a name the writer fills in keeps the form too";
}

TEST(UnicodeStrings, LongTextsAreCutAtTheSamePlaceAsTheirByteForm) {
  const std::u16string kanji(200, u'表');  // 400 bytes in code page 932
  std::u16string ascii(300, u'a');
  HeaderSpec h;
  h.unicodeStrings = true;
  h.wide = {{"kanji", kanji}, {"ascii", ascii}};
  JwwFile f(600, h);
  TextSpec a, b;
  a.text = "kanji";
  b.text = "ascii";
  f.Entities(2).Text(a).Text(b).BlockDefs(0);
  TJwwData d;
  ASSERT_TRUE(Reads(d, f.b.data));
  EXPECT_EQ(d.texts[0].text.original(), std::u16string(127, u'表')) << "254 bytes: the 128th character would cross 255";
  EXPECT_EQ(d.texts[0].text.bytes.size(), 254u);
  EXPECT_EQ(d.texts[1].text.original(), std::u16string(255, u'a'));
}

TEST(UnicodeStrings, TheRealDrawingReadsAndShows) {
  TJwwData d;
  const std::string bytes = ReadFileBytes(std::filesystem::path(QUORRIN_SHARED_SAMPLES) / "v700-unicode-strings.jww");
  if (bytes.empty()) GTEST_SKIP() << "the shared sample drawing v700-unicode-strings.jww is not there; skipping";
  ASSERT_TRUE(Reads(d, bytes));
  ASSERT_EQ(d.blockDefs.size(), 1u);
  EXPECT_EQ(DisplayText(d.blockDefs[0].name), "2lines@@SfigorgFlag@@4");
  EXPECT_TRUE(d.blockDefs[0].name.unicodeForm());
  EXPECT_EQ(d.blockDefs[0].lines.size(), 2u);
}

// The writer's quick forms give what the rules they stand in for give: the text written for a
// Unicode-form string, sanitized or not, and whether sanitizing would change it.
TEST(UnicodeStrings, QuickFormsAgreeWithTheRulesTheyStandFor) {
  const std::u16string originals[] = {u"", u"plain 表", u"\U00020BB7 rare", u"a^mb", u"ends with ^", u"^", u"^^m", u"^m",
                                      u"tab\tinside", u"\u0001", u"m^ m"};
  std::vector<std::pair<std::string, JwwString>> strings;
  for (const std::u16string& o : originals) {
    strings.emplace_back("as read", FromUnicode(o));
    JwwString changed = FromUnicode(o);
    changed.bytes += "x";  // changed by the program: written from its bytes
    strings.emplace_back("changed", changed);
    JwwString controls = FromUnicode(o);
    controls.bytes = "a\x01^mb";
    strings.emplace_back("changed to control characters", controls);
  }
  for (const auto& [how, s] : strings) {
    SCOPED_TRACE(testing::Message() << how << ": \"" << s.bytes << "\"");
    for (const bool sanitize : {false, true}) {
      std::u16string storage;
      EXPECT_EQ(std::u16string(UnicodeToWrite(s, sanitize, storage)), UnicodeToWrite(sanitize ? SanitizeString(s) : s)) << "sanitize " << sanitize;
    }
    // Exact for a string as read, and the text rule of its byte form; of bytes, as cautious as
    // IsSanitized (a '^' is left to the rule).
    if (how == "as read") {
      EXPECT_EQ(IsSanitizedString(s), SanitizeString(s) == s);
      if (!s.bytes.empty()) {
        EXPECT_EQ(IsSanitizedString(s), SanitizeText(s.bytes) == s.bytes);
        std::u16string storage;
        EXPECT_EQ(Utf16ToCp932(UnicodeToWrite(s, true, storage)), SanitizeText(s.bytes));
      }
    } else if (IsSanitizedString(s)) {
      EXPECT_TRUE(SanitizeString(s) == s);
    }
    JwwString inPlace = s;
    SanitizeInPlace(inPlace);
    EXPECT_TRUE(inPlace == SanitizeString(s));
  }
}

}  // namespace
}  // namespace quorrin::test
