// The road of one drawing: from bytes, the output it hands back is the one the run writes to a
// file for the same drawing, and a drawing that cannot be converted hands back nothing and says why.
#include "app/convert_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "allocation_tracker.h"
#include "app/entry_failure.h"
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
TEST(DrawingConverter, GivesFromBytesTheBytesTheRunWritesForTheSameDrawing) {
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

  DrawingConverter converter;  // one for all, as a page keeps it
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EntryResult got;
    converter.Convert(c.bytes, got);
    EXPECT_EQ(got.outcome, EntryOutcome::kConverted) << c.name << ": " << got.reason;
    EXPECT_TRUE(converter.Output() == ReadFileBytes(dir / "out" / c.name)) << c.name << ": not the bytes the run wrote";
    EXPECT_EQ(got.version, run.entries[i].version) << c.name;
    EXPECT_EQ(got.entitiesBefore, run.entries[i].entitiesBefore) << c.name;
    EXPECT_EQ(got.entitiesAfter, run.entries[i].entitiesAfter) << c.name;
    EXPECT_EQ(got.expansion.InsertsDissolved(), run.entries[i].expansion.InsertsDissolved()) << c.name;
    if (i % 2 == 1) converter.Release();  // what it lets go of is made again for the next
  }
}

TEST(DrawingConverter, ADrawingThatCannotBeReadGivesNoOutputAndSaysWhy) {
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
  DrawingConverter converter;
  EntryResult first;
  converter.Convert(good, first);
  ASSERT_EQ(first.outcome, EntryOutcome::kConverted) << first.reason;
  const std::string converted = converter.Output();
  for (const Case& c : cases) {
    EntryResult got;
    converter.Convert(c.bytes, got);
    EXPECT_EQ(got.outcome, c.outcome) << c.what << ": " << got.reason;
    EXPECT_TRUE(converter.Output().empty()) << c.what << ": the last drawing's output is not handed on as this one's";
    EXPECT_FALSE(got.reason.empty()) << c.what;
    EXPECT_NE(got.reason.find(c.reasonHolds), std::string::npos) << c.what << ": " << got.reason;
    // A failed drawing leaves nothing behind for the next one.
    EntryResult next;
    converter.Convert(good, next);
    EXPECT_EQ(next.outcome, EntryOutcome::kConverted) << "after " << c.what;
    EXPECT_TRUE(converter.Output() == converted) << "after " << c.what;
  }
}


// Memory that runs out anywhere in a conversion (as in a browser, whose page has less of it than
// the drawing needs) fails that drawing as too large, in every step: never as damaged, as a part
// figure that cannot be dissolved or as an output that fails its check; and the next converts. Each
// try is a converter's first drawing, which asks for all its memory.
TEST(DrawingConverter, MemoryRunningOutAnywhereFailsTheDrawingAsTooLarge) {
  const std::string drawing = FiguresAndImage(700);
  std::size_t total = 0;
  std::string expected;
  {
    DrawingConverter converter;
    AllocationFailure none(0);
    EntryResult got;
    converter.Convert(drawing, got);
    total = none.Count();
    ASSERT_EQ(got.outcome, EntryOutcome::kConverted) << got.reason;
    expected = converter.Output();
  }
  ASSERT_GT(total, 10u);
  std::size_t failed = 0;
  for (std::size_t n = 1; n <= total; ++n) {
    DrawingConverter converter;
    EntryResult got;
    {
      AllocationFailure fail(n);
      converter.Convert(drawing, got);
    }
    if (got.outcome == EntryOutcome::kConverted) {
      // A part figure whose placing ran short stays whole and says so; otherwise the output is the one.
      const bool stoppedShort = std::any_of(got.expansion.figures.begin(), got.expansion.figures.end(), [](const FigureReport& f) { return f.storageFailed; });
      EXPECT_TRUE(stoppedShort || converter.Output() == expected) << "allocation " << n << " of " << total;
      continue;
    }
    ++failed;
    EXPECT_EQ(got.failure, EntryFailure::kNoMemory) << "allocation " << n << " of " << total << ": " << got.reason;
    EXPECT_STREQ(FailureText(got.failure), "図面が大きすぎて、使えるメモリーに収まりません");
    EXPECT_TRUE(converter.Output().empty()) << "allocation " << n;
    EntryResult next;
    converter.Convert(drawing, next);
    EXPECT_EQ(next.outcome, EntryOutcome::kConverted) << "after allocation " << n << ": " << next.reason;
  }
  EXPECT_GT(failed, total / 2) << "most allocations are the drawing's own";
}

}  // namespace
}  // namespace quorrin::test
