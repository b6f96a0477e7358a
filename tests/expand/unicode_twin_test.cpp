// A drawing whose strings are stored in Unicode form dissolves exactly like its code page 932
// twin: the same geometry, the same texts, every string written back in Unicode form.
#include <gtest/gtest.h>

#include "expand/expand_part_figures.h"
#include "jww/jww_file.h"
#include "jww/string_forms.h"
#include "jww_test_util.h"
#include "layout_fields.h"
#include "support/jww_bytes.h"
#include "platform/text_encoding.h"

namespace quorrin {
namespace {

using test::Attr;
using test::HeaderSpec;
using test::JwwFile;
using test::LineSpec;
using test::PointSpec;
using test::TextSpec;

std::string Twin(bool unicode, const std::string& imageText = "^@BM%temp%pic.bmp,100,50") {
  HeaderSpec h;
  h.unicodeStrings = unicode;
  h.memo = "twin";
  h.layerNames[2] = "walls";  // group 0, layer 2: its name fills the blank layer 2 of the figure groups
  h.wide = {{"rare image", u"^@BM%temp%\U00020BB7.bmp,100,50"}};
  JwwFile f(700, h);
  TextSpec note;
  note.text = "ordinary";
  f.Entities(4).Line(0, 0, 9, 9).Text(note).Insert(5, 10, 20, 2, 3, 0.5).Insert(5, -4, 0, -1, 1, 0);
  f.BlockDefs(2);
  f.BlockDef(5, "valve@@SFIGORGFLAG@@1", 9);
  f.Line(0, 0, 10, 0, Attr{.layer = 2});
  f.Arc(5, 5, 3, 0.5, 2.0, 0.1, 0.6, 0);
  f.Point(PointSpec{.attr = Attr{.penStyle = 100}, .x = 1, .y = 2, .code = 4, .angle = 0.5, .scale = 2});
  TextSpec text;
  text.startX = 1, text.endX = 6, text.text = "part A^m";
  f.Text(text);
  TextSpec image;
  image.text = imageText;
  f.Text(image);
  TextSpec label;
  label.attr.penWidth = 0x0002 | 0x1000 | 0x0080 | 0x0020;  // regenerated: one decimal, fixed, "mm"
  label.startX = 4, label.startY = 1, label.endX = 7, label.endY = 1, label.text = "10.0mm";
  f.Dimension(Attr{}, LineSpec{Attr{}, 0, 0, 0, 10}, label);
  f.Solid({0, 0, 1, 0, 1, 1, 0, 1});
  f.Solid({2, 2, 1.5, 0.5, 0.3, 0.2, 0, 0.7}, Attr{.penStyle = 105});
  f.Insert(6, 1, 1);
  f.BlockDef(6, "bolt", 1).Line(0, 0, 1, 1);
  f.Images({{"pic.bmp", "image bytes"}});
  return f.b.data;
}

std::string Converted(const std::string& source) {
  TJwwData d;
  EXPECT_TRUE(test::Reads(d, source));
  const ExpansionReport report = ExpandPartFigures(d);
  EXPECT_EQ(report.InsertsDissolved(), 2u);
  return test::Written(d, 700);
}

bool IsStringField(const std::string& name) {
  for (const char* end : {".name", ".text", ".fontName", "memo"})
    if (name.ends_with(end)) return true;
  return false;
}

// The text of a Unicode-form string field, in code page 932.
std::string UnicodeFieldText(const std::string& field) {
  std::size_t at = 4;
  std::size_t n = static_cast<unsigned char>(field[3]);
  if (n == 0xFF) n = static_cast<unsigned char>(field[4]) | static_cast<unsigned char>(field[5]) << 8, at = 6;
  std::u16string wide(n, u'\0');
  std::memcpy(wide.data(), field.data() + at, 2 * n);
  return Utf16ToCp932(wide);
}

TEST(UnicodeTwin, DissolvesLikeItsCodePage932Twin) {
  const std::vector<test::Field> bytesForm = test::LayoutFields::Split(Converted(Twin(false)));
  const std::vector<test::Field> unicodeForm = test::LayoutFields::Split(Converted(Twin(true)));
  ASSERT_EQ(bytesForm.size(), unicodeForm.size());
  int strings = 0;
  for (std::size_t i = 0; i < bytesForm.size(); ++i) {
    const test::Field& a = bytesForm[i];
    const test::Field& b = unicodeForm[i];
    ASSERT_EQ(a.name, b.name);
    if (!IsStringField(a.name)) {
      EXPECT_EQ(a.bytes, b.bytes) << a.name;
      continue;
    }
    ++strings;
    ASSERT_TRUE(b.bytes.starts_with("\xFF\xFE\xFF")) << a.name << " is written in Unicode form";
    const std::size_t n = static_cast<unsigned char>(a.bytes[0]);
    EXPECT_EQ(UnicodeFieldText(b.bytes), a.bytes.substr(1, n)) << a.name;
  }
  EXPECT_GT(strings, 300);

  // What the expansion changed is there in both: the sanitized text, the image text's new
  // numbers, the regenerated dimension value, the filled-in layer name.
  TJwwData d;
  ASSERT_TRUE(test::Reads(d, Converted(Twin(true))));
  std::vector<std::string> texts;
  for (const TEntJwwMoji& t : d.texts) texts.push_back(DisplayText(t.text));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "part A"), texts.end());
  // Width 100 doubled, the height following it, the insert's turn of 0.5 radians in degrees.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "^@BM%temp%pic.bmp,200,100,0,0,1,28.65"), texts.end()) << ::testing::PrintToString(texts);
  ASSERT_EQ(d.dimensions.size(), 2u);
  // The line of 10 becomes 30 long; the group's scale is 1/2 while the first insert is placed.
  EXPECT_EQ(DisplayText(d.dimensions[0].label.text), "15.0mm");
  EXPECT_EQ(DisplayText(d.layers[1 * 16 + 2].name), "walls");
  EXPECT_TRUE(d.layers[1 * 16 + 2].name.unicodeForm());
}

TEST(UnicodeTwin, ARewrittenImageTextKeepsItsRareName) {
  TJwwData d;
  ASSERT_TRUE(test::Reads(d, Converted(Twin(true, "rare image"))));
  std::vector<std::u16string> rewritten;
  for (const TEntJwwMoji& t : d.texts)
    if (t.text.original().starts_with(u"^@BM")) rewritten.push_back(t.text.original());
  EXPECT_EQ(rewritten, (std::vector<std::u16string>{u"^@BM%temp%\U00020BB7.bmp,200,100,0,0,1,28.65", u"^@BM%temp%\U00020BB7.bmp,100,50"}));
}

}  // namespace
}  // namespace quorrin
