// The check of a written drawing: good conversions of every shape pass it, and each kind of fault
// (the file damaged on the disk, an entity lost, moved, changed or put on the wrong group, a report
// that does not add up) is caught and named.
#include <gtest/gtest.h>

#include <functional>

#include "app/verify_output.h"
#include "platform/input_file.h"
#include "jww_test_util.h"
#include "part_figures_sample.h"
#include "support/jww_bytes.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// A drawing taken through the run's steps: read, snapshot, expansion, and (after `meddle`, which
// plays a fault of the expansion) written to a file of the test's folder.
struct WrittenOutput {
  TJwwData d;
  SourceSnapshot before;
  ExpansionReport report;
  std::string bytes;
  fs::path path;
};

void Write(WrittenOutput& w, const std::string& bytes, const fs::path& path,
           const std::function<void(TJwwData&, ExpansionReport&)>& meddle = {}) {
  ASSERT_TRUE(Reads(w.d, bytes));
  w.before = TakeSnapshot(w.d);
  w.report = ExpandPartFigures(w.d);
  if (meddle) meddle(w.d, w.report);
  w.path = path;
  w.bytes = Written(w.d, w.before.version);
  WriteFileBytes(path, w.bytes);
}

VerifyResult Check(WrittenOutput& w) {
  VerifyScratch scratch;
  std::string onDisk;
  EXPECT_TRUE(ReadWholeFile(w.path, onDisk));
  return VerifyOutputBytes(onDisk, w.bytes, w.d, w.before, w.report, scratch);
}

const Attr kPart{.penColor = 5, .layer = 2};

// Lines enough for an output of more than 4 MiB, whose kept records the check compares while it
// reads the output back.
constexpr int kManyLines = 90000;

// Part figure A holds a line and an insert of part figure B, which comes after it; B holds an arc
// and a text. The drawing places A once, B once, and keeps a line and a text of its own, and `more`
// lines after them.
std::string NestedFigures(int version = 600, int more = 0) {
  JwwFile f(version);
  f.Entities(4 + more);
  f.Line(0, 0, 100, 0).Insert(1, 10, 10, 2, 2, 0.5, Attr{.layer = 6}).Insert(2, -50, 0, 1, 3, 0, kPart).Text(TextSpec{.text = "KEEP"});
  for (int i = 0; i < more; ++i) f.Line(i, 0, i, 1);
  f.BlockDefs(2);
  f.BlockDef(1, "A@@SFIGORGFLAG@@1", 2).Line(0, 0, 5, 5, Attr{.layer = 4}).Insert(2, 1, 1, 1, 1, 0, Attr{.layer = 6});
  f.BlockDef(2, "B@@SFIGORGFLAG@@2", 2).Arc(0, 0, 3, 0, 1, 0, 1, 0).Text(TextSpec{.text = "B"});
  if (version >= 700) f.Images({});
  return f.b.data;
}

// An insert that keeps its entities' own layers (pen style bit 0x40), a part figure held by an
// ordinary block (so its definition stays), and a dimension inside a figure.
std::string OwnLayersAndKeptFigure() {
  JwwFile f(700);
  f.Entities(3).Insert(1, 0, 0, 1, 1, 0, Attr{.penStyle = 0x41, .layer = 7}).Insert(3, 5, 5).Insert(2, 9, 9, -1, 1, 0);
  f.BlockDefs(3);
  f.BlockDef(1, "own@@SFIGORGFLAG@@1", 3).Line(0, 0, 1, 0, Attr{.layer = 3}).Point(PointSpec{.attr = Attr{.layer = 5}, .x = 2});
  f.Dimension(kPart, LineSpec{kPart, 0, 0, 10, 0}, TextSpec{.attr = kPart, .text = "10"});
  f.BlockDef(2, "held@@SFIGORGFLAG@@2", 1).Solid({0, 0, 1, 0, 1, 1, 0, 1});
  f.BlockDef(3, "ordinary", 2).Insert(2, 0, 0).Line(0, 0, 2, 2);
  f.Images({});
  return f.b.data;
}

