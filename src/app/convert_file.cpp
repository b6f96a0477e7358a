#include "app/convert_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <vector>

#include "app/drawing_names.h"
#include "app/in_place_target.h"
#include "app/side_thread.h"
#include "platform/compare_to_end.h"
#include "platform/file_copy.h"
#include "platform/file_status.h"
#include "platform/folder_lock.h"
#include "platform/input_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

Refusal UnreadableSource(const SystemResult& why) {
  switch (why.kind) {
    case SystemErrorKind::kNotFound: return {EntryFailure::kSourceMissing, "cannot be opened: no such file"};
    case SystemErrorKind::kLinkDangles: return {EntryFailure::kSourceMissing, "cannot be opened: " + why.text};
    case SystemErrorKind::kIsFolder: return {EntryFailure::kSourceNotAFile, "a folder, not a drawing"};
    case SystemErrorKind::kNotAFile:
    case SystemErrorKind::kReservedName: return {EntryFailure::kSourceNotAFile, "not a regular file (a device, a pipe or a socket)"};
    default: return {EntryFailure::kSourceUnreadable, "cannot be opened: " + why.text};
  }
}

// What the system's refusal to put the output in the target's place means for the entry.
EntryFailure RefusedReplacement(SystemErrorKind kind) {
  switch (kind) {
    case SystemErrorKind::kReadOnly: return EntryFailure::kReadOnlyTarget;
    case SystemErrorKind::kInUse: return EntryFailure::kTargetHeld;
    case SystemErrorKind::kIsFolder:
    case SystemErrorKind::kNotAFile: return EntryFailure::kTargetNotAFile;
    default: return EntryFailure::kOutputNotWritten;
  }
}

std::vector<fs::path> FoldersToLock(const PlannedEntry& entry) {
  std::vector<fs::path> folders = {entry.target.parent_path()};
  if (entry.replaces != entry.target) {
    // The folder the link stands in, resolved as the file it leads to is; as written when the system
    // cannot tell where it is.
    fs::path absolute, linkFolder;
    if (!AbsolutePath(entry.target, absolute) || !ResolvedPath(absolute.parent_path(), linkFolder)) linkFolder = entry.target.parent_path();
    folders = {linkFolder, entry.replaces.parent_path()};
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) { return NameKey(a) < NameKey(b); });
    if (NameKey(folders[0]) == NameKey(folders[1])) folders.pop_back();
  }
  return folders;
}

namespace {

// True when the open file holds exactly `bytes`, read a piece at a time into `chunk` (whose storage
// is kept between calls) up to the first piece that differs.
bool Holds(InputFile& file, std::string_view bytes, std::string& chunk) {
  if (file.size() != bytes.size()) return false;
  const auto readAt = [&](std::uint64_t offset, void* data, std::size_t n, std::size_t& got) { return file.ReadAt(offset, data, n, got); };
  FileComparison compared;
  return CompareToEnd(readAt, bytes, chunk, compared, CompareUntil::kFirstDifference) && compared.same;
}

// The whole file into `bytes`, as far as it reaches.
SystemResult ReadAll(InputFile& file, std::string& bytes) {
  bytes.resize(static_cast<std::size_t>(file.size()));
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t got = 0;
    if (const SystemResult read = file.ReadAt(at, bytes.data() + at, bytes.size() - at, got); !read) return read;
    if (got == 0) break;
    at += got;
  }
  bytes.resize(at);
  return {};
}

// On a disk that tells letter case apart, another drawing beside `target` whose name differs from
// its own only in the case of ".jww" backs up to the same "._JWW": the name of one that exists.
std::optional<std::string> AnotherDrawingWithTheBackup(const fs::path& target) {
  const std::string name = PathToUtf8(target.filename());
  const std::string stem = name.substr(0, name.rfind('.'));
  for (unsigned upper = 0; upper < 8; ++upper) {
    std::string extension = ".jww";
    for (unsigned k = 0; k < 3; ++k)
      if (upper & (1u << k)) extension[k + 1] = static_cast<char>(extension[k + 1] - 'a' + 'A');
    const fs::path other = target.parent_path() / PathFromUtf8(stem + extension);
    if (NameKey(other) == NameKey(target)) continue;  // this very file (on Windows, every spelling)
    if (KindOfPath(other) == PathKind::kFile) return PathToUtf8(other);
  }
  return std::nullopt;
}

