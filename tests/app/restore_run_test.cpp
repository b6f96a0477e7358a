// Taking conversions in place back: a drawing that is still what its conversion wrote gets its
// original's bytes, time and permissions again and its backup goes; every other drawing (edited
// since, its backup missing or damaged, read-only, held, changed while it is put back) is left as
// it is with its reason. Also: links, a dry run, the run's reports, and the round trip over the
// shared samples and the fixtures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "app/conversion_run.h"
#include "app/restore_run.h"
#include "platform/folder_lock.h"
#include "run_fixtures.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

const Destination kSourceFolder{DestinationKind::kSourceFolder, {}};
constexpr std::int64_t kOriginalTime = 1000000001;
constexpr std::uint32_t kOriginalNanoseconds = 500000000;

// A drawing converted in place, as a user's run leaves it: the converted drawing, and beside it
// the original with its last-write time (and, on Linux, its permissions 0640).
struct Converted {
  TempFolder dir;
  fs::path drawing = dir / "x.jww";
  fs::path backup = dir / "x._JWW";
  std::string original;
  std::string converted;

  explicit Converted(std::string bytes = PartFigureDrawing(600, 1)) : original(std::move(bytes)) {
    WriteFileBytes(drawing, original);
    EXPECT_TRUE(SetWriteTime(drawing, kOriginalTime, kOriginalNanoseconds));
#ifndef _WIN32
    ::chmod(drawing.c_str(), 0640);
#endif
    RecordingObserver observer;
    const RunResult r = RunConversion({Utf8(drawing)}, kSourceFolder, observer);
    EXPECT_EQ(r.entries.at(0).outcome, EntryOutcome::kConverted) << r.entries.at(0).reason;
    converted = ReadFileBytes(drawing);
  }
};

RestoreResult Restore(const std::vector<std::string>& drawings, const RestoreOptions& options = {}) {
  RecordingObserver observer;
  return RestoreDrawings(drawings, observer, options);
}

// Every file of a folder: its bytes and last-write time.
std::map<std::string, std::pair<std::string, FileTime>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::pair<std::string, FileTime>> files;
  for (const std::string& name : Names(folder)) {
    const fs::path p = folder / U8Path(name);
    files[name] = {fs::is_directory(p) ? std::string("(a folder)") : ReadFileBytes(p), WriteTimeOf(p)};
  }
  return files;
}

// The converted drawing with the last bit of one placed coordinate flipped: the smallest edit a
// drawing can have.
std::string WithOneBitFlipped(std::string bytes, double value) {
  char pattern[sizeof value];
  std::memcpy(pattern, &value, sizeof value);
  const std::size_t at = bytes.find(std::string_view(pattern, sizeof pattern));
  EXPECT_NE(at, std::string::npos) << "the output holds the value " << value;
  if (at != std::string::npos) bytes[at] = static_cast<char>(bytes[at] ^ 1);
  return bytes;
}

