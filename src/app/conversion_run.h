// The conversion run: every JWW drawing of a list is read, stripped of its part figures, written
// beside its target and checked there (verify_output.h); only an output that passes replaces the
// target, after what stood there is copied aside ("._JWW"), and one that fails is reported. An
// output that equals what stands at its target already (a drawing converted before, a run
// repeated) replaces nothing and touches no backup.
//
// The run is the same for the window and the command line; each drives it through a RunObserver.
// It comes in three pieces: the plan (run_plan.h: targets, backups, the entries that meet on a
// file), the conversion of one file (convert_file.h), and the scheduler (run_scheduler.h: jobs,
// the order of reports, stop requests). With one job it runs to its end on the calling thread,
// file after file; with more, entries that share a target, a backup or a source are converted one
// after the other in list order, so that every file comes out as with one job. A window calls it
// from its event loop: the observer's
// Pause lets the window process its events (PauseWithMessages), AfterFile lets it process them once
// more, and StopRequested answers from a flag that its Esc key or close request sets. The caller
// must not let a second run start while one is running; the list is
// copied at the start, so the window may edit its own while the run waits in a pause.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "expand/expand_part_figures.h"
#include "jww/model.h"

namespace quorrin {

enum class DestinationKind { kDesktop, kDocuments, kSourceFolder, kNamedFolder };

struct Destination {
  DestinationKind kind = DestinationKind::kDesktop;
  std::string namedFolder;  // used by kNamedFolder only
};

// The checked option of the settings; with none checked, the named folder.
Destination DestinationFromSettings(const TSettings& settings);

// The desktop or documents folder, chosen as the destination, that cannot be used.
struct MissingFolder {
  DestinationKind kind = DestinationKind::kDesktop;  // kDesktop or kDocuments
  std::filesystem::path folder;  // where the system says it is; empty when the system cannot tell
};

// Where the outputs of a run go, resolved once at its start.
struct ResolvedDestination {
  bool sourceFolderMode = false;  // each drawing is written over its own source
  std::filesystem::path folder;   // the fixed folder otherwise
  // Set when the named folder could not be used (empty or missing) and the run fell back to each
  // file's own folder; says which and why.
  std::string fallbackReason;
  // Set when the desktop or documents folder was chosen and does not exist, or the system cannot
  // tell where it is: the run converts nothing. Another destination is never taken in its place,
  // since writing beside the sources would replace them where the user did not ask for it.
  std::optional<MissingFolder> missing;
};

// A missing desktop or documents folder is reported in `missing`; a missing named folder, or an
// empty name, gives source-folder mode.
ResolvedDestination ResolveDestination(const Destination& destination);

// "the desktop folder /home/u/Desktop does not exist", or that the system cannot tell where it is.
std::string DescribeMissingFolder(const MissingFolder& missing);

enum class EntryOutcome {
  kNotJww,        // the name does not end in ".jww" (any case): skipped without a trace
  kNotReached,    // the run was stopped before this entry, or its destination is missing
  kConverted,
  kDuplicate,     // the same file as an earlier entry, which converted it already
  kTargetInUse,   // the target was written earlier in this run, or is a later entry's source: not replaced
  kBackupFailed,  // an existing target could not be copied aside: it was not replaced
  kTargetNotWritable,  // the target is read-only, held open by another program, or not a plain file: not replaced
  kNotADrawing,   // the file does not begin with "JwwData."
  kLoadFailed,    // cannot be opened or read, or its content is not a drawing this program reads
  kExpandFailed,  // the part figures could not be dissolved
  kWriteFailed,   // the output could not be written; whatever stood at the target is unchanged
  kVerifyFailed,  // the output was written but failed its check; the target was left as it was
  kSourceChanged,  // converted in place, but the file was replaced or rewritten meanwhile: nothing written
};

const char* OutcomeName(EntryOutcome outcome);  // "converted", "not a drawing", ...

// Why an entry was not converted, one kind per cause: finer than its outcome, which follows from
// it (OutcomeOf), and named for programs that read the report (FailureName).
enum class EntryFailure {
  kNone,
  kNotJww,                 // given, but its name does not end in ".jww"
  kDestinationMissing,     // the desktop or documents folder chosen does not exist
  kListedTwice,            // the same file as an earlier entry, which converted it
  kTargetWrittenInRun,     // the target was written earlier in this run, its backup holding what stood there before
  kTargetIsLaterSource,    // the target is a later entry's source
  kBackupTakenInRun,       // the backup path is an earlier entry's backup in this run
  kSourceMissing,          // no such file, or a link that leads nowhere
  kSourceNotAFile,         // a folder, a device, a pipe, a socket
  kSourceUnreadable,       // the system would not open or read it
  kNotADrawing,            // it does not begin with "JwwData."
  kTooOld,                 // a format version before 220
  kDamagedDrawing,         // cut short, a count beyond the file, ...
  kNoMemory,               // too large to hold
  kExpansionFailed,        // its part figures could not be dissolved
  kUnwritableDrawing,      // the drawing could not be put in bytes
  kOutputNotWritten,       // the system would not take the output (a full disk, a folder not writable)
  kCheckFailed,            // the output was written and failed its check
  kReadOnlyTarget,         // the target is marked read-only
  kTargetNotAFile,         // the target is a folder, a device, a pipe, a socket
  kTargetHeld,             // another program has the target open
  kBrokenLink,             // the target is a link that leads nowhere or loops
  kFolderBusy,             // another run of the program is replacing files in the target's folder
  kBackupOfAnotherDrawing, // the backup beside the target may be another drawing's
  kBackupFailed,           // what stands at the target could not be opened or copied aside
  kSourceChanged,          // converted in place, the file was replaced or rewritten meanwhile
  kUnexpected,             // anything else
};

// "read-only-target", "damaged-drawing", "source-changed", ...: stable, for the report.
const char* FailureName(EntryFailure failure);
// The outcome an entry with this failure has.
EntryOutcome OutcomeOf(EntryFailure failure);
// Why a drawing that cannot be read is not converted.
EntryFailure ReadingFailure(DrawingFailure failure);
// Why a drawing that was read cannot be put in bytes: too large to hold, or not writable as it is.
EntryFailure WritingFailure(DrawingFailure failure);

struct EntryResult {
  std::string source;  // the list entry as given
  EntryOutcome outcome = EntryOutcome::kNotReached;
  EntryFailure failure = EntryFailure::kNone;  // for an entry that was not converted
  std::string reason;  // why, in words
  std::string target;  // where the drawing went, or would have gone
  // The copy made of what stood at the target, or the one kept (backupKept); empty when none.
  std::string backup;
  // Converted in place, and the backup that an earlier run made beside the drawing was kept: it
  // holds the drawing as it was before its first conversion, so nothing was copied over it.
  bool backupKept = false;
  // Converted, and the output equals what stood at the target already (a drawing converted
  // before): nothing was written and no backup made.
  bool unchanged = false;
  std::int32_t version = 0;  // the format version read and written
  ExpansionReport expansion{};
  std::size_t entitiesBefore = 0;  // top-level entities of the source as read
  std::size_t entitiesAfter = 0;   // top-level entities of the output as read back
  std::size_t valuesWrittenAsZero = 0;  // values of the source that were not finite numbers, written as 0
  double seconds = 0;              // the entry from its backup to the end of its check (monotonic clock)
  double verifySeconds = 0;        // the check of the output alone