// The steps of one file, each ending the entry with its outcome when it fails.
class FileConversion {
 public:
  FileConversion(const PlannedEntry& entry, DrawingConverter& drawing, std::string& chunk, const ConvertFileHooks& hooks, EntryResult& e)
      : entry_(entry), drawing_(drawing), chunk_(chunk), hooks_(hooks), e_(e) {}
  FileConversion(const FileConversion&) = delete;
  FileConversion& operator=(const FileConversion&) = delete;

  void Run() {
    if (const SystemResult opened = source_.Open(entry_.sourcePath); !opened) return e_.Refuse(UnreadableSource(opened));
    if (entry_.targetRefusal.refused()) return e_.Refuse(entry_.targetRefusal);
    // Only a file converted in place is compared with what it was when it was read.
    if (entry_.inPlace) read_ = source_.identity();
    sourceBits_ = source_.permissionBits();
    WritingAlongside alongside(*this);
    drawing_.Convert(source_, e_, &alongside);
    // Closed before anything may replace it: Windows replaces no file that is held open.
    source_.Close();
    if (e_.failure == EntryFailure::kCheckFailed) e_.reason += "; " + e_.target + " was left as it was";
    if (e_.outcome != EntryOutcome::kConverted) return;
    // What ended the writing alongside the check is the entry's end (the file written, if any, goes).
    if (alongside.failure()) std::rethrow_exception(alongside.failure());
    PutInPlace();
  }

 private:
  void Fail(EntryFailure failure, std::string reason) { e_.Refuse(failure, std::move(reason)); }

  // What became of the output's writing beside the file it replaces (WriteBeside).
  struct Writing {
    bool done = false;
    bool alreadyConverted = false;
    SystemResult made;      // the temporary file made and written
    SystemResult readBack;  // and read back
    FileComparison back;
  };

  // Writes a large output while it is checked in memory, in a thread of its own: the writing and
  // the reading back take about as long as the check. A small one is written after its check, as
  // a thread would cost more than it saves; so is one whose thread cannot be had.
  class WritingAlongside final : public AlongsideCheck {
   public:
    explicit WritingAlongside(FileConversion& c) : c_(c) {}
    void Start(std::string_view output) noexcept override {
      thread_.Start(output.size(), [this] { c_.WriteBeside(); });
    }
    void Finish() noexcept override { thread_.Wait(); }
    std::exception_ptr failure() const { return thread_.failure(); }

   private:
    FileConversion& c_;
    SideThread thread_;
  };

  // Writes the output beside the file it replaces and reads it back through the handle that wrote
  // it, unless the file at the target holds it already: the steps before the folder locks, which
  // touch nothing but the temporary file.
  void WriteBeside() {
    writing_.done = true;
    writing_.alreadyConverted = AlreadyConverted();
    if (writing_.alreadyConverted) return;
    writing_.made = out_.Open(file_);
    if (writing_.made) writing_.made = out_.Write(bytes_.data(), bytes_.size());
    if (!writing_.made) return;
    out_.StartFlush();
    if (hooks_.beforeVerify) hooks_.beforeVerify(target_, PathToUtf8(out_.TempPath()));
    writing_.readBack = out_.CompareBack(bytes_, chunk_, writing_.back);
  }

