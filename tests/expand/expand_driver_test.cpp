// The expansion driver on drawings spelled byte by byte: which definitions are part figures,
// the layer groups they take, the inserts they replace, and which definitions may be emptied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "expand/append_placed.h"
#include "expand/expand_part_figures.h"
#include "jww/block_usage.h"
#include "jww_test_util.h"
#include "platform/input_file.h"
#include "jww/jww_file.h"
#include "support/jww_bytes.h"

namespace quorrin {
namespace {

using test::Attr;
using test::HeaderSpec;
using test::JwwFile;

constexpr double kPi = std::numbers::pi;
// A name that FindPartFigures accepts: text, the marker, then a digit. The names test below
// expects 1 and 2 after the marker to qualify and 3 and 4 not to. WorkedExample puts another
// "pipe" in front, so its figure is called pipepipe@@SFIGORGFLAG@@1.
constexpr const char* kFigure = "pipe@@SFIGORGFLAG@@1";

// Parses the bytes built so far. The check is an EXPECT because a function that returns a value
// cannot use ASSERT, so after a failed read the test is marked failed but carries on with whatever
// d holds.
TJwwData Read(const JwwFile& f) {
  TJwwData d;
  EXPECT_TRUE(test::Reads(d, f.b.data));
  return d;
}

// Counts through entityIndex and not through blockInserts: dissolving an insert turns its index
// entry into kRemoved but leaves its record in the array, so the array's size would still count
// it.
std::size_t LiveInserts(const TJwwData& d, std::uint32_t blockNumber) {
  std::size_t n = 0;
  for (const TEntJwwRef& e : d.entityIndex)
    if (e.kind == kBlockInsert && d.blockInserts[static_cast<std::size_t>(e.index)].blockNumber == blockNumber) ++n;
  return n;
}

// Copies the top-level lines in the order of entityIndex, which is the drawing's order. Lines
// inside block definitions are kept in the definitions' own arrays and do not appear here.
std::vector<TEntJwwSen> LiveLines(const TJwwData& d) {
  std::vector<TEntJwwSen> lines;
  for (const TEntJwwRef& e : d.entityIndex)
    if (e.kind == kLine) lines.push_back(d.lines[static_cast<std::size_t>(e.index)]);
  return lines;
}

// Part figures are numbered from 1 in the order of their definitions, and names that do not
// qualify use up no number: definitions 0, 1 and 5 are found here, and definition 5 takes group 3.
// The second half goes one figure past the limit.
TEST(FindPartFigures, NamesAndTheLimitOfFifteen) {
  struct Case {
    std::string name;
    bool figure;
  };
  const Case names[] = {{"abc@@sfigorgflag@@2xyz", true}, {"@@SFIGORGFLAG@@1", true}, {"@@SFIGORGFLAG@@3", false},
                        {"@@SfigorgFlag@@4", false},      {"plain", false},           {"\x95\x5c@@SFIGORGFLAG@@1", true}};
  JwwFile f(600);
  // The count written ahead of the definitions has to match the BlockDef calls that follow: the
  // six names plus the empty definition added after the loop.
  f.Entities(0).BlockDefs(std::size(names) + 1);
  std::uint32_t n = 0;
  for (const Case& c : names) f.BlockDef(n++, c.name, 1).Line(0, 0, 1, 0);
  f.BlockDef(n++, "empty@@SFIGORGFLAG@@1", 0);  // no entities: skipped, takes no group
  const TJwwData d = Read(f);
  const std::vector<PartFigure> found = FindPartFigures(d);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].definition, 0u);
  EXPECT_EQ(found[1].definition, 1u);
  EXPECT_EQ(found[2].definition, 5u);
  EXPECT_EQ(found[2].figureGroup, 3);

  // Sixteen figures with one insert each. Figures take groups from 1 up and there are sixteen
  // groups counting group 0, so figures 0 to 14 get groups 1 to 15 and the last finds none left.
  JwwFile many(600);
  many.Entities(16);
  for (std::uint32_t i = 0; i < 16; ++i) many.Insert(i, 0, 0);
  many.BlockDefs(16);
  for (std::uint32_t i = 0; i < 16; ++i) many.BlockDef(i, "f" + std::to_string(i) + "@@SFIGORGFLAG@@2", 1).Line(0, 0, 1, 0);
  TJwwData m = Read(many);
  const ExpansionReport report = ExpandPartFigures(m);
  ASSERT_EQ(report.figures.size(), 16u);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(report.figures[i].figureGroup, i + 1);
    EXPECT_EQ(report.figures[i].fate, FigureFate::kEmptied);
  }
  // Group 0 in a report means that no group was assigned. The figure is still listed, its insert
  // stays in the drawing and its definition keeps its contents.
  EXPECT_EQ(report.figures[15].figureGroup, 0);
  EXPECT_EQ(report.figures[15].fate, FigureFate::kNotDissolvedLimit);
  EXPECT_EQ(LiveInserts(m, 15), 1u);
  EXPECT_FALSE(m.blockDefs[15].IsEmpty());
  // Emptied definitions get no write number, so of the sixteen just the one over the limit is
  // written.
  EXPECT_EQ(BlockWriteNumbers(m).WrittenCount(), 1u);
}