  // Not converted, for this reason: the failure, its outcome and the words.
  void Refuse(EntryFailure why, std::string words);
  // A drawing of the list that was reached and did not come out converted.
  bool Failed() const;
};

struct RunResult {
  ResolvedDestination destination;
  std::vector<EntryResult> entries;  // one per list entry, in list order
  bool stopped = false;
  std::string finalStatus;  // the last status text the run set

  std::size_t converted = 0;
  std::size_t failed = 0;      // entries for which Failed() holds
  std::size_t notJww = 0;
  std::size_t duplicates = 0;
  std::size_t notReached = 0;  // JWW entries left when the run was stopped
};

// How the run reports. Every call comes on the run's thread, in this order for each JWW entry:
// ShowFile, Pause, SetStatus ("変換中(", then "バックアップ中(" when a target is copied aside),
// AfterFile. StopRequested is asked before every entry, JWW or not. A run whose destination is
// missing makes none of these calls, nor RunStarting and RunEnding: only SetStatus with its end
// text.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Before the first entry, with the destination the run resolved: a window shows its progress
  // list and empties it.
  virtual void RunStarting(const ResolvedDestination&) {}
  // A JWW entry is taken up: a window appends it to its progress list and selects it.
  virtual void ShowFile(const std::string& source) = 0;
  // The pause after ShowFile: a window lets its events be processed for ms milliseconds
  // (PauseWithMessages) so that the list can be seen; a terminal does nothing.
  virtual void Pause(std::uint32_t ms) = 0;
  // The status line, to be shown at once.
  virtual void SetStatus(const std::string& text) = 0;
  // True when the user asked the run to stop; the file under way is always finished first.
  virtual bool StopRequested() = 0;
  // A JWW entry is done, whatever became of it; the drawing and its images are cleared already.
  virtual void AfterFile(const EntryResult& entry) = 0;
  // After the last entry, before the final status text: a window hides its progress list, unless
  // a drawing was not converted.
  virtual void RunEnding() {}
};

