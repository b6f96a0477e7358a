// quorrin-cli restore, and what info says of a drawing with a backup beside it: what they print,
// their exit codes, the walk of a folder and the report; in-process.
#include <gtest/gtest.h>

#include <map>

#include "app/restore_check.h"
#include "cli_run.h"
#include "run_fixtures.h"
#include "support/json_check.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// Gives the path with the platform's own separators, because the tests look for it inside printed
// text, where "/" and "\" on Windows would not match. make_preferred changes a path in place, so
// it works on a copy.
std::string P(const fs::path& p) { return Utf8(fs::path(p).make_preferred()); }

// Text as a JSON string holds it: a Windows path's backslashes doubled.
std::string Json(std::string text) {
  // Steps over both the inserted backslash and the one it was put before; a smaller step would
  // find the same backslash again and never end. In "C:\a" the match is at 2, the insert moves the
  // old one to 3, and the search goes on at 4, on the "a".
  for (std::size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += 2) text.insert(at, 1, '\\');
  return text;
}

// A drawing written and converted in place by the command line: the original is in its ._JWW.
std::string ConvertedInPlace(const fs::path& drawing, double x) {
  const std::string original = PartFigureDrawing(600, x);
  WriteFileBytes(drawing, original);
  const CliRun c = Cli({"convert", "--dest", "source", "--jobs", "1", P(drawing)});
  // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function returning
  // void. A failed conversion is recorded and the caller still goes on.
  EXPECT_EQ(c.code, 0) << c.err;
  EXPECT_TRUE(fs::exists(BackupPath(drawing)));
  // The bytes from before the conversion, which the callers compare with the drawing once it has
  // been restored.
  return original;
}

// The bytes of every file under a folder, by path.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Full paths as keys and whole contents as values, so comparing two of these maps shows a file
  // added, removed, renamed or altered. Empty folders and file times do not show.
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[Utf8(e.path())] = ReadFileBytes(e.path());
  return files;
}

