// What the run does at the targets it would replace: a run repeated over drawings it converted
// already, targets marked read-only, things that are not plain files, the permissions new files
// get, and the temporary files that a run cut off left behind.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>

#include "app/conversion_run.h"
#include "run_fixtures.h"
#ifndef _WIN32
#include "support/pipe_watch.h"
#endif

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

RunResult RunList(const std::vector<std::string>& sources, const Destination& where, RecordingObserver& observer,
                  const RunOptions& options = {}) {
  TJwwData drawing;
  return RunConversion(sources, where, drawing, observer, options);
}

RunResult RunList(const std::vector<std::string>& sources, const Destination& where) {
  RecordingObserver observer;
  return RunList(sources, where, observer);
}

Destination Named(const fs::path& folder) { return {DestinationKind::kNamedFolder, Utf8(folder)}; }
const Destination kSourceFolder{DestinationKind::kSourceFolder, {}};

std::vector<std::string> MakeDrawings(const fs::path& folder, int n) {
  std::vector<std::string> list;
  for (int i = 0; i < n; ++i) {
    const fs::path p = folder / ("d" + std::to_string(i) + ".jww");
    WriteFileBytes(p, PartFigureDrawing(600, i));
    EXPECT_TRUE(SetWriteTime(p, 1000000000 + i, 0));
    list.push_back(Utf8(p));
  }
  return list;
}

// A run over drawings it converted already replaces nothing and copies nothing aside: the
// backups made by the first run keep the originals, even when the first run was cut short.
TEST(RepeatedRun, KeepsTheOriginalBackupsAndReplacesNothing) {
  struct Case {
    const char* what;
    bool sourceFolderMode;
    int firstRunCovers;  // how many of the three drawings the first run reached
  } cases[] = {
      {"source folder, the first run complete", true, 3},
      {"source folder, the first run stopped after one drawing", true, 1},
      {"named folder, the first run complete", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "out");
    const std::vector<std::string> list = MakeDrawings(dir / "in", 3);
    const Destination where = c.sourceFolderMode ? kSourceFolder : Named(dir / "out");
    const fs::path targets = c.sourceFolderMode ? dir / "in" : dir / "out";

    RecordingObserver firstObserver;
    firstObserver.stopAfterFiles = static_cast<std::size_t>(c.firstRunCovers);
    const RunResult first = RunList(list, where, firstObserver);
    ASSERT_EQ(first.converted, static_cast<std::size_t>(c.firstRunCovers));
    std::map<std::string, std::string> before;
    std::map<std::string, fs::file_time_type> times;
    for (const std::string& name : Names(targets)) {
      before[name] = ReadFileBytes(targets / name);
      times[name] = fs::last_write_time(targets / name);
    }

    RecordingObserver observer;
    const RunResult again = RunList(list, where, observer);
    EXPECT_EQ(again.converted, 3u);
    EXPECT_EQ(again.failed, 0u);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const EntryResult& e = again.entries[static_cast<std::size_t>(i)];
      const bool convertedBefore = i < c.firstRunCovers;
      EXPECT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
      EXPECT_EQ(e.unchanged, convertedBefore);
      EXPECT_EQ(e.backup.empty(), convertedBefore || !c.sourceFolderMode) << e.backup;
      EXPECT_TRUE(IsConvertedDrawing(e.target));
      const std::string name = "d" + std::to_string(i);
      if (c.sourceFolderMode) {
        EXPECT_EQ(ReadFileBytes(targets / (name + "._JWW")), PartFigureDrawing(600, i)) << "the backup holds the original";
      }
      if (convertedBefore) {
        EXPECT_EQ(ReadFileBytes(targets / (name + ".jww")), before[name + ".jww"]);
        EXPECT_EQ(fs::last_write_time(targets / (name + ".jww")), times[name + ".jww"]) << "not even rewritten";
      }
    }
    // A drawing converted before gets its "変換中" line only: nothing is copied aside.
    const std::string firstSource = list[0];
    EXPECT_EQ(std::count(observer.statuses.begin(), observer.statuses.end(), ConvertStatus(1, 3, firstSource)), 1);
    EXPECT_EQ(std::count_if(observer.statuses.begin(), observer.statuses.end(),
                            [](const std::string& s) { return s.starts_with("バックアップ中(1/3)"); }),
              0);
    EXPECT_EQ(Names(targets).size(), c.sourceFolderMode ? 6u : 3u) << "the drawings and the backups, no temporary file";
  }
}