// Layers lie in one flat array, sixteen to a group: index = group * 16 + layer. Index 35 is thus
// layer 3 of group 2 and takes its name from index 3 when its own is blank.
TEST(ResetLayerStates, StatesResetAndBlankNamesFilledFromGroupZero) {
  HeaderSpec h;
  h.layerNames[3] = "walls";
  h.layerNames[4] = " ";  // layer 4 of group 0 is itself blank: copied as it is
  h.layerNames[35] = "\x81\x40 ";  // group 2, layer 3: a full-width and a half-width space
  h.layerNames[36] = "";
  h.layerNames[37] = "own";
  JwwFile f(600, h);
  f.Entities(0).BlockDefs(0);
  TJwwData d = Read(f);
  // Each value set here and in the next line differs from the one expected after the reset, so the
  // checks cannot pass merely because the file already held the right states.
  for (auto& g : d.layerGroups) g.state = 0, g.writeLayer = 5, g.protect = 1;
  for (auto& l : d.layers) l.state = 1, l.protect = 1;
  ResetLayerStates(d);
  for (std::size_t g = 0; g < 16; ++g) {
    EXPECT_EQ(d.layerGroups[g].state, g == 0 ? 3u : 2u);
    EXPECT_EQ(d.layerGroups[g].writeLayer, 0u);
    EXPECT_EQ(d.layerGroups[g].protect, 0u);
  }
  for (std::size_t i = 0; i < 256; ++i) {
    // State 3 goes to the first layer of each group, the same layer that writeLayer = 0 points to;
    // the other fifteen get 2. The groups follow the same pattern, with group 0 as the one in
    // state 3.
    EXPECT_EQ(d.layers[i].state, i % 16 == 0 ? 3u : 2u) << i;
    EXPECT_EQ(d.layers[i].protect, 0u) << i;
  }
  EXPECT_EQ(d.layers[35].name.bytes, "walls");
  // Index 36 is layer 4 of group 2. Its empty name is replaced by that of layer 4 in group 0,
  // which is a single space, so a blank source is copied like any other.
  EXPECT_EQ(d.layers[36].name.bytes, " ");
  EXPECT_EQ(d.layers[37].name.bytes, "own");
  EXPECT_EQ(d.layers[4].name.bytes, " ");  // group 0 never changes
  // Index 19 is layer 3 of group 1, which the header left unnamed: the filling covers the other
  // groups too, not just the one given names above.
  EXPECT_EQ(d.layers[19].name.bytes, "walls");
}