// One folder serves both commands: a can be restored, b cannot because it was overwritten after
// its conversion, and c has no backup. The dry run has to come first, as the real run uses up a's
// backup.
TEST(RestoreCli, AWalkTakesTheDrawingsWithABackupADryRunChangesNothingAndTheRunPutsBack) {
  TempFolder dir;
  const fs::path root = dir / "project";
  fs::create_directories(root / "sub");
  const fs::path a = root / "a.jww", b = root / "sub" / "b.jww", c = root / "sub" / "c.jww";
  const std::string originalA = ConvertedInPlace(a, 1);
  ConvertedInPlace(b, 2);
  WriteFileBytes(b, PartFigureDrawing(600, 9));  // edited since its conversion
  WriteFileBytes(c, PartFigureDrawing(600, 3));  // never converted: no backup, not the walk's business
  // The report lies outside the walked folder, so writing it cannot upset the comparison of the
  // tree before and after the dry run.
  const std::string report = P(dir / "r.json");
  const auto before = Tree(root);

  const CliRun dry = Cli({"restore", "--dry-run", "--recursive", "--report", report, P(root)});
  EXPECT_EQ(dry.code, 1) << "a drawing would not be restored";
  EXPECT_EQ(Tree(root), before) << "a dry run changes nothing";
  EXPECT_NE(dry.out.find("  would restore: " + P(a) + " from " + P(BackupPath(a))), std::string::npos) << dry.out;
  EXPECT_NE(dry.err.find(P(b) + ": would not be restored: it is not what converting its backup"), std::string::npos) << dry.err;
  // c is looked for in both streams, since successes are printed to out and refusals to err.
  EXPECT_EQ(dry.out.find(P(c)), std::string::npos) << "a drawing without a backup is passed over: " << dry.out;
  EXPECT_EQ(dry.err.find(P(c)), std::string::npos) << dry.err;
  // The summary comes in Japanese and again in English with the same counts: a is the 1 that can
  // be restored, b the 1 that cannot, and c is in neither.
  EXPECT_NE(dry.out.find("元に戻せます(1) 戻せません(1)"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("1 drawing would be restored, 1 would not; nothing was changed."), std::string::npos) << dry.out;
  // Read now, because the real run below writes its report to the same path.
  const std::string dryReport = ReadFileBytes(report);
  EXPECT_EQ(JsonCheck::Problem(dryReport), "");
  // The parts are searched for one by one, so what stands between them is left open. The literals
  // are wrapped in std::string because a braced list in a range-for needs elements of a single
  // type.
  for (const std::string& part : {std::string("\"dryRun\":true"), std::string("\"restored\":1,\"failed\":1"),
                                  "{\"source\":\"" + Json(P(a)) + "\",\"outcome\":\"would be restored\"",
                                  std::string("\"outcome\":\"changed since its conversion\""), std::string("\"failure\":\"changed-since-conversion\"")})
    EXPECT_NE(dryReport.find(part), std::string::npos) << part << " in " << dryReport;

  // b's refusal makes the exit code 1 but does not keep a from being restored.
  const CliRun run = Cli({"restore", "--recursive", "--report", report, P(root)});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("  restored: " + P(a) + " from " + P(BackupPath(a))), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(P(b) + ": not restored: it is not what converting its backup"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("元に戻しました(1) 失敗(1)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 drawing restored, 1 failed."), std::string::npos) << run.out;
  EXPECT_TRUE(ReadFileBytes(a) == originalA);
  // A successful restore uses up the backup, while b, refused, keeps both its edit and its backup.
  EXPECT_FALSE(fs::exists(BackupPath(a)));
  EXPECT_TRUE(ReadFileBytes(b) == PartFigureDrawing(600, 9)) << "the edit is kept";
  EXPECT_TRUE(fs::exists(BackupPath(b)));
  EXPECT_TRUE(ReadFileBytes(c) == PartFigureDrawing(600, 3));
  const std::string runReport = ReadFileBytes(report);
  EXPECT_EQ(JsonCheck::Problem(runReport), "");
  EXPECT_NE(runReport.find("\"dryRun\":false,\"stopped\":false,\"restored\":1,\"failed\":1"), std::string::npos) << runReport;
  EXPECT_NE(runReport.find("\"outcome\":\"restored\",\"target\":\"" + Json(P(a)) + "\",\"backup\":\"" + Json(P(BackupPath(a))) + "\""),
            std::string::npos)
      << runReport;
}

// A drawing named alone is put back, and named again says it has no backup any more; a folder's
// walk then finds nothing to do.
TEST(RestoreCli, ASecondRestoreFindsNothingToDo) {
  TempFolder dir;
  const fs::path a = dir / "a.jww";
  const std::string original = ConvertedInPlace(a, 1);
  const CliRun first = Cli({"restore", P(a)});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_TRUE(ReadFileBytes(a) == original);

  // The first restore removed the backup, so the same command now fails with 1. The walk below
  // meets the same state and ends with 0: a drawing asked for by name must be restored, but a
  // folder may hold nothing to do.
  const CliRun named = Cli({"restore", P(a)});
  EXPECT_EQ(named.code, 1) << "the drawing named was not restored";
  EXPECT_NE(named.err.find(P(a) + ": not restored: no backup: " + P(BackupPath(a)) + " is not there"), std::string::npos) << named.err;
  const CliRun walked = Cli({"restore", "--recursive", P(dir.path())});
  EXPECT_EQ(walked.code, 0) << walked.err;
  EXPECT_EQ(walked.out, "No .jww files with a ._JWW beside them in " + P(dir.path()) + ".\nNothing to restore.\n");
  EXPECT_TRUE(ReadFileBytes(a) == original);
}

TEST(RestoreCli, WhatItIsGivenThatIsNoDrawing) {
  TempFolder dir;
  fs::create_directory(dir / "folder");
  // Each case gives the arguments, the exit code and a fragment of the error text. Wrong usage
  // gives 2, a missing file 1, and a folder without --recursive is only remarked on, with 0. In
  // the last case the file is missing too, yet the unknown option decides the code.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;
  } cases[] = {
      {{"restore"}, 2, "restore needs at least one drawing or folder"},
      {{"restore", P(dir / "gone.jww")}, 1, "gone.jww: skipped: no such file"},
      {{"restore", P(dir / "folder")}, 0, "a folder (give --recursive to restore the drawings in it)"},
      {{"restore", "--force", P(dir / "gone.jww")}, 2, "unknown option \"--force\" for restore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

TEST(RestoreCli, InfoSaysWhetherADrawingIsUnchangedSinceItsConversion) {
  TempFolder dir;
  const fs::path a = dir / "a.jww", b = dir / "b.jww", c = dir / "c.jww";
  ConvertedInPlace(a, 1);
  ConvertedInPlace(b, 2);
  WriteFileBytes(b, PartFigureDrawing(600, 9));
  WriteFileBytes(c, PartFigureDrawing(600, 3));

  // Drawings unchanged, changed and without a backup in one call; a changed one is only reported,
  // so the exit code stays 0.
  const CliRun text = Cli({"info", P(a), P(b), P(c)});
  EXPECT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("  backup: " + P(BackupPath(a)) + " beside it; unchanged since its conversion (restore would put the backup back)\n"),
            std::string::npos)
      << text.out;
  // The text looked for stops after the colon, leaving the reason that follows open, whereas a's
  // line above is matched up to its line end.
  EXPECT_NE(text.out.find("  backup: " + P(BackupPath(b)) + " beside it; changed since its conversion (restore would leave it): "),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find(P(BackupPath(c))), std::string::npos) << "no backup, no line";

  const CliRun json = Cli({"info", "--json", P(a), P(b), P(c)});
  EXPECT_EQ(JsonCheck::Problem(json.out), "");
  // The closing brace is part of the match: an unchanged drawing's object ends there, with no
  // failure field. The changed one's is left open after its failure.
  EXPECT_NE(json.out.find("\"backup\":{\"file\":\"" + Json(P(BackupPath(a))) + "\",\"unchangedSinceConversion\":true}"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"backup\":{\"file\":\"" + Json(P(BackupPath(b))) + "\",\"unchangedSinceConversion\":false,\"failure\":\"changed-since-conversion\""),
            std::string::npos)
      << json.out;
  EXPECT_EQ(json.out.find(Json(P(BackupPath(c)))), std::string::npos);
}

// A drawing converted in place by an earlier build, whose placed line ends one unit in the last
// place from today's: info, a dry run and the run say that it is its backup's conversion value for
// value, and the run puts it back.
TEST(RestoreCli, ADrawingAnEarlierBuildConvertedIsSaidToBeItsBackupsConversionValueForValue) {
  TempFolder dir;
  const fs::path a = dir / "a.jww";
  const std::string original = ConvertedInPlace(a, 1);
  std::string earlier = ReadFileBytes(a);
  const double placedEnd = 105.0;  // the figure's line (0, 0)-(5, 5) placed at (100, 100)
  // Finds the double by its raw bytes in memory. The view is given its size because 105.0 contains
  // zero bytes, at which a C string would end.
  const std::size_t at = earlier.find(std::string_view(reinterpret_cast<const char*>(&placedEnd), sizeof placedEnd));
  // Fatal, because the next line uses this position to edit the bytes.
  ASSERT_NE(at, std::string::npos);
  // One unit in the last place at 105, which lies between 64 and 128, is 2^-46, about 1.4e-14. The
  // file's bytes thus differ from today's conversion while the backup stays as it was.
  MoveByUlps(earlier, at, 1);
  WriteFileBytes(a, earlier);
  // The dry run and the run print this as a line of its own; info puts the same text at the end of
  // its backup line.
  const std::string note = std::string("  note: ") + kSameValuesNote + "\n";

  const CliRun text = Cli({"info", P(a)});
  EXPECT_NE(text.out.find(" beside it; unchanged since its conversion (restore would put the backup back): " + std::string(kSameValuesNote) + "\n"),
            std::string::npos)
      << text.out;
  const CliRun json = Cli({"info", "--json", P(a)});
  EXPECT_NE(json.out.find("\"unchangedSinceConversion\":true,\"valueForValue\":true}"), std::string::npos) << json.out;

  const CliRun dry = Cli({"restore", "--dry-run", P(a)});
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_NE(dry.out.find("  would restore: " + P(a) + " from " + P(BackupPath(a)) + " (version 600)\n" + note), std::string::npos) << dry.out;
  // Still the shifted bytes, neither the original nor today's conversion.
  EXPECT_TRUE(ReadFileBytes(a) == earlier);

  const std::string report = P(dir / "r.json");
  const CliRun run = Cli({"restore", "--report", report, P(a)});
  // A match value for value counts as a full success, so the code is 0 and the report gives the
  // note as the reason beside "restored".
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find(note), std::string::npos) << run.out;
  EXPECT_NE(ReadFileBytes(report).find("\"outcome\":\"restored\",\"reason\":\"" + std::string(kSameValuesNote) + "\""), std::string::npos);
  // What comes back is the drawing from before its conversion, so the shifted value is gone with
  // the converted file.
  EXPECT_TRUE(ReadFileBytes(a) == original);
  EXPECT_FALSE(fs::exists(BackupPath(a)));
}

}  // namespace
}  // namespace quorrin::test
