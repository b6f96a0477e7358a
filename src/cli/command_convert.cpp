// convert: the conversion run over the files given, reported line by line on the terminal.
#include "cli/command_convert.h"

#include <algorithm>
#include <ostream>

#include "app/conversion_run.h"
#include "app/drawing_names.h"
#include "app/run_report.h"
#include "app/settings_file.h"
#include "jww/model.h"
#include "jww/string_forms.h"
#include "platform/atomic_file.h"
#include "platform/file_status.h"
#include "platform/folders.h"
#include "platform/interrupt.h"
#include "platform/path_text.h"
#include "platform/system_error.h"

namespace quorrin::cli {

namespace {

namespace fs = std::filesystem;

// Said at the first Ctrl-C; the second ends the process at once.
constexpr const char* kInterruptNote = "\nquorrin-cli: stopping once the files under way are finished (Ctrl-C again to quit at once)\n";

// Only 1 takes the singular: 0 gives "0 inserts", 1 gives "1 insert".
std::string Plural(std::size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

std::size_t FiguresDissolved(const ExpansionReport& report) {
  std::size_t n = 0;
  // The comparison adds 1 or 0, so this counts figures, not inserts. A figure with no insert
  // dissolved is left out of the number, though DescribeExpansion still names it in its list.
  for (const FigureReport& f : report.figures) n += f.insertsDissolved > 0;
  return n;
}

// "part figures dissolved: 2 ("A" to group 1, 3 inserts; "B" to group 2, 1 insert)", and what was
// left undone, if anything.
std::string DescribeExpansion(const ExpansionReport& report) {
  if (report.figures.empty()) return "no part figures";
  std::string s = "part figures dissolved: " + std::to_string(FiguresDissolved(report)) + " (";
  for (std::size_t i = 0; i < report.figures.size(); ++i) {
    const FigureReport& f = report.figures[i];
    // The first name brings only its opening quote, each later one "; " before it, so no separator
    // has to be trimmed at the end.
    s += (i ? "; \"" : "\"") + DisplayText(f.name) + "\"";
    if (f.figureGroup > 0) s += " to group " + std::to_string(f.figureGroup);
    s += ", " + Plural(f.insertsDissolved, "insert", "inserts");
    // kEmptied is the ordinary fate and goes unmentioned; any other is spelled out after the
    // insert count.
    if (f.fate != FigureFate::kEmptied) s += ", " + DescribeFate(f.fate);
    if (f.storageFailed) s += ", stopped short: out of memory";
  }
  s += ")";
  const DegeneracyCounts degenerate = report.Degeneracies();
  // The index doubles as the enum value, so the counts must stand in the order of Degeneracy,
  // numbered from 0 without gaps. Kinds that did not occur are passed over.
  for (std::size_t k = 0; k < kDegeneracyKinds; ++k)
    if (degenerate.counts[k] > 0)
      s += "; note: " + std::to_string(degenerate.counts[k]) + " x " + DescribeDegeneracy(static_cast<Degeneracy>(k));
  return s;
}

// The files given that never reached the run.
struct Skipped {
  // Refused names and trouble met while walking a folder are counted here too. A count above 0
  // turns an otherwise successful exit into kExitFailed.
  std::size_t missing = 0;  // no such file, or not a file
  // Only told in the summary: files of another kind do not change the exit code.
  std::size_t notJww = 0;
};

// The first two counts and the figure total are always given, the others only above 0. Three
// drawings converted, one failed, five figures and nine inserts read "3 drawings converted, 1
// failed; part figures dissolved: 5 (9 inserts)."
std::string Summary(const RunResult& r, const Skipped& skipped) {
  std::size_t figures = 0, inserts = 0;
  for (const EntryResult& e : r.entries) {
    // Figures of an entry that did not come through are not counted as dissolved. An unchanged
    // drawing has the outcome kConverted as well, so its figures do count.
    if (e.outcome != EntryOutcome::kConverted) continue;
    figures += FiguresDissolved(e.expansion);
    inserts += e.expansion.InsertsDissolved();
  }
  std::string s = Plural(r.converted, "drawing", "drawings") + " converted, " + std::to_string(r.failed) + " failed";
  if (r.duplicates > 0) s += ", " + std::to_string(r.duplicates) + " listed twice";
  if (r.notReached > 0) s += ", " + std::to_string(r.notReached) + " not reached";
  if (skipped.missing > 0) s += ", " + std::to_string(skipped.missing) + " not found";
  if (skipped.notJww > 0) s += ", " + Plural(skipped.notJww, "file", "files") + " not ending in .jww";
  s += "; part figures dissolved: " + std::to_string(figures);
  if (figures > 0) s += " (" + Plural(inserts, "insert", "inserts") + ")";
  return s + ".";
}

// " (x._JWW holds another drawing and stays as it is)" for a backup made beside another, else "".
std::string BesideAnother(const EntryResult& e) {
  return e.otherBackup.empty() ? std::string() : " (" + e.otherBackup + " holds another drawing and stays as it is)";
}

class TerminalObserver : public RunObserver {
 public:
  explicit TerminalObserver(Streams io) : io_(io) {}

  void RunStarting(const ResolvedDestination& where) override {
    if (where.sourceFolderMode) io_.out << "Each drawing is replaced in its own folder, with its backup beside it.\n";
    else io_.out << "Destination: " << PathToUtf8(where.folder) << '\n';
    io_.out.flush();
  }
  void ShowFile(const std::string&) override {}
  void Pause(std::uint32_t) override {}  // the pause is for a window to be seen; a terminal needs none
  void SetStatus(const std::string& text) override { io_.out << text << std::endl; }
  bool StopRequested() override { return InterruptRequested(); }
  void AfterFile(const EntryResult& e) override {
    if (e.outcome == EntryOutcome::kConverted && e.unchanged) {
      io_.out << "  already converted: " << e.target << " (version " << e.version
              << ") holds this drawing's conversion already; nothing was written or copied aside\n";
    } else if (e.outcome == EntryOutcome::kConverted) {
      io_.out << "  written: " << e.target << " (version " << e.version << ")";
      io_.out << "; " << DescribeExpansion(e.expansion);
      if (e.valuesWrittenAsZero > 0) io_.out << "; note: " << NotNumbersNote(e.valuesWrittenAsZero);
      io_.out << '\n';
    } else if (e.outcome == EntryOutcome::kDuplicate) {
      io_.out << "  skipped: " << e.reason << '\n';
    } else {
      io_.out.flush();
      Complain(io_, e.source + ": not converted: " + e.reason);
    }
    if (!e.backup.empty()) {
      if (e.backupKept) io_.out << "  " << kBackupKeptDetail << ": " << e.backup << '\n';
      else if (e.outcome == EntryOutcome::kConverted) io_.out << "  backup of the file it replaced: " << e.backup << BesideAnother(e) << '\n';
      else io_.out << "  backup made: " << e.backup << BesideAnother(e) << " (" << e.target << " is unchanged)\n";
    }
    io_.out.flush();
  }

 private:
  Streams io_;
};

// The run, with the arguments parsed by convert's declaration.
int Convert(const Arguments& args, Streams io, const ConvertSetup& setup) {
  const std::string* dest = args.Value("dest");
  const std::string* reportPath = args.Value("report");
  const bool recursive = args.Has("recursive");
  const unsigned jobs = static_cast<unsigned>(args.NumberOr("jobs", DefaultJobs()));
  const std::vector<std::string>& files = args.operands;
  if (files.empty()) return UsageError(io, "convert needs at least one drawing");

  Destination destination;
  if (dest) {
    if (*dest == "desktop") destination.kind = DestinationKind::kDesktop;
    else if (*dest == "documents") destination.kind = DestinationKind::kDocuments;
    else if (*dest == "source") destination.kind = DestinationKind::kSourceFolder;
    // A folder that is not there is not made: a name mistyped would put the drawings where nobody
    // looks for them. It is said, as for a named folder of the settings, and nothing is converted.
    else destination = {DestinationKind::kNamedFolder, *dest};
  }

  // The window's destination choice is read, never written: a run from a terminal leaves the
  // window's settings as they are.
  if (!dest) destination = DestinationFromSettings(LoadSettings(setup.settingsPath, setup.exeFolder));

  const NamedDrawings named = GatherNamedDrawings(files, {recursive, "convert", nullptr});
  SayLeftOut(io, named, "No .jww files in");
  const std::vector<std::string>& sources = named.drawings;
  const Skipped skipped{named.missing, named.notJww};
  const std::vector<SkippedFile>& skippedFiles = named.skipped;

  int code = kExitOk;
  RunResult r;
  r.destination = ResolveDestination(destination);
  if (sources.empty()) {
    io.out << "Nothing to convert: none of the files given is an existing .jww drawing." << std::endl;
  } else if (r.destination.missing) {
    // Never another folder in its place: beside the sources, the drawings would be replaced.
    Complain(io, DescribeMissingFolder(*r.destination.missing) + "; nothing was converted (choose another destination with --dest)");
    code = kExitFailed;
  } else {
    InterruptGuard guard(kExitStopped, kInterruptNote);
    TerminalObserver observer(io);
    RunOptions options;
    options.jobs = jobs;
    // Ctrl-C does not wait out another run's hold on a folder either.
    options.whileWaiting = [] { return !InterruptRequested(); };
    r = RunConversion(sources, r.destination, observer, options);
    io.out << Summary(r, skipped) << std::endl;
    if (r.stopped) code = kExitStopped;
    else if (r.failed > 0) code = kExitFailed;
  }
  if (code == kExitOk && skipped.missing > 0) code = kExitFailed;
  if (reportPath) {
    if (const SystemResult written = WriteFileAtomically(PathFromUtf8(*reportPath), RunReportJson(r, skippedFiles, jobs))) {
      io.out << "Report: " << *reportPath << std::endl;
    } else {
      Complain(io, "the report was not written: " + written.message);
      if (code == kExitOk) code = kExitFailed;
    }
  }
  return code;
}

}  // namespace

void SayLeftOut(Streams io, const NamedDrawings& named, std::string_view noneFound) {
  for (const SkippedFile& s : named.skipped) Complain(io, s.path + ": skipped: " + s.reason);
  for (const std::string& folder : named.noneFound) io.out << noneFound << " " << folder << ".\n";
}

int RunConvertWith(const std::vector<std::string>& args, Streams io, const ConvertSetup& setup) {
  return RunParsed(*FindCommand("convert"), args, io, [&](const Arguments& parsed) { return Convert(parsed, io, setup); });
}

int RunConvert(const Arguments& args, Streams io) {
  const fs::path exe = ExecutablePath();
  // Named after the program rather than this executable, so that the window and the command line
  // installed side by side share one settings file.
  ConvertSetup setup;
  setup.exeFolder = exe.empty() ? std::string() : PathToUtf8(exe.parent_path()) + "/";
  setup.settingsPath = SettingsPath(exe.empty() ? fs::path() : exe.parent_path() / PathFromUtf8("quorrin"));
  return Convert(args, io, setup);
}

}  // namespace quorrin::cli
