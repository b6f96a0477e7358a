// Where a run keeps what it replaces: a backup path is written at most once in a run, and the
// backup beside a drawing converted in place, made by an earlier run, is kept: it holds the
// drawing as it was before its first conversion.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/conversion_run.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  RunResult result;
  RecordingObserver observer;
};

Outcome RunList(const std::vector<std::string>& sources, const Destination& where, unsigned jobs = 1) {
  Outcome r;
  RunOptions options;
  options.jobs = jobs;
  r.result = RunConversion(sources, where, r.observer, options);
  return r;
}

Destination Named(const fs::path& folder) { return {DestinationKind::kNamedFolder, Utf8(folder)}; }
const Destination kSourceFolder{DestinationKind::kSourceFolder, {}};

bool SawBackupStatus(const RecordingObserver& o, std::size_t n) {
  return std::any_of(o.statuses.begin(), o.statuses.end(),
                     [&](const std::string& s) { return s.starts_with("バックアップ中(" + std::to_string(n) + "/"); });
}

// Two names that differ only in the letter case of their extension are two files where the file
// system tells case apart, and both back up to one "._JWW". The first entry's backup stays; the
// second entry is refused before anything of it is written, its reason naming the first; the run
// goes on. The same with one job or two.
TEST(OneBackupPerPath, AnEntryWhoseBackupAnEarlierEntryTookIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' file systems ignore case: a.jww and a.JWW are one file there, so one target and one backup";
#else
  struct Case {
    const char* what;
    bool sourceFolderMode;
    std::vector<std::string> names;  // what the target folder holds afterwards
  } cases[] = {
      {"a.jww and a.JWW in one folder, each converted in place", true, {"a.JWW", "a._JWW", "a.jww", "b._JWW", "b.jww"}},
      {"a named destination that holds both names", false, {"a.JWW", "a._JWW", "a.jww", "b.jww"}},
  };
  for (const Case& c : cases) {
    for (const unsigned jobs : {1u, 2u}) {
      SCOPED_TRACE(std::string(c.what) + ", jobs " + std::to_string(jobs));
      TempFolder dir;
      const fs::path in = dir / "in", out = dir / "out";
      fs::create_directory(in);
      fs::create_directory(out);
      WriteFileBytes(in / "a.jww", PartFigureDrawing(600, 1));
      WriteFileBytes(in / "a.JWW", PartFigureDrawing(600, 2));
      WriteFileBytes(in / "b.jww", PartFigureDrawing(600, 3));
      const fs::path targets = c.sourceFolderMode ? in : out;
      if (!c.sourceFolderMode) {
        WriteFileBytes(out / "a.jww", "the a.jww that stood there");
        WriteFileBytes(out / "a.JWW", "the a.JWW that stood there");
      }
      const std::string firstStanding = ReadFileBytes(targets / "a.jww"), secondStanding = ReadFileBytes(targets / "a.JWW");
      const std::string first = Utf8(in / "a.jww");

      const Outcome r = RunList({first, Utf8(in / "a.JWW"), Utf8(in / "b.jww")}, c.sourceFolderMode ? kSourceFolder : Named(out), jobs);
      ASSERT_EQ(r.result.entries.size(), 3u);
      EXPECT_EQ(r.result.entries[0].outcome, EntryOutcome::kConverted) << r.result.entries[0].reason;
      EXPECT_EQ(r.result.entries[0].backup, Utf8(targets / "a._JWW"));
      const EntryResult& second = r.result.entries[1];
      EXPECT_EQ(second.outcome, EntryOutcome::kTargetInUse);
      EXPECT_NE(second.reason.find(Utf8(targets / "a._JWW")), std::string::npos) << second.reason;
      EXPECT_NE(second.reason.find("entry 1 (" + first + ")"), std::string::npos) << second.reason;
      EXPECT_EQ(second.backup, "");
      EXPECT_FALSE(SawBackupStatus(r.observer, 2)) << "nothing of the second entry is copied aside";
      EXPECT_TRUE(ReadFileBytes(targets / "a._JWW") == firstStanding) << "the first backup stays";
      EXPECT_TRUE(ReadFileBytes(targets / "a.JWW") == secondStanding) << "the second target is left as it was";
      EXPECT_TRUE(IsConvertedDrawing(targets / "a.jww"));
      EXPECT_EQ(r.result.entries[2].outcome, EntryOutcome::kConverted) << "the run goes on: " << r.result.entries[2].reason;
      EXPECT_EQ(r.result.failed, 1u);
      EXPECT_EQ(Names(targets), c.names) << "and no temporary file stays";
    }
  }
#endif
}