  void PutInPlace() {
    if (!writing_.done) WriteBeside();
    if (writing_.alreadyConverted) {
      // Converted before: the file at the target holds the checked output, and neither it nor its
      // backup is touched.
      e_.unchanged = true;
      return;
    }

    // Written beside the file it replaces and checked there; only an output that passes replaces it.
    AtomicFile& out = out_;
    if (!writing_.made) return Fail(EntryFailure::kOutputNotWritten, "cannot be written: " + writing_.made.message);
    out.TakePermissionBits(sourceBits_);
    // Read back through the handle that wrote it and compared: the bytes the disk now holds for
    // the file are the bytes checked.
    if (!writing_.readBack) return CheckFailed("the output cannot be read again: " + writing_.readBack.text);
    const FileComparison& back = writing_.back;
    if (!back.same) return CheckFailed(OutputDiffers(back.size, bytes_.size(), back.firstDifference));

    // Deciding, copying aside and replacing, under the folders' locks: another run of the program
    // at work on the same file waits for this one, and finds the file as this one left it.
    if (!LockFolders()) return;
    if (hooks_.leftovers) {
      hooks_.leftovers->Remove(file_);
      hooks_.leftovers->Remove(entry_.backup);
    }
    if (entry_.targetFree) {
      // Nothing stood there when the run began: the output takes the name unless something has
      // appeared there since, which is then compared and copied aside as any file at a target.
      const SystemResult committed = out.CommitNew();
      if (committed.kind != SystemErrorKind::kExists) {
        if (!committed) return Fail(RefusedReplacement(committed.kind), "cannot be written: " + committed.message + "; " + e_.target + " was left as it was");
        return;
      }
    }
    InputFile standing;
    const SystemResult opened = standing.Open(entry_.target);
    const bool exists = opened.ok();
    if (!exists && opened.kind != SystemErrorKind::kNotFound)
      return Fail(opened.kind == SystemErrorKind::kIsFolder || opened.kind == SystemErrorKind::kNotAFile ? EntryFailure::kTargetNotAFile
                                                                                                         : EntryFailure::kBackupFailed,
                  "the existing " + e_.target + " cannot be opened (" + opened.text + "); it was not replaced");
    const bool holdsOutput = exists && Holds(standing, bytes_, chunk_);
    if (entry_.inPlace) {
      // The very file that was read is replaced: by the rules of a drawing converted in place. A
      // backup that an earlier entry of this run took was refused by the plan before.
      InPlaceFacts facts;
      facts.targetThere = exists;
      facts.stillTheSource = exists && standing.identity() == read_;
      facts.holdsOutput = holdsOutput;
      facts.backupThere = KindOfPath(entry_.backup) == PathKind::kFile;
      if (facts.backupThere) facts.otherDrawingWithBackup = AnotherDrawingWithTheBackup(file_).value_or("");
      switch (DecideInPlace(facts, e_.target, PathToUtf8(entry_.backup), e_)) {
        case InPlaceStep::kLeave: return;
        case InPlaceStep::kKeepBackup: break;
        case InPlaceStep::kCopyAside:
          if (!CopyAside(standing, entry_.backup)) return;
          break;
      }
    } else {
      if (holdsOutput) {
        // Another run converted it meanwhile, to this very output (which passed its check).
        e_.unchanged = true;
        return;
      }
      if (exists && !BackUp(standing)) return;
    }
    standing.Close();
    if (const SystemResult committed = out.Commit(ReplaceRule::kKeepTarget); !committed)
      return Fail(RefusedReplacement(committed.kind), "cannot be written: " + committed.message + "; " + e_.target + " was left as it was");
    // The run flushes the targets' folders at its end; the folder of a file a link leads to is
    // not among them.
    if (file_ != entry_.target) SyncFolder(file_.parent_path());
  }

  // True when the file at the target holds this output already. Converted in place, the file is
  // the source just read, so only an output as long as the source can be it.
  bool AlreadyConverted() {
    if (entry_.targetFree) return false;  // nothing stood there: whatever does now is checked under the lock
    if (entry_.inPlace && read_.size != bytes_.size()) return false;
    InputFile standing;
    return standing.Open(entry_.target) && Holds(standing, bytes_, chunk_);
  }

  // Takes the locks of FoldersToLock, in its order.
  bool LockFolders() {
    const std::vector<fs::path> folders = FoldersToLock(entry_);
    for (std::size_t i = 0; i < folders.size(); ++i) {
      // The wait is said once, as it begins, and its end when the entry goes on.
      bool waiting = false, stopped = false;
      const auto keepWaiting = [&] {
        if (!waiting && hooks_.waitingFor) hooks_.waitingFor(folders[i]);
        waiting = true;
        stopped = hooks_.whileWaiting && !hooks_.whileWaiting();
        return !stopped;
      };
      const SystemResult locked = locks_[i].Acquire(folders[i], hooks_.lockWait, keepWaiting);
      if (stopped) {
        Fail(EntryFailure::kFolderBusy, locked.message + "; the wait was stopped, and " + e_.target + " was not replaced");
        return false;
      }
      if (!locked) {
        Fail(EntryFailure::kFolderBusy, locked.message + "; " + e_.target + " was not replaced");
        return false;
      }
      if (waiting && hooks_.waitingFor) hooks_.waitingFor({});
    }
    return true;
  }

  // Where what stands at a target in a folder shared with other drawings is kept: the first of its
  // backup names that is free, or one that holds it already.
  struct BackupSlot {
    fs::path path;
    bool holdsIt = false;
  };