TEST(ExpandPartFigures, WorkedExample) {
  JwwFile f(600);
  // Insert takes the block number, the position, the two scales and the rotation. The plain line
  // between the two inserts shows that existing entities keep their place ahead of the placed
  // ones.
  f.Entities(3).Insert(4, 100, 50, 2, 2, 0).Line(-1, -1, -2, -2).Insert(4, 0, 0, 1, 1, kPi / 2);
  f.BlockDefs(2);
  f.BlockDef(4, std::string("pipe") + kFigure, 2).Line(0, 0, 10, 0).Line(0, 0, 0, 5);
  f.BlockDef(5, "other", 1).Line(0, 0, 1, 1);
  TJwwData d = Read(f);
  // Taken before the expansion: the number of written definitions is compared with it below, and
  // exactly one must have dropped out.
  const std::int32_t before = static_cast<std::int32_t>(d.blockDefs.size());
  const ExpansionReport report = ExpandPartFigures(d);

  ASSERT_EQ(report.figures.size(), 1u);
  const FigureReport& fig = report.figures[0];
  EXPECT_EQ(fig.figureGroup, 1);
  EXPECT_EQ(fig.number, 4u);
  EXPECT_EQ(fig.name.bytes, std::string("pipe") + kFigure);
  EXPECT_EQ(fig.insertsDissolved, 2u);
  // Two inserts of a definition with two lines give four placed entities.
  EXPECT_EQ(fig.entitiesPlaced, 4u);
  EXPECT_EQ(fig.fate, FigureFate::kEmptied);
  EXPECT_EQ(LiveInserts(d, 4), 0u);
  EXPECT_TRUE(d.blockDefs[0].IsEmpty());
  // An emptied definition stays in the list with its number; it loses its contents, so the
  // positions of the definitions after it do not shift.
  EXPECT_EQ(d.blockDefs[0].number, 4u);
  // The group's scale is one over the size of the insert's x scale. The first insert alone would
  // give 1/2 = 0.5; the second, with scale 1, replaces that by 1.
  EXPECT_EQ(d.layerGroups[1].scale, 1.0);  // the second insert decides
  EXPECT_EQ(BlockWriteNumbers(d).WrittenCount(), static_cast<std::size_t>(before - 1));

  // The old line first, then the placed ones by insert, each in the definition's order.
  const std::vector<TEntJwwSen> lines = LiveLines(d);
  ASSERT_EQ(lines.size(), 5u);
  // Insert one doubles and moves by (100, 50): the end (10, 0) becomes (120, 50) and (0, 5)
  // becomes (100, 60). Insert two turns by 90 degrees: (10, 0) becomes (0, 10) and (0, 5) becomes
  // (-5, 0).
  const double expected[4][4] = {{100, 50, 120, 50}, {100, 50, 100, 60}, {0, 0, 0, 10}, {0, 0, -5, 0}};
  for (int i = 0; i < 4; ++i) {
    const TEntJwwSen& l = lines[static_cast<std::size_t>(i) + 1];
    // Compared with a tolerance because the cosine of the rounded π/2 is not exactly 0, which
    // leaves tiny remainders in the turned coordinates.
    EXPECT_NEAR(l.startX, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(l.startY, expected[i][1], 1e-12) << i;
    EXPECT_NEAR(l.endX, expected[i][2], 1e-12) << i;
    EXPECT_NEAR(l.endY, expected[i][3], 1e-12) << i;
    EXPECT_EQ(l.common.layerGroup, 1) << i;
  }
  // The removed inserts are entries of kind 0; their records stay.
  EXPECT_EQ(d.entityIndex[0], (TEntJwwRef{kRemoved, 0}));
  EXPECT_EQ(d.blockInserts.size(), 2u);
}

TEST(ExpandPartFigures, GroupScaleFollowsTheLastInsertsXScale) {
  struct Case {
    std::vector<double> xScales;
    double groupScale;
  };
  // The sign is dropped, the last insert wins, and a scale that is nearly 0 counts as 1: {4, -8}
  // gives 1/8 = 0.125 and {1e-9} gives 1. The usable scales are powers of two, so the reciprocals
  // are exact and can be compared with EXPECT_EQ.
  const Case cases[] = {{{0}, 1.0}, {{-2}, 0.5}, {{2, 4}, 0.25}, {{1e-9}, 1.0}, {{4, -8}, 0.125}};
  for (const Case& c : cases) {
    JwwFile f(600);
    f.Entities(static_cast<std::uint32_t>(c.xScales.size()));
    for (double sx : c.xScales) f.Insert(0, 0, 0, sx, 1);
    f.BlockDefs(1).BlockDef(0, kFigure, 1).Line(0, 0, 3, 0);
    TJwwData d = Read(f);
    ExpandPartFigures(d);
    EXPECT_EQ(d.layerGroups[1].scale, c.groupScale) << c.xScales.front();
    // A scale of 0 is placed as 1.
    const TEntJwwSen& first = d.lines[0];
    // The drawing has no lines of its own, so d.lines[0] comes from the first insert, while the
    // group's scale comes from the last. For {2, 4} the line ends at 6 although the group's scale
    // is 0.25; for {-2} it ends at -6.
    const double sx = std::fabs(c.xScales[0]) < 1e-8 ? 1 : c.xScales[0];
    EXPECT_EQ(first.endX, 3 * sx);
  }
}

TEST(ExpandPartFigures, InsertsPenStyleBitKeepsTheEntitiesOwnLayers) {
  for (const bool keep : {false, true}) {
    Attr insertAttr;
    insertAttr.layer = 7;
    // The two values differ in bit 0x40 alone, so the layer that results can depend on nothing
    // else.
    insertAttr.penStyle = keep ? 0x41 : 0x01;
    Attr lineAttr;
    lineAttr.layer = 3;
    lineAttr.layerGroup = 9;
    JwwFile f(600);
    f.Entities(1).Insert(0, 0, 0, 1, 1, 0, insertAttr);
    f.BlockDefs(1).BlockDef(0, kFigure, 1).Line(0, 0, 1, 0, lineAttr);
    TJwwData d = Read(f);
    ExpandPartFigures(d);
    const std::vector<TEntJwwSen> lines = LiveLines(d);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].common.layer, keep ? 3 : 7);
    // The bit governs the layer but not the group: with or without it the line ends in the
    // figure's own group 1 and not in group 9, which its attributes name.
    EXPECT_EQ(lines[0].common.layerGroup, 1);
  }
}