TEST(RestoreRun, PutsBackOnlyADrawingThatIsStillWhatItsConversionWrote) {
  struct Case {
    const char* what;
    std::function<void(Converted&)> since;  // what happened to the files after the conversion
    EntryOutcome outcome;
    EntryFailure failure;
    const char* reason;  // found in the entry's reason
  };
  const Case cases[] = {
      {"untouched since its conversion", [](Converted&) {}, EntryOutcome::kRestored, EntryFailure::kNone, ""},
      {"its bytes untouched, its permissions changed since: the backup's are put back",
       []([[maybe_unused]] Converted& c) {
#ifndef _WIN32
         ::chmod(c.drawing.c_str(), 0600);
#endif
       },
       EntryOutcome::kRestored, EntryFailure::kNone, ""},
      {"holding its backup's bytes already (put back, the backup's removal cut off)",
       [](Converted& c) { WriteFileBytes(c.drawing, c.original); }, EntryOutcome::kRestored, EntryFailure::kNone, ""},
      {"edited since: another drawing", [](Converted& c) { WriteFileBytes(c.drawing, PartFigureDrawing(600, 7)); },
       EntryOutcome::kChangedSinceConversion, EntryFailure::kChangedSinceConversion, "changed since its conversion"},
      {"edited since: the last bit of one of the drawing's own coordinates",
       [](Converted& c) { WriteFileBytes(c.drawing, WithOneBitFlipped(c.converted, 11.0)); }, EntryOutcome::kChangedSinceConversion,
       EntryFailure::kChangedSinceConversion, "is not what converting its backup"},
      {"written so by an earlier build: the last bit of one placed coordinate otherwise",
       [](Converted& c) { WriteFileBytes(c.drawing, WithOneBitFlipped(c.converted, 105.0)); }, EntryOutcome::kRestored, EntryFailure::kNone,
       kSameValuesNote},
      {"its backup missing", [](Converted& c) { fs::remove(c.backup); }, EntryOutcome::kNoBackup, EntryFailure::kNoBackup, "no backup"},
      {"its backup cut short", [](Converted& c) { WriteFileBytes(c.backup, c.original.substr(0, 40)); }, EntryOutcome::kBackupUnusable,
       EntryFailure::kBackupDamaged, "is damaged"},
      {"its backup not a drawing", [](Converted& c) { WriteFileBytes(c.backup, "not a drawing"); }, EntryOutcome::kBackupUnusable,
       EntryFailure::kBackupNotADrawing, "is not a drawing this program reads"},
      {"its backup a folder",
       [](Converted& c) {
         fs::remove(c.backup);
         fs::create_directory(c.backup);
       },
       EntryOutcome::kBackupUnusable, EntryFailure::kBackupNotADrawing, "is a folder"},
      {"read-only", [](Converted& c) { MakeReadOnly(c.drawing); }, EntryOutcome::kTargetNotWritable, EntryFailure::kReadOnlyTarget, "is read-only"},
      {"deleted since", [](Converted& c) { fs::remove(c.drawing); }, EntryOutcome::kLoadFailed, EntryFailure::kSourceMissing, "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Converted x;
    ASSERT_NE(x.converted, x.original);
    c.since(x);
    const auto before = Snapshot(x.dir.path());
    const RestoreResult r = Restore({Utf8(x.drawing)});
    if (fs::exists(x.drawing)) MakeWritable(x.drawing);
    ASSERT_EQ(r.entries.size(), 1u);
    const EntryResult& e = r.entries[0];
    EXPECT_EQ(e.outcome, c.outcome) << e.reason;
    EXPECT_EQ(e.failure, c.failure);
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
    if (c.outcome != EntryOutcome::kRestored) {
      EXPECT_EQ(Snapshot(x.dir.path()), before) << "every file left as it was";
      EXPECT_EQ(r.failed, 1u);
      continue;
    }
    EXPECT_EQ(r.restored, 1u);
    EXPECT_EQ(e.backup, Utf8(x.backup));
    EXPECT_TRUE(ReadFileBytes(x.drawing) == x.original) << "the original's bytes";
    EXPECT_EQ(WriteTimeOf(x.drawing), (FileTime{kOriginalTime, kOriginalNanoseconds})) << "and its last-write time";
#ifndef _WIN32
    EXPECT_EQ(StatOf(x.drawing).st_mode & 07777, 0640u) << "and its permissions";
#endif
    EXPECT_EQ(Names(x.dir.path()), std::vector<std::string>{"x.jww"}) << "the backup removed, no temporary file left";
  }
}

// A drawing converted in place by an earlier build, whose placed arc differs from today's conversion
// in its last bits, is put back; the same drawing edited since is not.
TEST(RestoreRun, ADrawingAnEarlierBuildConvertedIsPutBackAndOneEditedSinceIsNot) {
  Converted earlier(ArcFigureDrawing()), edited(ArcFigureDrawing());
  const ArcFigureOutput at = FindArcFigureRecords(earlier.converted);
  const std::size_t radius = at.arc + 16;
  std::string bytes = earlier.converted;
  MoveByUlps(bytes, radius, 1);
  MoveByUlps(bytes, at.arc + 40, -1);  // and its tilt
  WriteFileBytes(earlier.drawing, bytes);
  MoveByUlps(bytes, at.ownLine, 1);  // the drawing's own line moved by the least a value can move
  WriteFileBytes(edited.drawing, bytes);
  const auto before = Snapshot(edited.dir.path());

  const RestoreResult r = Restore({Utf8(earlier.drawing), Utf8(edited.drawing)});
  const EntryResult& put = r.entries.at(0);
  EXPECT_EQ(put.outcome, EntryOutcome::kRestored) << put.reason;
  EXPECT_EQ(put.reason, kSameValuesNote);
  EXPECT_TRUE(ReadFileBytes(earlier.drawing) == earlier.original);
  EXPECT_EQ(WriteTimeOf(earlier.drawing), (FileTime{kOriginalTime, kOriginalNanoseconds}));
  EXPECT_EQ(Names(earlier.dir.path()), std::vector<std::string>{"x.jww"});

  const EntryResult& left = r.entries.at(1);
  EXPECT_EQ(left.outcome, EntryOutcome::kChangedSinceConversion) << left.reason;
  EXPECT_NE(left.reason.find("changed since its conversion"), std::string::npos) << left.reason;
  EXPECT_NE(left.reason.find("entity 1 (a line)"), std::string::npos) << left.reason;
  EXPECT_EQ(Snapshot(edited.dir.path()), before) << "the drawing and its backup as they were";
  EXPECT_EQ(r.restored, 1u);
  EXPECT_EQ(r.failed, 1u);
}

// A drawing with more part figures than one conversion dissolves, converted in place twice: its
// backup holds the drawing from before the first conversion, and it is put back from there.
TEST(RestoreRun, ADrawingConvertedInPlaceTwiceComesBackFromBeforeTheFirst) {
  Converted x(ManyFiguresDrawing(16));
  RecordingObserver observer;
  ASSERT_EQ(RunConversion({Utf8(x.drawing)}, kSourceFolder, observer).entries.at(0).outcome, EntryOutcome::kConverted);
  ASSERT_NE(ReadFileBytes(x.drawing), x.converted) << "the second conversion dissolved the sixteenth figure";
  const RestoreResult r = Restore({Utf8(x.drawing)});
  EXPECT_EQ(r.entries.at(0).outcome, EntryOutcome::kRestored) << r.entries.at(0).reason;
  EXPECT_TRUE(ReadFileBytes(x.drawing) == x.original);
  EXPECT_EQ(Names(x.dir.path()), std::vector<std::string>{"x.jww"});
}

// What no conversion in place wrote is never taken back: a drawing without part figures whose
// conversion changed nothing has no backup, and a drawing converted into another folder replaced
// a file there that is not its source.
TEST(RestoreRun, WhatNoConversionInPlaceWroteIsNotTakenBack) {
  {
    SCOPED_TRACE("a drawing without part figures, unchanged by its conversion");
    TempFolder dir;
    JwwFile f(600);
    f.Entities(1).Line(0, 0, 10, 0).BlockDefs(0);
    WriteFileBytes(dir / "plain.jww", f.b.data);
    RecordingObserver observer;
    const RunResult converted = RunConversion({Utf8(dir / "plain.jww")}, kSourceFolder, observer);
    ASSERT_TRUE(converted.entries.at(0).unchanged) << "nothing was written, nothing copied aside";
    const RestoreResult r = Restore({Utf8(dir / "plain.jww")});
    EXPECT_EQ(r.entries.at(0).outcome, EntryOutcome::kNoBackup);
    EXPECT_TRUE(ReadFileBytes(dir / "plain.jww") == f.b.data);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"plain.jww"});
  }
  {
    SCOPED_TRACE("a drawing converted into another folder, over a file that stood there");
    TempFolder dir;
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "out");
    WriteFileBytes(dir / "in" / "x.jww", PartFigureDrawing(600, 1));
    WriteFileBytes(dir / "out" / "x.jww", PartFigureDrawing(600, 2));
    RecordingObserver observer;
    ASSERT_EQ(RunConversion({Utf8(dir / "in" / "x.jww")}, {DestinationKind::kNamedFolder, Utf8(dir / "out")}, observer).entries.at(0).outcome,
              EntryOutcome::kConverted);
    const auto before = Snapshot(dir / "out");
    const RestoreResult r = Restore({Utf8(dir / "out" / "x.jww")});
    EXPECT_EQ(r.entries.at(0).outcome, EntryOutcome::kChangedSinceConversion) << "its output is not its backup's conversion";
    EXPECT_EQ(Snapshot(dir / "out"), before);
  }
}