// Seventeen part figures, each placed once: the sixteenth and seventeenth are beyond the limit.
std::string BeyondTheLimit() {
  JwwFile f(420);
  f.Entities(17);
  for (int i = 1; i <= 17; ++i) f.Insert(static_cast<std::uint32_t>(i), i, 0);
  f.BlockDefs(17);
  for (int i = 1; i <= 17; ++i) f.BlockDef(static_cast<std::uint32_t>(i), "F" + std::to_string(i) + "@@SFIGORGFLAG@@1", 1).Line(0, 0, i, 1);
  return f.b.data;
}

// Two definitions share number 1; the part figure comes second, so inserts show the first.
std::string ShadowedFigure() {
  JwwFile f(351);
  f.Entities(2).Insert(1, 0, 0).Line(1, 1, 2, 2);
  f.BlockDefs(2);
  f.BlockDef(1, "first", 1).Line(0, 0, 1, 1);
  f.BlockDef(1, "S@@SFIGORGFLAG@@1", 1).Line(0, 0, 3, 3);
  return f.b.data;
}

// A drawing of version 350 (narrow attribute blocks), with a part figure and no other insert.
std::string OldNarrow() {
  JwwFile f(350);
  f.Entities(2).Line(0, 0, 1, 0).Insert(1, 3, 4, 1, 1, 1.0);
  f.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 2).Line(0, 0, 5, 5).Point(PointSpec{.x = 1, .y = 1});
  return f.b.data;
}

// Images named from the top level (one by its compressed form, beside an image whose name only
// begins with the reference), from a part figure whose text is placed, from an ordinary definition
// that is written though nothing inserts it, and from a shadowed figure whose definition is
// emptied, so that its image goes with its text.
std::string FiguresAndImages() {
  JwwFile f(700);
  f.Entities(3).Text(TextSpec{.text = "^@BM%temp%pic.bmp,100,50"}).Insert(1, 10, 10, 2, 2, 0).Line(0, 0, 1, 1);
  f.BlockDefs(3);
  f.BlockDef(1, "F@@SFIGORGFLAG@@1", 1).Text(TextSpec{.text = "^@BM%temp%FIG.BMP,10,10"});
  f.BlockDef(2, "ordinary", 1).Text(TextSpec{.text = "^@BM%temp%kept.jpg,10,10"});
  f.BlockDef(1, "S@@SFIGORGFLAG@@1", 1).Text(TextSpec{.text = "^@BM%temp%gone.bmp,10,10"});
  f.Images({{"pic.bmp2.gz", std::string(3000, 'b')}, {"pic.bmp.gz", std::string(5000, 'a')}, {"fig.bmp", "BMfig"},
            {"kept.jpg", "jpeg"}, {"gone.bmp", "BMgone"}});
  return f.b.data;
}

TEST(VerifyOutput, GoodConversionsPass) {
  TempFolder dir;
  const struct {
    const char* what;
    std::string bytes;
    std::size_t entitiesAfter;
  } cases[] = {
      {"nested figures, version 600", NestedFigures(600), 2 + 1 + 2 + 2},  // kept 2; A: line; B twice: arc, text
      {"nested figures, version 700", NestedFigures(700), 7},
      {"nested figures after many lines", NestedFigures(700, kManyLines), 7 + kManyLines},
      {"own layers, a figure kept by a block, a mirrored insert", OwnLayersAndKeptFigure(), 1 + 3 + 1},
      {"beyond the limit of fifteen", BeyondTheLimit(), 15 + 2},
      {"a shadowed figure", ShadowedFigure(), 2},
      {"version 350", OldNarrow(), 1 + 2},
      {"the bundled sample", sample::PartFiguresSampleBytes(), 0},
      {"bound images named from the top level, a placed figure and a definition", FiguresAndImages(), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenOutput w;
    Write(w, c.bytes, dir / "out.jww");
    const VerifyResult r = Check(w);
    EXPECT_TRUE(r.ok) << r.problem;
    if (c.entitiesAfter > 0) {
      EXPECT_EQ(r.entitiesAfter, c.entitiesAfter);
    }
  }
}

TEST(VerifyOutput, RealSamplesPass) {
  TempFolder dir;
  for (const char* name : {"v600-lines-arcs-texts.jww", "v600-plan-with-solids.jww", "v700-blocks-flag4.jww", "v700-unicode-strings.jww"}) {
    SCOPED_TRACE(name);
    QUORRIN_REQUIRE_SAMPLE(path, name);
    WrittenOutput w;
    Write(w, ReadFileBytes(path), dir / "out.jww");
    const VerifyResult r = Check(w);
    EXPECT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.entitiesAfter, w.before.order.size()) << "no part figures: every entity stays";
  }
}

