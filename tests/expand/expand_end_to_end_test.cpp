// Whole drawings with part figures of every entity kind, spelled byte by byte, dissolved,
// written, and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "expand/expand_part_figures.h"
#include "expand/part_figure_name.h"
#include "jww/jww_file.h"
#include "jww_test_util.h"
#include "support/jww_bytes.h"

namespace quorrin {
namespace {

using test::Attr;
using test::JwwFile;
using test::LineSpec;
using test::PointSpec;
using test::TextSpec;

Attr Style(std::uint8_t penStyle, std::uint16_t layer = 0) {
  Attr a;
  a.penStyle = penStyle;
  a.layer = layer;
  return a;
}

// Every entity kind in one figure.
void EveryKind(JwwFile& f) {
  f.Line(0, 0, 10, 0, Style(1, 2));
  f.Arc(5, 5, 3, 0.5, 2.0, 0.1, 0.6, 0);
  PointSpec marker;
  marker.attr = Style(100);
  marker.x = 1;
  marker.y = 2;
  marker.code = 4;
  marker.angle = 0.5;
  marker.scale = 2;
  f.Point(marker);
  TextSpec text;
  text.startX = 1, text.startY = 1, text.endX = 6, text.endY = 1;
  text.text = "\x95\x94\x95\x69 A";  // 部品 A
  f.Text(text);
  TextSpec label;
  label.attr.penWidth = 0x0002 | 0x1000 | 0x0080;  // regenerate, one decimal, fixed
  label.startX = 4, label.startY = 1, label.endX = 7, label.endY = 1;
  label.text = "10.0";
  LineSpec sub{Attr{}, 0, 0, 0, 2};
  PointSpec subPoint;
  subPoint.x = 10;
  f.Dimension(Attr{}, LineSpec{Attr{}, 0, 0, 0, 10}, label, 1, {sub, sub}, {subPoint, subPoint, subPoint, subPoint});
  f.Solid({0, 0, 1, 0, 1, 1, 0, 1});
  f.Solid({2, 2, 1.5, 0.5, 0.3, 0.2, 1.0, 5}, Style(101));
  f.Solid({2, 2, 1.5, 0.5, 0.3, 0.2, 0, 0.7}, Style(105));
}
constexpr std::uint32_t kEveryKindCount = 8;

// The drawing: ordinary entities, two inserts of the figure (one mirrored), an insert of an
// ordinary block, and a second figure holding degenerate geometry and a nested insert of the
// first. The second comes first in the list, so its nested insert is dissolved in its turn.
std::string Drawing(int version) {
  JwwFile f(version);
  TextSpec note;
  note.text = "note";
  f.Entities(6).Line(0, 0, 100, 100).Insert(1, 100, 0, 2, 3, 0).Text(note).Insert(1, 0, 100, -1, 1, 0.5).Insert(2, 50, 50).Insert(3, 0, 0, 1, 3, 0.2);
  f.BlockDefs(3);
  f.BlockDef(3, "holder@@SFIGORGFLAG@@2", 3);
  f.Arc(0, 0, 0, 0, 1, 0, 1, 1);  // radius 0
  f.Solid({0, 0, 4, 0.5, 0, 0, 1, 0}, Style(106));  // ring of inner radius 0
  f.Insert(1, 5, 5, 1, 1, 0.25);
  f.BlockDef(1, "parts@@SfigOrgFlag@@1", kEveryKindCount);
  EveryKind(f);
  f.BlockDef(2, "frame", 1).Line(0, 0, 1, 1);
  if (version >= 700) f.Images({});
  return f.b.data;
}

// The live entries of a drawing order, by kind, as records compared field by field.
struct Live {
  std::vector<TEntJwwSen> lines;
  std::vector<TEntJwwEnko> arcs;
  std::vector<TEntJwwTen> points;
  std::vector<TEntJwwMoji> texts;
  std::vector<TEntJwwSunpou> dimensions;
  std::vector<TEntJwwSolid> solids;
  std::vector<TEntJwwBlock> inserts;  // block numbers left out: the writer renumbers
  std::vector<std::uint32_t> kinds;
};

Live LiveOf(const TJwwData& d) {
  Live l;
  for (const TEntJwwRef& e : d.entityIndex) {
    const auto i = static_cast<std::size_t>(e.index);
    switch (e.kind) {
      case kLine: l.lines.push_back(d.lines[i]); break;
      case kArc: l.arcs.push_back(d.arcs[i]); break;
      case kPoint: l.points.push_back(d.points[i]); break;
      case kText: l.texts.push_back(d.texts[i]); break;
      case kDimension: l.dimensions.push_back(d.dimensions[i]); break;
      case kSolid: l.solids.push_back(d.solids[i]); break;
      case kBlockInsert: l.inserts.push_back(d.blockInserts[i]); l.inserts.back().blockNumber = 0; break;
      default: continue;
    }
    l.kinds.push_back(e.kind);
  }
  return l;
}

// The definition an insert shows: the first written one of its number.
const TEntJwwBlockDef* Shows(const TJwwData& d, std::uint32_t number) {
  for (const TEntJwwBlockDef& def : d.blockDefs)
    if (!def.IsEmpty() && def.number == number) return &def;
  return nullptr;
}

bool AllFinite(const TJwwData& d) {
  for (const auto& a : d.arcs)
    for (double v : {a.centerX, a.centerY, a.radius, a.startAngle, a.arcAngle, a.tiltAngle, a.flatness})
      if (!std::isfinite(v)) return false;
  for (const auto& s : d.solids)
    for (double v : {s.point1X, s.point1Y, s.point2X, s.point2Y, s.point3X, s.point3Y, s.point4X, s.point4Y})
      if (!std::isfinite(v)) return false;
  return true;
}

class ExpandEndToEnd : public ::testing::TestWithParam<int> {};

TEST_P(ExpandEndToEnd, DissolvesEveryKindAndKeepsEverythingElse) {
  const int version = GetParam();
  TJwwData source;
  ASSERT_TRUE(test::Reads(source, Drawing(version)));
  TJwwData d = source;
  const ExpansionReport report = ExpandPartFigures(d);

  ASSERT_EQ(report.figures.size(), 2u);
  EXPECT_EQ(report.figures[0].figureGroup, 1);
  EXPECT_EQ(report.figures[0].insertsDissolved, 1u);
  EXPECT_EQ(report.figures[0].entitiesPlaced, 3u);
  EXPECT_EQ(report.figures[1].figureGroup, 2);
  EXPECT_EQ(report.figures[1].insertsDissolved, 3u);  // two of its own, one made by the holder
  EXPECT_EQ(report.figures[1].entitiesPlaced, 3 * kEveryKindCount);
  for (const FigureReport& f : report.figures) EXPECT_EQ(f.fate, FigureFate::kEmptied) << DescribeFate(f.fate);
  EXPECT_EQ(report.figures[0].degeneracies[Degeneracy::kZeroRadiusArc], 1u);
  EXPECT_EQ(report.figures[0].degeneracies[Degeneracy::kZeroInnerRing], 1u);
  EXPECT_EQ(report.Degeneracies()[Degeneracy::kNonFiniteResult], 0u);
  EXPECT_TRUE(AllFinite(d));

  const std::string written = test::Written(d, version);
  TJwwData back;
  ASSERT_TRUE(test::Reads(back, written));
  EXPECT_EQ(back.header.version, version);

  // What the expansion made is what the file holds, in the same order.
  const Live made = LiveOf(d);
  const Live read = LiveOf(back);
  EXPECT_EQ(read.kinds, made.kinds);
  EXPECT_EQ(read.lines, made.lines);
  EXPECT_EQ(read.arcs, made.arcs);
  EXPECT_EQ(read.points, made.points);
  EXPECT_EQ(read.texts, made.texts);
  EXPECT_EQ(read.solids, made.solids);
  EXPECT_EQ(read.inserts, made.inserts);
  ASSERT_EQ(read.dimensions.size(), made.dimensions.size());
  for (std::size_t i = 0; i < read.dimensions.size(); ++i) {
    EXPECT_EQ(read.dimensions[i].line, made.dimensions[i].line);
    EXPECT_EQ(read.dimensions[i].label, made.dimensions[i].label);
    if (version >= 420) {
      EXPECT_EQ(read.dimensions[i], made.dimensions[i]);
    }
  }

  // Every entity that is not a dissolved insert is still there, first, as it was.
  const Live before = LiveOf(source);
  ASSERT_GE(read.lines.size(), 1u);
  EXPECT_EQ(read.lines[0], before.lines[0]);
  EXPECT_EQ(read.texts[0], before.texts[0]);
  ASSERT_EQ(read.inserts.size(), 1u);
  EXPECT_EQ(read.inserts[0], before.inserts[2]);  // the ordinary block's insert

  // No insert shows a dissolved figure; the ordinary block's insert still shows it.
  std::size_t topInserts = 0;
  for (const TEntJwwRef& e : back.entityIndex) {
    if (e.kind != kBlockInsert) continue;
    ++topInserts;
    const TEntJwwBlockDef* def = Shows(back, back.blockInserts[static_cast<std::size_t>(e.index)].blockNumber);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->name.bytes, "frame");
  }
  EXPECT_EQ(topInserts, 1u);
  for (const TEntJwwBlockDef& def : back.blockDefs) EXPECT_FALSE(IsPartFigureName(def.name.bytes)) << def.name.bytes;
  EXPECT_EQ(back.blockDefs.size(), 1u);

