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
// backup: the entry is converted and says so. Into another folder an existing backup that holds
// another drawing is kept too, and the copy goes beside it; a folder where the backup goes is no
// backup.
TEST(KeptBackup, InPlaceAnEarlierBackupIsKeptElsewhereACopyGoesBesideIt) {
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
    EXPECT_TRUE(IsConvertedDrawing(targets / "x.jww"));
    EXPECT_EQ(SawBackupStatus(r.observer, 1), !c.kept) << "a kept backup is not copied again";
    if (c.where == Where::kOtherFolder) {
      EXPECT_EQ(e.backup, Utf8(BackupPath(targets / "x.jww", 2)));
      EXPECT_EQ(e.otherBackup, Utf8(backup));
      EXPECT_TRUE(ReadFileBytes(backup) == c.standingBackup) << "the earlier backup stays as it was";
      EXPECT_TRUE(ReadFileBytes(BackupPath(targets / "x.jww", 2)) == standing) << "the copy beside it holds what stood at the target";
      EXPECT_EQ(Names(targets), (std::vector<std::string>{"x._JWW", "x._JWW.2", "x.jww"}));
      continue;
    }
    EXPECT_EQ(e.backup, Utf8(backup));
    EXPECT_EQ(e.otherBackup, "");
    EXPECT_TRUE(ReadFileBytes(backup) == (c.kept ? std::string(c.standingBackup) : standing)) << "the backup holds " << (c.kept ? "what it held" : "what stood at the target");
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

// The x of the first line of a drawing file: which source an output came from.
double FirstLineX(const fs::path& p) {
  TJwwData d;
  EXPECT_TRUE(d.LoadFromFile(Utf8(p)).ok()) << p;
  return d.lines.empty() ? -1 : d.lines[0].startX;
}

// A folder that drawings of several sources are converted into (the desktop, the documents
// folder, a named folder) never loses a backup to another drawing: the user's own plan.jww, copied
// aside by the first run, stays in plan._JWW when a drawing of the same name from elsewhere
// replaces the first run's output, which goes to plan._JWW.2 instead; each later run puts what it
// replaces beside them, unless a backup there holds it already. Runs repeated over the same
// drawings add nothing.
TEST(SharedFolderBackup, AnotherDrawingsBackupIsNeverCopiedOver) {
  struct Case {
    const char* what;
    DestinationKind kind;
    const char* folder;  // where the outputs go, below the test's folder
  } cases[] = {
      {"the desktop", DestinationKind::kDesktop, "home/Desktop"},
      {"the documents folder", DestinationKind::kDocuments, "home/Documents"},
      {"a named folder", DestinationKind::kNamedFolder, "out"},
  };
  struct Step {
    const char* source;  // s1 or s2
    const char* backup;  // the backup the entry names
    bool kept;           // a backup there held what stood at the target already
    bool beside;         // made beside plan._JWW, which held another drawing
  } steps[] = {
      {"s1", "plan._JWW", false, false}, {"s2", "plan._JWW.2", false, true}, {"s1", "plan._JWW.3", false, true},
      {"s2", "plan._JWW.2", true, false}, {"s2", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    // The shell's desktop and documents folders are not the test's to move.
    if (c.kind != DestinationKind::kNamedFolder) continue;
#endif
    TempFolder dir;
    for (const char* folder : {"home/Desktop", "home/Documents", "out", "s1", "s2"}) fs::create_directories(dir / folder);
    ScopedEnv home("HOME", Utf8(dir / "home"));
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    const fs::path d = dir / c.folder;
    WriteFileBytes(dir / "s1" / "plan.jww", PartFigureDrawing(600, 1));
    WriteFileBytes(dir / "s2" / "plan.jww", PartFigureDrawing(600, 2));
    WriteFileBytes(d / "plan.jww", "the user's own plan.jww");
    const Destination where{c.kind, Utf8(dir / "out")};
    for (std::size_t k = 0; k < std::size(steps); ++k) {
      const Step& step = steps[k];
      SCOPED_TRACE("run " + std::to_string(k + 1) + " of " + step.source);
      const Outcome r = RunList({Utf8(dir / step.source / "plan.jww")}, where);
      ASSERT_EQ(r.result.entries.size(), 1u);
      const EntryResult& e = r.result.entries[0];
      ASSERT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
      EXPECT_EQ(e.backup, *step.backup ? Utf8(d / step.backup) : "");
      EXPECT_EQ(e.backupKept, step.kept);
      EXPECT_EQ(e.otherBackup, step.beside ? Utf8(d / "plan._JWW") : "");
      EXPECT_EQ(e.unchanged, !*step.backup) << "the last run repeats the one before it";
      EXPECT_EQ(FirstLineX(d / "plan.jww"), std::string(step.source) == "s1" ? 1 : 2);
    }
    EXPECT_EQ(ReadFileBytes(d / "plan._JWW"), "the user's own plan.jww") << "the user's drawing is kept";
    EXPECT_EQ(FirstLineX(d / "plan._JWW.2"), 1) << "the first run's output";
    EXPECT_EQ(FirstLineX(d / "plan._JWW.3"), 2) << "the second run's output";
    EXPECT_EQ(Names(d), (std::vector<std::string>{"plan._JWW", "plan._JWW.2", "plan._JWW.3", "plan.jww"})) << "nothing else, no temporary file";
  }
}

// The backup's name is chosen when the target is replaced, under the folder's lock: a backup that
// another run made meanwhile is passed by too. Two drawings of one name in one run: the first
// replaces the target, copying it beside the backup in the way; the second is refused, as ever
// when the backup holds what stood there before the run. The same with one job or two.
TEST(SharedFolderBackup, TheBackupIsChosenWhenTheTargetIsReplaced) {
  for (const unsigned jobs : {1u, 2u}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TempFolder dir;
    for (const char* folder : {"out", "s1", "s2"}) fs::create_directories(dir / folder);
    WriteFileBytes(dir / "s1" / "plan.jww", PartFigureDrawing(600, 1));
    WriteFileBytes(dir / "s2" / "plan.jww", PartFigureDrawing(600, 2));
    WriteFileBytes(dir / "s1" / "other.jww", PartFigureDrawing(600, 3));
    WriteFileBytes(dir / "out" / "plan.jww", "the user's own plan.jww");
    WriteFileBytes(dir / "out" / "plan._JWW", "an older drawing's backup");
    WriteFileBytes(dir / "out" / "other.jww", "the user's own other.jww");
    RecordingObserver observer;
    RunOptions options;
    options.jobs = jobs;
    options.beforeVerify = [&](const std::string& target, const std::string&) {
      if (U8Path(target).filename() == "plan.jww") WriteFileBytes(dir / "out" / "plan._JWW.2", "another run's backup, made meanwhile");
    };
    const RunResult r = RunConversion({Utf8(dir / "s1" / "plan.jww"), Utf8(dir / "s2" / "plan.jww"), Utf8(dir / "s1" / "other.jww")},
                                      Destination{DestinationKind::kNamedFolder, Utf8(dir / "out")}, observer, options);
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[0].outcome, EntryOutcome::kConverted) << r.entries[0].reason;
    EXPECT_EQ(r.entries[0].backup, Utf8(dir / "out" / "plan._JWW.3"));
    EXPECT_EQ(r.entries[1].failure, EntryFailure::kTargetWrittenInRun) << r.entries[1].reason;
    EXPECT_EQ(r.entries[2].outcome, EntryOutcome::kConverted) << r.entries[2].reason;
    EXPECT_EQ(r.entries[2].backup, Utf8(dir / "out" / "other._JWW"));
    EXPECT_EQ(ReadFileBytes(dir / "out" / "plan._JWW"), "an older drawing's backup");
    EXPECT_EQ(ReadFileBytes(dir / "out" / "plan._JWW.2"), "another run's backup, made meanwhile");
    EXPECT_EQ(ReadFileBytes(dir / "out" / "plan._JWW.3"), "the user's own plan.jww");
    EXPECT_EQ(ReadFileBytes(dir / "out" / "other._JWW"), "the user's own other.jww");
    EXPECT_EQ(FirstLineX(dir / "out" / "plan.jww"), 1);
  }
}

}  // namespace
}  // namespace quorrin::test