// A drawing, or its backup, replaced or rewritten between the comparison and the replacement is
// left as it is, and so is the backup.
TEST(RestoreRun, ADrawingOrBackupChangedWhileItIsPutBackIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(Converted&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"the drawing rewritten in place", [](Converted& c) { WriteFileBytes(c.drawing, PartFigureDrawing(700, 9)); }, "x.jww changed while it was put back"},
      {"the drawing replaced by another file",
       [](Converted& c) {
         WriteFileBytes(c.dir / "newer", c.converted);
         fs::rename(c.dir / "newer", c.drawing);
       },
       "x.jww changed while it was put back"},
      {"the backup rewritten", [](Converted& c) { WriteFileBytes(c.backup, PartFigureDrawing(600, 8)); }, "x._JWW changed while"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Converted x;
    RestoreOptions options;
    std::map<std::string, std::pair<std::string, FileTime>> changed;
    options.beforePutBack = [&](const std::string& drawing) {
      EXPECT_EQ(drawing, Utf8(x.drawing));
      c.change(x);
      changed = Snapshot(x.dir.path());
    };
    const RestoreResult r = Restore({Utf8(x.drawing)}, options);
    const EntryResult& e = r.entries.at(0);
    EXPECT_EQ(e.outcome, EntryOutcome::kChangedWhileRestored) << e.reason;
    EXPECT_EQ(std::string(FailureName(e.failure)), "changed-while-restored");
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
    EXPECT_EQ(Snapshot(x.dir.path()), changed) << "the files as the change left them";
  }
}