  // The placed entities: the figure's kinds, three times over, on group 2; the holder's on group 1.
  std::array<std::size_t, 8> group1{}, group2{};
  const auto count = [&](std::uint32_t kind, const TEntJwwCommon& c) {
    if (c.layerGroup == 1) ++group1[kind];
    if (c.layerGroup == 2) ++group2[kind];
  };
  for (const auto& x : read.lines) count(kLine, x.common);
  for (const auto& x : read.arcs) count(kArc, x.common);
  for (const auto& x : read.points) count(kPoint, x.common);
  for (const auto& x : read.texts) count(kText, x.common);
  for (const auto& x : read.dimensions) count(kDimension, x.common);
  for (const auto& x : read.solids) count(kSolid, x.common);
  EXPECT_EQ(group2, (std::array<std::size_t, 8>{0, 3, 3, 3, 3, 3, 9, 0}));
  EXPECT_EQ(group1, (std::array<std::size_t, 8>{0, 0, 1, 0, 0, 0, 1, 0}));
  // The last insert of the figure decides its group's scale: the one that the holder's nested
  // insert (scales 1, rotation 0.25) became under the holder's insert (scales 1 and 3, rotation 0.2).
  EXPECT_NEAR(back.layerGroups[2].scale, 1 / std::sqrt(std::pow(std::cos(0.25), 2) + 9 * std::pow(std::sin(0.25), 2)), 1e-12);