TEST(ExpandPartFigures, DrawingsWithoutTopLevelInsertsOfAFigure) {
  // No insert anywhere: nothing but the layer reset; the definition stays.
  JwwFile none(600);
  none.Entities(1).Line(0, 0, 1, 1);
  none.BlockDefs(1).BlockDef(0, kFigure, 1).Line(0, 0, 1, 0);
  TJwwData a = Read(none);
  const ExpansionReport ra = ExpandPartFigures(a);
  ASSERT_EQ(ra.figures.size(), 1u);
  // With no insert in the whole drawing an unused figure is kept, unlike in the second half of
  // this test, where a single insert of some other block is enough for it to be emptied.
  EXPECT_EQ(ra.figures[0].fate, FigureFate::kKeptNoInsertInDrawing);
  EXPECT_FALSE(a.blockDefs[0].IsEmpty());
  EXPECT_EQ(a.entityIndex.size(), 1u);

  // Other inserts, none of the figure: emptied, its group number taken, nothing added.
  JwwFile other(600);
  other.Entities(1).Insert(1, 0, 0);
  other.BlockDefs(3);
  other.BlockDef(0, kFigure, 1).Line(0, 0, 1, 0);
  other.BlockDef(1, "plain", 1).Line(0, 0, 1, 0);
  other.BlockDef(2, "second@@SFIGORGFLAG@@2", 1).Line(0, 0, 1, 0);
  TJwwData b = Read(other);
  const ExpansionReport rb = ExpandPartFigures(b);
  ASSERT_EQ(rb.figures.size(), 2u);
  EXPECT_EQ(rb.figures[0].fate, FigureFate::kEmptied);
  // The second figure takes group 2 although the first placed nothing: a group is used up by the
  // figure itself and not by its entities.
  EXPECT_EQ(rb.figures[1].figureGroup, 2);
  EXPECT_TRUE(b.blockDefs[0].IsEmpty());
  EXPECT_EQ(b.entityIndex.size(), 1u);
  // No top-level line has appeared. The lines written above belong to the definitions.
  EXPECT_EQ(b.lines.size(), 0u);
}