// A target that is a symbolic link stays a link: the drawing it leads to is put back in its own
// folder, from the backup beside it, where its conversion put it.
TEST(RestoreRun, ALinkStaysALinkAndTheDrawingItLeadsToIsPutBack) {
  TempFolder dir;
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "real");
  const fs::path drawing = dir / "real" / "d.jww", link = dir / "in" / "a.jww";
  const std::string original = PartFigureDrawing(600, 5);
  WriteFileBytes(drawing, original);
  ASSERT_TRUE(SetWriteTime(drawing, kOriginalTime, 0));
  if (const auto why = MakeSymbolicLink(fs::path("..") / "real" / "d.jww", link)) GTEST_SKIP() << "no symbolic link can be made here: " << *why;
  RecordingObserver observer;
  ASSERT_EQ(RunConversion({Utf8(link)}, kSourceFolder, observer).entries.at(0).outcome, EntryOutcome::kConverted);
  ASSERT_EQ(Names(dir / "real"), (std::vector<std::string>{"d._JWW", "d.jww"})) << "the backup beside the drawing the link leads to";

  const RestoreResult r = Restore({Utf8(link)});
  EXPECT_EQ(r.entries.at(0).outcome, EntryOutcome::kRestored) << r.entries.at(0).reason;
  EXPECT_TRUE(fs::is_symlink(link)) << "still a link";
  EXPECT_EQ(fs::read_symlink(link), fs::path("..") / "real" / "d.jww");
  EXPECT_TRUE(ReadFileBytes(drawing) == original);
  EXPECT_EQ(WriteTimeOf(drawing).seconds, kOriginalTime);
  EXPECT_EQ(Names(dir / "in"), std::vector<std::string>{"a.jww"});
  EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"d.jww"}) << "the backup removed, and no temporary file left";
}

