// The conversion of a drawing held in memory: the bytes it hands back are the bytes the run writes
// to a file for the same drawing, and a drawing that cannot be converted hands back nothing and
// says why.
#include "app/convert_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "allocation_tracker.h"
#include "app/outcome_texts.h"
#include "run_fixtures.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// Part figure A holds a line, a text and an insert of part figure B (a rotated arc); an image
// that a text refers to travels with the drawing from version 700 on.
std::string FiguresAndImage(int version) {
  JwwFile f(version);
  f.Entities(4).Insert(1, 10, 20, 2, 2, 0.75).Line(0, 0, 1, 1).Insert(2, -5, 5, 1, -1, 2.5);
  f.Text(TextSpec{.text = "^@BM%temp%pic.bmp,100,50"});
  f.BlockDefs(2);
  f.BlockDef(1, "A@@SFIGORGFLAG@@1", 3).Line(0, 0, 5, 5).Text(TextSpec{.text = "A"}).Insert(2, 1, 1, 1, 1, 1.0);
  f.BlockDef(2, "B@@SFIGORGFLAG@@2", 1).Arc(0, 0, 3, 0.5, 1, 0.25, 1, 0);
  if (version >= 700) {
    f.Images({{"pic.bmp", std::string("BM\x01\x02\x03", 5)}});
  }
  return f.b.data;
}

// Converts each drawing as files through the run, then as bytes: the same output, byte for byte.
TEST(ConvertBytes, GivesTheBytesTheRunWritesForTheSameDrawing) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases;
  for (const int version : {220, 300, 351, 420, 600, 700}) cases.push_back({"v" + std::to_string(version) + ".jww", FiguresAndImage(version)});
  cases.push_back({"part-figures.jww", ReadFileBytes(ProjectSamples() / "part-figures.jww")});
  for (const char* name : {"v600-plan-with-solids.jww", "v700-blocks-flag4.jww", "v700-unicode-strings.jww"}) {
    const fs::path p = SharedSample(name);
    if (!p.empty()) cases.push_back({name, ReadFileBytes(p)});
  }

  TempFolder dir;
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "out");
  std::vector<std::string> sources;
  for (const Case& c : cases) {
    WriteFileBytes(dir / "in" / c.name, c.bytes);
    sources.push_back(Utf8(dir / "in" / c.name));
  }
  RecordingObserver observer;
  const RunResult run = RunConversion(sources, {DestinationKind::kNamedFolder, Utf8(dir / "out")}, observer);
  ASSERT_EQ(run.converted, cases.size());

  BytesWorkspace workspace;  // one for all, as a page keeps it
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const ConvertedBytes got = ConvertBytes(c.bytes, workspace);
    EXPECT_EQ(got.entry.outcome, EntryOutcome::kConverted) << c.name << ": " << got.entry.reason;
    EXPECT_TRUE(got.output == ReadFileBytes(dir / "out" / c.name)) << c.name << ": not the bytes the run wrote";
    EXPECT_EQ(got.entry.version, run.entries[i].version) << c.name;
    EXPECT_EQ(got.entry.entitiesBefore, run.entries[i].entitiesBefore) << c.name;
    EXPECT_EQ(got.entry.entitiesAfter, run.entries[i].entitiesAfter) << c.name;
    EXPECT_EQ(got.entry.expansion.InsertsDissolved(), run.entries[i].expansion.InsertsDissolved()) << c.name;
    EXPECT_TRUE(workspace.check.readBack.entityIndex.empty() && workspace.check.readBack.boundImages.empty())
        << c.name << ": the drawing read back is left empty";
  }
}

TEST(ConvertBytes, ADrawingThatCannotBeReadGivesNoOutputAndSaysWhy) {
  const std::string good = FiguresAndImage(600);
  struct Case {
    const char* what;
    std::string bytes;
    EntryOutcome outcome;
    const char* reasonHolds;
  };
  JwwFile tooOld(200);
  const Case cases[] = {
      {"empty", "", EntryOutcome::kNotADrawing, ""},
      {"not a drawing", "hello, this is text", EntryOutcome::kNotADrawing, ""},
      {"a version before 220", tooOld.b.data, EntryOutcome::kLoadFailed, "200"},
      {"cut short in its entities", good.substr(0, good.size() - 40), EntryOutcome::kLoadFailed, "at byte"},
  };
  BytesWorkspace workspace;
  for (const Case& c : cases) {
    const ConvertedBytes got = ConvertBytes(c.bytes, workspace);
    EXPECT_EQ(got.entry.outcome, c.outcome) << c.what << ": " << got.entry.reason;
    EXPECT_TRUE(got.output.empty()) << c.what;
    EXPECT_FALSE(got.entry.reason.empty()) << c.what;
    EXPECT_NE(got.entry.reason.find(c.reasonHolds), std::string::npos) << c.what << ": " << got.entry.reason;
    // A failed drawing leaves nothing behind for the next one.
    const ConvertedBytes next = ConvertBytes(good, workspace);
    EXPECT_EQ(next.entry.outcome, EntryOutcome::kConverted) << "after " << c.what;
  }
}


// Memory that runs out anywhere in a conversion (as in a browser, whose page has less of it than
// the drawing needs) fails that drawing as too large, in every step: never as damaged, as a part
// figure that cannot be dissolved or as an output that fails its check; and the next converts.
TEST(ConvertBytes, MemoryRunningOutAnywhereFailsTheDrawingAsTooLarge) {
  const std::string drawing = FiguresAndImage(700);
  BytesWorkspace workspace;
  std::size_t total = 0;
  std::string expected;
  {
    AllocationFailure none(0);
    const ConvertedBytes got = ConvertBytes(drawing, workspace);
    total = none.Count();
    ASSERT_EQ(got.entry.outcome, EntryOutcome::kConverted) << got.entry.reason;
    expected = got.output;
  }
  ASSERT_GT(total, 10u);
  std::size_t failed = 0;
  for (std::size_t n = 1; n <= total; ++n) {
    ConvertedBytes got;
    {
      AllocationFailure fail(n);
      got = ConvertBytes(drawing, workspace);
    }
    if (got.entry.outcome == EntryOutcome::kConverted) {
      // A part figure whose placing ran short stays whole and says so; otherwise the output is the one.
      const bool stoppedShort = std::any_of(got.entry.expansion.figures.begin(), got.entry.expansion.figures.end(), [](const FigureReport& f) { return f.storageFailed; });
      EXPECT_TRUE(stoppedShort || got.output == expected) << "allocation " << n << " of " << total;
      continue;
    }
    ++failed;
    EXPECT_EQ(got.entry.failure, EntryFailure::kNoMemory) << "allocation " << n << " of " << total << ": " << got.entry.reason;
    EXPECT_STREQ(EntryText(got.entry), "図面が大きすぎて、使えるメモリーに収まりません");
    EXPECT_TRUE(got.output.empty()) << "allocation " << n;
  }
  EXPECT_GT(failed, total / 2) << "most allocations are the drawing's own";
  const ConvertedBytes next = ConvertBytes(drawing, workspace);
  EXPECT_EQ(next.entry.outcome, EntryOutcome::kConverted) << next.entry.reason;
  EXPECT_TRUE(next.output == expected);
}

}  // namespace
}  // namespace quorrin::test