// Index in the drawing order of the n-th live entry of a kind.
std::size_t Nth(const TJwwData& d, std::uint32_t kind, std::size_t n) {
  for (std::size_t i = 0; i < d.entityIndex.size(); ++i)
    if (d.entityIndex[i].kind == kind && n-- == 0) return i;
  throw std::out_of_range("no such entry");
}

// Each fault in a small output and in a large one, with the same words.
TEST(VerifyOutput, FaultsOfTheExpansionAreCaughtAndNamed) {
  TempFolder dir;
  using Meddle = std::function<void(TJwwData&, ExpansionReport&)>;
  const struct {
    const char* what;
    Meddle meddle;
    const char* problem;
  } cases[] = {
      {"a kept line is moved", [](TJwwData& d, ExpansionReport&) { d.lines[0].endX = 99; },
       "the line 1 of the source was changed"},
      {"a kept text's words are changed", [](TJwwData& d, ExpansionReport&) { d.texts[0].text.bytes = "KEPT"; },
       "the text 4 of the source was changed"},
      {"two kept lines change places",
       [](TJwwData& d, ExpansionReport&) { std::swap(d.entityIndex[0], d.entityIndex[Nth(d, kLine, 1)]); },
       "the line 1 of the source was changed"},
      {"a kept text is lost", [](TJwwData& d, ExpansionReport&) { d.entityIndex[Nth(d, kText, 0)].kind = kRemoved; },
       "where a text belongs"},
      {"the last placed text is lost", [](TJwwData& d, ExpansionReport&) { d.entityIndex[Nth(d, kText, 2)].kind = kRemoved; },
       "fewer than the source accounts for"},
      {"a placed line on another group", [](TJwwData& d, ExpansionReport&) { d.lines.back().common.layerGroup = 0; },
       "is on layer group 0, not on its group 1"},
      {"a placed text on the definition's layer", [](TJwwData& d, ExpansionReport&) { d.texts.back().common.layer = 9; },
       "is on layer 9, not on layer 6"},
      {"an entity too many", [](TJwwData& d, ExpansionReport&) { d.entityIndex.push_back(d.entityIndex[0]); },
       "more than the"},
      {"an insert left undissolved",
       [](TJwwData& d, ExpansionReport&) { d.entityIndex[Nth(d, kText, 0) - 1] = {kBlockInsert, 1}; },  // B's top-level insert back in its place
       "block insert stands where a"},
      {"the report counts an insert more",
       [](TJwwData&, ExpansionReport& r) { ++r.figures[1].insertsDissolved; }, "inserts of the part figure of definition 2 dissolved, the drawing had 2"},
      {"the report counts placed entities wrongly",
       [](TJwwData&, ExpansionReport& r) { ++r.figures[0].entitiesPlaced; }, "has 2 entities and 1 inserts, but 3 were placed"},
      {"the report gives a wrong fate",
       [](TJwwData&, ExpansionReport& r) { r.figures[0].fate = FigureFate::kEmptiedShadowed; }, "which is not so"},
      {"a figure's definition kept although reported emptied",
       [](TJwwData& d, ExpansionReport&) { d.blockDefs[0].entities = {{kLine, 0}}; d.blockDefs[0].lines = {TEntJwwSen{}}; },
       "reported emptied but is still written"},
  };
  const std::string small = NestedFigures(), large = NestedFigures(600, kManyLines);
  for (const auto& c : cases) {
    for (const std::string* source : {&small, &large}) {
      SCOPED_TRACE(::testing::Message() << c.what << (source == &large ? ", a large output" : ""));
      WrittenOutput w;
      Write(w, *source, dir / "out.jww", c.meddle);
      if (source == &large) {
        ASSERT_GT(w.bytes.size(), std::size_t{4} << 20);
      }
      const VerifyResult r = Check(w);
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    }
  }
}

