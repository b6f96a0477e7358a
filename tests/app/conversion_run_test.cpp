// The conversion run end to end, in temporary folders: destinations, backups, status texts,
// files that are not drawings, stop requests, and what the run refuses to replace.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "app/conversion_run.h"
#include "app/convert_drawing.h"
#include "allocation_tracker.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// Keeps the observer with the result, so that a test can check the order of the calls and the
// status texts after the run has ended.
struct Outcome {
  RunResult result;
  RecordingObserver observer;
};

// Runs the list with the run's default options. The stop count goes into the observer before the
// run, because the run asks the observer for stop requests as it goes. SIZE_MAX stands for no
// stop, since no list here comes near that many files.
Outcome Convert(const std::vector<std::string>& sources, const Destination& destination, std::size_t stopAfterFiles = SIZE_MAX) {
  Outcome o;
  o.observer.stopAfterFiles = stopAfterFiles;
  o.result = RunConversion(sources, destination, o.observer);
  return o;
}

Destination Named(const fs::path& folder) { return {DestinationKind::kNamedFolder, Utf8(folder)}; }
Destination SourceFolder() { return {DestinationKind::kSourceFolder, {}}; }

// A folder of the test's own with "in" and "out" inside.
struct Folders {
  // Must stay the first member: `in` and `out` are built from it, and members are initialised in
  // the order of their declaration. The constructor's body then finds all three paths ready and
  // makes the two folders.
  TempFolder dir;
  fs::path in = dir / "in";
  fs::path out = dir / "out";
  Folders() {
    fs::create_directory(in);
    fs::create_directory(out);
  }
};

TEST(ConversionRun, ReportsEachFileInOrderAndCountsEveryEntry) {
  Folders f;
  WriteFileBytes(f.in / "e.dxf", PartFigureDrawing());
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  const std::string e = Utf8(f.in / "e.dxf"), a = Utf8(f.in / "a.jww");
  const Outcome o = Convert({e, a}, Named(f.out));
  // The stop question comes once before each entry, so twice here, although e.dxf is passed over
  // without being shown or getting a status. Positions count the whole list: a.jww is reported as
  // 2/2 and the end text says 2, though one file was converted.
  EXPECT_EQ(o.observer.calls, (std::vector<std::string>{"start", "stop?", "stop?", "show " + a, "pause 100",
                                                        "status 変換中(2/2) " + a, "after converted", "end",
                                                        "status 変換完了(2)"}));
  EXPECT_EQ(o.result.finalStatus, "変換完了(2)");
  EXPECT_TRUE(IsConvertedDrawing(f.out / "a.jww"));
  EXPECT_EQ(Names(f.out), std::vector<std::string>{"a.jww"});
}

TEST(ConversionRun, TakesJwwInAnyLetterCaseAndSkipsEverythingElse) {
  Folders f;
  std::vector<std::string> list;
  for (const char* name : {"a.jww", "d.jww.bak", "b.JWW", "e.dxf", "c.Jww", "jww"}) {
    // Each file holds the same valid drawing, whatever its name, so the name alone decides what is
    // taken. "d.jww.bak" ends in another extension, and "jww" has no dot and therefore no
    // extension at all.
    WriteFileBytes(f.in / name, PartFigureDrawing());
    list.push_back(Utf8(f.in / name));
  }
  const Outcome o = Convert(list, Named(f.out));
  // The drawings stand at places 1, 3 and 5 of six. The skipped names between them use up their
  // numbers without a status text of their own, and the end text counts all six.
  EXPECT_EQ(o.observer.statuses, (std::vector<std::string>{"変換中(1/6) " + list[0], "変換中(3/6) " + list[2],
                                                           "変換中(5/6) " + list[4], "変換完了(6)"}));
  // Outputs keep the spelling of their source's name: b.JWW does not become b.jww.
  EXPECT_EQ(Names(f.out), (std::vector<std::string>{"a.jww", "b.JWW", "c.Jww"}));
  for (const char* name : {"a.jww", "b.JWW", "c.Jww"}) EXPECT_TRUE(IsConvertedDrawing(f.out / name)) << name;
  // A name that is not taken is counted apart from the failures: 3 converted and 3 not JWW make up
  // the six, and failed stays 0.
  EXPECT_EQ(o.result.converted, 3u);
  EXPECT_EQ(o.result.notJww, 3u);
  EXPECT_EQ(o.result.failed, 0u);
}

