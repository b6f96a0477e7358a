// What the run does at the targets it would replace: a run repeated over drawings it converted
// already, targets marked read-only, things that are not plain files, the permissions new files
// get, and the temporary files that a run cut off left behind.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <fstream>
#include <functional>

#include "app/conversion_run.h"
#include "platform/atomic_file.h"
#include "platform/folder_lock.h"
#include "run_fixtures.h"
#ifndef _WIN32
#include "support/pipe_watch.h"
#endif

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

RunResult RunList(const std::vector<std::string>& sources, const Destination& where, RecordingObserver& observer,
                  const RunOptions& options = {}) {
  return RunConversion(sources, where, observer, options);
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
  options.beforeVerify = [&](const std::string&, const std::string&) { MakeReadOnly(target); };
  RecordingObserver observer;
  const RunResult r = RunList({Utf8(dir / "a.jww")}, Named(dir / "out"), observer, options);
  EXPECT_EQ(r.entries[0].outcome, EntryOutcome::kTargetNotWritable);
  EXPECT_EQ(r.entries[0].failure, EntryFailure::kReadOnlyTarget) << "what the system answered when the output took its place";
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
// aside (beside the earlier backup, which holds another drawing) but not replaced. Either way the
// target stays as it was, a backup made earlier or now stays, no temporary file remains, and the
// run goes on.
TEST(TargetRules, ATargetAnotherProgramHoldsOpenIsNotReplaced) {
  struct Case {
    const char* what;
    HeldOpen::Sharing sharing;
    EntryOutcome outcome;
    const char* copy;  // what a._JWW.2 holds afterwards; nullptr: it is not made
  } cases[] = {
      {"sharing nothing", HeldOpen::Sharing::kNone, EntryOutcome::kBackupFailed, nullptr},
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
    EXPECT_EQ(ReadFileBytes(dir / "out" / "a._JWW"), "a backup from an earlier run");
    if (c.copy) {
      EXPECT_EQ(ReadFileBytes(dir / "out" / "a._JWW.2"), c.copy);
    }
    EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kConverted) << "the run goes on";
    std::vector<std::string> names = {"a._JWW", "a.jww", "b.jww"};
    if (c.copy) names.insert(names.begin() + 1, "a._JWW.2");
    EXPECT_EQ(Names(dir / "out"), names) << "no temporary file remains";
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

// A backup keeps the permission bits of the drawing it copies, writable by its owner (never
// read-only); a new output takes those of its source, also writable by its owner; a replaced file
// keeps its own. None of them is ever wider than the file it comes from, whatever the umask; and
// the run never changes the process's umask, which other threads rely on.
TEST(TargetRules, NewFilesTakeThePermissionsOfTheirDrawingsAndTheRunLeavesTheUmaskAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no umask or mode bits: a new file takes the permissions its folder passes on, as every file there has";
#else
  struct Case {
    const char* what;
    mode_t source;    // the source's mode
    mode_t standing;  // the mode of a file standing at the target; 0: none
    mode_t output;    // the output's mode
    mode_t backup;    // the backup's mode; 0: no backup
  } cases[] = {
      {"a new output of a drawing only its owner may read", 0600, 0, 0600, 0},
      {"a new output of a drawing its group may read", 0640, 0, 0640, 0},
      {"a new output of a read-only drawing", 0444, 0, 0644, 0},
      {"a replaced file keeps its own, its backup too", 0644, 0604, 0604, 0604},
      {"the backup of a drawing only its owner may read", 0644, 0600, 0600, 0600},
  };
  const mode_t old = ::umask(022);
  TempFolder dir;
  fs::create_directory(dir / "out");
  std::vector<std::string> list;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const fs::path source = dir / ("d" + std::to_string(i) + ".jww");
    WriteFileBytes(source, PartFigureDrawing(600, static_cast<double>(i)));
    ::chmod(source.c_str(), cases[i].source);
    if (cases[i].standing != 0) {
      WriteFileBytes(dir / "out" / source.filename(), "stood there");
      ::chmod((dir / "out" / source.filename()).c_str(), cases[i].standing);
    }
    list.push_back(Utf8(source));
  }
  RunOptions options;
  options.jobs = 2;
  RecordingObserver observer;
  const RunResult r = RunList(list, Named(dir / "out"), observer, options);
  const mode_t during = CurrentUmask();
  ::umask(old);
  EXPECT_EQ(during, 022u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ASSERT_EQ(r.entries[i].outcome, EntryOutcome::kConverted) << r.entries[i].reason;
    const fs::path output = dir / "out" / ("d" + std::to_string(i) + ".jww");
    EXPECT_EQ(StatOf(output).st_mode & 07777, c.output);
    if (c.backup != 0) {
      EXPECT_EQ(StatOf(BackupPath(output)).st_mode & 07777, c.backup);
    }
  }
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
// A run of many drawings into one folder lists the folder once instead of asking about each
// target: what stands at a target is still known (a read-only file, a folder, a file copied aside
// before it is replaced), and a file that appears at a free target after the listing is copied
// aside like any other, never replaced unseen.
TEST(TargetRules, ARunOfManyDrawingsKnowsItsTargetsFromOneListingOfTheFolder) {
  TempFolder dir;
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "out");
  const std::vector<std::string> list = MakeDrawings(dir / "in", 10);
  WriteFileBytes(dir / "out" / "d2.jww", "read-only");
  MakeReadOnly(dir / "out" / "d2.jww");
  fs::create_directory(dir / "out" / "d3.jww");
  WriteFileBytes(dir / "out" / "d4.jww", "stood there");
  RunOptions options;
  options.beforeVerify = [&](const std::string& target, const std::string&) {
    if (U8Path(target).filename() == "d5.jww") WriteFileBytes(dir / "out" / "d5.jww", "appeared");
  };
  RecordingObserver observer;
  const RunResult r = RunList(list, Named(dir / "out"), observer, options);
  ASSERT_EQ(r.entries.size(), 10u);
  // Refused before anything of them was written, as the run began.
  EXPECT_EQ(r.entries[2].failure, EntryFailure::kReadOnlyTarget) << r.entries[2].reason;
  EXPECT_EQ(r.entries[2].reason, "the target " + Utf8(dir / "out" / "d2.jww") + " is read-only; it was not replaced");
  EXPECT_EQ(ReadFileBytes(dir / "out" / "d2.jww"), "read-only");
  EXPECT_EQ(r.entries[3].failure, EntryFailure::kTargetNotAFile) << r.entries[3].reason;
  EXPECT_EQ(r.entries[3].reason, Utf8(dir / "out" / "d3.jww") + " is a folder; nothing was written");
  EXPECT_TRUE(fs::is_directory(dir / "out" / "d3.jww"));
  for (const int i : {4, 5}) {
    SCOPED_TRACE(i);
    const EntryResult& e = r.entries[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
    EXPECT_EQ(e.backup, Utf8(dir / "out" / ("d" + std::to_string(i) + "._JWW")));
  }
  EXPECT_EQ(ReadFileBytes(dir / "out" / "d4._JWW"), "stood there");
  EXPECT_EQ(ReadFileBytes(dir / "out" / "d5._JWW"), "appeared") << "copied aside, not replaced unseen";
  for (const int i : {0, 1, 6, 7, 8, 9}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.entries[static_cast<std::size_t>(i)].outcome, EntryOutcome::kConverted) << r.entries[static_cast<std::size_t>(i)].reason;
    EXPECT_EQ(r.entries[static_cast<std::size_t>(i)].backup, "");
  }
  EXPECT_EQ(r.converted, 8u);
  EXPECT_EQ(r.failed, 2u);
}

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

// The drawing was replaced or rewritten while it was converted in place: its output is the old
// content's. Nothing is written and nothing copied aside; the newer file stays as it is.
TEST(TargetRules, ASourceChangedWhileItWasConvertedIsLeftAlone) {
  const std::string newer = PartFigureDrawing(600, 9);  // as long as the drawing that was read
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool remains;  // a file stands at the path afterwards
    std::string content;
  } cases[] = {
      {"replaced by another file", [&](const fs::path& p) {
         WriteFileBytes(p.parent_path() / "newer", newer);
         fs::rename(p.parent_path() / "newer", p);
       }, true, newer},
      {"rewritten in place, longer", [&](const fs::path& p) { WriteFileBytes(p, PartFigureDrawing(700, 9)); }, true, PartFigureDrawing(700, 9)},
      {"rewritten in place, as long, later", [&](const fs::path& p) { WriteFileBytes(p, newer); }, true, newer},
      {"deleted", [](const fs::path& p) { fs::remove(p); }, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const fs::path a = dir / "a.jww";
    WriteFileBytes(a, PartFigureDrawing(600, 1));
    ASSERT_TRUE(SetWriteTime(a, 1000000000, 0));
    WriteFileBytes(dir / "b.jww", PartFigureDrawing(600, 2));
    RunOptions options;
    options.beforeVerify = [&](const std::string& target, const std::string&) {
      if (U8Path(target).filename() == "a.jww") c.change(a);
    };
    RecordingObserver observer;
    const RunResult r = RunList({Utf8(a), Utf8(dir / "b.jww")}, kSourceFolder, observer, options);
    const EntryResult& e = r.entries[0];
    EXPECT_EQ(e.outcome, EntryOutcome::kSourceChanged);
    EXPECT_EQ(e.failure, EntryFailure::kSourceChanged);
    EXPECT_EQ(std::string(FailureName(e.failure)), "source-changed");
    EXPECT_NE(e.reason.find(Utf8(a) + " changed while it was converted"), std::string::npos) << e.reason;
    EXPECT_EQ(e.backup, "");
    EXPECT_EQ(fs::exists(a), c.remains);
    if (c.remains) {
      EXPECT_TRUE(ReadFileBytes(a) == c.content) << "the newer file stays as it is";
    }
    EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kConverted) << "the run goes on";
    std::vector<std::string> names = {"b._JWW", "b.jww"};
    if (c.remains) names.insert(names.begin(), "a.jww");
    EXPECT_EQ(Names(dir.path()), names) << "nothing copied aside for it, no temporary file";
  }
}