  // A backup there holds a drawing that another run took from the target before (the user's own
  // drawing that stood on the desktop, say) and is never copied over: a name that holds another
  // file is passed by for the next ("a._JWW", "a._JWW.2", ...). Nothing when none can be had.
  std::optional<BackupSlot> SlotFor(InputFile& standing) {
    std::string held;  // what stands at the target, read once a backup of its size is met
    bool read = false;
    for (unsigned number = 1; number <= kMostBackups; ++number) {
      const fs::path path = BackupPath(file_, number);
      InputFile kept;
      const SystemResult opened = kept.Open(path);
      if (opened.kind == SystemErrorKind::kNotFound) return BackupSlot{path, false};
      if (!opened) {
        Fail(EntryFailure::kBackupFailed, PathToUtf8(path) + " stands where the backup of " + e_.target + " goes and cannot be read (" + opened.text +
                                              "); it was not replaced");
        return std::nullopt;
      }
      if (kept.size() != standing.size()) continue;
      if (!read) {
        if (const SystemResult r = ReadAll(standing, held); !r) {
          Fail(EntryFailure::kBackupFailed, "the existing " + e_.target + " cannot be read (" + r.text + "); it was not replaced");
          return std::nullopt;
        }
        read = true;
      }
      if (Holds(kept, held, chunk_)) return BackupSlot{path, true};
    }
    Fail(EntryFailure::kBackupFailed, std::to_string(kMostBackups) + " backups of " + PathToUtf8(file_) + " hold other drawings; it was not replaced");
    return std::nullopt;
  }

  // Into a folder that other drawings go to as well: a backup that holds another drawing is kept,
  // and the copy goes beside it (SlotFor); one that holds what stands at the target already is kept.
  bool BackUp(InputFile& standing) {
    const std::optional<BackupSlot> slot = SlotFor(standing);
    if (!slot) return false;
    if (slot->holdsIt) {
      e_.backup = PathToUtf8(slot->path);
      e_.backupKept = true;
      return true;
    }
    if (!CopyAside(standing, slot->path)) return false;
    if (slot->path != entry_.backup) e_.otherBackup = PathToUtf8(entry_.backup);
    return true;
  }

  // What stands at the target, copied to `copy` with its last-write time; it would be lost
  // without its copy, so a copy that fails leaves it where it is.
  bool CopyAside(InputFile& standing, const fs::path& copy) {
    if (hooks_.backingUp) hooks_.backingUp();
    if (hooks_.leftovers && copy != entry_.backup) hooks_.leftovers->Remove(copy);
    if (const SystemResult copied = CopyFileKeepDate(standing, copy); !copied) {
      Fail(EntryFailure::kBackupFailed, "the existing " + e_.target + " could not be copied aside (" + copied.message + "); it was not replaced");
      return false;
    }
    e_.backup = PathToUtf8(copy);
    return true;
  }

  void CheckFailed(const std::string& problem) {
    Fail(EntryFailure::kCheckFailed, "the output failed its check: " + problem + "; " + e_.target + " was left as it was");
  }

  const PlannedEntry& entry_;
  DrawingConverter& drawing_;
  std::string& chunk_;
  const ConvertFileHooks& hooks_;
  EntryResult& e_;
  InputFile source_;
  FileIdentity read_;            // the source as it was read
  std::uint32_t sourceBits_ = 0;  // its permission bits
  // The file the output replaces: the target, or the file a link there leads to, in its own folder.
  const fs::path& file_ = entry_.replaces;
  std::array<FolderLock, 2> locks_;  // held from the decision to the replacement, let go at the end
  // The checked output.
  const std::string& bytes_ = drawing_.Output();
  const std::string target_ = e_.target;  // for the writing's thread, while the entry is filled in
  AtomicFile out_;  // the output beside the file it replaces, until it takes its place
  Writing writing_;
};

}  // namespace

EntryResult FileConverter::Convert(const PlannedEntry& entry, const ConvertFileHooks& hooks) {
  const auto started = Clock::now();
  EntryResult e;
  e.source = entry.source;
  e.target = PathToUtf8(entry.target);
  try {
    FileConversion(entry, drawing_, chunk_, hooks, e).Run();
  } catch (const std::bad_alloc&) {
    e.Refuse(EntryFailure::kNoMemory, "not enough memory");
  } catch (const std::exception& x) {
    // Nothing of a file's may end the run: the entry says what happened instead.
    e.Refuse(EntryFailure::kUnexpected, std::string("an unexpected error: ") + x.what());
  }
  e.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  return e;
}

}  // namespace quorrin