TEST(ConversionRun, EachDestination) {
  struct Case {
    const char* what;
    DestinationKind kind;
    const char* named;          // the named folder, relative to the test's folder; "" for none
    const char* makeFolder;     // a folder to make first, relative to the test's folder
    const char* expectedFolder;  // where a.jww comes out; "in" means beside its source
  } cases[] = {
      {"desktop", DestinationKind::kDesktop, "", "home/Desktop", "home/Desktop"},
      {"documents", DestinationKind::kDocuments, "", "home/Documents", "home/Documents"},
      {"source folder", DestinationKind::kSourceFolder, "", "out", "in"},
      {"named folder", DestinationKind::kNamedFolder, "out", "out", "out"},
      {"named folder with its final /", DestinationKind::kNamedFolder, "out/", "out", "out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    // The shell's desktop and documents folders are not the test's to move; the command line's
    // test converts into them on Windows.
    if (c.kind == DestinationKind::kDesktop || c.kind == DestinationKind::kDocuments) continue;
#endif
    TempFolder dir;
    fs::create_directories(dir / "home" / ".config");
    fs::create_directories(dir / "in");
    if (*c.makeFolder) fs::create_directories(dir / c.makeFolder);
    ScopedEnv home("HOME", Utf8(dir / "home"));
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    WriteFileBytes(dir / "in" / "a.jww", PartFigureDrawing());
    const std::string source = Utf8(dir / "in" / "a.jww");
    const std::string named = *c.named ? Utf8(dir / c.named) : std::string();

    const Outcome o = Convert({source}, {c.kind, named});
    ASSERT_EQ(o.result.entries.size(), 1u);
    const EntryResult& e = o.result.entries[0];
    EXPECT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
    EXPECT_EQ(U8Path(e.target), dir / c.expectedFolder / "a.jww");
    EXPECT_TRUE(IsConvertedDrawing(dir / c.expectedFolder / "a.jww"));
    EXPECT_FALSE(o.result.destination.missing);
    if (std::string(c.expectedFolder) == "in") {
      EXPECT_EQ(e.backup, Utf8(dir / "in" / "a._JWW")) << "the source is copied aside before it is replaced";
      EXPECT_EQ(ReadFileBytes(dir / "in" / "a._JWW"), PartFigureDrawing());
    }
  }
}

// A desktop or documents folder that is not there is never replaced by another destination: the
// sources would be replaced where the user asked for copies elsewhere. Nothing is written at all.
TEST(ConversionRun, AMissingDesktopOrDocumentsFolderConvertsNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "the shell's desktop and documents folders are not the test's to remove; the window's test does it";
#else
  struct Case {
    const char* what;
    DestinationKind kind;
    const char* makeFolder;  // under the home folder: the other one, so that only the chosen is missing
    const char* missing;
    const char* status;
  } cases[] = {
      {"desktop", DestinationKind::kDesktop, "Documents", "Desktop", "変換しませんでした: デスクトップのフォルダがありません("},
      {"documents", DestinationKind::kDocuments, "Desktop", "Documents", "変換しませんでした: マイドキュメントのフォルダがありません("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    fs::create_directories(dir / "home" / c.makeFolder);
    fs::create_directories(dir / "in");
    ScopedEnv home("HOME", Utf8(dir / "home"));
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    WriteFileBytes(dir / "in" / "a.jww", PartFigureDrawing());
    WriteFileBytes(dir / "in" / "e.dxf", "x");
    const std::string a = Utf8(dir / "in" / "a.jww"), e = Utf8(dir / "in" / "e.dxf");

    // The destination also carries a named folder that exists, the drawing's own. A run for the
    // desktop or the documents must not turn to it when its own folder is missing.
    const Outcome o = Convert({a, e}, {c.kind, Utf8(dir / "in")});
    const fs::path folder = dir / "home" / c.missing;
    // An ASSERT, because the next line reads through `missing` and must not be reached when it is
    // empty.
    ASSERT_TRUE(o.result.destination.missing);
    EXPECT_EQ(o.result.destination.missing->folder, folder);
    EXPECT_FALSE(o.result.destination.sourceFolderMode) << "never each drawing's own folder instead";
    EXPECT_EQ(o.observer.calls, std::vector<std::string>{"status " + std::string(c.status) + Utf8(folder) + ")"})
        << "no progress, no entry taken up: the end text alone";
    EXPECT_EQ(o.result.finalStatus, o.observer.statuses.back());
    EXPECT_EQ(Names(dir / "in"), (std::vector<std::string>{"a.jww", "e.dxf"})) << "no backup made";
    EXPECT_TRUE(ReadFileBytes(dir / "in" / "a.jww") == PartFigureDrawing());
    EXPECT_FALSE(fs::exists(folder)) << "not made either";
    ASSERT_EQ(o.result.entries.size(), 2u);
    EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kNotReached);
    EXPECT_NE(o.result.entries[0].reason.find(Utf8(folder) + " does not exist; nothing was converted"), std::string::npos)
        << o.result.entries[0].reason;
    // Entries are still sorted by name although the run took none of them up. e.dxf is reported as
    // not JWW, so only a.jww counts as not reached, which gives the 1 below.
    EXPECT_EQ(o.result.entries[1].outcome, EntryOutcome::kNotJww);
    EXPECT_EQ(o.result.converted, 0u);
    EXPECT_EQ(o.result.notReached, 1u);
  }
#endif
}

// A named folder that is not there, is not a folder, or is not named at all (the named folder
// chosen, or no option chosen, with an empty text) is never replaced by each drawing's own folder
// either: nothing is written anywhere, and the end text names the folder or says none was named.
TEST(ConversionRun, ANamedFolderThatCannotBeUsedConvertsNothing) {
  struct Case {
    const char* what;
    const char* named;  // below the test's folder; nullptr: an empty text
    bool noOption;      // the settings check no option (the run takes the named folder)
    const char* status;  // the end text, before the folder's name
    const char* reason;  // in the entry's reason, after the folder's name
  } cases[] = {
      {"a folder that does not exist", "gone", false, "変換しませんでした: 指定フォルダがありません(", " does not exist"},
      {"typed with its final separator", "gone/", false, "変換しませんでした: 指定フォルダがありません(", " does not exist"},
      {"a file, not a folder", "plain.txt", false, "変換しませんでした: 指定フォルダがありません(", " is not a folder"},
      {"no option checked, its folder gone", "gone", true, "変換しませんでした: 指定フォルダがありません(", " does not exist"},
      {"an empty text", nullptr, false, "変換しませんでした: 指定フォルダが入力されていません", "no destination folder is named"},
      {"no option checked, an empty text", nullptr, true, "変換しませんでした: 指定フォルダが入力されていません",
       "no destination folder is named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    WriteFileBytes(f.dir / "plain.txt", "a file");
    WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
    WriteFileBytes(f.in / "e.dxf", "x");
    const std::string a = Utf8(f.in / "a.jww"), e = Utf8(f.in / "e.dxf");
    TSettings settings;
    settings.SetDestination(0, false);
    if (!c.noOption) settings.SetDestination(3, true);
    settings.namedFolder = c.named ? Utf8(f.dir.path()) + "/" + c.named : "";
    const Destination where = DestinationFromSettings(settings);
    ASSERT_EQ(where.kind, DestinationKind::kNamedFolder);

    const Outcome o = Convert({a, e}, where);
    ASSERT_TRUE(o.result.destination.missing);
    EXPECT_FALSE(o.result.destination.sourceFolderMode) << "never each drawing's own folder instead";
    const std::string folder = c.named ? Utf8(U8Path(settings.namedFolder)) : "";
    const std::string status = std::string(c.status) + (c.named ? folder + ")" : "");
    EXPECT_EQ(o.observer.calls, std::vector<std::string>{"status " + status}) << "no progress, no entry taken up: the end text alone";
    EXPECT_EQ(o.result.finalStatus, status);
    EXPECT_TRUE(ReadFileBytes(f.in / "a.jww") == PartFigureDrawing()) << "the source is not replaced";
    EXPECT_EQ(Names(f.in), (std::vector<std::string>{"a.jww", "e.dxf"})) << "nor copied aside";
    EXPECT_FALSE(fs::exists(f.dir / "gone")) << "the folder is not made";
    ASSERT_EQ(o.result.entries.size(), 2u);
    EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kNotReached);
    EXPECT_EQ(o.result.entries[0].failure, EntryFailure::kDestinationMissing);
    EXPECT_NE(o.result.entries[0].reason.find(folder + c.reason), std::string::npos) << o.result.entries[0].reason;
    EXPECT_EQ(o.result.entries[1].outcome, EntryOutcome::kNotJww);
    EXPECT_EQ(o.result.converted, 0u);
  }
}

// Checks the English reason and the Japanese status text directly, without a run. An empty folder
// path means that the system could not name the place, and both texts then say so instead of
// printing empty brackets.
TEST(ConversionRun, AMissingFolderIsDescribedWithItsPlaceOrAsUnknown) {
  const fs::path desk = U8Path("/home/u/Desktop");
  EXPECT_EQ(DescribeMissingFolder({DestinationKind::kDesktop, desk}), "the desktop folder " + Utf8(desk) + " does not exist");
  EXPECT_EQ(DescribeMissingFolder({DestinationKind::kDocuments, {}}), "the system cannot tell where your documents folder is");
  EXPECT_EQ(MissingFolderStatus({DestinationKind::kDesktop, desk}), "変換しませんでした: デスクトップのフォルダがありません(" + Utf8(desk) + ")");
  EXPECT_EQ(MissingFolderStatus({DestinationKind::kDocuments, {}}), "変換しませんでした: マイドキュメントのフォルダの場所がわかりません");
}

TEST(ConversionRun, ReplacingInPlaceCopiesTheFileAsideFirstWithItsDateAndWritable) {
  struct Case {
    const char* what;
    bool sourceFolderMode;  // else: a named folder that is the source's own
  } cases[] = {{"source-folder mode", true}, {"source already in the destination", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    const fs::path a = f.in / "a.jww";
    WriteFileBytes(a, PartFigureDrawing());
    // Both parts of the date are nonzero, so a copy that kept only the whole seconds would fail
    // the comparison with FileTime below.
    ASSERT_TRUE(SetWriteTime(a, 1000000001, 500000000));
#ifndef _WIN32
    ::chmod(a.c_str(), 0640);
#endif
    const Outcome o = Convert({Utf8(a)}, c.sourceFolderMode ? SourceFolder() : Named(f.in));
    // The backup status comes after the conversion status because the output is prepared first and
    // the old file copied aside only when it is about to be replaced. The tests of failed and
    // killed writes below depend on the same order.
    EXPECT_EQ(o.observer.statuses, (std::vector<std::string>{"変換中(1/1) " + Utf8(a),
                                                             "バックアップ中(1/1) " + Utf8(a), "変換完了(1)"}));
    EXPECT_TRUE(IsConvertedDrawing(a));
    EXPECT_EQ(ReadFileBytes(f.in / "a._JWW"), PartFigureDrawing());
    EXPECT_EQ(WriteTimeOf(f.in / "a._JWW"), (FileTime{1000000001, 500000000}));
    EXPECT_TRUE(IsOwnerWritable(f.in / "a._JWW")) << "a backup is never read-only";
#ifndef _WIN32
    // The mask drops the file type bits from st_mode and keeps the permission bits. 0640 is not
    // what a new file gets under the common umask 022, which gives 0644, so the mode must have
    // been carried over from the replaced file.
    EXPECT_EQ(StatOf(a).st_mode & 07777, 0640u) << "the replaced drawing keeps its permissions";
#endif
    EXPECT_EQ(Names(f.in), (std::vector<std::string>{"a._JWW", "a.jww"}));
  }
}

// A backup from an earlier run that holds another drawing is never copied over, read-only or not:
// what the output replaces goes beside it.
TEST(ConversionRun, AnExistingBackupOfAnotherDrawingStaysAndTheCopyGoesBesideIt) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing(600, 1));
  WriteFileBytes(f.out / "a.jww", "the drawing that stood there");
  WriteFileBytes(f.out / "a._JWW", "a backup from an earlier run");
  MakeReadOnly(f.out / "a._JWW");
  const Outcome o = Convert({Utf8(f.in / "a.jww")}, Named(f.out));
  EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kConverted);
  EXPECT_EQ(ReadFileBytes(f.out / "a._JWW"), "a backup from an earlier run");
  EXPECT_EQ(ReadFileBytes(f.out / "a._JWW.2"), "the drawing that stood there");
  EXPECT_EQ(o.result.entries[0].backup, Utf8(f.out / "a._JWW.2"));
  EXPECT_TRUE(IsConvertedDrawing(f.out / "a.jww"));
}

