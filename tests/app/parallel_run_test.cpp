// The run's check of each output as the run uses it (a damaged output puts the target back), and
// the run on several jobs: the same files, outcomes and reports, in the same order, as on one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "app/conversion_run.h"
#include "run_fixtures.h"
#include "support/samples.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

Destination Named(const fs::path& folder) { return {DestinationKind::kNamedFolder, Utf8(folder)}; }

RunResult Convert(const std::vector<std::string>& sources, const Destination& destination, RecordingObserver& observer,
                  const RunOptions& options) {
  return RunConversion(sources, destination, observer, options);
}

// Cuts a file to half its length: a write that went wrong after it was made.
void CutInHalf(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  WriteFileBytes(path, bytes.substr(0, bytes.size() / 2));
}

// The output is checked before it replaces its target: a damaged one never does.
TEST(ConversionRunCheck, ADamagedOutputIsReportedAndItsTargetLeftAsItWas) {
  const struct {
    const char* what;
    bool inPlace;          // source-folder mode: the target is the source itself
    const char* standing;  // what stood at the target before; nullptr for nothing
  } cases[] = {
      {"nothing stood at the target", false, nullptr},
      {"a file stood at the target", false, "the drawing that stood there"},
      {"the source replaced in place", true, nullptr},
  };
  // A small drawing's output is written after its check; a large one's while it is checked.
  const std::string small = PartFigureDrawing(600, 1), large = LargePartFigureDrawing();
  for (const auto& c : cases) {
  for (const std::string* drawing : {&small, &large}) {
    SCOPED_TRACE(::testing::Message() << c.what << (drawing == &large ? ", a large drawing" : ""));
    TempFolder dir;
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "out");
    const fs::path a = dir / "in" / "a.jww", b = dir / "in" / "b.jww";
    WriteFileBytes(a, *drawing);
    WriteFileBytes(b, PartFigureDrawing(600, 2));
    const fs::path target = c.inPlace ? a : dir / "out" / "a.jww";
    if (c.standing) WriteFileBytes(target, c.standing);
    const std::string before = fs::exists(target) ? ReadFileBytes(target) : std::string();
    const auto writeTime = fs::exists(target) ? fs::last_write_time(target) : fs::file_time_type{};

    RunOptions options;
    std::vector<std::string> checked;
    options.beforeVerify = [&](const std::string& target, const std::string& output) {
      checked.push_back(target);
      // The output, not yet under its target's name.
      if (U8Path(target).filename() == "a.jww") CutInHalf(output);
    };
    RecordingObserver observer;
    const Destination where = c.inPlace ? Destination{DestinationKind::kSourceFolder, {}} : Named(dir / "out");
    const RunResult r = Convert({Utf8(a), Utf8(b)}, where, observer, options);

    EXPECT_EQ(checked.size(), 2u) << "every written output is checked";
    const EntryResult& e = r.entries[0];
    EXPECT_EQ(e.outcome, EntryOutcome::kVerifyFailed);
    EXPECT_NE(e.reason.find("the output failed its check: the output on the disk is not what was written"), std::string::npos) << e.reason;
    EXPECT_NE(e.reason.find(Utf8(target) + " was left as it was"), std::string::npos) << e.reason;
    EXPECT_TRUE(e.Failed());
    if (c.inPlace) {
      EXPECT_TRUE(ReadFileBytes(a) == *drawing) << "the source is back";
    } else if (c.standing) {
      EXPECT_EQ(ReadFileBytes(target), before);
      EXPECT_EQ(fs::last_write_time(target), writeTime) << "with its own last-write time";
    } else {
      EXPECT_FALSE(fs::exists(target)) << "no damaged output stays";
    }
    EXPECT_EQ(r.entries[1].outcome, EntryOutcome::kConverted) << "the run goes on: " << r.entries[1].reason;
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()),
              c.inPlace ? 3 : c.standing ? 2 : 1)
        << "no temporary file is left, and nothing was copied aside for the output that failed: the drawings and b's backup";
    EXPECT_EQ(r.failed, 1u);
    EXPECT_EQ(r.converted, 1u);
    EXPECT_NE(std::find(observer.calls.begin(), observer.calls.end(), "after check failed"), observer.calls.end());
  }
  }
}