  // Placed geometry spot checks: the first insert of the figure is at (100, 0), scales 2 and 3.
  const TEntJwwSen& placedLine = read.lines[1];
  EXPECT_NEAR(placedLine.startX, 100, 1e-12);
  EXPECT_NEAR(placedLine.endX, 120, 1e-12);
  EXPECT_EQ(placedLine.common.layer, 0);  // the insert's layer
  if (version >= 351) {
    // The regenerated dimension value: 10 long across, scaled by 3, times the group scale 1/2.
    EXPECT_EQ(read.dimensions[0].label.text.bytes, "15.0");
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, ExpandEndToEnd, ::testing::Values(350, 419, 420, 600, 700));

TEST(ExpandEndToEnd, KeptFigureIsWrittenAsItWasAndItsInsertsStillShowIt) {
  // An ordinary block holds an insert of the figure: the figure's own top-level insert is
  // dissolved, and the definition is written unchanged, so that the block still shows it.
  JwwFile f(600);
  f.Entities(2).Insert(0, 10, 0, 2, 2).Insert(1, 0, 0);
  f.BlockDefs(2);
  f.BlockDef(0, "kept@@SFIGORGFLAG@@1", 2).Line(0, 0, 1, 0, Style(1, 4)).Arc(0, 0, 1, 0, 1, 0, 1, 0);
  f.BlockDef(1, "frame", 2).Line(0, 0, 2, 0).Insert(0, 1, 1);
  TJwwData source;
  ASSERT_TRUE(test::Reads(source, f.b.data));
  TJwwData d = source;
  const ExpansionReport report = ExpandPartFigures(d);
  ASSERT_EQ(report.figures.size(), 1u);
  EXPECT_EQ(report.figures[0].fate, FigureFate::kKeptInDefinition);
  EXPECT_EQ(report.figures[0].keptBy, 1u);
  EXPECT_EQ(report.figures[0].insertsDissolved, 1u);

  TJwwData back;
  ASSERT_TRUE(test::Reads(back, test::Written(d, 600)));
  ASSERT_EQ(back.blockDefs.size(), 2u);
  const TEntJwwBlockDef& kept = back.blockDefs[0];
  EXPECT_EQ(kept.name.bytes, "kept@@SFIGORGFLAG@@1");
  EXPECT_EQ(kept.lines, source.blockDefs[0].lines);  // its own layer group, untouched
  EXPECT_EQ(kept.arcs, source.blockDefs[0].arcs);
  const TEntJwwBlock& nested = back.blockDefs[1].blockInserts.at(0);
  const TEntJwwBlockDef* shown = Shows(back, nested.blockNumber);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name.bytes, "kept@@SFIGORGFLAG@@1");
}

TEST(ExpandEndToEnd, InsertsOfASharedNumberShowTheFirstDefinitionInTheWrittenFile) {
  // Two part figures and an ordinary block share number 0, and a frame holds an insert of that
  // number. Whichever definition comes first, the frame's insert must show it in the file; the
  // later ones are emptied, never written, and take their group numbers all the same.
  struct Case {
    const char* what;
    std::vector<std::string> names;  // the definitions of number 0, in list order
    std::string shown;
    std::vector<FigureFate> fates;
    std::size_t written;  // definitions written: the ordinary ones stay, shadowed or not
  };
  const Case cases[] = {
      {"a part figure first", {"A@@SFIGORGFLAG@@1", "ordinary", "B@@SFIGORGFLAG@@1"}, "A@@SFIGORGFLAG@@1",
       {FigureFate::kKeptInDefinition, FigureFate::kEmptiedShadowed}, 3},
      {"an ordinary block first", {"ordinary", "A@@SFIGORGFLAG@@1", "B@@SFIGORGFLAG@@1"}, "ordinary",
       {FigureFate::kEmptiedShadowed, FigureFate::kEmptiedShadowed}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JwwFile f(600);
    f.Entities(2).Insert(0, 10, 0).Insert(1, 0, 0);
    f.BlockDefs(4);
    // Each definition of number 0 holds as many lines as its position, so that it can be told apart.
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      f.BlockDef(0, c.names[k], static_cast<std::uint32_t>(k + 1));
      for (std::size_t n = 0; n <= k; ++n) f.Line(0, 0, 1, static_cast<double>(n));
    }
    f.BlockDef(1, "frame", 1).Insert(0, 1, 1);
    TJwwData d;
    ASSERT_TRUE(test::Reads(d, f.b.data));
    const ExpansionReport report = ExpandPartFigures(d);
    ASSERT_EQ(report.figures.size(), c.fates.size());
    for (std::size_t i = 0; i < c.fates.size(); ++i) {
      EXPECT_EQ(report.figures[i].fate, c.fates[i]) << "figure " << i << ": " << DescribeFate(report.figures[i].fate);
      EXPECT_EQ(report.figures[i].figureGroup, static_cast<int>(i + 1));
    }

    TJwwData back;
    ASSERT_TRUE(test::Reads(back, test::Written(d, 600)));
    ASSERT_EQ(back.blockDefs.size(), c.written);
    const TEntJwwBlockDef* frame = nullptr;
    for (const TEntJwwBlockDef& def : back.blockDefs)
      if (def.name.bytes == "frame") frame = &def;
    ASSERT_NE(frame, nullptr);
    const TEntJwwBlockDef* shown = Shows(back, frame->blockInserts.at(0).blockNumber);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name.bytes, c.shown);
    const auto first = std::find(c.names.begin(), c.names.end(), c.shown) - c.names.begin();
    EXPECT_EQ(shown->lines.size(), static_cast<std::size_t>(first + 1));
  }
}

}  // namespace
}  // namespace quorrin