// The run refuses to replace a file that it would otherwise lose: one it wrote already in this
// run (two sources with one name) when the backup holds what stood there before, and one that is
// a source still to come.
TEST(ConversionRun, NeverReplacesAFileTheRunStillNeeds) {
  {
    SCOPED_TRACE("two sources with the same name, nothing there before: the second replaces the first");
    Folders f;
    fs::create_directory(f.dir / "in2");
    WriteFileBytes(f.in / "a.jww", PartFigureDrawing(600, 1));
    WriteFileBytes(f.dir / "in2" / "a.jww", PartFigureDrawing(600, 2));
    const Outcome o = Convert({Utf8(f.in / "a.jww"), Utf8(f.dir / "in2" / "a.jww")}, Named(f.out));
    EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kConverted);
    EXPECT_EQ(o.result.entries[1].outcome, EntryOutcome::kConverted);
    TJwwData first, second;
    ASSERT_TRUE(first.LoadFromFile(Utf8(f.out / "a._JWW"))) << "the first output went to the backup";
    ASSERT_TRUE(second.LoadFromFile(Utf8(f.out / "a.jww")));
    EXPECT_EQ(first.lines.at(0).startX, 1);
    EXPECT_EQ(second.lines.at(0).startX, 2);
  }
  // Names that differ only in letter case are one target, whatever the disk here does: on a
  // disk that ignores case (Windows', a USB stick, a share) they are one file.