// The output is read back through the handle that wrote it. A temporary file that another hand
// removes before its check (where the system lets it) can then no longer take its target's name:
// the entry fails, and nothing stands at the target. Where nobody can remove it (on Windows the
// handle shares no deletion; on Linux the file has no name yet), the entry is converted.
TEST(ConversionRunCheck, AnOutputRemovedBeforeItsCheckNeverReachesItsTarget) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  WriteFileBytes(dir / "a.jww", PartFigureDrawing(600, 1));
  RunOptions options;
  bool removed = false;
  options.beforeVerify = [&](const std::string&, const std::string& output) {
    std::error_code ec;
    removed = fs::remove(U8Path(output), ec);
  };
  RecordingObserver observer;
  const RunResult r = Convert({Utf8(dir / "a.jww")}, Named(dir / "out"), observer, options);
  const EntryResult& e = r.entries[0];
  if (removed) {
    EXPECT_EQ(e.failure, EntryFailure::kOutputNotWritten) << e.reason;
    EXPECT_NE(e.reason.find("no such file"), std::string::npos) << e.reason;
    EXPECT_TRUE(Names(dir / "out").empty()) << "no output, and nothing left beside it";
  } else {
    EXPECT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"a.jww"});
  }
#ifdef _WIN32
  EXPECT_FALSE(removed) << "an output being written cannot be removed on Windows";
#endif
}

TEST(ConversionRunCheck, EachEntryTellsItsEntitiesAndTimes) {
  TempFolder dir;
  WriteFileBytes(dir / "a.jww", PartFigureDrawing());
  RecordingObserver observer;
  fs::create_directory(dir / "out");
  const RunResult r = Convert({Utf8(dir / "a.jww")}, Named(dir / "out"), observer, {});
  const EntryResult& e = r.entries[0];
  ASSERT_EQ(e.outcome, EntryOutcome::kConverted) << e.reason;
  EXPECT_EQ(e.entitiesBefore, 2u) << "a line and an insert";
  EXPECT_EQ(e.entitiesAfter, 2u) << "the line and the figure's line";
  EXPECT_GT(e.verifySeconds, 0.0);
  EXPECT_GT(e.seconds, e.verifySeconds);
}

// A folder set for a run: sources, a destination, and a second folder of sources with the same
// names. Made the same way twice, it lets two runs be compared file by file.
struct Scene {
  TempFolder dir;
  fs::path in = dir / "in", in2 = dir / "in2", out = dir / "out";
  std::vector<std::string> list;

  Scene() {
    for (const fs::path& p : {in, in2, out}) fs::create_directory(p);
    for (int i = 0; i < 12; ++i) Add(in / ("d" + std::to_string(i) + ".jww"), PartFigureDrawing(i % 2 ? 700 : 600, i));
    Add(in / "text.jww", "not a drawing");
    Add(in / "notes.txt", "not listed as a drawing");
    list.push_back(Utf8(in / "d3.jww"));                         // listed twice
    Add(in2 / "d5.jww", PartFigureDrawing(600, 55));                  // a second d5.jww into one folder
    WriteFileBytes(out / "d7.jww", PartFigureDrawing(600, 77));       // a target that stood there
    WriteFileBytes(out / "d8.jww", PartFigureDrawing(600, 88));       // ... and is a later source
    Add(in2 / "d7.jww", PartFigureDrawing(600, 70));                  // another d7 for the same target
    list.push_back(Utf8(out / "d8.jww"));
    for (const char* name : {"v600-lines-arcs-texts.jww", "v600-plan-with-solids.jww", "v700-blocks-flag4.jww", "v700-unicode-strings.jww"}) {
      const fs::path real = SharedSample(name);
      if (!real.empty()) list.push_back(Utf8(real));  // read in place, written into out
    }
  }
  void Add(const fs::path& p, const std::string& bytes) {
    WriteFileBytes(p, bytes);
    list.push_back(Utf8(p));
  }
  // Every file of the scene's folders with its bytes, named relative to the scene.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) files[Utf8(fs::relative(e.path(), dir.path()))] = ReadFileBytes(e.path());
    return files;
  }
  // The text with the scene's own folder written as "<scene>".
  std::string Plain(std::string text) const {
    const std::string root = Utf8(dir.path());
    for (std::size_t at; (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "<scene>");
    return text;
  }
};

