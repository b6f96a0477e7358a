// The run from end to end: the destination resolved, the plan made, the entries converted and
// counted; and the run's vocabulary: outcomes, status texts, extensions and backup names.
#include "app/conversion_run.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "app/run_plan.h"
#include "app/run_scheduler.h"
#include "platform/folders.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

// Takes a list of sources from destination to final status text. One RunConversion overload
// resolves the destination and passes it to the other, which either refuses the drawings because a
// system folder is missing, or has PlanRun lay out the work and RunPlannedEntries fill in the
// result. The outcomes are counted after that, since the closing text needs the number of
// failures. An entry's failure is the finer cause and OutcomeOf derives its outcome; Failed and
// CountOutcomes look at the outcome alone. The remaining functions supply the texts, extension
// tests and backup names.
const char* const kStoppedStatus = "変換を中断しました(ESC)";

namespace {

// The trailing space separates the counter from the path that follows: Counter(2, 5) gives "(2/5)
// ".
std::string Counter(std::size_t n, std::size_t count) { return "(" + std::to_string(n) + "/" + std::to_string(count) + ") "; }

constexpr const char* kInstead = "each drawing is written over its source instead, which is first copied aside as ._JWW";

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new outcome that has no name here.
const char* OutcomeName(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::kNotJww: return "not a .jww file";
    case EntryOutcome::kNotReached: return "not reached";
    case EntryOutcome::kConverted: return "converted";
    case EntryOutcome::kDuplicate: return "listed twice";
    case EntryOutcome::kTargetInUse: return "target in use";
    case EntryOutcome::kBackupFailed: return "backup failed";
    case EntryOutcome::kTargetNotWritable: return "target not writable";
    case EntryOutcome::kNotADrawing: return "not a drawing";
    case EntryOutcome::kLoadFailed: return "load failed";
    case EntryOutcome::kExpandFailed: return "expansion failed";
    case EntryOutcome::kWriteFailed: return "write failed";
    case EntryOutcome::kVerifyFailed: return "check failed";
    case EntryOutcome::kSourceChanged: return "changed while converted";
  }
  return "?";
}

// An entry without a failure gets an empty name, which stays distinct from the "?" for a value
// outside the enumeration.
const char* FailureName(EntryFailure failure) {
  switch (failure) {
    case EntryFailure::kNone: return "";
    case EntryFailure::kNotJww: return "not-jww";
    case EntryFailure::kDestinationMissing: return "destination-missing";
    case EntryFailure::kListedTwice: return "listed-twice";
    case EntryFailure::kTargetWrittenInRun: return "target-written-in-run";
    case EntryFailure::kTargetIsLaterSource: return "target-is-later-source";
    case EntryFailure::kBackupTakenInRun: return "backup-taken-in-run";
    case EntryFailure::kSourceMissing: return "source-missing";
    case EntryFailure::kSourceNotAFile: return "source-not-a-file";
    case EntryFailure::kSourceUnreadable: return "source-unreadable";
    case EntryFailure::kNotADrawing: return "not-a-drawing";
    case EntryFailure::kTooOld: return "too-old";
    case EntryFailure::kDamagedDrawing: return "damaged-drawing";
    case EntryFailure::kNoMemory: return "no-memory";
    case EntryFailure::kExpansionFailed: return "expansion-failed";
    case EntryFailure::kUnwritableDrawing: return "unwritable-drawing";
    case EntryFailure::kOutputNotWritten: return "output-not-written";
    case EntryFailure::kCheckFailed: return "check-failed";
    case EntryFailure::kReadOnlyTarget: return "read-only-target";
    case EntryFailure::kTargetNotAFile: return "target-not-a-file";
    case EntryFailure::kTargetHeld: return "target-held";
    case EntryFailure::kBrokenLink: return "broken-link";
    case EntryFailure::kFolderBusy: return "folder-busy";
    case EntryFailure::kBackupOfAnotherDrawing: return "backup-of-another-drawing";
    case EntryFailure::kBackupFailed: return "backup-failed";
    case EntryFailure::kSourceChanged: return "source-changed";
    case EntryFailure::kUnexpected: return "unexpected-error";
  }
  return "?";
}