#ifdef _WIN32
  constexpr bool kCaseIgnored = true;
#else
  constexpr bool kCaseIgnored = false;
#endif
  for (const std::string secondName : {"a.jww", "A.JWW"}) {
    SCOPED_TRACE("two sources named a.jww and " + secondName + ", one destination that held a drawing");
    Folders f;
    fs::create_directory(f.dir / "in2");
    WriteFileBytes(f.in / "a.jww", PartFigureDrawing(600, 1));
    WriteFileBytes(f.dir / "in2" / secondName, PartFigureDrawing(600, 2));
    WriteFileBytes(f.out / "a.jww", "the drawing that stood there");
    const Outcome o = Convert({Utf8(f.in / "a.jww"), Utf8(f.dir / "in2" / secondName)}, Named(f.out));
    EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kConverted);
    EXPECT_EQ(o.result.entries[1].outcome, EntryOutcome::kTargetInUse) << o.result.entries[1].reason;
    EXPECT_EQ(o.result.entries[1].failure, EntryFailure::kTargetWrittenInRun);
    const bool oneName = secondName == "a.jww" || kCaseIgnored;  // one name here, or two that may be one file
    EXPECT_NE(o.result.entries[1].reason.find(oneName ? "written in this run already" : "differ only in letter case"), std::string::npos)
        << o.result.entries[1].reason;
    EXPECT_EQ(o.result.failed, 1u);
    EXPECT_EQ(Names(f.out), (std::vector<std::string>{"a._JWW", "a.jww"})) << "nothing of the second written";
    EXPECT_EQ(ReadFileBytes(f.out / "a._JWW"), "the drawing that stood there") << "the first backup survives";
    TJwwData d;
    ASSERT_TRUE(d.LoadFromFile(Utf8(f.out / "a.jww")));
    EXPECT_EQ(d.lines.at(0).startX, 1) << "the first source's output stays";
  }
  for (const std::string secondSpelling : {"a.jww", "A.jww"}) {
    if (secondSpelling != "a.jww" && !kCaseIgnored) continue;  // no such file on Linux
    SCOPED_TRACE("one file listed twice, the second time as " + secondSpelling + ", replaced in place");
    Folders f;
    WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
    const Outcome o = Convert({Utf8(f.in / "a.jww"), Utf8(f.in / secondSpelling)}, SourceFolder());
    EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kConverted);
    EXPECT_EQ(o.result.entries[1].outcome, EntryOutcome::kDuplicate) << o.result.entries[1].reason;
    EXPECT_EQ(o.result.failed, 0u);
    EXPECT_EQ(ReadFileBytes(f.in / "a._JWW"), PartFigureDrawing()) << "the backup still holds the original";
  }
  {
    SCOPED_TRACE("the target is a source further down the list");
    Folders f;
    WriteFileBytes(f.in / "a.jww", PartFigureDrawing(600, 1));
    WriteFileBytes(f.out / "a.jww", PartFigureDrawing(600, 2));
    const Outcome o = Convert({Utf8(f.in / "a.jww"), Utf8(f.out / "a.jww")}, Named(f.out));
    EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kTargetInUse);
    EXPECT_NE(o.result.entries[0].reason.find("entry 2 of the list"), std::string::npos) << o.result.entries[0].reason;
    EXPECT_EQ(o.result.entries[1].outcome, EntryOutcome::kConverted) << "converted in place";
    EXPECT_EQ(ReadFileBytes(f.out / "a._JWW"), PartFigureDrawing(600, 2));
    EXPECT_EQ(ReadFileBytes(f.in / "a.jww"), PartFigureDrawing(600, 1));
  }
}

