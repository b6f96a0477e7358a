// Same bytes on both systems: every drawing converted, expanded and resaved, from the shared
// real drawings, the bundled sample and spelled ones, is hashed, and the spelled placements are
// also drawn as SVG. The Linux build writes the list of hashes; the Windows build compares its
// own list with that one, line by line (support/cross_system.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numbers>

#include "cli_run.h"
#include "jww_test_util.h"
#include "run_fixtures.h"
#include "support/cross_system.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

std::string Hash(const std::string& bytes) {
  Fnv1a h;
  h.Bytes(bytes.data(), bytes.size());
  return h.Hex();
}

// A version 700 drawing with a part figure, Japanese names and a bound image that a text shows.
std::string DrawingWithImage() {
  JwwFile d(700);
  TextSpec picture;
  picture.text = "^@BM%temp%\x90\x7d.bmp,100,100,0,0,1,0";  // 図.bmp
  d.Entities(3).Text(picture).Insert(1, 0, 0).Line(0, 0, 3, 4);
  d.BlockDefs(1).BlockDef(1, "\x94\xe0@@SFIGORGFLAG@@1", 1).Line(0, 0, 5, 5);  // 扉
  d.Images({{"\x90\x7d.bmp", std::string("BM\0\x01\x02image", 10)}, {"unused.bmp", "not shown"}});
  return d.b.data;
}

constexpr double kPi = std::numbers::pi;

// The rotations the placement fixture inserts its part figure at: every multiple of π/6 and of
// π/4 over two turns either way, values a hair from 0 and from a whole turn, and other negative
// and large ones. Each rotation is taken with two of the scale pairs below.
std::vector<double> PlacementRotations() {
  std::vector<double> r;
  for (int k = -12; k <= 12; ++k) r.push_back(k * kPi / 6);
  for (int k = -7; k <= 7; k += 2) r.push_back(k * kPi / 4);
  for (double a : {1e-15, -1e-15, 1e-9, -1e-9, 2 * kPi - 1e-12, 2 * kPi + 1e-12, -2 * kPi + 1e-13, 2 * kPi - 1e-15, -0.5, -2.5,
                   -7.0, 10.3})
    r.push_back(a);
  return r;
}

// Uniform, mirrored on either axis or both, and unequal scales (with and without a mirror).
constexpr std::array<std::array<double, 2>, 8> kPlacementScales = {
    {{1, 1}, {2, 2}, {-1, 1}, {1, -1}, {-1.5, -1.5}, {2, 0.5}, {0.75, -3}, {-2.5, 1.25}}};

