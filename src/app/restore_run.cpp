#include "app/restore_run.h"

#include <array>
#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "app/convert_file.h"
#include "app/drawing_names.h"
#include "app/run_plan.h"
#include "app/run_texts.h"
#include "app/verify_output.h"
#include "platform/atomic_file.h"
#include "platform/file_status.h"
#include "platform/folder_lock.h"
#include "platform/input_file.h"
#include "platform/path_text.h"
#include "platform/read_to_end.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

using RestoreClock = std::chrono::steady_clock;

double SecondsFrom(RestoreClock::time_point start) { return std::chrono::duration<double>(RestoreClock::now() - start).count(); }

constexpr const char* kLeft = "; the drawing was left as it is";

// A file read whole through the handle that opened it, and what tells that very file from every
// other, and from itself rewritten.
struct WholeFile {
  std::string bytes;
  FileIdentity identity;
  std::uint32_t permissionBits = 0;
};

SystemResult ReadWhole(const fs::path& path, WholeFile& out) {
  InputFile f;
  if (SystemResult opened = f.Open(path); !opened) return opened;
  out.identity = f.identity();
  out.permissionBits = f.permissionBits();
  return ReadToEnd([&](std::uint64_t offset, void* data, std::size_t n, std::size_t& got) { return f.ReadAt(offset, data, n, got); }, f.size(),
                   out.bytes);
}

// True when the path still leads to the file, as it was, that was read.
bool StillTheFileRead(const fs::path& path, const FileIdentity& read) {
  InputFile f;
  return f.Open(path) && f.identity() == read;
}

Refusal AsRefusal(RestoreCheck c) { return {c.failure, std::move(c.reason)}; }

// Why the backup beside a drawing cannot be read.
Refusal UnreadableBackup(const SystemResult& why, const std::string& backup) {
  switch (why.kind) {
    case SystemErrorKind::kNotFound: return AsRefusal(NoBackup(backup));
    case SystemErrorKind::kLinkDangles:
    case SystemErrorKind::kLinkLoops:
      return {EntryFailure::kNoBackup, "no backup: " + backup + " is " + DescribeSystemError(why.kind) + kLeft};
    case SystemErrorKind::kIsFolder: return AsRefusal(BackupNotAFile(backup, "a folder"));
    case SystemErrorKind::kNotAFile:
    case SystemErrorKind::kReservedName: return AsRefusal(BackupNotAFile(backup, "a device, a pipe or a socket"));
    default: return {EntryFailure::kBackupUnreadable, "its backup " + backup + " cannot be read: " + why.text + kLeft};
  }
}

// The drawing and its backup, read and compared.
struct Compared {
  Refusal refusal;  // why the drawing is not to be put back
  WholeFile drawing, backup;
  bool backupRead = false;
  RestoreCheck check;
};

// `drawing` as it is reached (a link is followed); `backup` beside it.
Compared ReadAndCompare(const fs::path& drawing, const fs::path& backup, DrawingConverter& converter) {
  Compared c;
  if (const SystemResult read = ReadWhole(drawing, c.drawing); !read) {
    c.refusal = UnreadableSource(read);
    return c;
  }
  const std::string backupName = PathToUtf8(backup);
  if (const SystemResult read = ReadWhole(backup, c.backup); !read) {
    c.refusal = UnreadableBackup(read, backupName);
    return c;
  }
  c.backupRead = true;
  c.check = CheckAgainstBackup(c.drawing.bytes, c.backup.bytes, backupName, converter);
  if (!c.check.ok()) c.refusal = Refusal{c.check.failure, c.check.reason};
  return c;
}

// One drawing put back, each step ending the entry with its outcome when it fails.
class PutBack {
 public:
  PutBack(const PlannedEntry& entry, const RestoreOptions& options, DrawingConverter& converter, EntryResult& e)
      : entry_(entry), options_(options), converter_(converter), e_(e) {}