TEST(ConversionRun, FilesThatCannotBeReadAreShownAndPassedOver) {
  Folders f;
  JwwFile cut(600);
  cut.Entities(3).Line(0, 0, 1, 1);  // two of its three entities are missing
  const struct {
    const char* name;
    std::string bytes;  // empty: no file; "/": a folder
    EntryOutcome outcome;
    const char* reason;
  } cases[] = {
      {"text.jww", "plain text, not a drawing", EntryOutcome::kNotADrawing, "does not begin with \"JwwData.\""},
      {"short.jww", "Jww", EntryOutcome::kNotADrawing, "shorter than"},
      {"gone.jww", "", EntryOutcome::kLoadFailed, "no such file"},
      {"folder.jww", "/", EntryOutcome::kNotADrawing, "a folder"},
      {"cut.jww", cut.b.data, EntryOutcome::kLoadFailed, "cannot be read"},
      {"padded.jww", PartFigureDrawing() + std::string(4, '\0'), EntryOutcome::kLoadFailed, "4 bytes follow the end of its last section"},
      {"good.jww", PartFigureDrawing(), EntryOutcome::kConverted, ""},
  };
  std::vector<std::string> list;
  for (const auto& c : cases) {
    if (c.bytes == "/") fs::create_directory(f.in / c.name);
    else if (!c.bytes.empty()) WriteFileBytes(f.in / c.name, c.bytes);
    list.push_back(Utf8(f.in / c.name));
  }
  // Something stands at the target of a source that is no drawing, so that a target touched or
  // copied aside too early would show.
  WriteFileBytes(f.out / "text.jww", "the drawing that stood there");

  const Outcome o = Convert(list, Named(f.out));
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(o.result.entries[i].outcome, cases[i].outcome) << o.result.entries[i].reason;
    // For the good drawing the expected reason is the empty string, which is found in any text, so
    // this line checks nothing for that row; its outcome is checked above.
    EXPECT_NE(o.result.entries[i].reason.find(cases[i].reason), std::string::npos) << o.result.entries[i].reason;
    // Each entry is shown and gets its status text, whether or not it can be read. The number in
    // the status starts at 1, hence i + 1.
    EXPECT_NE(std::find(o.observer.calls.begin(), o.observer.calls.end(), "show " + list[i]), o.observer.calls.end());
    EXPECT_NE(std::find(o.observer.statuses.begin(), o.observer.statuses.end(), ConvertStatus(i + 1, list.size(), list[i])),
              o.observer.statuses.end());
  }
  EXPECT_EQ(ReadFileBytes(f.out / "text.jww"), "the drawing that stood there")
      << "the target of a file that is no drawing is left as it was";
  EXPECT_EQ(Names(f.out), (std::vector<std::string>{"good.jww", "text.jww"})) << "and not copied aside: nothing replaces it";
  // Seven entries, one of them good, leave 6 failures. The end text still counts all seven and
  // adds the failures after them.
  EXPECT_EQ(o.result.failed, 6u);
  EXPECT_EQ(o.result.finalStatus, "変換完了(7) 失敗(6)") << "the failures counted after the entries";
}

