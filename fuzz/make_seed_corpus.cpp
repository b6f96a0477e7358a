// Writes the first inputs of the fuzz corpus into the folder given: small drawings written byte by
// byte with the tests' drawing builder (tests/support/jww_bytes.h), one for each shape the
// conversion treats apart.
// Run it by hand when the corpus is to be made again; the files it writes are kept in fuzz/corpus.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "support/jww_bytes.h"

namespace {

using namespace quorrin::test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The marker and digit after the name set a part figure apart from an ordinary block; definitions
// such as "ordinary" and "frame" below go without it.
const char* const kFigure = "P@@SFIGORGFLAG@@1";

// The image list belongs to drawings of version 700 on and comes after the definitions, so this is
// the last call. Builders fixed at an older version leave it out.
void Finish(JwwFile& f) {
  if (f.version() >= 700) f.Images({});
}

// Every entity kind, as a drawing's or a definition's content (eleven entities).
void EveryKind(JwwFile& f, std::uint32_t insertOf) {
  f.Line(0, 0, 10, 0, Attr{.layer = 2});
  f.Arc(5, 5, 3, 0.5, 2.0, 0.1, 0.6, 0);
  f.Point(PointSpec{.attr = Attr{.penStyle = 100}, .x = 1, .y = 2, .code = 4, .angle = 0.5, .scale = 2});
  f.Point(PointSpec{.x = 3, .y = 4});
  f.Text(TextSpec{.startX = 1, .startY = 1, .endX = 6, .endY = 1, .text = "\x95\x94\x95\x69 A"});
  // A dimension with its further parts filled: two more lines and four points, of which the first
  // of each has values and the rest are defaults.
  f.Dimension(Attr{}, LineSpec{Attr{}, 0, 0, 0, 10}, TextSpec{.attr = Attr{.penWidth = 0x1082}, .text = "10.0"}, 1,
              {LineSpec{Attr{}, 0, 0, 0, 2}, LineSpec{}}, {PointSpec{.x = 10}, PointSpec{}, PointSpec{}, PointSpec{}});
  f.Solid({0, 0, 1, 0, 1, 1, 0, 1});
  f.Solid({2, 2, 1.5, 0.5, 0.3, 0.2, 1.0, 5}, Attr{.penStyle = 101});
  f.Solid({2, 2, 1.5, 0.5, 0.3, 0.2, 0, 0.7}, Attr{.penStyle = 105});
  // The one solid here that passes a third argument, together with pen colour 10.
  f.Solid({0, 0, 2, 0, 2, 2, 0, 2}, Attr{.penColor = 10}, 0x00FF00);
  f.Insert(insertOf, 1, 1, 1, 1, 0);
}
// Must equal the number of entities EveryKind adds, since the count is written before them: a
// line, an arc, two points, a text, a dimension, four solids and an insert. The lines and points
// inside the dimension do not count.
constexpr std::uint32_t kEveryKind = 11;

// A figure of every kind, placed twice (once mirrored and turned) beside entities of every kind.
std::string EveryKindFigure(int version) {
  JwwFile f(version);
  // The two more are the inserts of the figure, 13 in all.
  f.Entities(kEveryKind + 2);
  // Definition 2 is the ordinary block, so both the drawing and the figure hold an insert of a
  // block that is not a part figure.
  EveryKind(f, 2);
  f.Insert(1, 100, 50, 2, 2, 0.5).Insert(1, -10, 0, -1, 1, 3.0, Attr{.penStyle = 0x41, .layer = 7});
  f.BlockDefs(2);
  f.BlockDef(1, kFigure, kEveryKind);
  EveryKind(f, 2);
  f.BlockDef(2, "ordinary", 1).Line(0, 0, 1, 1);
  Finish(f);
  return f.b.data;
}

// The smallest drawing with something to dissolve: one line, and one insert of a figure of one
// line.
std::string Simple(int version) {
  JwwFile f(version);
  f.Entities(2).Line(0, 0, 10, 0).Insert(1, 100, 100);
  f.BlockDefs(1).BlockDef(1, kFigure, 1).Line(0, 0, 5, 5);
  Finish(f);
  return f.b.data;
}

// Both lists are still written, each with a count of zero.
std::string NoEntities(int version) {
  JwwFile f(version);
  f.Entities(0).BlockDefs(0);
  Finish(f);
  return f.b.data;
}

// Figure 2 is reached at two depths: directly with unequal scales, and through figure 1, which is
// itself scaled and turned. Figure 1 also refers to a definition that comes after it.
std::string Nested() {
  JwwFile f(600);
  f.Entities(3).Line(0, 0, 100, 0).Insert(1, 10, 10, 2, 2, 0.5).Insert(2, -50, 0, 1, 3, 0);
  f.BlockDefs(2);
  f.BlockDef(1, "A@@SFIGORGFLAG@@1", 2).Line(0, 0, 5, 5).Insert(2, 1, 1);
  f.BlockDef(2, "B@@SFIGORGFLAG@@2", 2).Arc(0, 0, 3, 0, 1, 0, 1, 0).Text(TextSpec{.text = "B"});
  return f.b.data;
}

// Figure 1 holds an insert of itself at half size (1, 0.5, 0.25 and so on), so following the
// inserts without a check would never end.
std::string NestedInItself() {
  JwwFile f(600);
  f.Entities(1).Insert(1, 0, 0);
  f.BlockDefs(1).BlockDef(1, kFigure, 2).Line(0, 0, 1, 0).Insert(1, 5, 5, 0.5, 0.5, 0);
  return f.b.data;
}

// The figure is placed in the drawing and also inside the block "frame", which is no part figure.
// As long as the frame's insert stays, the figure's definition is still referred to after the
// drawing's own insert is dissolved.
std::string KeptByABlock() {
  JwwFile f(700);
  f.Entities(2).Insert(1, 0, 0).Insert(2, 5, 5);
  f.BlockDefs(2);
  f.BlockDef(1, kFigure, 1).Solid({0, 0, 1, 0, 1, 1, 0, 1});
  f.BlockDef(2, "frame", 2).Insert(1, 0, 0).Line(0, 0, 2, 2);
  Finish(f);
  return f.b.data;
}

// Three definitions carry the number 3, two of them part figures and one ordinary, so an insert of
// 3 does not say by itself which is meant. The last of them inserts number 5, which no definition
// has.
std::string SharedNumber() {
  JwwFile f(600);
  f.Entities(2).Insert(3, 0, 0).Insert(4, 0, 0);
  f.BlockDefs(4);
  f.BlockDef(3, "A@@SFIGORGFLAG@@1", 1).Line(0, 0, 1, 0);
  f.BlockDef(3, "ordinary", 1).Line(0, 0, 2, 0);
  f.BlockDef(3, "B@@SFIGORGFLAG@@2", 1).Insert(5, 0, 0);
  f.BlockDef(4, "frame", 1).Insert(3, 1, 1);
  return f.b.data;
}

std::string SeventeenFigures() {
  JwwFile f(420);
  f.Entities(17);
  // i is at once the definition's number, the insert's position and, below, the end of the line,
  // so each figure can be told from the others.
  for (int i = 1; i <= 17; ++i) f.Insert(static_cast<std::uint32_t>(i), i, 0);
  f.BlockDefs(17);
  for (int i = 1; i <= 17; ++i) f.BlockDef(static_cast<std::uint32_t>(i), "F" + std::to_string(i) + "@@SFIGORGFLAG@@1", 1).Line(0, 0, i, 1);
  return f.b.data;
}

std::string NotNumbers() {
  JwwFile f(600);
  // The first insert has NaN and infinity in its own placement. The second is finite but extreme:
  // 1e308 is close to the largest double, so scaling or adding can overflow, and 1e-320 is so
  // small that its inverse is infinite.
  f.Entities(4).Line(kNaN, 0, kInf, 0).Arc(0, 0, -kInf, 0, kNaN, 0, 1, 0).Insert(1, kNaN, 0, kInf, 0, kNaN).Insert(2, 1e308, -1e308, 1e-320, 1, 0);
  f.BlockDefs(2);
  // The figures' content holds such values too, so they arrive from both sides. NaN is unequal
  // even to itself, which matters to whatever compares a result with ==.
  f.BlockDef(1, kFigure, 2).Line(kNaN, 0, 1, kInf).Text(TextSpec{.startX = kNaN, .sizeX = kInf});
  f.BlockDef(2, "Q@@SFIGORGFLAG@@2", 1).Solid({0, 0, kNaN, 0, 1, 1, 0, 1}, Attr{.penStyle = 105});
  return f.b.data;
}

std::string Degenerate() {
  JwwFile f(600);
  // A scale of 0 flattens the figure onto a line, and no inverse of that placement exists. The
  // second insert puts the same content through an ordinary unequal scale and turn.
  f.Entities(2).Insert(1, 0, 0, 0, 1e-9, 0.5).Insert(1, 0, 0, 2, 1, 1);
  f.BlockDefs(1).BlockDef(1, kFigure, 4);
  // An arc without a radius, one flattened to nothing, and a solid whose numbers are zero but for
  // the last.
  f.Arc(0, 0, 0, 0, 1, 0, 1, 0).Arc(0, 0, 1, 0, 1, 0, 0, 1).Solid({0, 0, 0, 0, 0, 0, 0, 0.5}, Attr{.penStyle = 105});
  f.Text(TextSpec{.startX = 0, .endX = 0, .sizeX = 0, .sizeY = 0, .text = ""});
  return f.b.data;
}

std::string UnicodeStrings() {
  // The settings are filled in first because the builder takes them when it is constructed.
  HeaderSpec h;
  h.unicodeStrings = true;
  h.memo = "memo";
  JwwFile f(700, h);
  f.Entities(2).Text(TextSpec{.text = "wide"}).Insert(1, 0, 0);
  f.BlockDefs(1).BlockDef(1, kFigure, 1).Text(TextSpec{.text = "inner"});
  f.Images({});
  return f.b.data;
}

std::string BoundImage() {
  JwwFile f(700);
  f.Entities(2).Text(TextSpec{.text = "^@BM%temp%a.bmp,100,50"}).Insert(1, 0, 0);
  f.BlockDefs(1).BlockDef(1, kFigure, 1).Text(TextSpec{.text = "^@BM%temp%B.BMP,10,5"});
  // The first text names its image exactly, the figure's text names "B.BMP" where the stored name
  // is "b.bmp", and no text names the third. The contents are a few made-up bytes, not pictures.
  f.Images({{"a.bmp", "BM0123456789"}, {"b.bmp", "BMabc"}, {"unused.gz", "xyz"}});
  return f.b.data;
}

std::string NamedLayers() {
  HeaderSpec h;
  h.memo = "\x90\x7D\x96\xCA";  // 図面
  // Layer 3, the named one, is used by the line, by the insert and inside the figure.
  h.layerNames = {{3, "walls"}, {35, "\x81\x40 "}};
  h.groupNames = {{0, "base"}};
  JwwFile f(600, h);
  f.Entities(2).Line(0, 0, 1, 1, Attr{.layer = 3}).Insert(1, 0, 0, 1, 1, 0, Attr{.layer = 3});
  // The marker in small letters, with more text after its digit: a variant of the usual spelling.
  f.BlockDefs(1).BlockDef(1, "abc@@sfigorgflag@@2xyz", 1).Line(0, 0, 5, 0, Attr{.layer = 3});
  return f.b.data;
}

std::string StampAndFlags() {
  JwwFile f(600);
  f.Entities(2).Insert(1, 0, 0).Insert(2, 1, 1);
  f.BlockDefs(2);
  // The only definition that sets the arguments after the count: a flag word with its highest bit
  // set, attributes, a 7 and eight bytes, whose length is given explicitly.
  f.BlockDef(1, kFigure, 1, 0x80000001u, Attr{}, 7, std::string_view("\1\2\3\4\5\6\7\x08", 8)).Line(0, 0, 1, 0);
  f.BlockDef(2, "", 1).Point(PointSpec{});
  return f.b.data;
}

// Layer and group numbers past 15, on a plain line, on the insert and inside the figure. 300 does
// not fit in a byte either.
std::string LayersBeyondSixteen() {
  JwwFile f(600);
  f.Entities(2).Line(0, 0, 1, 0, Attr{.layer = 40, .layerGroup = 17}).Insert(1, 0, 0, 1, 1, 0, Attr{.layer = 99});
  f.BlockDefs(1).BlockDef(1, kFigure, 1).Line(0, 0, 1, 0, Attr{.layer = 300});
  return f.b.data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  std::vector<std::pair<std::string, std::string>> seeds;
  // Seven versions with two seeds each, two empty drawings and twelve single shapes make 28 files.
  // All are built in memory before the first is written.
  for (int version : {220, 230, 300, 351, 420, 600, 700}) {
    seeds.emplace_back("simple-v" + std::to_string(version), Simple(version));
    seeds.emplace_back("every-kind-v" + std::to_string(version), EveryKindFigure(version));
  }
  for (int version : {351, 700}) seeds.emplace_back("empty-v" + std::to_string(version), NoEntities(version));
  seeds.emplace_back("nested", Nested());
  seeds.emplace_back("nested-in-itself", NestedInItself());
  seeds.emplace_back("kept-by-a-block", KeptByABlock());
  seeds.emplace_back("shared-number", SharedNumber());
  seeds.emplace_back("seventeen-figures", SeventeenFigures());
  seeds.emplace_back("not-numbers", NotNumbers());
  seeds.emplace_back("degenerate", Degenerate());
  seeds.emplace_back("unicode-strings", UnicodeStrings());
  seeds.emplace_back("bound-image", BoundImage());
  seeds.emplace_back("named-layers", NamedLayers());
  seeds.emplace_back("stamp-and-flags", StampAndFlags());
  seeds.emplace_back("layers-beyond-sixteen", LayersBeyondSixteen());
  for (const auto& [name, bytes] : seeds) {
    // A file left by an earlier run under the same name is replaced; others in the folder stay.
    // Binary mode keeps bytes that look like line ends unchanged.
    std::ofstream out(folder / ("seed-" + name + ".jww"), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is noticed here too, because writing to it fails. The first
    // failure ends the run and leaves the seeds already written.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      return 1;
    }
  }
  std::printf("%zu seeds written to %s\n", seeds.size(), quorrin::PathToUtf8(folder).c_str());
  return 0;
}