// A dry run says what would become of each drawing and changes nothing; the run itself then does
// it, reporting as a conversion run does; a second run finds nothing left to put back.
TEST(RestoreRun, ADryRunChangesNothingAndTheRunThenDoesWhatItSaid) {
  Converted a;
  const fs::path b = a.dir / "b.jww", c = a.dir / "c.jww";
  WriteFileBytes(b, PartFigureDrawing(600, 2));
  RecordingObserver converting;
  ASSERT_EQ(RunConversion({Utf8(b)}, kSourceFolder, converting).entries.at(0).outcome, EntryOutcome::kConverted);
  WriteFileBytes(b, PartFigureDrawing(600, 3));  // edited since
  WriteFileBytes(c, PartFigureDrawing(600, 4));  // never converted
  const std::vector<std::string> list = {Utf8(a.drawing), Utf8(a.dir / "notes.txt"), Utf8(b), Utf8(c)};
  const auto before = Snapshot(a.dir.path());

  RestoreOptions dry;
  dry.dryRun = true;
  RecordingObserver seen;
  const RestoreResult d = RestoreDrawings(list, seen, dry);
  EXPECT_EQ(Snapshot(a.dir.path()), before) << "nothing changed";
  EXPECT_TRUE(d.dryRun);
  const std::vector<EntryOutcome> outcomes = {EntryOutcome::kRestorable, EntryOutcome::kNotJww, EntryOutcome::kChangedSinceConversion,
                                              EntryOutcome::kNoBackup};
  for (std::size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(d.entries.at(i).outcome, outcomes[i]) << i << ": " << d.entries.at(i).reason;
  EXPECT_EQ(seen.statuses, (std::vector<std::string>{"確認中(1/4) " + list[0], "確認中(3/4) " + list[2], "確認中(4/4) " + list[3],
                                                     "元に戻せます(1) 戻せません(2)"}));

  RecordingObserver observer;
  const RestoreResult r = RestoreDrawings(list, observer);
  EXPECT_EQ(r.entries.at(0).outcome, EntryOutcome::kRestored);
  for (std::size_t i = 1; i < outcomes.size(); ++i) EXPECT_EQ(r.entries.at(i).outcome, outcomes[i]);
  EXPECT_EQ(observer.calls, (std::vector<std::string>{
                                "start", "stop?", "show " + list[0], "pause 100", "status 元に戻し中(1/4) " + list[0], "after restored", "stop?",
                                "show " + list[2], "pause 100", "status 元に戻し中(3/4) " + list[2], "after changed since its conversion",
                                "stop?", "show " + list[3], "pause 100", "status 元に戻し中(4/4) " + list[3], "after no backup", "end",
                                "status 元に戻しました(1) 失敗(2)"}));
  EXPECT_EQ(r.finalStatus, "元に戻しました(1) 失敗(2)");
  EXPECT_TRUE(ReadFileBytes(a.drawing) == a.original);
  EXPECT_EQ(Names(a.dir.path()), (std::vector<std::string>{"b._JWW", "b.jww", "c.jww", "x.jww"}));

  const RestoreResult again = Restore({Utf8(a.drawing)});
  EXPECT_EQ(again.entries.at(0).outcome, EntryOutcome::kNoBackup) << "nothing left to put back";
  EXPECT_TRUE(ReadFileBytes(a.drawing) == a.original);
}

// A drawing listed twice is put back once; a stop ends the run before the
// next drawing, every earlier one finished.
TEST(RestoreRun, AFileListedTwiceIsPutBackOnceAndAStopEndsBeforeTheNextDrawing) {
  Converted a;
  const fs::path b = a.dir / "b.jww";
  WriteFileBytes(b, PartFigureDrawing(600, 2));
  RecordingObserver converting;
  ASSERT_EQ(RunConversion({Utf8(b)}, kSourceFolder, converting).entries.at(0).outcome, EntryOutcome::kConverted);

  RecordingObserver observer;
  observer.stopAfterFiles = 2;
  const RestoreResult r = RestoreDrawings({Utf8(a.drawing), Utf8(a.drawing), Utf8(b)}, observer);
  EXPECT_EQ(r.entries.at(0).outcome, EntryOutcome::kRestored);
  EXPECT_EQ(r.entries.at(1).outcome, EntryOutcome::kDuplicate);
  EXPECT_NE(r.entries.at(1).reason.find("the same file as entry 1"), std::string::npos) << r.entries.at(1).reason;
  EXPECT_EQ(r.entries.at(2).outcome, EntryOutcome::kNotReached);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.failed, 0u);
  EXPECT_EQ(r.finalStatus, "元に戻すのを中断しました(ESC)");
  EXPECT_TRUE(ReadFileBytes(a.drawing) == a.original);
  EXPECT_TRUE(fs::exists(a.dir / "b._JWW")) << "b.jww was not reached";
}

