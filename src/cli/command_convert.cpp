// convert: the conversion run over the files given, reported line by line on the terminal.
#include "cli/command_convert.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <ostream>

#include "app/conversion_run.h"
#include "app/settings_file.h"
#include "cli/drawing_walk.h"
#include "cli/run_report.h"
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

// The adjacent literals and the chosen #ifdef pieces join into one string, so each line needs its
// own \n. Defaults, exit codes and the backup extension are spelled out here by hand and have to
// be changed together with the code.
constexpr const char* kHelp =
    "Usage: quorrin-cli convert [--dest desktop|documents|source|FOLDER] [--jobs N] [--recursive]\n"
    "                           [--report FILE.json] FILE...\n"
    "Dissolves the SXF part figures of each JWW drawing and writes it, in the version it was read\n"
    "in, under its own name into the destination. A file that the output would replace is first\n"
    "copied aside with the extension \"._JWW\", keeping its last-write time and its permissions; a\n"
    "drawing converted in place whose ._JWW exists already keeps that one, which holds the drawing\n"
    "from before its first conversion. Each output is read back and checked before it replaces\n"
    "anything: every entity of the source must be there, each dissolved insert replaced by its\n"
    "figure's entities on the figure's layer group. An output that fails the check is reported,\n"
    "and what stood at its target is left as it was. A drawing changed by another program while it\n"
    "was converted in place is left as it is. Two runs at once never work on one file together.\n"
    "\n"
#ifdef _WIN32
    "  --dest desktop    your desktop folder (Windows' own)\n"
    "  --dest documents  your documents folder (Windows' own)\n"
#else
    "  --dest desktop    your desktop folder (XDG_DESKTOP_DIR, else ~/Desktop)\n"
    "  --dest documents  your documents folder (XDG_DOCUMENTS_DIR, else ~/Documents)\n"
#endif
    "  --dest source     each drawing's own folder: the drawing is replaced, its backup beside it\n"
    "  --dest FOLDER     a folder that exists (write ./source for a folder named \"source\")\n"
    "  --jobs N          convert N files at once (default: the number of processors); the files\n"
    "                    written and the lines printed are the same as with --jobs 1\n"
    "  --recursive       walk the folders given, in sorted order, for files ending in .jww (not\n"
    "                    through links to folders); a folder that cannot be listed is skipped\n"
    "                    with a note\n"
    "  --report FILE     write a JSON record per file: source, target, backup, version, part\n"
    "                    figures with their groups and inserts, entities before and after,\n"
    "                    warnings, seconds taken\n"
    "\n"
    "Without --dest the destination chosen last in the window is used, as kept in the settings file\n"
#ifdef _WIN32
    "(quorrin.dat beside the executable when that folder is writable, else\n"
    "%APPDATA%\\Quorrin\\quorrin.dat). --dest applies to this run only and does not change that\n"
#else
    "(quorrin.dat beside the executable when that folder is writable, else\n"
    "$XDG_CONFIG_HOME/quorrin/quorrin.dat). --dest applies to this run only and does not change that\n"
#endif
    "choice. When the desktop or documents folder is the destination and does not exist, nothing is\n"
    "converted (exit 1). When the saved folder does not exist, each drawing is written over its\n"
    "source instead (the source first copied aside as ._JWW), and a line says so.\n"
    "\n"
    "Files that do not end in \".jww\" (any case), files that do not exist and, without --recursive,\n"
    "folders are skipped with a note.\n"
    "Ctrl-C stops the run once the files under way are finished; a second Ctrl-C ends the program at\n"
    "once (a target is only ever replaced whole: at worst a hidden temporary file \".NAME.XXXXXX\"\n"
    "stays beside it).\n"
    "\n"
    "Exit codes: 0 every drawing converted, 1 a drawing could not be converted, a file given does\n"
    "not exist, the desktop or documents folder chosen does not exist or the report could not be\n"
    "written, 2 usage error, 130 stopped by Ctrl-C.\n";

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

// The most files converted at once: far beyond any machine's use, and no thread storm on a typo.
constexpr unsigned kMaxJobs = 256;

// What stands at each file named on the command line. Many named in one folder (a shell's
// "*.jww") are looked up in one listing of it: a name it shows as a plain file needs no question
// of its own; any other (a link, a folder, a name spelt otherwise, one it does not show) is asked
// about alone, as every file of a short list.
class SourceLooks {
 public:
  // Counts the files per folder first, then lists only the folders that are worth it. Folders are
  // compared as they are written, so "a" and "./a" are counted apart, and names without a folder
  // share the empty path.
  explicit SourceLooks(const std::vector<std::string>& files) {
    std::map<fs::path, std::size_t> named;  // folder -> files named in it
    for (const std::string& f : files) ++named[PathFromUtf8(f).parent_path()];
    for (const auto& [folder, count] : named) {
      if (count < kListFrom) continue;
      // A folder that cannot be listed is left out of the map, so its files are asked about one by
      // one in Inspect.
      if (std::optional<FolderListing> listing = ListFolder(folder)) listings_.emplace(folder, std::move(*listing));
    }
  }