  void Run() {
    Compared c = ReadAndCompare(entry_.target, entry_.backup, converter_);
    e_.version = c.check.version;
    if (c.backupRead) e_.backup = PathToUtf8(entry_.backup);
    // A drawing that would be put back, but for what stands at its name (read-only, a folder).
    if (!c.refusal.refused() && entry_.targetRefusal.refused()) c.refusal = entry_.targetRefusal;
    if (c.refusal.refused()) return e_.Refuse(c.refusal);
    if (c.check.sameValues) e_.reason = kSameValuesNote;
    if (options_.dryRun) {
      e_.outcome = EntryOutcome::kRestorable;
      return;
    }
    if (options_.beforePutBack) options_.beforePutBack(entry_.source);
    Replace(c);
  }

 private:
  void Fail(EntryFailure failure, std::string reason) { e_.Refuse(failure, std::move(reason)); }

  void Replace(const Compared& c) {
    const std::string& target = e_.target;
    const std::string& backup = e_.backup;
    // Deciding, replacing and removing the backup under the folders' locks: another run of the
    // program at work on these files waits, and finds them as this one left them.
    const std::vector<fs::path> folders = FoldersToLock(entry_);
    for (std::size_t i = 0; i < folders.size(); ++i)
      if (const SystemResult locked = locks_[i].Acquire(folders[i], options_.lockWait); !locked)
        return Fail(EntryFailure::kFolderBusy, locked.message + "; " + target + " was not put back");
    if (!StillTheFileRead(entry_.target, c.drawing.identity))
      return Fail(EntryFailure::kChangedWhileRestored, target + " changed while it was put back (it is no longer the file that was compared with its backup)" +
                                                           kLeft + ", and its backup kept");
    if (!StillTheFileRead(entry_.backup, c.backup.identity))
      return Fail(EntryFailure::kChangedWhileRestored, "its backup " + backup + " changed while the drawing was put back" + std::string(kLeft));

    // Written beside the file it replaces, with the backup's time and permissions, read back
    // through the handle that wrote it, and only then put in its place.
    AtomicFile out;
    SystemResult made = out.Open(entry_.replaces);
    if (made) made = out.Write(c.backup.bytes.data(), c.backup.bytes.size());
    if (!made) return Fail(EntryFailure::kOutputNotWritten, "cannot be written: " + made.message + "; " + target + " was left as it was");
    out.SetLastWriteTime(c.backup.identity.lastWrite);  // a time that cannot be set leaves the file its own
    out.TakePermissionBits(c.backup.permissionBits);
    FileComparison back;
    std::string chunk;
    if (const SystemResult read = out.CompareBack(c.backup.bytes, chunk, back); !read)
      return Fail(EntryFailure::kCheckFailed, "the drawing written back cannot be read again: " + read.text + "; " + target + " was left as it was");
    if (!back.same)
      return Fail(EntryFailure::kCheckFailed, "the drawing written back is not its backup's bytes: " + OutputDiffers(back.size, c.backup.bytes.size(), back.firstDifference) +
                                                   "; " + target + " was left as it was");
    if (const SystemResult committed = out.Commit(ReplaceRule::kPutBack); !committed)
      return Fail(RefusedReplacement(committed.kind), "cannot be written: " + committed.message + "; " + target + " was left as it was");
    SyncFolder(entry_.replaces.parent_path());
    e_.outcome = EntryOutcome::kRestored;
    // The drawing holds the backup's bytes now: the backup holds nothing more.
    if (!RemoveUnlessHeld(entry_.backup))
      e_.reason += (e_.reason.empty() ? "" : "; ") + ("the backup " + backup + " could not be removed; it holds the drawing's bytes now");
    SyncFolder(entry_.backup.parent_path());
  }

  const PlannedEntry& entry_;
  const RestoreOptions& options_;
  DrawingConverter& converter_;
  EntryResult& e_;
  std::array<FolderLock, 2> locks_;  // held from the last look at the files to the backup's removal
};