// Another run of the program replacing files in the folder holds its lock: the drawing is left as
// it is once the wait runs out.
TEST(RestoreRun, AFolderAnotherRunHoldsIsWaitedForThenRefused) {
  Converted x;
  FolderLock held;
  ASSERT_TRUE(held.Acquire(x.dir.path(), std::chrono::milliseconds(0)));
  RestoreOptions options;
  options.lockWait = std::chrono::milliseconds(200);
  const auto before = Snapshot(x.dir.path());
  const RestoreResult r = Restore({Utf8(x.drawing)}, options);
  EXPECT_EQ(r.entries.at(0).failure, EntryFailure::kFolderBusy) << r.entries.at(0).reason;
  EXPECT_EQ(Snapshot(x.dir.path()), before);
}

#ifdef _WIN32
// The drafting program keeps the drawing it shows open: Windows then refuses to replace it.
TEST(RestoreRun, ADrawingAnotherProgramHoldsOpenIsNotReplaced) {
  Converted x;
  const auto before = Snapshot(x.dir.path());
  RestoreResult r;
  {
    HeldOpen held(x.drawing, HeldOpen::Sharing::kRead);
    ASSERT_TRUE(held.ok());
    r = Restore({Utf8(x.drawing)});
  }
  EXPECT_EQ(r.entries.at(0).failure, EntryFailure::kTargetHeld) << r.entries.at(0).reason;
  EXPECT_EQ(Snapshot(x.dir.path()), before) << "the drawing and its backup as they were, no temporary file";
}
#endif

// Every shared sample, every fixture and the bundled sample, converted in place in one folder and
// then restored: every file is as before, byte for byte and time for time, and no ._JWW is left.
TEST(RestoreRoundTrip, EveryDrawingComesBackByteForByteAndTimeForTime) {
  std::vector<fs::path> sources;
  const auto add = [&](const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (HasJwwExtension(entry.path())) sources.push_back(entry.path());
  };
  if (fs::is_directory(SharedSamples())) add(SharedSamples());
  else std::cout << "the shared sample drawings are not in " << SharedSamples() << "; the round trip goes without them\n";
  add(QUORRIN_FUZZ_CORPUS);
  sources.push_back(ProjectSamples() / "part-figures.jww");
  ASSERT_GT(sources.size(), 20u);

  TempFolder dir;
  std::vector<std::string> list;
  std::int64_t seconds = kOriginalTime;
  for (const fs::path& source : sources) {
    const fs::path copy = dir / Utf8(source.filename());
    ASSERT_FALSE(fs::exists(copy)) << "two sources named " << source.filename();
    WriteFileBytes(copy, ReadFileBytes(source));
    ASSERT_TRUE(SetWriteTime(copy, seconds++, 123456700));
    list.push_back(Utf8(copy));
  }
  const auto before = Snapshot(dir.path());
  RecordingObserver converting;
  RunOptions jobs;
  jobs.jobs = 2;
  const RunResult converted = RunConversion(list, kSourceFolder, converting, jobs);
  ASSERT_GT(converted.converted, 20u);
  ASSERT_NE(Snapshot(dir.path()), before);

  const RestoreResult r = Restore(list);
  std::size_t backups = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const EntryResult& c = converted.entries[i];
    const bool backedUp = !c.backup.empty();
    backups += backedUp;
    EXPECT_EQ(r.entries[i].outcome, backedUp ? EntryOutcome::kRestored : EntryOutcome::kNoBackup) << list[i] << ": " << r.entries[i].reason;
  }
  EXPECT_EQ(r.restored, backups);
  EXPECT_EQ(Snapshot(dir.path()), before) << "every file as before, and no ._JWW left";
}

}  // namespace
}  // namespace quorrin::test