// A target that is a symbolic link stays a link: the drawing it leads to is converted and replaced
// in its own folder, and its backup goes beside it, named after it, where a run converting that
// drawing by its own name finds it.
TEST(TargetRules, ALinkStaysALinkAndTheDrawingItLeadsToIsConverted) {
  struct Case {
    const char* what;
    bool sourceFolderMode;  // the link is the source, converted in place; else a link in the destination
    const char* drawingFolder;  // where the drawing the link leads to lies: "real", or the link's own folder
  } cases[] = {
      {"a source converted in place through its link", true, "real"},
      {"a link standing in the destination folder", false, "real"},
      {"a source whose link leads to a drawing beside it", true, "in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    for (const char* folder : {"in", "out", "real"}) fs::create_directory(dir / folder);
    const fs::path drawing = dir / c.drawingFolder / "d.jww";
    const std::string original = PartFigureDrawing(600, 5);
    WriteFileBytes(drawing, original);
    ASSERT_TRUE(SetWriteTime(drawing, 1100000000, 0));
    const fs::path link = c.sourceFolderMode ? dir / "in" / "a.jww" : dir / "out" / "a.jww";
    const fs::path linkText = drawing.parent_path() == link.parent_path() ? fs::path("d.jww") : fs::path("..") / c.drawingFolder / "d.jww";
    if (const auto why = MakeSymbolicLink(linkText, link)) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
    if (!c.sourceFolderMode) WriteFileBytes(dir / "in" / "a.jww", PartFigureDrawing(600, 6));

    RecordingObserver observer;
    const RunResult r = RunList({Utf8(dir / "in" / "a.jww")}, c.sourceFolderMode ? kSourceFolder : Named(dir / "out"), observer);
    const EntryResult& e = r.entries[0];
    ASSERT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
    EXPECT_TRUE(fs::is_symlink(link)) << "still a link";
    EXPECT_EQ(fs::read_symlink(link), linkText) << "leading where it led";
    EXPECT_TRUE(IsConvertedDrawing(drawing));
    EXPECT_EQ(e.backup, Utf8(BackupPath(drawing)));
    EXPECT_TRUE(ReadFileBytes(BackupPath(drawing)) == original) << "the backup holds the drawing the link led to";
    EXPECT_EQ(WriteTimeOf(BackupPath(drawing)).seconds, 1100000000);
    if (drawing.parent_path() == link.parent_path()) {
      EXPECT_EQ(Names(link.parent_path()), (std::vector<std::string>{"a.jww", "d._JWW", "d.jww"}));
    } else {
      EXPECT_EQ(Names(drawing.parent_path()), (std::vector<std::string>{"d._JWW", "d.jww"})) << "replaced in its own folder, no temporary file";
      EXPECT_EQ(Names(link.parent_path()), std::vector<std::string>{"a.jww"}) << "nothing beside the link";
    }
  }
}

// A link that leads nowhere, or only to itself, is refused with a reason that says so, as a
// source or as a target, and stays as it is.
TEST(TargetRules, ALinkThatLeadsNowhereOrLoopsIsRefusedSayingSo) {
  struct Case {
    const char* what;
    bool asSource;  // the link is the source, converted in place; else a link in the destination
    bool loops;
    EntryOutcome outcome;
    const char* reason;
  } cases[] = {
      {"a source that leads nowhere", true, false, EntryOutcome::kLoadFailed, "a link that points nowhere"},
      {"a source that loops", true, true, EntryOutcome::kLoadFailed, "a link that loops"},
      {"a target that leads nowhere", false, false, EntryOutcome::kTargetNotWritable, "a link that points nowhere"},
      {"a target that loops", false, true, EntryOutcome::kTargetNotWritable, "a link that loops"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "out");
    const fs::path link = c.asSource ? dir / "in" / "a.jww" : dir / "out" / "a.jww";
    const fs::path linkText = c.loops ? fs::path("a.jww") : fs::path("gone.jww");
    if (const auto why = MakeSymbolicLink(linkText, link)) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
    if (!c.asSource) WriteFileBytes(dir / "in" / "a.jww", PartFigureDrawing());
    WriteFileBytes(dir / "in" / "b.jww", PartFigureDrawing());

    const RunResult r = RunList({Utf8(dir / "in" / "a.jww"), Utf8(dir / "in" / "b.jww")}, c.asSource ? kSourceFolder : Named(dir / "out"));
    EXPECT_EQ(r.entries[0].outcome, c.outcome);
    EXPECT_NE(r.entries[0].reason.find(c.reason), std::string::npos) << r.entries[0].reason;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkText);
    EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kConverted) << "the run goes on";
    EXPECT_FALSE(fs::exists(BackupPath(link)));
  }
}