  // The listing is a shortcut for one answer only, that the name is a plain file. A name absent
  // from it is not reported as missing from here: InspectTarget decides, which also covers a file
  // created since the listing was made.
  TargetStatus Inspect(const fs::path& path) const {
    if (const auto folder = listings_.find(path.parent_path()); folder != listings_.end()) {
      const auto entry = folder->second.find(path.filename().native());
      if (entry != folder->second.end() && entry->second == ListedKind::kPlainFile) return PlainFile();
    }
    return InspectTarget(path);
  }

 private:
  // Sets the kind alone and leaves the link members at their defaults. The caller reads those to
  // tell a link from a plain file, so this may only be used for a name the listing shows as no
  // link.
  static TargetStatus PlainFile() {
    TargetStatus t;
    t.kind = PathKind::kFile;
    return t;
  }
  // Fewer files are asked about one by one: a listing of a large folder costs more.
  static constexpr std::size_t kListFrom = 8;
  // Filled by the constructor and not changed afterwards. It holds only folders with at least
  // kListFrom files named, so seven files in one folder leave it without an entry and eight give
  // it one.
  std::map<fs::path, FolderListing> listings_;
};

// Prints a run's progress: results and notes on the output stream, failures on the error stream.
// It holds references to both streams, which must outlive it.
class TerminalObserver : public RunObserver {
 public:
  explicit TerminalObserver(Streams io) : io_(io) {}

  void RunStarting(const ResolvedDestination& where) override {
    // The fallback is tested first, because a run that falls back to the source folders must say
    // why rather than print the ordinary line for that mode.
    if (!where.fallbackReason.empty()) io_.out << "Note: " << where.fallbackReason << ".\n";
    else if (where.sourceFolderMode) io_.out << "Each drawing is replaced in its own folder, with its backup beside it.\n";
    else io_.out << "Destination: " << PathToUtf8(where.folder) << '\n';
    io_.out.flush();
  }
  void ShowFile(const std::string&) override {}
  void Pause(std::uint32_t) override {}  // the pause is for a window to be seen; a terminal needs none
  void SetStatus(const std::string& text) override { io_.out << text << std::endl; }
  bool StopRequested() override { return InterruptRequested(); }
  void AfterFile(const EntryResult& e) override {
    // An unchanged drawing also has the outcome kConverted, so this test has to come before the
    // general one, which would claim that a file was written.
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
      // The output stream is emptied before the error stream is written, so that on a terminal the
      // complaint appears after the lines that came before it.
      io_.out.flush();
      Complain(io_, e.source + ": not converted: " + e.reason);
    }
    // A backup can exist whatever the outcome. One kept from an earlier conversion is named as
    // such first; after that the outcome tells whether the new backup belongs to a replaced file
    // or to a target left as it was.
    if (!e.backup.empty()) {
      if (e.backupKept) io_.out << "  " << kBackupKeptDetail << ": " << e.backup << '\n';
      else if (e.outcome == EntryOutcome::kConverted) io_.out << "  backup of the file it replaced: " << e.backup << '\n';
      else io_.out << "  backup made: " << e.backup << " (" << e.target << " is unchanged)\n";
    }
    io_.out.flush();
  }

 private:
  Streams io_;
};

}  // namespace