// A drawing whose target changed since (another source of the same name, say) is backed up
// and replaced as any other.
TEST(RepeatedRun, ATargetThatDiffersIsStillCopiedAsideAndReplaced) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing(600, 1));
  ASSERT_EQ(RunList({Utf8(dir / "a.jww")}, Named(dir / "out")).converted, 1u);
  const std::string firstOutput = ReadFileBytes(dir / "out" / "a.jww");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing(600, 7));
  const RunResult r = RunList({Utf8(dir / "a.jww")}, Named(dir / "out"));
  ASSERT_EQ(r.entries[0].outcome, EntryOutcome::kConverted) << r.entries[0].reason;
  EXPECT_FALSE(r.entries[0].unchanged);
  EXPECT_EQ(ReadFileBytes(dir / "out" / "a._JWW"), firstOutput);
}

// The user marked the target read-only: it is not replaced, nothing is copied aside for it,
// and the run goes on with the next drawing.
TEST(TargetRules, AReadOnlyTargetIsNotReplaced) {
  struct Case {
    const char* what;
    bool sourceFolderMode;
    unsigned mode;  // on Linux; on Windows the read-only attribute
  } cases[] = {
      {"a read-only source converted in place", true, 0444},
      {"a read-only drawing in the destination", false, 0444},
      {"no write permission for anyone, though executable", false, 0555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    fs::create_directory(dir / "out");
    WriteFileBytes(dir / "a.jww", PartFigureDrawing(600, 1));
    WriteFileBytes(dir / "b.jww", PartFigureDrawing(600, 2));
    const fs::path target = c.sourceFolderMode ? dir / "a.jww" : dir / "out" / "a.jww";
    if (!c.sourceFolderMode) WriteFileBytes(target, "the drawing that stood there");
    const std::string standing = ReadFileBytes(target);
#ifdef _WIN32
    MakeReadOnly(target);
#else
    ::chmod(target.c_str(), c.mode);
#endif

    const RunResult r = RunList({Utf8(dir / "a.jww"), Utf8(dir / "b.jww")}, c.sourceFolderMode ? kSourceFolder : Named(dir / "out"));
    const EntryResult& e = r.entries[0];
    EXPECT_EQ(e.outcome, EntryOutcome::kTargetNotWritable);
    EXPECT_NE(e.reason.find(Utf8(target) + " is read-only"), std::string::npos) << e.reason;
    EXPECT_EQ(ReadFileBytes(target), standing);
#ifdef _WIN32
    EXPECT_FALSE(IsOwnerWritable(target)) << "still read-only";
#else
    EXPECT_EQ(StatOf(target).st_mode & 07777, c.mode) << "its permissions untouched";
#endif
    EXPECT_FALSE(fs::exists(BackupPath(target)));
    EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kConverted) << "the run goes on";
    EXPECT_EQ(r.failed, 1u);
  }
}

// Made read-only while its output was being written and checked: the copy made aside stays, the
// target is left as it was, and no temporary file remains.
TEST(TargetRules, ATargetMadeReadOnlyDuringTheRunKeepsTheBackupMadeForIt) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing());
  const fs::path target = dir / "out" / "a.jww";
  WriteFileBytes(target, "the drawing that stood there");
  RunOptions options;
  options.beforeVerify = [&](const std::string&) { MakeReadOnly(target); };
  RecordingObserver observer;
  const RunResult r = RunList({Utf8(dir / "a.jww")}, Named(dir / "out"), observer, options);
  EXPECT_EQ(r.entries[0].outcome, EntryOutcome::kTargetNotWritable);
  EXPECT_NE(r.entries[0].reason.find("read-only"), std::string::npos) << r.entries[0].reason;
  EXPECT_EQ(ReadFileBytes(target), "the drawing that stood there");
  EXPECT_EQ(ReadFileBytes(dir / "out" / "a._JWW"), "the drawing that stood there");
  EXPECT_EQ(r.entries[0].backup, Utf8(dir / "out" / "a._JWW"));
  EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"a._JWW", "a.jww"}));
}

