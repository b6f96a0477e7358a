// restore: drawings converted in place put back from the "._JWW" beside them, reported line by
// line on the terminal.
#include <ostream>

#include "app/restore_report.h"
#include "app/restore_run.h"
#include "cli/cli_command.h"
#include "cli/command_convert.h"
#include "platform/atomic_file.h"
#include "platform/interrupt.h"
#include "platform/path_text.h"

namespace quorrin::cli {

namespace {

namespace fs = std::filesystem;

// The newline in front takes the note off the line on which a terminal echoes ^C.
constexpr const char* kInterruptNote = "\nquorrin-cli: stopping once the drawing under way is finished (Ctrl-C again to quit at once)\n";

std::string Plural(std::size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Turns the run's callbacks into text on the terminal; with no window to update, ShowFile and
// Pause do nothing. StopRequested hands the run the interrupt state, so a first Ctrl-C lets the
// drawing under way finish.
class RestoreObserver : public RunObserver {
 public:
  RestoreObserver(Streams io, bool dryRun) : io_(io), dryRun_(dryRun) {}

  void RunStarting(const ResolvedDestination&) override {
    if (dryRun_) io_.out << "Dry run: what would be restored is said, and nothing is changed.\n";
    io_.out.flush();
  }
  void ShowFile(const std::string&) override {}
  void Pause(std::uint32_t) override {}
  void SetStatus(const std::string& text) override { io_.out << text << std::endl; }
  bool StopRequested() override { return InterruptRequested(); }
  void AfterFile(const EntryResult& e) override {
    if (e.outcome == EntryOutcome::kRestored) {
      io_.out << "  restored: " << e.target << " from " << e.backup << " (version " << e.version << "), which is removed\n";
      if (!e.reason.empty()) io_.out << "  note: " << e.reason << '\n';
    } else if (e.outcome == EntryOutcome::kRestorable) {
      io_.out << "  would restore: " << e.target << " from " << e.backup << " (version " << e.version << ")\n";
      if (!e.reason.empty()) io_.out << "  note: " << e.reason << '\n';
    } else if (e.outcome == EntryOutcome::kDuplicate) {
      io_.out << "  skipped: " << e.reason << '\n';
    } else {
      // Pushes out the lines of earlier drawings first, so that a complaint sent to another stream
      // still appears after them.
      io_.out.flush();
      Complain(io_, e.source + (dryRun_ ? ": would not be restored: " : ": not restored: ") + e.reason);
    }
    io_.out.flush();
  }

 private:
  Streams io_;
  bool dryRun_;
};

// The first two counts are printed even at zero, the others only above it. A dry run with 3
// restorable, 1 failed and 1 missing gives "3 drawings would be restored, 1 would not, 1 not
// found; nothing was changed."
std::string Summary(const RestoreResult& r, const NamedDrawings& named) {
  std::string s = r.dryRun ? Plural(r.restored, "drawing", "drawings") + " would be restored, " + std::to_string(r.failed) + " would not"
                           : Plural(r.restored, "drawing", "drawings") + " restored, " + std::to_string(r.failed) + " failed";
  if (r.duplicates > 0) s += ", " + std::to_string(r.duplicates) + " listed twice";
  if (r.notReached > 0) s += ", " + std::to_string(r.notReached) + " not reached";
  if (named.missing > 0) s += ", " + std::to_string(named.missing) + " not found";
  if (named.notJww > 0) s += ", " + Plural(named.notJww, "file", "files") + " not ending in .jww";
  if (r.dryRun) s += "; nothing was changed";
  return s + ".";
}

}  // namespace

int RunRestore(const Arguments& args, Streams io) {
  const std::vector<std::string>& files = args.operands;
  if (files.empty()) return UsageError(io, "restore needs at least one drawing or folder");
  RestoreOptions options;
  options.dryRun = args.Has("dry-run");
  const std::string* reportPath = args.Value("report");

  // A folder's walk takes the drawings that have a backup beside them; a drawing named alone is
  // taken as it is, and says so when it has none.
  DrawingsWanted wanted{args.Has("recursive"), "restore", [](const fs::path& p) { return HasBackupBeside(p); }};
  const NamedDrawings named = GatherNamedDrawings(files, wanted);
  SayLeftOut(io, named, "No .jww files with a ._JWW beside them in");

  int code = kExitOk;
  // Keeps its defaults, but for dryRun, when no drawing is found, so that a report asked for is
  // still written, with the skipped names.
  RestoreResult r;
  r.dryRun = options.dryRun;
  if (named.drawings.empty()) {
    io.out << "Nothing to restore." << std::endl;
  } else {
    // The guard lasts to the end of this branch: the run and its summary are under it, the report
    // below is not.
    InterruptGuard guard(kExitStopped, kInterruptNote);
    RestoreObserver observer(io, options.dryRun);
    r = RestoreDrawings(named.drawings, observer, options);
    io.out << Summary(r, named) << std::endl;
    // A stop outranks failures: a run with 2 failures that was then interrupted returns
    // kExitStopped.
    if (r.stopped) code = kExitStopped;
    else if (r.failed > 0) code = kExitFailed;
  }
  // A missing name changes only a code that is still kExitOk, also when there was nothing to
  // restore. Files not ending in .jww leave the code alone.
  if (code == kExitOk && named.missing > 0) code = kExitFailed;
  // Reached after a stop or a failure too. A report that cannot be written turns success into
  // kExitFailed but leaves a code already set.
  if (reportPath) {
    if (const SystemResult written = WriteFileAtomically(PathFromUtf8(*reportPath), RestoreReportJson(r, named.skipped))) {
      io.out << "Report: " << *reportPath << std::endl;
    } else {
      Complain(io, "the report was not written: " + written.message);
      if (code == kExitOk) code = kExitFailed;
    }
  }
  return code;
}

}  // namespace quorrin::cli