// Works in a fixed order: arguments, destination, sorting of the files given, the run, the report.
// Usage errors return before any drawing is opened. Options and files may be mixed, and when an
// option is repeated the last one counts.
int RunConvertWith(const std::vector<std::string>& args, Streams io, const ConvertSetup& setup) {
  std::optional<std::string> dest;
  std::optional<std::string> reportPath;
  std::vector<std::string> files;
  bool optionsDone = false;
  bool recursive = false;
  unsigned jobs = DefaultJobs();
  const auto parseJobs = [&](const std::string& text) {
    unsigned n = 0;
    // from_chars must use up the whole text: "8x" stops at the x, and "", "-1" and "+4" do not
    // parse. A number too large for unsigned gives an error, 0 and 257 fall outside the range, and
    // jobs keeps its value in all these cases.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < 1 || n > kMaxJobs) return false;
    jobs = n;
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes effect when the loop reaches it, so a bad option further left is reported instead of
    // the help.
    if (!optionsDone && (a == "--help" || a == "-h")) {
      io.out << kHelp;
      return kExitOk;
    }
    if (!optionsDone && a == "--") {
      optionsDone = true;
    } else if (!optionsDone && a == "--dest") {
      if (i + 1 == args.size()) return UsageError(io, "--dest needs a destination: desktop, documents, source or a folder");
      // The next argument is taken whatever it looks like, and ++i keeps the loop from reading it
      // again as an option or a file.
      dest = args[++i];
    } else if (!optionsDone && a.rfind("--dest=", 0) == 0) {
      // "--dest=" is 7 characters long. With nothing after it dest is set but empty, which is
      // refused below rather than taken as no --dest at all.
      dest = a.substr(7);
    } else if (!optionsDone && (a == "--jobs" || a.rfind("--jobs=", 0) == 0)) {
      std::string n;
      if (a == "--jobs") {
        if (i + 1 == args.size()) return UsageError(io, "--jobs needs a number of files to convert at once");
        n = args[++i];
      } else {
        n = a.substr(7);
      }
      if (!parseJobs(n)) return UsageError(io, "--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) + ", not \"" + n + "\"");
    } else if (!optionsDone && a == "--recursive") {
      recursive = true;
    } else if (!optionsDone && (a == "--report" || a.rfind("--report=", 0) == 0)) {
      if (a == "--report") {
        if (i + 1 == args.size()) return UsageError(io, "--report needs the name of a file to write");
        reportPath = args[++i];
      } else {
        reportPath = a.substr(9);
      }
      // Checked for both spellings, since "--report=" and an empty next argument both arrive here
      // as an empty name.
      if (reportPath->empty()) return UsageError(io, "--report needs the name of a file to write");
    } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
      return UsageError(io, "unknown option \"" + a + "\" for convert");
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return UsageError(io, "convert needs at least one drawing");

  Destination destination;
  if (dest) {
    // The three words are compared exactly and before the disk is asked, so they win over a folder
    // of the same name. Any other text must name an existing folder now, or the command ends as a
    // usage error.
    if (*dest == "desktop") destination.kind = DestinationKind::kDesktop;
    else if (*dest == "documents") destination.kind = DestinationKind::kDocuments;
    else if (*dest == "source") destination.kind = DestinationKind::kSourceFolder;
    else if (dest->empty()) return UsageError(io, "--dest needs a destination: desktop, documents, source or a folder");
    else if (const PathKind kind = KindOfPath(PathFromUtf8(*dest)); kind != PathKind::kFolder)
      return UsageError(io, "the destination \"" + *dest + "\" " +
                                (kind == PathKind::kMissing ? "does not exist" : kind == PathKind::kFile ? "is a file, not a folder" : "is not a folder"));
    else destination = {DestinationKind::kNamedFolder, *dest};
  }

  // The window's destination choice is read, never written: a run from a terminal leaves the
  // window's settings as they are.
  if (!dest) destination = DestinationFromSettings(LoadSettings(setup.settingsPath, setup.exeFolder));

  std::vector<std::string> sources;
  std::vector<bool> plainSources;  // one flag per source: a plain file, no link
  Skipped skipped;
  std::vector<SkippedFile> skippedFiles;
  // Keeps the three records of a skipped file together: the complaint on the terminal, the entry
  // for the JSON report and the counter that the summary and the exit code use.
  const auto skip = [&](const std::string& f, const std::string& why, EntryFailure failure, std::size_t& count) {
    Complain(io, f + ": skipped: " + why);
    skippedFiles.push_back({f, why, failure});
    ++count;
  };
  // What stands at each path is asked once (through links, and what a link that leads nowhere
  // does); the run then opens each drawing and reports what the system answers.
  const SourceLooks looks(files);
  // Each argument ends up as a source, as a skipped file or as a folder that is walked. Sources
  // keep the order of the command line, with a folder's drawings at the folder's place.
  for (const std::string& f : files) {
    const fs::path path = PathFromUtf8(f);
    constexpr std::string_view kFolderGiven = "not a file (a folder; give --recursive to convert the drawings in it)";
    // A name Windows keeps for a device is refused before anything is asked about it.
    if (IsReservedPath(path)) {
      // The result is used without a check, so RefusalOf must refuse every path that
      // IsReservedPath accepts. The empty status is passed because nothing has been looked up yet.
      const RefusedName r = *RefusalOf(path, TargetStatus{}, kFolderGiven);
      skip(f, r.reason, r.failure, skipped.missing);
      continue;
    }
    const TargetStatus standing = looks.Inspect(path);
    // A link that cannot be followed counts as missing here, so it is not walked as a folder. The
    // full status still goes to RefusalOf below, which can name the reason.
    const PathKind kind = standing.linkFault != SystemErrorKind::kNone ? PathKind::kMissing : standing.kind;
    if (recursive && kind == PathKind::kFolder) {
      const FolderWalk walk = FindDrawings(path);
      // Trouble with the given folder itself is reported in the user's own spelling, anything
      // found below it by its path from the walk.
      for (const RefusedName& r : walk.refused) skip(r.path == path ? f : PathToUtf8(r.path), r.reason, r.failure, skipped.missing);
      for (const FoundDrawing& d : walk.drawings) {
        sources.push_back(PathToUtf8(d.path));
        // Both vectors grow in step, here and in the last branch below; the run matches flag to
        // source by position.
        plainSources.push_back(d.plain);
      }
      // A folder without drawings is only mentioned. It is not counted as skipped, so it does not
      // change the exit code.
      if (walk.drawings.empty() && walk.refused.empty()) io.out << "No .jww files in " << f << ".\n";
    } else if (!HasJwwExtension(path)) {
      // The extension is judged before existence, so a missing "a.txt" counts as not a drawing and
      // leaves the exit code at 0, while a missing "a.jww" is refused below and leads to exit 1.
      skip(f, kind == PathKind::kFolder ? "a folder (give --recursive to convert the drawings in it)" : "not a .jww file", EntryFailure::kNotJww,
           skipped.notJww);
    } else if (const std::optional<RefusedName> r = RefusalOf(path, standing, kFolderGiven)) {
      skip(f, r->reason, r->failure, skipped.missing);
    } else {
      sources.push_back(f);
      // A source reached through a link is flagged as not plain.
      plainSources.push_back(standing.linkedFile.empty());
    }
  }

  int code = kExitOk;
  RunResult r;
  // Resolved before the sources are counted, so that the report has a destination even when
  // nothing is converted.
  r.destination = ResolveDestination(destination);
  if (sources.empty()) {
    io.out << "Nothing to convert: none of the files given is an existing .jww drawing." << std::endl;
  } else if (r.destination.missing) {
    // Never another folder in its place: beside the sources, the drawings would be replaced.
    Complain(io, DescribeMissingFolder(*r.destination.missing) + "; nothing was converted (choose another destination with --dest)");
    code = kExitFailed;
  } else {
    // The guard lasts to the end of this branch: it covers the run and the summary, and is gone
    // when the report is written.
    InterruptGuard guard(kExitStopped, kInterruptNote);
    TerminalObserver observer(io);
    RunOptions options;
    options.jobs = jobs;
    options.plainSources = std::move(plainSources);
    // The result replaces r as a whole, including the destination resolved above. plainSources has
    // been moved into the options and must not be read after this.
    r = RunConversion(sources, r.destination, observer, options);
    io.out << Summary(r, skipped) << std::endl;
    // A stop outranks failures: a run that was interrupted after a failed drawing exits with
    // kExitStopped, not kExitFailed.
    if (r.stopped) code = kExitStopped;
    else if (r.failed > 0) code = kExitFailed;
  }
  // Only a success is lowered, so the code of a stopped run stays. Two drawings converted and one
  // name not found give exit 1.
  if (code == kExitOk && skipped.missing > 0) code = kExitFailed;
  if (reportPath) {
    // Written for every outcome that gets this far, also when nothing was converted or the run was
    // stopped; usage errors have returned earlier and leave no report.
    if (const SystemResult written = WriteFileAtomically(PathFromUtf8(*reportPath), RunReportJson(r, skippedFiles, jobs))) {
      io.out << "Report: " << *reportPath << std::endl;
    } else {
      Complain(io, "the report was not written: " + written.message);
      // A failed report turns a success into a failure but does not hide the code of a run that
      // was stopped.
      if (code == kExitOk) code = kExitFailed;
    }
  }
  return code;
}

int RunConvert(const std::vector<std::string>& args, Streams io) {
  const fs::path exe = ExecutablePath();
  // Named after the program rather than this executable, so that the window and the command line
  // installed side by side share one settings file.
  ConvertSetup setup;
  // Without a known executable path both values are built from empty ones, so the folder stays ""
  // rather than becoming "/", the root.
  setup.exeFolder = exe.empty() ? std::string() : PathToUtf8(exe.parent_path()) + "/";
  setup.settingsPath = SettingsPath(exe.empty() ? fs::path() : exe.parent_path() / PathFromUtf8("quorrin"));
  return RunConvertWith(args, io, setup);
}

}  // namespace quorrin::cli