// A drawing whose part figure A holds every kind of entity and an insert of part figure B,
// which holds an insert of part figure C: three levels of inserts, each placed at every
// rotation above, mirrored and scaled unequally. Versions 351 (no extended dimensions), 600
// and 700 (with its image section).
std::string PlacementPaths(int version) {
  JwwFile d(version);
  const std::vector<double> rotations = PlacementRotations();
  d.Entities(static_cast<std::uint32_t>(2 * rotations.size() + 1));
  d.Line(-50, -50, 50, 50);
  for (std::size_t i = 0; i < rotations.size(); ++i)
    for (std::size_t j : {i % kPlacementScales.size(), (i + 3) % kPlacementScales.size()}) {
      const auto [sx, sy] = kPlacementScales[j];
      d.Insert(1, 100.0 * static_cast<double>(i) - 1234.5, 37.25 * static_cast<double>(j) + 0.1, sx, sy, rotations[i], Attr{0, 1, 2, 1, 3});
    }

  const Attr marker{0, 100, 4, 1};
  TextSpec text;
  text.startX = 1.5, text.startY = -2.25, text.endX = 13.5, text.endY = 2.75;
  text.kind = 10005, text.sizeX = 2.5, text.sizeY = 3, text.spacing = 0.5, text.angle = 22.6;
  text.text = "\x90\x7d\x96\xca A-1";  // 図面 A-1
  TextSpec exchanged = text;
  exchanged.attr.flags = 0x20;  // height along the baseline
  exchanged.startY = 7;
  TextSpec image;
  image.text = "^@BM%temp%a.bmp,100,50,0,0,1,30";
  TextSpec label;
  label.attr.penWidth = 0x2000 | 0x0400 | 0x0040 | 0x0020 | 0x0002;  // regenerated, 2 decimals, grouped, sign before, "mm"
  label.attr.flags = 0x0100;                                           // "R"
  label.startX = 600, label.startY = 3, label.endX = 620, label.endY = 3, label.text = "1,234.50mm";
  const bool extended = version >= 420;

  d.BlockDefs(3);
  d.BlockDef(1, "A@@SFIGORGFLAG@@1", 15);
  d.Line(3.5, -1.25, 12, 7.75);
  d.Arc(1, 2, 5, 0, 0, 0, 1, 1);              // a circle
  d.Arc(-3, 4, 6, 0.3, 2.1, 0.7, 0.4, 0);     // an elliptic arc
  d.Arc(8, -6, 2.5, 1.0, -0.5, -0.2, 1.8, 0);  // a negative sweep, flatness above 1
  d.Point(PointSpec{Attr{}, -4, 9});
  d.Point(PointSpec{marker, 6, -3, 1, 7, 0.25, 2});
  d.Text(text).Text(exchanged).Text(image);
  d.Dimension(Attr{}, LineSpec{Attr{}, 0, 0, 1234.5, 0}, label, extended ? 1 : 0,
              {LineSpec{Attr{}, 0, 0, 0, -5}, LineSpec{Attr{}, 1234.5, 0, 1234.5, -5}},
              {PointSpec{marker, 0, 0, 0, 3, 0.5, 1}, PointSpec{marker, 1234.5, 0, 0, 3, 0.5 + kPi, 1}, PointSpec{Attr{}, 0, -5},
               PointSpec{Attr{}, 1234.5, -5}});
  d.Solid({0, 0, 4, 1, 5, 6, -1, 3});
  d.Solid({5, 5, 4, 0.6, 0.3, 0.2, 2.5, 5}, Attr{0, 101});     // an arc
  d.Solid({0, 0, 6, 0.8, 0.4, 1.0, 0, 3}, Attr{0, 105});       // a whole ring
  d.Solid({-2, 1, 6, 0.7, 0.2, 0.5, 3.0, 2.5}, Attr{0, 106});  // part of a ring of even width
  d.Insert(2, 10, 5, 1.5, -0.75, 0.6);
  d.BlockDef(2, "B@@SFIGORGFLAG@@2", 3);
  d.Line(0, 0, 0, 10);
  d.Arc(0, 0, 3, 0.5, 4.0, 0.1, 0.5, 0);
  d.Insert(3, -2, 7, -1, 2, -kPi / 3);
  d.BlockDef(3, "C@@SFIGORGFLAG@@1", 4);
  d.Line(0, 0, 1, 0);
  d.Arc(1, 1, 1, 0, 3.0, 0, 0.25, 0);
  d.Text(text);
  d.Point(PointSpec{marker, 2, 2, 0, 5, -1.0, 1});
  if (version >= 700) d.Images({});
  return d.b.data;
}

// The drawings hashed: name -> bytes.
std::vector<std::pair<std::string, std::string>> Inputs() {
  std::vector<std::pair<std::string, std::string>> inputs;
  std::error_code ec;
  std::vector<fs::path> shared;
  for (fs::directory_iterator it(SharedSamples(), ec), end; !ec && it != end; it.increment(ec))
    if (HasJwwExtension(it->path())) shared.push_back(it->path());
  std::sort(shared.begin(), shared.end());
  for (const fs::path& p : shared) inputs.emplace_back("shared/" + Utf8(p.filename()), ReadFileBytes(p));
  inputs.emplace_back("project/part-figures.jww", ReadFileBytes(ProjectSamples() / "part-figures.jww"));
  inputs.emplace_back("fixture/part-figure-600.jww", PartFigureDrawing(600, 1.5));
  inputs.emplace_back("fixture/part-figure-700.jww", PartFigureDrawing(700, -2.25));
  inputs.emplace_back("fixture/image-700.jww", DrawingWithImage());
  for (int version : {351, 600, 700}) inputs.emplace_back("fixture/placements-" + std::to_string(version) + ".jww", PlacementPaths(version));
  return inputs;
}