// Many causes share one outcome, so the mapping cannot be reversed: kReadOnlyTarget and
// kTargetHeld both become kTargetNotWritable, and only the failure tells them apart.
EntryOutcome OutcomeOf(EntryFailure failure) {
  switch (failure) {
    case EntryFailure::kNone: return EntryOutcome::kConverted;
    case EntryFailure::kNotJww: return EntryOutcome::kNotJww;
    // An entry refused for a missing destination counts as not reached, so Failed() is false for
    // it.
    case EntryFailure::kDestinationMissing: return EntryOutcome::kNotReached;
    case EntryFailure::kListedTwice: return EntryOutcome::kDuplicate;
    case EntryFailure::kTargetWrittenInRun:
    case EntryFailure::kTargetIsLaterSource:
    case EntryFailure::kBackupTakenInRun:
    case EntryFailure::kFolderBusy: return EntryOutcome::kTargetInUse;
    case EntryFailure::kSourceNotAFile:
    case EntryFailure::kNotADrawing: return EntryOutcome::kNotADrawing;
    case EntryFailure::kSourceMissing:
    case EntryFailure::kSourceUnreadable:
    case EntryFailure::kTooOld:
    case EntryFailure::kDamagedDrawing:
    case EntryFailure::kNoMemory:
    case EntryFailure::kUnexpected: return EntryOutcome::kLoadFailed;
    case EntryFailure::kExpansionFailed: return EntryOutcome::kExpandFailed;
    case EntryFailure::kUnwritableDrawing:
    case EntryFailure::kOutputNotWritten: return EntryOutcome::kWriteFailed;
    case EntryFailure::kCheckFailed: return EntryOutcome::kVerifyFailed;
    case EntryFailure::kReadOnlyTarget:
    case EntryFailure::kTargetNotAFile:
    case EntryFailure::kTargetHeld:
    case EntryFailure::kBrokenLink: return EntryOutcome::kTargetNotWritable;
    case EntryFailure::kBackupOfAnotherDrawing:
    case EntryFailure::kBackupFailed: return EntryOutcome::kBackupFailed;
    case EntryFailure::kSourceChanged: return EntryOutcome::kSourceChanged;
  }
  // A value outside the enumeration ends as a failed load, so it can never pass for a converted
  // entry.
  return EntryOutcome::kLoadFailed;
}

EntryFailure ReadingFailure(DrawingFailure failure) {
  switch (failure) {
    // kNone still yields a failure here: passing it on as EntryFailure::kNone would make OutcomeOf
    // report the entry as converted.
    case DrawingFailure::kNone:
    case DrawingFailure::kSystem: return EntryFailure::kSourceUnreadable;
    case DrawingFailure::kNotADrawing: return EntryFailure::kNotADrawing;
    case DrawingFailure::kTooOld: return EntryFailure::kTooOld;
    case DrawingFailure::kDamaged: return EntryFailure::kDamagedDrawing;
    case DrawingFailure::kNoMemory: return EntryFailure::kNoMemory;
  }
  return EntryFailure::kSourceUnreadable;
}

// Every cause except lack of memory, kNone included, becomes kUnwritableDrawing, so the result is
// always a real failure.
EntryFailure WritingFailure(DrawingFailure failure) {
  return failure == DrawingFailure::kNoMemory ? EntryFailure::kNoMemory : EntryFailure::kUnwritableDrawing;
}

// Sets the three fields together so that outcome and failure agree. Passing kNone would mark the
// entry as converted, because OutcomeOf maps it so. Other fields, such as the target and backup,
// keep what they held.
void EntryResult::Refuse(EntryFailure why, std::string words) {
  failure = why;
  outcome = OutcomeOf(why);
  reason = std::move(words);
}