TEST(ConversionRunJobs, TwoJobsGiveTheFilesAndReportsOfOne) {
  Scene one, two;
  RecordingObserver observer1, observer2;
  RunOptions options1, options2;
  options1.jobs = 1;
  options2.jobs = 2;
  const RunResult r1 = Convert(one.list, Named(one.out), observer1, options1);
  const RunResult r2 = Convert(two.list, Named(two.out), observer2, options2);

  const auto files1 = one.Files(), files2 = two.Files();
  ASSERT_EQ(files1.size(), files2.size());
  for (const auto& [name, bytes] : files1) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(files2.contains(name));
    EXPECT_TRUE(files2.at(name) == bytes) << "byte-identical";
  }
  ASSERT_EQ(r1.entries.size(), r2.entries.size());
  std::map<EntryOutcome, int> outcomes;
  for (std::size_t i = 0; i < r1.entries.size(); ++i) {
    SCOPED_TRACE(one.list[i]);
    EXPECT_EQ(r1.entries[i].outcome, r2.entries[i].outcome);
    EXPECT_EQ(one.Plain(r1.entries[i].reason), two.Plain(r2.entries[i].reason));
    ++outcomes[r1.entries[i].outcome];
  }
  // The scene holds every rule the order decides: a duplicate, a target in use, a file no drawing.
  EXPECT_EQ(outcomes[EntryOutcome::kDuplicate], 1);
  EXPECT_EQ(outcomes[EntryOutcome::kTargetInUse], 2);
  EXPECT_EQ(outcomes[EntryOutcome::kNotADrawing], 1);
  EXPECT_EQ(outcomes[EntryOutcome::kNotJww], 1);
  EXPECT_GE(outcomes[EntryOutcome::kConverted], 12);

  // The reports, in order; the stop questions come as entries are handed out, not as they start.
  const auto reports = [](const Scene& s, const RecordingObserver& o) {
    std::vector<std::string> calls;
    for (const std::string& c : o.calls)
      if (c != "stop?") calls.push_back(s.Plain(c));
    return calls;
  };
  EXPECT_EQ(reports(one, observer1), reports(two, observer2));
}

TEST(ConversionRunJobs, AStopHandsOutNoMoreEntriesAndFinishesThoseUnderWay) {
  TempFolder dir;
  fs::create_directory(dir / "out");
  std::vector<std::string> list;
  for (int i = 0; i < 10; ++i) {
    const fs::path p = dir / ("d" + std::to_string(i) + ".jww");
    WriteFileBytes(p, PartFigureDrawing(600, i));
    list.push_back(Utf8(p));
  }
  // Counts the entries reported, for the jobs' threads to see.
  struct ReportCountingObserver : RecordingObserver {
    std::atomic<std::size_t> reported{0};
    void AfterFile(const EntryResult& e) override {
      RecordingObserver::AfterFile(e);
      ++reported;
    }
  } observer;
  observer.stopAfterFiles = 1;
  RunOptions options;
  options.jobs = 2;
  // The entries after the first wait until the first is reported, which asks for the stop: however
  // quick the jobs and however the threads are scheduled, the list is not all handed out by then.
  options.beforeVerify = [&](const std::string& target, const std::string&) {
    if (U8Path(target).filename() == "d0.jww") return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (observer.reported == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const RunResult r = Convert(list, Named(dir / "out"), observer, options);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(observer.statuses.back(), "変換を中断しました(ESC)");
  EXPECT_GE(r.converted, 1u);
  EXPECT_GE(r.notReached, 1u) << "the stop is seen before the list is handed out";
  EXPECT_EQ(r.converted + r.notReached, list.size()) << "every entry either converted whole or not begun";
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(list[i]);
    const fs::path out = dir / "out" / fs::path(list[i]).filename();
    const bool converted = r.entries[i].outcome == EntryOutcome::kConverted;
    EXPECT_EQ(fs::exists(out), converted);
    if (converted) {
      EXPECT_TRUE(IsConvertedDrawing(out));
      EXPECT_LT(i, r.converted) << "entries are handed out in list order";
    }
  }
  EXPECT_EQ(observer.filesDone, r.converted) << "each finished entry is reported, and no other";
}

}  // namespace
}  // namespace quorrin::test