TEST(ConversionRun, AStopRequestEndsTheRunBeforeTheNextEntry) {
  // With 0 the stop is there before the first entry, and nothing is written. With 1 the first
  // drawing is finished, and the other two are counted as not reached.
  for (std::size_t stopAfter : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(stopAfter);
    Folders f;
    std::vector<std::string> list;
    for (const char* name : {"a.jww", "b.jww", "c.jww"}) {
      WriteFileBytes(f.in / name, PartFigureDrawing());
      list.push_back(Utf8(f.in / name));
    }
    const Outcome o = Convert(list, Named(f.out), stopAfter);
    EXPECT_TRUE(o.result.stopped);
    EXPECT_EQ(o.result.finalStatus, "変換を中断しました(ESC)");
    EXPECT_EQ(o.observer.statuses.back(), "変換を中断しました(ESC)");
    EXPECT_EQ(o.result.converted, stopAfter);
    EXPECT_EQ(o.result.notReached, 3 - stopAfter);
    // The destination starts empty, so a finished conversion leaves one file and no backup, and
    // the number of names equals the number of drawings converted.
    EXPECT_EQ(Names(f.out).size(), stopAfter) << "the file under way is finished, no later one is begun";
  }
}

TEST(ConversionRun, ACopyThatCannotBeMadeKeepsTheTarget) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing());
  // The target has to exist: a backup is made only of a file that is about to be replaced, so
  // without it the folder below would not get in the way.
  WriteFileBytes(f.out / "a.jww", "the drawing that stood there");
  fs::create_directory(f.out / "a._JWW");  // a folder where the backup should go
  const Outcome o = Convert({Utf8(f.in / "a.jww")}, Named(f.out));
  EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kBackupFailed);
  EXPECT_NE(o.result.entries[0].reason.find("it was not replaced"), std::string::npos) << o.result.entries[0].reason;
  EXPECT_EQ(ReadFileBytes(f.out / "a.jww"), "the drawing that stood there");
  EXPECT_EQ(o.result.failed, 1u);
}

#ifndef _WIN32
// A drawing whose output is much larger than itself: 40 lines placed 40 times.
std::string GrowingDrawing() {
  JwwFile f(600);
  // The counts given here and to BlockDef must match the records that follow, or the drawing
  // cannot be read. The conversion puts the block's 40 lines in place of each of the 40 inserts,
  // so 40 inserts and 40 lines grow to 1600 lines.
  f.Entities(40);
  for (int i = 0; i < 40; ++i) f.Insert(1, i * 100.0, 0);
  f.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 40);
  for (int i = 0; i < 40; ++i) f.Line(0, i, 10, i);
  return f.b.data;
}
#endif

#ifndef _WIN32
// Makes writes beyond `bytes` fail (EFBIG) for the life of the object.
class FileSizeLimit {
 public:
  // A write past the limit raises SIGXFSZ, which ends the process by default. The signal is
  // therefore ignored before the limit goes down, and the write then returns an error that the run
  // can report.
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &oldAction_);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    // Only the soft limit is lowered. A process may raise that again up to its hard limit, which
    // the destructor relies on; a lowered hard limit could not be raised without privileges.
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  // Undone in the opposite order: the limit goes up first, so that the low limit and the deadly
  // default action are not in force together.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
  }

 private:
  rlimit old_{};
  struct sigaction oldAction_ {};
};
#endif

TEST(ConversionRun, AFailedWriteLeavesTheSourceAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no limit on the size of a process's files to make a write fail half-way";
#else
  Folders f;
  const std::string source = GrowingDrawing();
  WriteFileBytes(f.in / "a.jww", source);
  // Declared outside the block so that the result outlives the limit. The limit holds for the
  // whole process, so it covers the run alone and is gone before the checks.
  Outcome o;
  {
    FileSizeLimit limit(source.size() + 1000);  // room for the backup, not for the output
    o = Convert({Utf8(f.in / "a.jww")}, SourceFolder());
  }
  EXPECT_EQ(o.result.entries[0].outcome, EntryOutcome::kWriteFailed);
  EXPECT_NE(o.result.entries[0].reason.find("cannot be written"), std::string::npos) << o.result.entries[0].reason;
  EXPECT_EQ(ReadFileBytes(f.in / "a.jww"), source);
  EXPECT_EQ(Names(f.in), std::vector<std::string>{"a.jww"}) << "no partial file stays behind, and no copy was needed";
#endif
}