// How long an entry waits, by default, for the folder of its target while another run of the
// program replaces files there: far longer than copying and replacing one drawing takes.
constexpr std::chrono::milliseconds kFolderLockWait{60'000};

// The pause after each file is shown, for a window to pass to PauseWithMessages.
constexpr std::uint32_t kShowFilePauseMs = 100;

struct RunOptions {
  // Files converted at once. With 1 (or 0) the observer is called as each step happens, on the
  // calling thread; with more, the calling thread calls it for each entry once the entry is done
  // (ShowFile, Pause, the status texts, AfterFile), in list order, and StopRequested before it
  // hands out each entry: entries already handed out are finished.
  unsigned jobs = 1;
  // Called after a drawing is written and before it is checked, with the target's path and a path
  // that reaches the output now (AtomicFile::TempPath): lets a test damage the output. Called on
  // the worker's thread.
  std::function<void(const std::string& target, const std::string& output)> beforeVerify;
  // How long an entry waits for a folder that another run of the program is replacing files in
  // before it is refused.
  std::chrono::milliseconds lockWait = kFolderLockWait;
  // One flag per source, or none: true for a source that the caller has just found to be a plain
  // file under a name that is no link, so that the plan does not ask the system about it again.
  std::vector<bool> plainSources;
};

// The number of processors, at least 1: the default number of jobs of the command line.
unsigned DefaultJobs();

// Runs over the list, each job with drawings of its own. n and N in the status texts count every
// entry of the list, whether it names a drawing or not. Never throws for a file's sake: whatever
// goes wrong with one file is that file's outcome, and the run goes on.
RunResult RunConversion(const std::vector<std::string>& sources, const Destination& destination, RunObserver& observer,
                        const RunOptions& options = {});
// The same over a destination resolved already (by a caller that reports a missing folder in its
// own words before the run).
RunResult RunConversion(const std::vector<std::string>& sources, const ResolvedDestination& destination, RunObserver& observer,
                        const RunOptions& options = {});

// Sets the run's counts from its entries' outcomes.
void CountOutcomes(RunResult& result);

// Status texts, UTF-8.
std::string BackupStatus(std::size_t n, std::size_t count, const std::string& target);
std::string ConvertStatus(std::size_t n, std::size_t count, const std::string& source);
// "変換完了(N)", and " 失敗(k)" after it when k entries failed.
std::string DoneStatus(std::size_t count, std::size_t failed = 0);
extern const char* const kStoppedStatus;  // "変換を中断しました(ESC)"
// The end text of a run that converted nothing because its desktop or documents folder is missing.
std::string MissingFolderStatus(const MissingFolder& missing);

// "a.jww" -> ".jww": the file name's part from its last "."; empty when it has none.
std::string FileExtension(const std::filesystem::path& path);
// True for ".jww" in any letter case.
bool HasJwwExtension(const std::filesystem::path& path);
// The target with its extension replaced by "._JWW" (appended when it has none).
std::filesystem::path BackupPath(const std::filesystem::path& target);

}  // namespace quorrin