// Names the outcomes that are not failures; an outcome added to the enumeration counts as failed
// until it is listed here.
bool EntryResult::Failed() const {
  switch (outcome) {
    case EntryOutcome::kNotJww:
    case EntryOutcome::kNotReached:
    case EntryOutcome::kConverted:
    case EntryOutcome::kDuplicate:
      return false;
    default:
      return true;
  }
}

// The flags are tested in order, so if several are set the desktop wins, then the documents
// folder, then the source folder. The folder name is carried along in each case, though
// ResolveDestination reads it only for kNamedFolder.
Destination DestinationFromSettings(const TSettings& s) {
  if (s.destDesktop) return {DestinationKind::kDesktop, s.namedFolder};
  if (s.destDocuments) return {DestinationKind::kDocuments, s.namedFolder};
  if (s.destSourceFolder) return {DestinationKind::kSourceFolder, s.namedFolder};
  return {DestinationKind::kNamedFolder, s.namedFolder};
}

// Exactly one of three results comes out: a folder, source-folder mode, or a missing system
// folder.
ResolvedDestination ResolveDestination(const Destination& destination) {
  ResolvedDestination r;
  // With an error code, is_directory answers false instead of throwing, so a folder that cannot be
  // examined is treated like one that does not exist.
  std::error_code ec;
  // The desktop and documents folders are the system's: when one is not there, nothing is written
  // rather than written somewhere else.
  const auto useSystemFolder = [&](const std::optional<fs::path>& folder, DestinationKind kind) {
    // When the system gave no path, value_or stores an empty one, and the message functions test
    // for that to choose their wording.
    if (folder && fs::is_directory(*folder, ec)) r.folder = *folder;
    else r.missing = MissingFolder{kind, folder.value_or(fs::path())};
  };
  switch (destination.kind) {
    case DestinationKind::kDesktop:
      useSystemFolder(DesktopFolder(), DestinationKind::kDesktop);
      break;
    case DestinationKind::kDocuments:
      useSystemFolder(DocumentsFolder(), DestinationKind::kDocuments);
      break;
    case DestinationKind::kSourceFolder:
      // fallbackReason stays empty, which tells a source folder that was chosen from one that was
      // fallen back on.
      r.sourceFolderMode = true;
      break;
    case DestinationKind::kNamedFolder:
      if (destination.namedFolder.empty()) {
        r.sourceFolderMode = true;
        // The conversion to std::string is needed because two character pointers cannot be joined
        // with +.
        r.fallbackReason = "no destination folder is named; " + std::string(kInstead);
      } else if (const fs::path named = PathFromUtf8(destination.namedFolder); !fs::is_directory(named, ec)) {
        r.sourceFolderMode = true;
        r.fallbackReason = "the folder " + PathToUtf8(named) + " does not exist; " + kInstead;
      } else {
        r.folder = named;
      }
      break;
  }
  return r;
}

std::string DescribeMissingFolder(const MissingFolder& missing) {
  // Any kind other than kDocuments reads as the desktop, which suffices because ResolveDestination
  // reports only those two as missing.
  const std::string what = missing.kind == DestinationKind::kDocuments ? "documents folder" : "desktop folder";
  if (missing.folder.empty()) return "the system cannot tell where your " + what + " is";
  return "the " + what + " " + PathToUtf8(missing.folder) + " does not exist";
}

// hardware_concurrency may return 0 when the number is unknown; the maximum turns that into one
// job.
unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

RunResult RunConversion(const std::vector<std::string>& sources, const Destination& destination, RunObserver& observer,
                        const RunOptions& options) {
  return RunConversion(sources, ResolveDestination(destination), observer, options);
}