void CountRestoreOutcomes(RestoreResult& r) {
  for (const EntryResult& e : r.entries) {
    if (e.outcome == EntryOutcome::kRestored || e.outcome == EntryOutcome::kRestorable) ++r.restored;
    if (e.outcome == EntryOutcome::kNotJww) ++r.notJww;
    if (e.outcome == EntryOutcome::kDuplicate) ++r.duplicates;
    if (e.outcome == EntryOutcome::kNotReached) ++r.notReached;
    if (e.Failed()) ++r.failed;
  }
}

}  // namespace

RestoreResult RestoreDrawings(const std::vector<std::string>& drawings, RunObserver& observer, const RestoreOptions& options) {
  RestoreResult r;
  r.dryRun = options.dryRun;
  ResolvedDestination inPlace;
  inPlace.sourceFolderMode = true;
  const RunPlan plan = PlanRun(drawings, inPlace);
  const std::size_t count = plan.entries.size();
  r.entries.resize(count);
  observer.RunStarting(plan.destination);
  DrawingConverter converter;
  // The files taken up so far, by their places, and their backups: a file listed twice is put back
  // once, and a backup that two names share (on a disk that tells case apart) stands for one of them.
  std::map<std::string, std::size_t> drawingTaken, backupTaken;
  for (std::size_t i = 0; i < count; ++i) {
    const PlannedEntry& p = plan.entries[i];
    EntryResult& e = r.entries[i];
    e.source = p.source;
    if (!p.jww) {
      e.outcome = EntryOutcome::kNotJww;
      continue;
    }
    if (r.stopped || observer.StopRequested()) {
      r.stopped = true;
      continue;
    }
    observer.ShowFile(p.source);
    observer.Pause(kShowFilePauseMs);
    observer.SetStatus(options.dryRun ? RestoreCheckStatus(i + 1, count, p.source) : RestoreStatus(i + 1, count, p.source));
    const auto started = RestoreClock::now();
    e.target = PathToUtf8(p.target);
    std::optional<std::size_t> sameFile;
    for (const std::string& key : p.sourceKeys)
      if (const auto k = drawingTaken.find(key); k != drawingTaken.end()) sameFile = k->second;
    std::optional<std::size_t> sameBackup;
    for (const std::string& key : p.backupKeys)
      if (const auto k = backupTaken.find(key); k != backupTaken.end()) sameBackup = k->second;
    if (sameFile) {
      e.Refuse(EntryFailure::kListedTwice, "the same file as entry " + std::to_string(*sameFile + 1) + ", which was taken up already");
    } else if (sameBackup) {
      const std::size_t k = *sameBackup;
      e.Refuse(EntryFailure::kBackupTakenInRun, PathToUtf8(p.backup) + " is the backup of entry " + std::to_string(k + 1) + " (" + plan.entries[k].source +
                                                    ") too, and stands for that drawing in this run" + kLeft);
    } else {
      for (const std::string& key : p.sourceKeys) drawingTaken.emplace(key, i);
      for (const std::string& key : p.backupKeys) backupTaken.emplace(key, i);
      try {
        PutBack(p, options, converter, e).Run();
      } catch (const std::exception& x) {
        e.Refuse(EntryFailure::kUnexpected, std::string("an unexpected error: ") + x.what() + kLeft);
      }
    }
    e.seconds = SecondsFrom(started);
    observer.AfterFile(e);
  }
  observer.RunEnding();
  CountRestoreOutcomes(r);
  if (r.stopped) r.finalStatus = kRestoreStoppedStatus;
  else r.finalStatus = options.dryRun ? RestorableStatus(r.restored, r.failed) : RestoredStatus(r.restored, r.failed);
  observer.SetStatus(r.finalStatus);
  return r;
}

bool HasBackupBeside(const fs::path& drawing) { return KindOfPath(BackupPath(drawing)) != PathKind::kMissing; }

RestoreCheck CheckDrawingAgainstBackup(const fs::path& drawing) {
  DrawingConverter converter;
  Compared c = ReadAndCompare(drawing, BackupPath(drawing), converter);
  if (!c.refusal.refused()) return c.check;
  RestoreCheck refused = c.check;
  refused.failure = c.refusal.failure;
  refused.reason = c.refusal.reason;
  return refused;
}

}  // namespace quorrin