TEST(VerifyOutput, TheImagesWrittenAreTheOnesTheSourceNames) {
  TempFolder dir;
  WrittenOutput w;
  Write(w, FiguresAndImages(), dir / "out.jww");
  ASSERT_TRUE(Check(w).ok) << Check(w).problem;
  TJwwData back;
  ASSERT_TRUE(Reads(back, w.bytes));
  std::vector<std::string> names;
  for (const TBindImageType& image : back.boundImages) names.push_back(image.name.bytes);
  EXPECT_EQ(names, (std::vector<std::string>{"pic.bmp.gz", "fig.bmp", "kept.jpg"}));
}

// A writer that chose, dropped or changed an image: the output on the disk is what was written,
// yet not what the source's texts call for.
TEST(VerifyOutput, AnImageDroppedChangedOrAddedIsCaught) {
  TempFolder dir;
  using Meddle = std::function<void(TJwwData&, ExpansionReport&)>;
  const struct {
    const char* what;
    Meddle meddle;  // on the model the writer takes, after the snapshot
    const char* problem;
  } cases[] = {
      {"an image dropped", [](TJwwData& d, ExpansionReport&) { d.boundImages.erase(d.boundImages.begin() + 3); },
       "the bound image 4 of the source (\"kept.jpg\") is not in the output"},
      {"the image whose name begins alike written instead",
       [](TJwwData& d, ExpansionReport&) { std::swap(d.boundImages[0].name, d.boundImages[1].name); },
       "the bound image 2 of the source (\"pic.bmp.gz\") is not written as it was (3000 bytes, 5000 in the source)"},
      {"a byte of an image changed", [](TJwwData& d, ExpansionReport&) { d.boundImages[2].data[2] ^= 1; },
       "the bound image 3 of the source (\"fig.bmp\") is not written as it was (5 bytes, 5 in the source)"},
      {"an image cut short", [](TJwwData& d, ExpansionReport&) { d.boundImages[1].data.pop_back(); },
       "(4999 bytes, 5000 in the source)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenOutput w;
    Write(w, FiguresAndImages(), dir / "out.jww", c.meddle);
    const VerifyResult r = Check(w);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
  }

  // An output with an image more than the texts name, handed over as both the file and the bytes
  // written: its image section is the last thing in it, one image of known size.
  JwwFile one(700);
  one.Entities(1).Text(TextSpec{.text = "^@BM%temp%a.bmp,1,1"}).BlockDefs(0).Images({{"a.bmp", "AAAA"}, {"b.bmp", "BBBB"}});
  WrittenOutput w;
  Write(w, one.b.data, dir / "out.jww");
  ASSERT_TRUE(Check(w).ok);
  const std::size_t section = 4 + (1 + 5 + 4 + 4);  // count, then a.bmp's name, size and bytes
  ASSERT_EQ(w.bytes.substr(w.bytes.size() - section), std::string("\x01\0\0\0\x05" "a.bmp\x04\0\0\0AAAA", section));
  std::string more = w.bytes;
  more[more.size() - section] = 2;
  more += std::string("\x05" "b.bmp\x04\0\0\0BBBB", 14);
  VerifyScratch scratch;
  const VerifyResult r = VerifyOutputBytes(more, more, w.d, w.before, w.report, scratch);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.problem.find("the output holds 2 bound images, the source's texts refer to 1 (the first too many: \"b.bmp\")"), std::string::npos)
      << r.problem;
}

TEST(VerifyOutput, AFileDamagedOnTheDiskIsCaught) {
  TempFolder dir;
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* problem;
  } cases[] = {
      {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, "is not what was written"},
      {"one byte of a coordinate changed", [](std::string& b) { b[b.size() - 30] ^= 0x10; }, "they differ from byte"},
      {"emptied", [](std::string& b) { b.clear(); }, "0 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenOutput w;
    Write(w, NestedFigures(), dir / "out.jww");
    std::string bytes = ReadFileBytes(w.path);
    c.damage(bytes);
    WriteFileBytes(w.path, bytes);
    const VerifyResult r = Check(w);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
  }
}

}  // namespace
}  // namespace quorrin::test