// Memory that runs out anywhere in a drawing's conversion fails that drawing as too large to
// hold, and nothing is left at its target (the run's own bookkeeping may give up as a whole).
TEST(ConversionRun, MemoryRunningOutFailsTheDrawingAsTooLargeAndWritesNothing) {
  Folders f;
  WriteFileBytes(f.in / "a.jww", PartFigureDrawing(700));
  const std::vector<std::string> sources = {Utf8(f.in / "a.jww")};
  std::size_t total = 0;
  std::string expected;
  {
    AllocationFailure none(0);
    const Outcome o = Convert(sources, Named(f.out));
    total = none.Count();
    ASSERT_EQ(o.result.converted, 1u);
  }
  expected = ReadFileBytes(f.out / "a.jww");
  fs::remove(f.out / "a.jww");
  std::size_t failed = 0;
  for (std::size_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
    // Empty again: a run that gave up at its end may have converted it.
    fs::remove_all(f.out);
    fs::create_directory(f.out);
    RunResult run;
    RecordingObserver observer;
    bool threw = false;
    {
      AllocationFailure fail(n);
      try {
        run = RunConversion(sources, Named(f.out), observer);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    }
    if (threw || run.entries.empty()) continue;
    const EntryResult& e = run.entries[0];
    if (e.outcome == EntryOutcome::kConverted) {
      // A part figure whose placing ran short stays whole and says so; otherwise the output is the one.
      const bool stoppedShort = std::any_of(e.expansion.figures.begin(), e.expansion.figures.end(), [](const FigureReport& r) { return r.storageFailed; });
      EXPECT_TRUE(stoppedShort || ReadFileBytes(f.out / "a.jww") == expected);
      continue;
    }
    ++failed;
    EXPECT_EQ(FailureName(e.failure), std::string("no-memory")) << e.reason;
    const std::vector<std::string> left = Names(f.out);
    EXPECT_TRUE(left.empty()) << "nothing is left at the target: " << e.reason << "; " << (left.empty() ? "" : left[0]);
  }
  EXPECT_GT(failed, 0u);
}

// googletest runs suites whose names end in DeathTest before the others, which keeps the process
// free of threads started by other tests when it forks.
TEST(ConversionRunDeathTest, AWriteKilledHalfWayLeavesTheSourceAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit that kills a process half-way through a write";
#else
  Folders f;
  const std::string source = GrowingDrawing();
  WriteFileBytes(f.in / "a.jww", source);
  // The file size limit kills the process (SIGXFSZ) while it writes the output.
  const auto convertWithLowLimit = [&] {
    // Set to the default explicitly, because an ignored signal is inherited and would turn the
    // kill into an ordinary write error.
    signal(SIGXFSZ, SIG_DFL);
    // Soft and hard limit both go down. Nothing has to be restored, since this runs in the child
    // process of EXPECT_EXIT and ends with it.
    const rlimit low{source.size() + 1000, source.size() + 1000};
    setrlimit(RLIMIT_FSIZE, &low);
    Convert({Utf8(f.in / "a.jww")}, SourceFolder());
    // Reached only when the limit did not kill the process. The normal exit with 0 then fails the
    // KilledBySignal check, so a drawing too small to reach the limit does not pass unnoticed.
    _exit(0);
  };
  EXPECT_EXIT(convertWithLowLimit(), ::testing::KilledBySignal(SIGXFSZ), "");
  // The child worked on the same files on disk, so the parent can look here at what the kill left
  // behind.
  EXPECT_EQ(ReadFileBytes(f.in / "a.jww"), source);
  EXPECT_FALSE(fs::exists(f.in / "a._JWW")) << "killed while writing the output, before anything needed copying aside";
#endif
}

// A drawing's images travel with it and with no other: the next drawing of the run, which refers
// to an image of the same name but binds none, is written without it.
TEST(ConversionRun, BoundImagesGoWithTheirDrawingOnly) {
  Folders f;
  TextSpec picture;
  picture.text = "^@BM%temp%pic.bmp,100,100,0,0,1,0";
  JwwFile a(700);
  a.Entities(2).Text(picture).Insert(1, 0, 0);
  a.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 1).Line(0, 0, 5, 5);
  a.Images({{"pic.bmp", "BM-image-bytes"}});
  WriteFileBytes(f.in / "a.jww", a.b.data);
  JwwFile b(700);
  // The same text as in the first drawing, but an empty image list. It comes second in the run, so
  // an image left over from the first would end up in its output.
  b.Entities(1).Text(picture).BlockDefs(0).Images({});
  WriteFileBytes(f.in / "b.jww", b.b.data);

  RecordingObserver observer;
  const RunResult r = RunConversion({Utf8(f.in / "a.jww"), Utf8(f.in / "b.jww")}, Named(f.out), observer);
  ASSERT_EQ(r.entries.size(), 2u);
  for (const EntryResult& e : r.entries) EXPECT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
  TJwwData back;
  ASSERT_TRUE(back.LoadFromFile(Utf8(f.out / "a.jww")));
  ASSERT_EQ(back.boundImages.size(), 1u) << "the image the text refers to is written with the drawing";
  EXPECT_EQ(back.boundImages[0].data, "BM-image-bytes");
  // `back` is used again after it held one image, so the check below also needs LoadFromFile to
  // drop what an earlier load left.
  ASSERT_TRUE(back.LoadFromFile(Utf8(f.out / "b.jww")));
  EXPECT_TRUE(back.boundImages.empty()) << "the first drawing's image did not reach the second";
}

