// The run from end to end: the destination resolved, the plan made, the entries converted and
// counted; and the run's vocabulary: outcomes, status texts, extensions and backup names.
#include "app/conversion_run.h"

#include <algorithm>
#include <thread>

#include "app/run_plan.h"
#include "app/run_scheduler.h"
#include "platform/folders.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

const char* const kStoppedStatus = "変換を中断しました(ESC)";

namespace {

std::string Counter(std::size_t n, std::size_t count) { return "(" + std::to_string(n) + "/" + std::to_string(count) + ") "; }

constexpr const char* kInstead = "each drawing is written over its source instead, which is first copied aside as ._JWW";

std::string Missing(const std::string& what, const fs::path& p) {
  return "the " + what + " " + PathToUtf8(p) + " does not exist; " + kInstead;
}

}  // namespace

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

Destination DestinationFromSettings(const TSettings& s) {
  if (s.destDesktop) return {DestinationKind::kDesktop, s.namedFolder};
  if (s.destDocuments) return {DestinationKind::kDocuments, s.namedFolder};
  if (s.destSourceFolder) return {DestinationKind::kSourceFolder, s.namedFolder};
  return {DestinationKind::kNamedFolder, s.namedFolder};
}

ResolvedDestination ResolveDestination(const Destination& destination) {
  ResolvedDestination r;
  std::error_code ec;
  auto useFolder = [&](const std::optional<fs::path>& folder, const std::string& what) {
    if (!folder) {
      r.sourceFolderMode = true;
      r.fallbackReason = "the " + what + " cannot be found (no home folder); " + std::string(kInstead);
    } else if (!fs::is_directory(*folder, ec)) {
      r.sourceFolderMode = true;
      r.fallbackReason = Missing(what, *folder);
    } else {
      r.folder = *folder;
    }
  };
  switch (destination.kind) {
    case DestinationKind::kDesktop:
      useFolder(DesktopFolder(), "desktop folder");
      break;
    case DestinationKind::kDocuments:
      useFolder(DocumentsFolder(), "documents folder");
      break;
    case DestinationKind::kSourceFolder:
      r.sourceFolderMode = true;
      break;
    case DestinationKind::kNamedFolder:
      if (destination.namedFolder.empty()) {
        r.sourceFolderMode = true;
        r.fallbackReason = "no destination folder is named; " + std::string(kInstead);
      } else {
        useFolder(PathFromUtf8(destination.namedFolder), "folder");
      }
      break;
  }
  return r;
}

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

RunResult RunConversion(const std::vector<std::string>& sources, const Destination& destination, TJwwData& drawing,
                        RunObserver& observer, const RunOptions& options) {
  RunResult r;
  const RunPlan plan = PlanRun(sources, ResolveDestination(destination));
  r.destination = plan.destination;
  observer.RunStarting(r.destination);
  RunPlannedEntries(plan, drawing, observer, options, r);
  observer.RunEnding();
  r.finalStatus = r.stopped ? kStoppedStatus : DoneStatus(sources.size());
  observer.SetStatus(r.finalStatus);
  for (const EntryResult& e : r.entries) {
    if (e.outcome == EntryOutcome::kConverted) ++r.converted;
    if (e.outcome == EntryOutcome::kNotJww) ++r.notJww;
    if (e.outcome == EntryOutcome::kDuplicate) ++r.duplicates;
    if (e.outcome == EntryOutcome::kNotReached) ++r.notReached;
    if (e.Failed()) ++r.failed;
  }
  return r;
}

std::string BackupStatus(std::size_t n, std::size_t count, const std::string& target) {
  return "バックアップ中" + Counter(n, count) + target;
}

std::string ConvertStatus(std::size_t n, std::size_t count, const std::string& source) {
  return "変換中" + Counter(n, count) + source;
}

std::string DoneStatus(std::size_t count) { return "変換完了(" + std::to_string(count) + ")"; }

std::string FileExtension(const fs::path& path) {
  const std::string name = PathToUtf8(path.filename());
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasJwwExtension(const fs::path& path) {
  std::string ext = FileExtension(path);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext == ".JWW";
}

fs::path BackupPath(const fs::path& target) {
  const std::string name = PathToUtf8(target.filename());
  const std::size_t dot = name.rfind('.');
  return target.parent_path() / PathFromUtf8((dot == std::string::npos ? name : name.substr(0, dot)) + "._JWW");
}

}  // namespace quorrin