// A drawing converted in place whose "._JWW" exists already (an earlier run made it) keeps that
// backup: the entry is converted and says so. Into another folder an existing backup is replaced
// as before; a folder where the backup goes is no backup.
TEST(KeptBackup, InPlaceAnEarlierBackupIsKeptElsewhereReplaced) {
  enum class Where { kSourceFolder, kOwnFolderNamed, kOtherFolder };
  struct Case {
    const char* what;
    Where where;
    const char* standingBackup;  // what x._JWW held before the run; nullptr: nothing; "/": a folder
    EntryOutcome outcome;
    bool kept;
  } cases[] = {
      {"in place, a backup from an earlier run", Where::kSourceFolder, "the drawing before its first conversion", EntryOutcome::kConverted, true},
      {"in place through a named folder that is the drawing's own", Where::kOwnFolderNamed, "the drawing before its first conversion",
       EntryOutcome::kConverted, true},
      {"in place, no backup yet", Where::kSourceFolder, nullptr, EntryOutcome::kConverted, false},
      {"into another folder that holds a backup", Where::kOtherFolder, "a backup of an older drawing there", EntryOutcome::kConverted, false},
      {"in place, a folder named like the backup", Where::kSourceFolder, "/", EntryOutcome::kBackupFailed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const fs::path in = dir / "in", out = dir / "out";
    fs::create_directory(in);
    fs::create_directory(out);
    WriteFileBytes(in / "x.jww", PartFigureDrawing(600, 1));
    const fs::path targets = c.where == Where::kOtherFolder ? out : in;
    if (c.where == Where::kOtherFolder) WriteFileBytes(out / "x.jww", "the drawing that stood there");
    const std::string standing = ReadFileBytes(targets / "x.jww");
    const fs::path backup = targets / "x._JWW";
    if (c.standingBackup && std::string(c.standingBackup) == "/") fs::create_directory(backup);
    else if (c.standingBackup) WriteFileBytes(backup, c.standingBackup);

    const Destination where = c.where == Where::kSourceFolder ? kSourceFolder : Named(c.where == Where::kOwnFolderNamed ? in : out);
    const Outcome r = RunList({Utf8(in / "x.jww")}, where);
    const EntryResult& e = r.result.entries[0];
    EXPECT_EQ(e.outcome, c.outcome) << e.reason;
    EXPECT_EQ(e.backupKept, c.kept);
    if (c.outcome != EntryOutcome::kConverted) {
      EXPECT_TRUE(ReadFileBytes(targets / "x.jww") == standing) << "the target is left as it was";
      continue;
    }
    EXPECT_EQ(e.backup, Utf8(backup));
    EXPECT_TRUE(IsConvertedDrawing(targets / "x.jww"));
    EXPECT_TRUE(ReadFileBytes(backup) == (c.kept ? std::string(c.standingBackup) : standing)) << "the backup holds " << (c.kept ? "what it held" : "what stood at the target");
    EXPECT_EQ(SawBackupStatus(r.observer, 1), !c.kept) << "a kept backup is not copied again";
    EXPECT_EQ(Names(targets), (std::vector<std::string>{"x._JWW", "x.jww"}));
  }
}

// On a disk that tells case apart, "x._JWW" beside x.JWW may be the backup of x.jww, a drawing
// of its own: kept for x.JWW it would stand for a drawing it does not hold. Such an entry is not
// replaced; x.jww itself, with no other name beside it, keeps its backup.
TEST(KeptBackup, ABackupThatAnotherNameSharesIsNotTakenForThisDrawings) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' file systems ignore case: x.jww and x.JWW are one file there";
#else
  TempFolder dir;
  WriteFileBytes(dir / "x.jww", PartFigureDrawing(600, 1));
  WriteFileBytes(dir / "x.JWW", PartFigureDrawing(600, 2));
  WriteFileBytes(dir / "x._JWW", "the backup of x.jww from an earlier run");
  const Outcome r = RunList({Utf8(dir / "x.JWW")}, kSourceFolder);
  const EntryResult& e = r.result.entries[0];
  EXPECT_EQ(e.outcome, EntryOutcome::kBackupFailed);
  EXPECT_NE(e.reason.find(Utf8(dir / "x._JWW") + " may be the backup of " + Utf8(dir / "x.jww")), std::string::npos) << e.reason;
  EXPECT_TRUE(ReadFileBytes(dir / "x.JWW") == PartFigureDrawing(600, 2)) << "x.JWW is left as it was";
  EXPECT_EQ(ReadFileBytes(dir / "x._JWW"), "the backup of x.jww from an earlier run");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"x.JWW", "x._JWW", "x.jww"}));
#endif
}

// The case that lost drawings: a drawing with more part figures than one conversion dissolves,
// converted in place twice. The second conversion changes it again; the backup still holds the
// drawing from before the first.
TEST(KeptBackup, ASecondConversionInPlaceKeepsTheFirstBackup) {
  TempFolder dir;
  const fs::path x = dir / "x.jww";
  const std::string original = ManyFiguresDrawing(16);
  WriteFileBytes(x, original);
  const Outcome first = RunList({Utf8(x)}, kSourceFolder);
  ASSERT_EQ(first.result.entries[0].outcome, EntryOutcome::kConverted) << first.result.entries[0].reason;
  EXPECT_FALSE(first.result.entries[0].backupKept);
  const std::string afterFirst = ReadFileBytes(x);
  ASSERT_EQ(ReadBack(x).inserts, 1u) << "the sixteenth figure is left for another conversion";

  const Outcome second = RunList({Utf8(x)}, kSourceFolder);
  const EntryResult& e = second.result.entries[0];
  ASSERT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
  EXPECT_FALSE(e.unchanged) << "the second conversion dissolves the last figure";
  EXPECT_TRUE(e.backupKept);
  EXPECT_EQ(ReadBack(x).inserts, 0u);
  EXPECT_TRUE(ReadFileBytes(x) != afterFirst);
  EXPECT_TRUE(ReadFileBytes(dir / "x._JWW") == original) << "the backup holds the drawing from before the first conversion";
}

}  // namespace
}  // namespace quorrin::test