// An image whose name begins with another's is not taken for it: with pic.bmp2 bound before
// pic.bmp and a text naming each, both images reach the output, each with its own bytes, whether
// the drawing is converted as a file or as bytes.
TEST(ConversionRun, ImagesWhoseNamesBeginAlikeBothSurvive) {
  Folders f;
  std::string second(3000, '\0'), first(5000, '\0');
  for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<char>(i * 7);
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<char>(i * 13 + 1);
  JwwFile a(700);
  a.Entities(3).Text(TextSpec{.text = "^@BM%temp%pic.bmp,100,100,0,0,1,0"}).Text(TextSpec{.text = "^@BM%temp%pic.bmp2,50,50"}).Insert(1, 0, 0);
  a.BlockDefs(1).BlockDef(1, "P@@SFIGORGFLAG@@1", 1).Line(0, 0, 5, 5);
  a.Images({{"pic.bmp2", second}, {"pic.bmp", first}});
  WriteFileBytes(f.in / "a.jww", a.b.data);

  RecordingObserver observer;
  const RunResult r = RunConversion({Utf8(f.in / "a.jww")}, Named(f.out), observer);
  ASSERT_EQ(r.entries.size(), 1u);
  ASSERT_EQ(r.entries[0].outcome, EntryOutcome::kConverted) << r.entries[0].reason;
  TJwwData back;
  ASSERT_TRUE(back.LoadFromFile(Utf8(f.out / "a.jww")));
  ASSERT_EQ(back.boundImages.size(), 2u);
  EXPECT_EQ(back.boundImages[0].name.bytes, "pic.bmp2");
  EXPECT_TRUE(back.boundImages[0].data == second);
  EXPECT_EQ(back.boundImages[1].name.bytes, "pic.bmp");
  EXPECT_TRUE(back.boundImages[1].data == first);

  DrawingConverter converter;
  EntryResult bytes;
  converter.Convert(a.b.data, bytes);
  EXPECT_EQ(bytes.outcome, EntryOutcome::kConverted) << bytes.reason;
  EXPECT_TRUE(converter.Output() == ReadFileBytes(f.out / "a.jww")) << "the page's conversion writes the same bytes";
}

// Names that code page 932 cannot hold, and a path longer than Windows' old limit of 260
// characters, are converted and backed up, with the backup's date, like any other.
TEST(ConversionRun, NamesOutsideCodePage932AndLongPathsAreConvertedAndBackedUp) {
  // Two parts of 120 and the separator make 241 characters before the temporary folder and the
  // file name are added. Split in two, each part stays below the 255 that file systems commonly
  // allow for a single name.
  const std::string longFolder = std::string(120, 'f') + "/" + std::string(120, 'g');
  const struct {
    const char* what;
    std::string folder;  // below the test's folder
    std::string name;
  } cases[] = {
      {"a character beyond the BMP", "in", "𠮷野家.jww"},
      {"a Latin letter code page 932 lacks", "in", "Café.jww"},
      {"a folder code page 932 cannot name", "Ünïcode 𠮷", "図面.jww"},
      {"a path longer than 260 characters", longFolder, "長い名前の図面.jww"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const fs::path folder = dir / c.folder;
    fs::create_directories(folder);
    const fs::path source = folder / U8Path(c.name);
    WriteFileBytes(source, PartFigureDrawing());
    ASSERT_TRUE(SetWriteTime(source, 1200000000, 0));
    // Converted in place, so the unusual name or folder is put to use for reading the source, for
    // writing the output and for the backup beside it.
    const Outcome o = Convert({Utf8(source)}, SourceFolder());
    ASSERT_EQ(o.result.entries.size(), 1u);
    const EntryResult& e = o.result.entries[0];
    EXPECT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
    EXPECT_EQ(e.target, Utf8(source));
    EXPECT_TRUE(IsConvertedDrawing(source));
    // Cutting at the last '.' byte is right for UTF-8, where no byte of a longer character equals
    // an ASCII one: "Café.jww" gives "Café._JWW".
    const fs::path backup = folder / U8Path(c.name.substr(0, c.name.rfind('.')) + "._JWW");
    EXPECT_EQ(e.backup, Utf8(backup));
    EXPECT_EQ(ReadFileBytes(backup), PartFigureDrawing());
    EXPECT_EQ(WriteTimeOf(backup).seconds, 1200000000);
    const std::string fileName = c.name;
    EXPECT_EQ(Names(folder), (std::vector<std::string>{fileName.substr(0, fileName.rfind('.')) + "._JWW", fileName}));
  }
  EXPECT_GT(Utf8(fs::temp_directory_path() / longFolder / "長い名前の図面.jww").size(), 260u);
}

// Works on path texts alone; none of these files exists. Only the last extension of the file name
// counts: a.b.jww keeps its ".b", and the dot in the folder "/in.jww" belongs to no extension, so
// "a" simply gets "._JWW" added.
TEST(ConversionRunPaths, ExtensionsAndBackupNames) {
  const struct {
    const char* path;
    bool jww;
    const char* backup;
  } cases[] = {
      {"/in/a.jww", true, "/in/a._JWW"},
      {"/in/a.JwW", true, "/in/a._JWW"},
      {"/in/a.b.jww", true, "/in/a.b._JWW"},
      {"/in/a.jww.bak", false, "/in/a.jww._JWW"},
      {"/in.jww/a", false, "/in.jww/a._JWW"},
      {"/in/表.jww", true, "/in/表._JWW"},  // 表 ends in the byte 0x5C in code page 932, not in UTF-8
      {"/in/ソ/a.jww", true, "/in/ソ/a._JWW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HasJwwExtension(U8Path(c.path)), c.jww);
    // Checked for the rows that are not JWW as well: BackupPath does not look at which extension
    // it replaces, so a.jww.bak becomes a.jww._JWW.
    EXPECT_EQ(BackupPath(U8Path(c.path)), U8Path(c.backup));
  }
}

}  // namespace
}  // namespace quorrin::test