#ifdef _WIN32
// A name Windows keeps for a device, as a source (and so as its target), and a folder named like
// a drawing at a target, are refused at once; the run goes on.
TEST(TargetRules, SomethingThatIsNotAPlainFileIsRefusedAtOnce) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  fs::create_directory(dir / "out" / "b.jww");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing());
  WriteFileBytes(dir / "b.jww", PartFigureDrawing());
  const RunResult r = RunList({Utf8(dir / "NUL.jww"), Utf8(dir / "a.jww"), Utf8(dir / "b.jww")}, Named(dir / "out"));
  EXPECT_EQ(r.entries[0].outcome, EntryOutcome::kNotADrawing);
  EXPECT_NE(r.entries[0].reason.find("not a regular file"), std::string::npos) << r.entries[0].reason;
  EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kConverted) << r.entries[1].reason;
  EXPECT_EQ(r.entries[2].outcome, EntryOutcome::kTargetNotWritable);
  EXPECT_NE(r.entries[2].reason.find("is a folder"), std::string::npos) << r.entries[2].reason;
  EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"a.jww", "b.jww"})) << "nothing written for the device";
}

// The drafting program keeps the drawing it shows open, and Windows then refuses to replace it.
// Held open sharing nothing, the target cannot even be copied aside; sharing reads, it is copied
// aside but not replaced. Either way the target stays as it was, a backup made earlier or now
// stays, no temporary file remains, and the run goes on.
TEST(TargetRules, ATargetAnotherProgramHoldsOpenIsNotReplaced) {
  struct Case {
    const char* what;
    HeldOpen::Sharing sharing;
    EntryOutcome outcome;
    const char* backup;  // what a._JWW holds afterwards
  } cases[] = {
      {"sharing nothing", HeldOpen::Sharing::kNone, EntryOutcome::kBackupFailed, "a backup from an earlier run"},
      {"sharing reads", HeldOpen::Sharing::kRead, EntryOutcome::kTargetNotWritable, "the drawing that stood there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    fs::create_directory(dir / "out");
    WriteFileBytes(dir / "a.jww", PartFigureDrawing(600, 1));
    WriteFileBytes(dir / "b.jww", PartFigureDrawing(600, 2));
    const fs::path target = dir / "out" / "a.jww";
    WriteFileBytes(target, "the drawing that stood there");
    WriteFileBytes(dir / "out" / "a._JWW", "a backup from an earlier run");
    RunResult r;
    {
      HeldOpen held(target, c.sharing);
      ASSERT_TRUE(held.ok());
      r = RunList({Utf8(dir / "a.jww"), Utf8(dir / "b.jww")}, Named(dir / "out"));
    }
    const EntryResult& e = r.entries[0];
    EXPECT_EQ(e.outcome, c.outcome) << e.reason;
    EXPECT_NE(e.reason.find("another program has the file open"), std::string::npos) << e.reason;
    EXPECT_EQ(ReadFileBytes(target), "the drawing that stood there");
    EXPECT_EQ(ReadFileBytes(dir / "out" / "a._JWW"), c.backup);
    EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kConverted) << "the run goes on";
    EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"a._JWW", "a.jww", "b.jww"})) << "no temporary file remains";
  }
}
#else
// A pipe named like a drawing, as a source or as a target, is refused at once.
TEST(TargetRules, SomethingThatIsNotAPlainFileIsRefusedAtOnce) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  ASSERT_EQ(::mkfifo((dir / "pipe.jww").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir / "out" / "a.jww").c_str(), 0644), 0);
  fs::create_directory(dir / "out" / "b.jww");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing());
  WriteFileBytes(dir / "b.jww", PartFigureDrawing());
  RunResult r;
  {
    PipeWatch watchSource(dir / "pipe.jww"), watchTarget(dir / "out" / "a.jww");
    r = RunList({Utf8(dir / "pipe.jww"), Utf8(dir / "a.jww"), Utf8(dir / "b.jww")}, Named(dir / "out"));
    EXPECT_FALSE(watchSource.Freed() || watchTarget.Freed()) << "the run waited on a pipe";
  }
  EXPECT_EQ(r.entries[0].outcome, EntryOutcome::kNotADrawing);
  EXPECT_NE(r.entries[0].reason.find("not a regular file"), std::string::npos) << r.entries[0].reason;
  EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kTargetNotWritable);
  EXPECT_NE(r.entries[1].reason.find("is not a regular file"), std::string::npos) << r.entries[1].reason;
  EXPECT_EQ(r.entries[2].outcome, EntryOutcome::kTargetNotWritable);
  EXPECT_NE(r.entries[2].reason.find("is a folder"), std::string::npos) << r.entries[2].reason;
  EXPECT_EQ(fs::status(dir / "out" / "a.jww").type(), fs::file_type::fifo) << "the pipe is not replaced by a file";
}