// Another run of the program replacing files in a folder holds the folder's lock; a run that
// cannot have it in time refuses the entry, touching nothing, and goes on.
TEST(TargetRules, AFolderAnotherRunHoldsIsWaitedForThenRefused) {
  TempFolder dir;
  fs::create_directory(dir / "held");
  fs::create_directory(dir / "free");
  WriteFileBytes(dir / "held" / "a.jww", PartFigureDrawing(600, 1));
  WriteFileBytes(dir / "free" / "b.jww", PartFigureDrawing(600, 2));
  FolderLock held;
  ASSERT_TRUE(held.Acquire(dir / "held", std::chrono::milliseconds(0)));
  RunOptions options;
  options.lockWait = std::chrono::milliseconds(200);
  RecordingObserver observer;
  const auto started = std::chrono::steady_clock::now();
  const RunResult r = RunList({Utf8(dir / "held" / "a.jww"), Utf8(dir / "free" / "b.jww")}, kSourceFolder, observer, options);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200)) << "it waited";
  const EntryResult& e = r.entries[0];
  EXPECT_EQ(e.outcome, EntryOutcome::kTargetInUse);
  EXPECT_NE(e.reason.find("another run of the program is replacing files in " + Utf8(dir / "held")), std::string::npos) << e.reason;
  EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kConverted) << "another folder is not held: " << r.entries[1].reason;
  held.Release();
  EXPECT_TRUE(ReadFileBytes(dir / "held" / "a.jww") == PartFigureDrawing(600, 1)) << "the drawing is left as it was";
  EXPECT_EQ(Names(dir / "held"), std::vector<std::string>{"a.jww"}) << "nothing copied aside, no temporary file";
}

