// The bundled sample drawing: the committed file is what its program makes, and a conversion
// dissolves both of its part figures while the ordinary block stays.
#include <gtest/gtest.h>

#include <array>

#include "app/conversion_run.h"
#include "part_figures_sample.h"
#include "run_fixtures.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

TEST(SampleDrawing, CommittedFileEqualsWhatItsProgramMakes) {
  const std::filesystem::path committed = ProjectSamples() / "part-figures.jww";
  ASSERT_TRUE(std::filesystem::exists(committed)) << committed;
  EXPECT_TRUE(ReadFileBytes(committed) == sample::PartFiguresSampleBytes())
      << "remake it with: make_part_figures_sample samples/part-figures.jww";
}

TEST(SampleDrawing, ConvertsWithBothPartFiguresDissolved) {
  TempFolder dir;
  RecordingObserver observer;
  const RunResult r = RunConversion({Utf8(ProjectSamples() / "part-figures.jww")},
                                    {DestinationKind::kNamedFolder, Utf8(dir.path())}, observer);
  ASSERT_EQ(r.converted, 1u) << r.entries[0].reason;

  const ExpansionReport& report = r.entries[0].expansion;
  ASSERT_EQ(report.figures.size(), 2u);
  EXPECT_EQ(report.figures[0].insertsDissolved, 2u);
  EXPECT_EQ(report.figures[1].insertsDissolved, 1u);

  TJwwData out;
  ASSERT_TRUE(out.LoadFromFile(Utf8(dir / "part-figures.jww")).ok());
  EXPECT_EQ(out.header.version, 700);
  // Every kind placed: the door's entities twice, the mark's once, beside the plan's own.
  std::array<std::size_t, 8> kinds{};
  for (const TEntJwwRef& e : out.entityIndex) ++kinds.at(e.kind);
  EXPECT_EQ(kinds, (std::array<std::size_t, 8>{0, 4 + 2 + 1, 2 * 2, 2 * 2, 1 + 2 + 1, 2, 2, 1 + 2}))
      << "removed, lines, arcs, points, texts, dimensions, solids, inserts";
  ASSERT_EQ(out.blockDefs.size(), 1u) << "the emptied part figures are not written";
  EXPECT_EQ(out.blockDefs[0].name.bytes, "bolt");
  for (const TEntJwwBlock& b : out.blockInserts) EXPECT_EQ(b.blockNumber, out.blockDefs[0].number) << "every insert left shows the bolt";
}

}  // namespace
}  // namespace quorrin::test