RunResult RunConversion(const std::vector<std::string>& sources, const ResolvedDestination& destination, RunObserver& observer,
                        const RunOptions& options) {
  RunResult r;
  if (destination.missing) {
    r.destination = destination;
    const std::string why = DescribeMissingFolder(*destination.missing) + "; nothing was converted";
    for (const std::string& source : sources) {
      // The reference is valid only until the next emplace_back may move the entries, so it is
      // used within this pass alone.
      EntryResult& e = r.entries.emplace_back();
      e.source = source;
      // With "a.jww" and "b.txt" in the list, the first is refused and ends as not reached, while
      // the second keeps failure kNone and an empty reason.
      if (HasJwwExtension(PathFromUtf8(source))) e.Refuse(EntryFailure::kDestinationMissing, why);
      else e.outcome = EntryOutcome::kNotJww;
    }
    r.finalStatus = MissingFolderStatus(*destination.missing);
  } else {
    const RunPlan plan = PlanRun(sources, destination, options.plainSources);
    // The destination is stored before RunStarting, which is handed this copy.
    r.destination = plan.destination;
    observer.RunStarting(r.destination);
    RunPlannedEntries(plan, observer, options, r);
    observer.RunEnding();
  }
  // Must precede the closing text, since DoneStatus takes r.failed.
  CountOutcomes(r);
  // A stop takes precedence over the count of failures. Otherwise the whole list is counted, names
  // that are not drawings included: five sources with one failure give "変換完了(5) 失敗(1)".
  if (!destination.missing) r.finalStatus = r.stopped ? kStoppedStatus : DoneStatus(sources.size(), r.failed);
  observer.SetStatus(r.finalStatus);
  return r;
}

// Each entry falls into exactly one count, because Failed() is false for the four outcomes tested
// by name; the five counts therefore add up to the number of entries. Zeroing them first lets the
// function be called again on the same result.
void CountOutcomes(RunResult& r) {
  r.converted = r.failed = r.notJww = r.duplicates = r.notReached = 0;
  for (const EntryResult& e : r.entries) {
    if (e.outcome == EntryOutcome::kConverted) ++r.converted;
    if (e.outcome == EntryOutcome::kNotJww) ++r.notJww;
    if (e.outcome == EntryOutcome::kDuplicate) ++r.duplicates;
    if (e.outcome == EntryOutcome::kNotReached) ++r.notReached;
    if (e.Failed()) ++r.failed;
  }
}

// BackupStatus(2, 5, "/d/a.jww") gives "バックアップ中(2/5) /d/a.jww".
std::string BackupStatus(std::size_t n, std::size_t count, const std::string& target) {
  return "バックアップ中" + Counter(n, count) + target;
}

std::string ConvertStatus(std::size_t n, std::size_t count, const std::string& source) {
  return "変換中" + Counter(n, count) + source;
}

std::string DoneStatus(std::size_t count, std::size_t failed) {
  std::string s = "変換完了(" + std::to_string(count) + ")";
  if (failed > 0) s += " 失敗(" + std::to_string(failed) + ")";
  return s;
}

std::string MissingFolderStatus(const MissingFolder& missing) {
  const std::string what = missing.kind == DestinationKind::kDocuments ? "マイドキュメント" : "デスクトップ";
  if (missing.folder.empty()) return "変換しませんでした: " + what + "のフォルダの場所がわかりません";
  return "変換しませんでした: " + what + "のフォルダがありません(" + PathToUtf8(missing.folder) + ")";
}

// Unlike std::filesystem's extension(), a leading dot counts: a file named just ".jww" has the
// extension ".jww", not an empty one. Searching the UTF-8 text for '.' is sound because that byte
// never occurs inside a multibyte character.
std::string FileExtension(const fs::path& path) {
  const std::string name = PathToUtf8(path.filename());
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasJwwExtension(const fs::path& path) {
  std::string ext = FileExtension(path);
  // Only ASCII letters are raised, so the answer does not depend on the locale and bytes of
  // multibyte characters stay as they are.
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext == ".JWW";
}

// Only the part from the last dot is replaced: "a.b.jww" gives "a.b._JWW" and "plan" gives
// "plan._JWW". Targets in one folder that differ only in extension, or in its letter case, share
// one backup path.
fs::path BackupPath(const fs::path& target) {
  const std::string name = PathToUtf8(target.filename());
  const std::size_t dot = name.rfind('.');
  return target.parent_path() / PathFromUtf8((dot == std::string::npos ? name : name.substr(0, dot)) + "._JWW");
}

}  // namespace quorrin