// A temporary file that a live write holds is never taken for a leftover: only one that nobody
// holds (its writer was killed) is removed.
TEST(TargetRules, ATemporaryFileALiveWriteHoldsIsNeverRemoved) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing(600, 1));
  WriteFileBytes(dir / "out" / "a.jww", "stood there");
  WriteFileBytes(dir / "out" / ".a.jww.Zz0099", "left by a killed run");
  AtomicFile live;
  const SystemResult opened = live.Open(dir / "out" / "a.jww");
  ASSERT_TRUE(opened) << opened.message;
  ASSERT_TRUE(live.Write("another run's output", 20));

  const RunResult r = RunList({Utf8(dir / "a.jww")}, Named(dir / "out"));
  ASSERT_EQ(r.entries[0].outcome, EntryOutcome::kConverted) << r.entries[0].reason;
  EXPECT_FALSE(fs::exists(dir / "out" / ".a.jww.Zz0099")) << "nobody's: removed";
  EXPECT_TRUE(fs::exists(live.TempPath())) << "the live one stays";
  const SystemResult committed = live.Commit(ReplaceRule::kKeepTarget);
  EXPECT_TRUE(committed) << committed.message;
  EXPECT_EQ(ReadFileBytes(dir / "out" / "a.jww"), "another run's output");
}

}  // namespace
}  // namespace quorrin::test