// A definition stays while anything that is written refers to it.
TEST(ExpandPartFigures, DefinitionsStillReferredToAreKept) {
  struct Case {
    const char* what;
    std::function<void(JwwFile&)> build;
    std::vector<FigureFate> fates;  // per part figure, in list order
    std::vector<bool> emptied;      // per definition
  };
  const Case cases[] = {
      {"an ordinary block holds an insert of the figure",
       [](JwwFile& f) {
         // The figure's own insert is dissolved, but frame is an ordinary block that stays and
         // still shows the figure, so emptying the figure would leave a hole in it.
         f.Entities(2).Insert(0, 0, 0).Insert(1, 5, 5);
         f.BlockDefs(2);
         f.BlockDef(0, kFigure, 1).Line(0, 0, 1, 0);
         f.BlockDef(1, "frame", 2).Line(0, 0, 2, 0).Insert(0, 1, 1);
       },
       {FigureFate::kKeptInDefinition},
       {false, false}},
      {"an unused block holds an insert of the figure",
       [](JwwFile& f) {
         // No insert shows spare, yet it is still written to the file with its insert of the
         // figure. Being written is what counts, not being visible.
         f.Entities(1).Insert(0, 0, 0);
         f.BlockDefs(2);
         f.BlockDef(0, kFigure, 1).Line(0, 0, 1, 0);
         f.BlockDef(1, "spare", 1).Insert(0, 1, 1);
       },
       {FigureFate::kKeptInDefinition},
       {false, false}},
      {"a figure inside itself",
       [](JwwFile& f) {
         // Dissolving the insert places the line and, as a new top-level insert, the figure's
         // reference to itself at (10, 0). That new insert is not dissolved in turn, which would
         // go on without end, so the definition has to stay for it.
         f.Entities(1).Insert(0, 0, 0);
         f.BlockDefs(1);
         f.BlockDef(0, kFigure, 2).Line(0, 0, 1, 0).Insert(0, 10, 0);
       },
       {FigureFate::kKeptTopLevelInsert},
       {false}},
      {"a later figure nests an earlier one",
       [](JwwFile& f) {
         // Figures are handled in list order, each once. By the time outer is dissolved and leaves
         // an insert of inner at top level, inner's turn is over, so that insert remains and inner
         // is kept for it.
         f.Entities(2).Insert(0, 0, 0).Insert(1, 50, 0);
         f.BlockDefs(2);
         f.BlockDef(0, "inner@@SFIGORGFLAG@@1", 1).Line(0, 0, 1, 0);
         f.BlockDef(1, "outer@@SFIGORGFLAG@@1", 2).Line(0, 0, 5, 0).Insert(0, 2, 2);
       },
       {FigureFate::kKeptTopLevelInsert, FigureFate::kEmptied},
       {false, true}},
      {"an earlier figure nests a later one",
       [](JwwFile& f) {
         // The same nesting in the other order: outer goes first and brings an insert of inner to
         // the top level, and inner's turn, which comes later, dissolves that as well. Nothing
         // refers to either of them afterwards.
         f.Entities(1).Insert(0, 50, 0);
         f.BlockDefs(2);
         f.BlockDef(0, "outer@@SFIGORGFLAG@@1", 2).Line(0, 0, 5, 0).Insert(1, 2, 2);
         f.BlockDef(1, "inner@@SFIGORGFLAG@@1", 1).Line(0, 0, 1, 0);
       },
       {FigureFate::kEmptied, FigureFate::kEmptied},
       {true, true}},
      {"a kept figure holds an insert of another",
       [](JwwFile& f) {
         // Keeping spreads along references: frame stays and holds outer, so outer is kept, and
         // outer in turn holds inner. Inner is kept although its top-level insert has been
         // dissolved.
         f.Entities(2).Insert(0, 0, 0).Insert(2, 9, 9);
         f.BlockDefs(3);
         f.BlockDef(0, "inner@@SFIGORGFLAG@@1", 1).Line(0, 0, 1, 0);
         f.BlockDef(1, "outer@@SFIGORGFLAG@@1", 1).Insert(0, 2, 2);
         f.BlockDef(2, "frame", 1).Insert(1, 3, 3);
       },
       {FigureFate::kKeptInDefinition, FigureFate::kKeptInDefinition},
       {false, false, false}},
      // No insert can show a definition that an earlier one shadows: it is emptied, whether the
      // earlier one is an ordinary block or a part figure.
      {"an earlier ordinary block has the same number",
       [](JwwFile& f) {
         f.Entities(1).Insert(3, 0, 0);
         f.BlockDefs(2);
         f.BlockDef(3, "first", 1).Line(0, 0, 1, 0);
         f.BlockDef(3, kFigure, 1).Line(0, 0, 2, 0);
       },
       {FigureFate::kEmptiedShadowed},
       {false, true}},
      {"an earlier part figure has the same number",
       [](JwwFile& f) {
         // The insert of number 3 shows A, so A's line is placed and B's contents are not. If B
         // were placed instead, its insert of block 4, which no definition has, would reach the
         // top level and fail the check below.
         f.Entities(1).Insert(3, 0, 0);
         f.BlockDefs(2);
         f.BlockDef(3, "A@@SFIGORGFLAG@@1", 1).Line(0, 0, 1, 0);
         f.BlockDef(3, "B@@SFIGORGFLAG@@1", 1).Insert(4, 0, 0);
       },
       {FigureFate::kEmptied, FigureFate::kEmptiedShadowed},
       {true, true}},
      {"a shadowed figure holds the only insert of a dissolved one",
       [](JwwFile& f) {
         // B is emptied as shadowed, so its insert of block 5 is not written and does not hold C
         // back. A decision on C that still counted B's contents would keep it for nothing.
         f.Entities(2).Insert(3, 0, 0).Insert(5, 0, 0);
         f.BlockDefs(3);
         f.BlockDef(3, "first", 1).Line(0, 0, 1, 0);
         f.BlockDef(3, "B@@SFIGORGFLAG@@1", 1).Insert(5, 1, 1);
         f.BlockDef(5, "C@@SFIGORGFLAG@@1", 1).Line(0, 0, 3, 0);
       },
       {FigureFate::kEmptiedShadowed, FigureFate::kEmptied},
       {false, true, true}},
  };
  for (const Case& c : cases) {
    JwwFile f(600);
    c.build(f);
    TJwwData d = Read(f);
    const ExpansionReport report = ExpandPartFigures(d);
    ASSERT_EQ(report.figures.size(), c.fates.size()) << c.what;
    for (std::size_t i = 0; i < c.fates.size(); ++i)
      EXPECT_EQ(report.figures[i].fate, c.fates[i]) << c.what << ": figure " << i << ", " << DescribeFate(report.figures[i].fate);
    for (std::size_t i = 0; i < c.emptied.size(); ++i) EXPECT_EQ(d.blockDefs[i].IsEmpty(), c.emptied[i]) << c.what << ": definition " << i;
    std::size_t written = 0;
    for (const auto& def : d.blockDefs) written += !def.IsEmpty();
    // The write numbers have to agree with the emptied state: a definition is written exactly when
    // it still has contents, so both counts must match in each case.
    EXPECT_EQ(BlockWriteNumbers(d).WrittenCount(), written) << c.what;
    // Every live insert, top-level or in a written definition, still shows a written definition.
    const auto check = [&](const TEntJwwBlock& insert) {
      bool shown = false;
      for (const auto& def : d.blockDefs) shown = shown || (!def.IsEmpty() && def.number == insert.blockNumber);
      EXPECT_TRUE(shown) << c.what << ": an insert of block " << insert.blockNumber << " shows nothing";
    };
    for (const TEntJwwRef& e : d.entityIndex)
      if (e.kind == kBlockInsert) check(d.blockInserts[static_cast<std::size_t>(e.index)]);
    for (const auto& def : d.blockDefs)
      for (const TEntJwwRef& e : def.entities)
        if (e.kind == kBlockInsert) check(def.blockInserts[static_cast<std::size_t>(e.index)]);
  }
}

