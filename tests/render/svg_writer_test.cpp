// The SVG picture: a well-formed document whose numbers are the drawing's with y turned over,
// written the same whatever the locale, with texts escaped and Japanese fonts to fall back on.
#include <gtest/gtest.h>

#include <locale>
#include <regex>

#include "render/svg_writer.h"

namespace quorrin::test {
namespace {

using namespace render;

DisplayList Sample() {
  DisplayList list;
  list.polylines.push_back({{{0.5, 10}, {20.25, 10}}, false, {255, 0, 0}});
  list.fills.push_back({{{{0, 0}, {1, 0}, {1, 1}}, {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}}}, {0, 0, 255}});
  list.points.push_back({{3, 4}, {0, 150, 0}});
  list.texts.push_back({"a<b & \"c\"", "ＭＳ ゴシック", {1, 2}, 30, 2.5, 2, 7.5, {0, 0, 0}});
  for (const auto* p : {&list.polylines[0].points, &list.fills[0].rings[0]})
    for (Vec2 v : *p) list.bounds.Add(v);
  list.bounds.Add({10, 5});
  return list;
}

// The number of times `needle` stands in `text`.
std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// A locale whose decimal point is a comma and which groups thousands, for the whole program.
class CommaLocale {
 public:
  CommaLocale() : old_(std::locale::global(std::locale(std::locale::classic(), new Comma))) {}
  ~CommaLocale() { std::locale::global(old_); }

 private:
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale old_;
};

TEST(SvgWriter, AWellFormedPictureWithTheDrawingTurnedOver) {
  const std::string svg = WriteSvg(Sample());
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_EQ(Count(svg, "<svg"), 1u);
  EXPECT_EQ(Count(svg, "<g "), Count(svg, "</g>"));
  EXPECT_EQ(Count(svg, "<text "), Count(svg, "</text>"));
  // y runs down in the picture: the line at y = 10 stands at -10, the frame from -max to -min.
  EXPECT_NE(svg.find("d=\"M0.5 -10 L20.25 -10\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("M0 0 L1 0 L1 -1 Z M0.2 -0.2 L0.8 -0.2 L0.8 -0.8 Z"), std::string::npos) << "a ring with its hole";
  EXPECT_NE(svg.find("fill-rule=\"evenodd\""), std::string::npos);
  EXPECT_NE(svg.find("<circle cx=\"3\" cy=\"-4\""), std::string::npos);
  EXPECT_NE(svg.find("<text x=\"1\" y=\"-2\" font-size=\"2.5\""), std::string::npos);
  EXPECT_NE(svg.find("textLength=\"7.5\" lengthAdjust=\"spacingAndGlyphs\" transform=\"rotate(-30 1 -2)\""), std::string::npos);
  EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot;</text>"), std::string::npos) << "text escaped";
  EXPECT_NE(svg.find("font-family=\"'ＭＳ ゴシック', 'MS Gothic', 'IPAGothic'"), std::string::npos) << "Japanese fonts to fall back on";
  EXPECT_NE(svg.find("stroke=\"#ff0000\""), std::string::npos);
  // The frame: bounds (0, 0)..(20.25, 10) with 2% of 20.25 around; 1200 pixels wide.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"1200\" height=\"(\\d+)\" viewBox=\"([^\"]+)\"")));
  EXPECT_EQ(m[2].str(), "-0.405 -10.405 21.06 10.81");
  EXPECT_EQ(m[1].str(), "616");
}

TEST(SvgWriter, TheSameWhateverTheLocaleAndNoNumberThatIsNot) {
  const std::string plain = WriteSvg(Sample());
  std::string underComma;
  {
    CommaLocale comma;
    underComma = WriteSvg(Sample());
  }
  EXPECT_EQ(plain, underComma);
  for (const char* bad : {"nan", "inf", "-0 ", "1.000"}) EXPECT_EQ(plain.find(bad), std::string::npos) << bad;

  DisplayList empty;
  const std::string blank = WriteSvg(empty);
  EXPECT_NE(blank.find("viewBox=\"-0.02 -1.02 1.04 1.04\""), std::string::npos) << "an empty drawing gets a unit frame";
  DisplayList dot;
  dot.points.push_back({{5, 5}, {}});
  dot.bounds.Add({5, 5});
  EXPECT_NE(WriteSvg(dot).find("viewBox=\"4.48 -5.52 1.04 1.04\""), std::string::npos) << "a frame of no size gets one";
}

}  // namespace
}  // namespace quorrin::test