// One line per drawing and command: "NAME COMMAND HASH SIZE", or "NAME COMMAND failed CODE".
// The placement fixtures are also drawn, expanded, as SVG: the drawing's own placement of block
// contents reaches the written picture too.
std::vector<std::string> HashEveryOutput() {
  std::vector<std::string> lines;
  for (const auto& [name, bytes] : Inputs()) {
    TempFolder dir;
    fs::create_directory(dir / "out");
    const fs::path in = dir / "in.jww";
    WriteFileBytes(in, bytes);
    struct Run {
      const char* command;
      std::vector<std::string> args;
      fs::path output;
    };
    std::vector<Run> runs = {
        {"convert", {"convert", "--jobs", "1", "--dest", Utf8(dir / "out"), Utf8(in)}, dir / "out" / "in.jww"},
        {"expand", {"expand", Utf8(in), Utf8(dir / "expanded.jww")}, dir / "expanded.jww"},
        {"resave", {"resave", Utf8(in), Utf8(dir / "resaved.jww")}, dir / "resaved.jww"},
    };
    if (name.starts_with("fixture/placements-"))
      runs.push_back({"render", {"render", "--expand", Utf8(in), Utf8(dir / "drawn.svg")}, dir / "drawn.svg"});
    for (const Run& r : runs) {
      const CliRun run = Cli(r.args);
      const std::string out = ReadFileBytes(r.output);
      lines.push_back(name + " " + r.command + " " +
                      (run.code == 0 ? Hash(out) + " " + std::to_string(out.size()) : "failed " + std::to_string(run.code)));
    }
  }
  return lines;
}

TEST(SameBytes, EveryOutputIsTheSameOnEverySystem) {
  const std::vector<std::string> lines = HashEveryOutput();
  // The bundled sample and the spelled drawings are always there and convert.
  std::vector<std::string> always = {"project/part-figures.jww", "fixture/part-figure-600.jww", "fixture/image-700.jww"};
  for (int version : {351, 600, 700}) always.push_back("fixture/placements-" + std::to_string(version) + ".jww");
  for (const std::string& name : always)
    for (const char* command : {"convert", "expand", "resave"}) {
      const std::string prefix = name + " " + command + " ";
      const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
      ASSERT_NE(it, lines.end()) << prefix;
      EXPECT_EQ(it->find("failed"), std::string::npos) << *it;
    }
  SameOnEverySystem("same-bytes", lines);
}

// The placement fixture dissolves every insert, at every level, into entities of every kind.
TEST(SameBytes, ThePlacementFixtureReachesEveryKindAndLevel) {
  for (int version : {351, 600, 700}) {
    SCOPED_TRACE(version);
    TJwwData d;
    ASSERT_TRUE(Reads(d, PlacementPaths(version)));
    TempFolder dir;
    const fs::path in = dir / "in.jww", out = dir / "out.jww";
    WriteFileBytes(in, PlacementPaths(version));
    ASSERT_EQ(Cli({"expand", Utf8(in), Utf8(out)}).code, 0);
    TJwwData e;
    ASSERT_TRUE(Reads(e, ReadFileBytes(out)));
    std::array<std::size_t, 8> count{};
    for (const TEntJwwRef& r : e.entityIndex) ++count[r.kind];
    const std::size_t inserts = 2 * PlacementRotations().size();
    EXPECT_EQ(count[kBlockInsert], 0u);
    // A's own entities per insert, B's and C's through the nested inserts, and the drawing's line.
    EXPECT_EQ(count[kLine], inserts * 3 + 1);
    EXPECT_EQ(count[kArc], inserts * (3 + 1 + 1));
    EXPECT_EQ(count[kPoint], inserts * (2 + 1));
    EXPECT_EQ(count[kText], inserts * (3 + 1));
    EXPECT_EQ(count[kDimension], inserts);
    EXPECT_EQ(count[kSolid], inserts * 4);
  }
}

}  // namespace
}  // namespace quorrin::test