// The insert inside the figure is placed like any other entity: its position (10, 5) is doubled
// and moved by (100, 0) to (120, 10), its scales become 2 * 1 and its rotation 0 + π/4.
TEST(ExpandPartFigures, NestedFigureTopLevelInsertCarriesTheComposedPlacement) {
  JwwFile f(600);
  f.Entities(1).Insert(0, 100, 0, 2, 2, 0);
  f.BlockDefs(1).BlockDef(0, kFigure, 2).Line(0, 0, 1, 0).Insert(0, 10, 5, 1, 1, kPi / 4);
  TJwwData d = Read(f);
  ExpandPartFigures(d);
  ASSERT_EQ(LiveInserts(d, 0), 1u);
  // The placed insert is the last record because placing appends; the dissolved one keeps its
  // record ahead of it.
  const TEntJwwBlock& nested = d.blockInserts.back();
  EXPECT_NEAR(nested.refX, 120, 1e-12);
  EXPECT_NEAR(nested.refY, 10, 1e-12);
  EXPECT_NEAR(nested.scaleX, 2, 1e-12);
  EXPECT_NEAR(nested.rotation, kPi / 4, 1e-12);
  EXPECT_EQ(nested.common.layerGroup, 1);
}

// Storage that runs out once, after so many placed records.
class StorageFailure : public StorageGate {
 public:
  explicit StorageFailure(std::int64_t afterAppends) : left_(afterAppends) {}
  // Refuses exactly the call that finds left_ at 0. With 3 the first three calls pass and the
  // fourth fails; the count then goes negative, so later calls pass again and the next figure can
  // be placed.
  bool Admit() override { return left_-- != 0; }

 private:
  std::int64_t left_;
};

