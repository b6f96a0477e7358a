// The plan of a run over names that may be one file: names that differ only in letter case, a link
// and the drawing it leads to, a folder reached by two paths, hard links. Each is one target and
// one backup, and the backup of a drawing reached through a link lies beside the drawing. Made on
// this machine's own disk (no disk that ignores case is mounted): a file that a disk ignoring case
// shows under two names is made as two hard links, which is what such a disk shows.
#include <gtest/gtest.h>

#include <system_error>

#include "app/run_plan.h"
#include "run_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// One thing made in the test's folder before the plan: a drawing, a symbolic link (its text as
// given), or another name (a hard link) of a file made before.
struct Made {
  enum Kind { kDrawing, kLink, kHardLink } kind;
  const char* path;
  const char* to = nullptr;
};

// Why it cannot be made here, or nothing once it is.
std::optional<std::string> MakeIn(const fs::path& dir, const Made& m) {
  const fs::path path = dir / U8Path(m.path);
  fs::create_directories(path.parent_path());
  switch (m.kind) {
    case Made::kDrawing:
      WriteFileBytes(path, PartFigureDrawing());
      return std::nullopt;
    case Made::kLink:
      return MakeSymbolicLink(U8Path(m.to), path);
    case Made::kHardLink: {
      std::error_code ec;
      fs::create_hard_link(dir / U8Path(m.to), path, ec);
      if (ec) return "no hard link can be made here: " + ec.message();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Two entries, planned: whether they were put in one group, each entry's backup and whether it is
// converted in place, and what the run's ledger answers for each: the first as the run begins, the
// second once the first was done (converted, copying aside what stood at its target, unless the
// ledger refused it).
TEST(RunPlan, NamesThatMayBeOneFileAreOneTargetAndOneBackup) {
  struct Case {
    const char* what;
    std::vector<Made> made;
    std::vector<const char*> sources;  // below the test's folder
    const char* destination;           // a folder below it, or "" for each source's own folder
    std::vector<const char*> backups;  // below it
    std::vector<bool> inPlace;
    bool oneGroup;
    EntryFailure first;
    EntryFailure second;
    bool needsTwoNamesInOneCase = false;  // two names in one folder that differ only in letter case
  };
  using M = Made;
  const Case cases[] = {
      {"two drawings whose names differ only in letter case, into a folder that holds the drawing",
       {{M::kDrawing, "x/plan.jww"}, {M::kDrawing, "y/PLAN.JWW"}, {M::kDrawing, "out/plan.jww"}},
       {"x/plan.jww", "y/PLAN.JWW"}, "out", {"out/plan._JWW", "out/PLAN._JWW"}, {false, false}, true,
       EntryFailure::kNone, EntryFailure::kTargetWrittenInRun},
      {"the same, the folder's drawing shown under both names (as a disk that ignores case shows it)",
       {{M::kDrawing, "x/plan.jww"}, {M::kDrawing, "y/PLAN.JWW"}, {M::kDrawing, "out/plan.jww"}, {M::kHardLink, "out/PLAN.JWW", "out/plan.jww"}},
       {"x/plan.jww", "y/PLAN.JWW"}, "out", {"out/plan._JWW", "out/PLAN._JWW"}, {false, false}, true,
       EntryFailure::kNone, EntryFailure::kTargetWrittenInRun, true},
      {"two drawings whose names differ only in letter case, each converted in place (two files on this disk)",
       {{M::kDrawing, "in/a.jww"}, {M::kDrawing, "in/a.JWW"}},
       {"in/a.jww", "in/a.JWW"}, "", {"in/a._JWW", "in/a._JWW"}, {true, true}, true,
       EntryFailure::kNone, EntryFailure::kTargetWrittenInRun, true},
      {"one drawing under two names in one folder (a disk that ignores case), in place",
       {{M::kDrawing, "in/a.jww"}, {M::kHardLink, "in/A.JWW", "in/a.jww"}},
       {"in/a.jww", "in/A.JWW"}, "", {"in/a._JWW", "in/A._JWW"}, {true, true}, true,
       EntryFailure::kNone, EntryFailure::kTargetWrittenInRun, true},
      {"two names of one file in the destination (hard links)",
       {{M::kDrawing, "x/a.jww"}, {M::kDrawing, "y/b.jww"}, {M::kDrawing, "out/a.jww"}, {M::kHardLink, "out/b.jww", "out/a.jww"}},
       {"x/a.jww", "y/b.jww"}, "out", {"out/a._JWW", "out/b._JWW"}, {false, false}, true,
       EntryFailure::kNone, EntryFailure::kTargetWrittenInRun},
      {"two names of one drawing (hard links), each converted in place: not taken for one listed twice",
       {{M::kDrawing, "in/a.jww"}, {M::kHardLink, "in/b.jww", "in/a.jww"}},
       {"in/a.jww", "in/b.jww"}, "", {"in/a._JWW", "in/b._JWW"}, {true, true}, true,
       EntryFailure::kNone, EntryFailure::kTargetWrittenInRun},
      {"two drawings of one name into one folder where nothing stood: the second replaces the first",
       {{M::kDrawing, "x/a.jww"}, {M::kDrawing, "y/a.jww"}},
       {"x/a.jww", "y/a.jww"}, "out", {"out/a._JWW", "out/a._JWW"}, {false, false}, true,
       EntryFailure::kNone, EntryFailure::kNone},
      {"two drawings of two names: nothing in common",
       {{M::kDrawing, "x/a.jww"}, {M::kDrawing, "x/b.jww"}},
       {"x/a.jww", "x/b.jww"}, "out", {"out/a._JWW", "out/b._JWW"}, {false, false}, false,
       EntryFailure::kNone, EntryFailure::kNone},
      // Symbolic links last: where none can be made, the rest of the table is skipped.
      {"a link and the drawing it leads to, in place",
       {{M::kDrawing, "real/c.jww"}, {M::kLink, "lnk/c.jww", "../real/c.jww"}},
       {"lnk/c.jww", "real/c.jww"}, "", {"real/c._JWW", "real/c._JWW"}, {true, true}, true,
       EntryFailure::kNone, EntryFailure::kListedTwice},
      {"the drawing, then a link to it, in place",
       {{M::kDrawing, "real/c.jww"}, {M::kLink, "lnk/c.jww", "../real/c.jww"}},
       {"real/c.jww", "lnk/c.jww"}, "", {"real/c._JWW", "real/c._JWW"}, {true, true}, true,
       EntryFailure::kNone, EntryFailure::kListedTwice},
      {"a drawing by way of a link to its folder, and by its own path",
       {{M::kDrawing, "real/c.jww"}, {M::kLink, "alias", "real"}},
       {"alias/c.jww", "real/c.jww"}, "", {"real/c._JWW", "real/c._JWW"}, {true, true}, true,
       EntryFailure::kNone, EntryFailure::kListedTwice},
      {"a link in the destination to a later entry's drawing: left for that entry, whose backup it shares",
       {{M::kDrawing, "x/a.jww"}, {M::kDrawing, "y/d.jww"}, {M::kLink, "out/a.jww", "../y/d.jww"}},
       {"x/a.jww", "y/d.jww"}, "out", {"y/d._JWW", "out/d._JWW"}, {false, false}, true,
       EntryFailure::kTargetIsLaterSource, EntryFailure::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    if (c.needsTwoNamesInOneCase) continue;  // Windows' disks hold one of them only
#endif
    TempFolder dir;
    for (const Made& m : c.made)
      if (const auto why = MakeIn(dir.path(), m)) GTEST_SKIP() << c.what << ": " << *why;
    std::vector<std::string> sources;
    for (const char* s : c.sources) sources.push_back(Utf8(dir / s));
    ResolvedDestination where;
    where.sourceFolderMode = !*c.destination;
    if (*c.destination) where.folder = dir / c.destination;

    const RunPlan plan = PlanRun(sources, where);
    ASSERT_EQ(plan.entries.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(c.sources[k]);
      EXPECT_EQ(fs::weakly_canonical(plan.entries[k].backup), fs::weakly_canonical(dir / c.backups[k]));
      EXPECT_EQ(plan.entries[k].inPlace, c.inPlace[k]);
    }
    EXPECT_EQ(plan.entries[0].group == plan.entries[1].group, c.oneGroup);

    TargetLedger ledger;
    const Refusal first = ledger.RefusalFor(plan, 0);
    EXPECT_EQ(first.failure, c.first) << first.reason;
    EntryResult done;
    if (first.refused()) {
      done.Refuse(first);
    } else {
      done.outcome = EntryOutcome::kConverted;
      if (!plan.entries[0].targetFree) done.backup = Utf8(plan.entries[0].backup);
    }
    ledger.Record(plan, 0, done);
    const Refusal second = ledger.RefusalFor(plan, 1);
    EXPECT_EQ(second.failure, c.second) << second.reason;
  }
}

}  // namespace
}  // namespace quorrin::test