#endif

#ifndef _WIN32
// The process's umask as the kernel reports it, read without changing it.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  ADD_FAILURE() << "no Umask line in /proc/self/status";
  return 0;
}
#endif

// New outputs get the permissions any new file gets; backups are always writable by their
// owner; and the run never changes the process's umask, which other threads rely on.
TEST(TargetRules, NewFilesTakeTheUmaskAndTheRunLeavesItAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no umask or mode bits; a new file takes its folder's permissions";
#else
  const mode_t old = ::umask(027);
  TempFolder dir;
  fs::create_directory(dir / "out");
  const std::vector<std::string> list = MakeDrawings(dir.path(), 2);
  WriteFileBytes(dir / "out" / "d1.jww", "stood there");
  ::chmod((dir / "out" / "d1.jww").c_str(), 0604);
  RunOptions options;
  options.jobs = 2;
  RecordingObserver observer;
  const RunResult r = RunList(list, Named(dir / "out"), observer, options);
  const mode_t during = CurrentUmask();
  ::umask(old);
  ASSERT_EQ(r.converted, 2u);
  EXPECT_EQ(during, 027u);
  EXPECT_EQ(StatOf(dir / "out" / "d0.jww").st_mode & 07777, 0640u) << "a new file: 0666 less the umask";
  EXPECT_EQ(StatOf(dir / "out" / "d1.jww").st_mode & 07777, 0604u) << "a replaced file keeps its permissions";
  EXPECT_EQ(StatOf(dir / "out" / "d1._JWW").st_mode & 07777, 0640u) << "a backup: a new file, readable and writable by its owner";
#endif
}

// A run that was killed left hidden temporary files beside its targets; the next run that writes
// those targets removes them, and nothing else.
TEST(TargetRules, LeftoverTemporaryFilesOfTheTargetsAreRemoved) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing());
  WriteFileBytes(dir / "out" / "a.jww", "stood there");
  const std::vector<std::string> leftovers = {".a.jww.Ab12Z9", ".a._JWW.x0y1z2"};
  const std::vector<std::string> others = {".b.jww.ABCDEF",   // another target's, not written by this run
                                           ".a.jww.ABCDE",    // not a name this program makes
                                           ".a.jww.AB-DEF", "a.jww.ABCDEF", ".a.jww.ABCDEFG", "notes.txt"};
  for (const std::string& name : leftovers) WriteFileBytes(dir / "out" / name, "half a drawing");
  for (const std::string& name : others) WriteFileBytes(dir / "out" / name, "someone else's");
  fs::create_directory(dir / "out" / ".a.jww.QWERTY");  // a folder of that name is not ours either

  const RunResult r = RunList({Utf8(dir / "a.jww")}, Named(dir / "out"));
  ASSERT_EQ(r.entries[0].outcome, EntryOutcome::kConverted) << r.entries[0].reason;
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(dir / "out" / name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir / "out" / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / "out" / ".a.jww.QWERTY"));
}

// Every drawing of the list gets its "変換中" line, also those the run refuses.
TEST(TargetRules, RefusedEntriesGetTheirStatusLine) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing());
  const std::string a = Utf8(dir / "a.jww");
  RecordingObserver observer;
  const RunResult r = RunList({a, a}, kSourceFolder, observer);
  ASSERT_EQ(r.entries[1].outcome, EntryOutcome::kDuplicate);
  EXPECT_EQ(observer.statuses,
            (std::vector<std::string>{"変換中(1/2) " + a, "バックアップ中(1/2) " + a, "変換中(2/2) " + a, "変換完了(2)"}));
}

}  // namespace
}  // namespace quorrin::test