TEST(ExpandPartFigures, RunningOutOfStorageLeavesWholeInsertsAndKeepsTheirDefinition) {
  // Three inserts of a figure of two lines, then a second figure. Storage fails in the middle
  // of the second insert: the first stays dissolved, the second and third stay inserts.
  JwwFile f(600);
  f.Entities(4).Insert(0, 0, 0).Insert(0, 10, 0).Insert(0, 20, 0).Insert(1, 0, 50);
  f.BlockDefs(2);
  f.BlockDef(0, kFigure, 2).Line(0, 0, 1, 0).Line(0, 0, 0, 1);
  f.BlockDef(1, "next@@SFIGORGFLAG@@2", 1).Line(0, 0, 3, 0);
  TJwwData d = Read(f);
  ExpansionReport report;
  {
    // Two records go to the first insert and the third to the first line of the second insert, so
    // the refusal falls on that insert's second line, with the insert half placed.
    StorageFailure failure(3);
    report = ExpandPartFigures(d, {.storageGate = &failure});
  }
  ASSERT_EQ(report.figures.size(), 2u);
  const FigureReport& first = report.figures[0];
  EXPECT_TRUE(first.storageFailed);
  // The gate would admit records again after its one refusal, yet the third insert is not
  // dissolved either: a figure stops at its first failure and goes on to none of its remaining
  // inserts.
  EXPECT_EQ(first.insertsDissolved, 1u);
  EXPECT_EQ(first.fate, FigureFate::kKeptTopLevelInsert);
  EXPECT_EQ(first.insertsLeft, 2u);
  EXPECT_FALSE(d.blockDefs[0].IsEmpty());
  EXPECT_EQ(LiveInserts(d, 0), 2u);
  // The next figure is processed normally.
  EXPECT_FALSE(report.figures[1].storageFailed);
  EXPECT_EQ(report.figures[1].fate, FigureFate::kEmptied);
  EXPECT_EQ(LiveInserts(d, 1), 0u);
  // Nothing of the failed insert is left beside it: two lines of the first insert, one of the
  // second figure.
  const std::vector<TEntJwwSen> lines = LiveLines(d);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].endX, 3);
  EXPECT_EQ(lines[2].endY, 50);
  // The half-placed line is gone from the record array as well as from the index, so 2 + 1 records
  // remain. A dissolved insert, by contrast, leaves its record behind.
  EXPECT_EQ(d.lines.size(), 3u);
}

TEST(ExpandPartFigures, DegenerateGeometryIsReportedAndConverted) {
  JwwFile f(600);
  // The scales 2 and 0.5 with a rotation make circles into ellipses, the harder path for arcs and
  // rings, and here it meets radii of 0.
  f.Entities(1).Insert(0, 5, 5, 2, 0.5, 0.3);
  f.BlockDefs(1).BlockDef(0, kFigure, 3);
  f.Arc(0, 0, 0, 0, 1, 0, 1, 0);  // radius 0
  Attr ring;
  ring.penStyle = 106;
  f.Solid({0, 0, 4, 0.5, 0, 0, 1, 0}, ring);  // inner radius 0
  f.Line(0, 0, 1, 0);
  TJwwData d = Read(f);
  const ExpansionReport report = ExpandPartFigures(d);
  ASSERT_EQ(report.figures.size(), 1u);
  const FigureReport& fig = report.figures[0];
  // Degenerate entities are counted and still placed, not dropped: the arc, the ring and the line
  // make three.
  EXPECT_EQ(fig.entitiesPlaced, 3u);
  EXPECT_EQ(fig.degeneracies[Degeneracy::kZeroRadiusArc], 1u);
  EXPECT_EQ(fig.degeneracies[Degeneracy::kZeroInnerRing], 1u);
  EXPECT_EQ(fig.degeneracies[Degeneracy::kNonFiniteResult], 0u);
  ASSERT_EQ(d.arcs.size(), 1u);
  EXPECT_EQ(d.arcs[0].radius, 0);
  EXPECT_NEAR(d.arcs[0].centerX, 5, 1e-12);
  // With a radius of 0 the unequal scales have nothing to flatten, so the arc stays a point at (5,
  // 5) with flatness 1.
  EXPECT_EQ(d.arcs[0].flatness, 1);
}

// A drawing read with room for as many records again places a figure's entities in that room:
// the records read are not moved (and so not copied into fresh memory) by the expansion.
TEST(ExpandPartFigures, PlacesIntoTheRoomTheReadingTookWithoutMovingTheRecordsRead) {
  constexpr int kLines = 20000;
  JwwFile f(700);
  f.Entities(kLines + 1).Insert(1, 0, 0);
  for (int i = 0; i < kLines; ++i) f.Line(i, 0, i, 1);
  f.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 2).Line(0, 0, 1, 1).Line(1, 1, 2, 2);
  f.Images({});
  // Written to disk first, since ReadDrawing takes an opened InputFile and is the call that
  // accepts the amount of spare room.
  test::TempFolder dir;
  test::WriteFileBytes(dir / "p.jww", f.b.data);
  InputFile file;
  ASSERT_TRUE(file.Open(dir / "p.jww"));
  TJwwData d;
  const DrawingResult read = ReadDrawing(d, file, nullptr, RecordRoom::kAsMuchAgain);
  ASSERT_TRUE(read.ok()) << read.message;
  // Taken after the reading and before the expansion. A vector that outgrows its capacity moves
  // its elements to new memory, so an unchanged address at the end shows that the two new lines
  // fitted into the spare room.
  const TEntJwwSen* first = d.lines.data();
  const ExpansionReport report = ExpandPartFigures(d);
  ASSERT_EQ(report.figures.size(), 1u);
  EXPECT_EQ(report.figures[0].entitiesPlaced, 2u);
  ASSERT_EQ(d.lines.size(), static_cast<std::size_t>(kLines) + 2);
  EXPECT_EQ(d.lines.data(), first);
}

TEST(PlanPartFigures, TellsWithoutChangingTheDrawing) {
  JwwFile f(600);
  f.Entities(3).Insert(0, 0, 0).Insert(0, 9, 9).Insert(1, 0, 0);
  f.BlockDefs(2);
  f.BlockDef(0, kFigure, 1).Line(0, 0, 1, 0);
  // This figure contains itself, so a plan that merely counted the present inserts would call it
  // emptied. The plan has to foresee the insert that dissolving leaves at top level.
  f.BlockDef(1, "kept@@SFIGORGFLAG@@2", 2).Line(0, 0, 1, 0).Insert(1, 1, 1);
  const TJwwData d = Read(f);
  const TJwwData before = d;
  const ExpansionReport plan = PlanPartFigures(d);
  // The cast to the base compares the entity arrays alone; the index, definitions, groups and
  // layers are compared one by one below.
  EXPECT_EQ(static_cast<const TEntityArrays&>(d), static_cast<const TEntityArrays&>(before));
  EXPECT_EQ(d.entityIndex, before.entityIndex);
  EXPECT_EQ(d.blockDefs, before.blockDefs);
  EXPECT_EQ(d.layerGroups, before.layerGroups);
  EXPECT_EQ(d.layers, before.layers);
  ASSERT_EQ(plan.figures.size(), 2u);
  EXPECT_EQ(plan.figures[0].insertsDissolved, 2u);
  EXPECT_EQ(plan.figures[0].fate, FigureFate::kEmptied);
  EXPECT_EQ(plan.figures[1].insertsDissolved, 1u);
  EXPECT_EQ(plan.figures[1].fate, FigureFate::kKeptTopLevelInsert);
  EXPECT_EQ(plan.InsertsDissolved(), 3u);
  EXPECT_EQ(std::count_if(plan.figures.begin(), plan.figures.end(), [](const FigureReport& f) { return f.fate == FigureFate::kEmptied; }), 1);
}

// The plan tells exactly what the expansion then does, on every drawing of the fuzz corpus (every
// kind, nested and shadowed figures, degenerate geometry) and the bundled sample.
TEST(PlanPartFigures, IsWhatTheExpansionDoes) {
  std::vector<std::filesystem::path> files = {std::filesystem::path(QUORRIN_PROJECT_SAMPLES) / "part-figures.jww"};
  for (const auto& e : std::filesystem::directory_iterator(QUORRIN_FUZZ_CORPUS)) files.push_back(e.path());
  std::size_t compared = 0;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    TJwwData d;
    // Files that do not read as a drawing are passed over, so the loop alone could succeed without
    // comparing anything; the count after it guards against that.
    if (!test::Reads(d, test::ReadFileBytes(file))) continue;
    const ExpansionReport plan = PlanPartFigures(d);
    // The expansion works on a copy of the drawing that was planned, so both start from the same
    // state.
    TJwwData expanded = d;
    const ExpansionReport done = ExpandPartFigures(expanded);
    // An ASSERT because the loop below uses one index for both lists.
    ASSERT_EQ(plan.figures.size(), done.figures.size());
    for (std::size_t i = 0; i < done.figures.size(); ++i) {
      const FigureReport& p = plan.figures[i];
      const FigureReport& x = done.figures[i];
      EXPECT_EQ(p.definition, x.definition);
      EXPECT_EQ(p.figureGroup, x.figureGroup);
      EXPECT_EQ(p.insertsDissolved, x.insertsDissolved);
      EXPECT_EQ(p.entitiesPlaced, x.entitiesPlaced);
      EXPECT_EQ(p.fate, x.fate);
      EXPECT_EQ(p.keptByNumber, x.keptByNumber);
      EXPECT_EQ(p.insertsLeft, x.insertsLeft);
      // Compares the counts for all kinds of degeneracy at once: the plan has to meet the same
      // degenerate geometry as the real placing, not just reach the same totals.
      EXPECT_EQ(p.degeneracies.counts, x.degeneracies.counts);
    }
    compared += done.figures.size();
  }
  EXPECT_GT(compared, 20u) << "the corpus holds part figures of every kind";
}

}  // namespace
}  // namespace quorrin
