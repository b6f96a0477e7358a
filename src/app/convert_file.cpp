#include "app/convert_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <vector>

#include "jww/jww_file.h"
#include "platform/compare_to_end.h"
#include "platform/file_copy.h"
#include "platform/file_status.h"
#include "platform/folder_lock.h"
#include "platform/input_file.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Why a source that cannot be opened is not converted.
std::pair<EntryFailure, std::string> UnreadableSource(const SystemResult& why) {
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

// True when the open file holds exactly `bytes`, read a piece at a time into `chunk` (whose storage
// is kept between calls) up to the first piece that differs.
bool Holds(InputFile& file, std::string_view bytes, std::string& chunk) {
  if (file.size() != bytes.size()) return false;
  const auto readAt = [&](std::uint64_t offset, void* data, std::size_t n, std::size_t& got) { return file.ReadAt(offset, data, n, got); };
  FileComparison compared;
  return CompareToEnd(readAt, bytes, chunk, compared, CompareUntil::kFirstDifference) && compared.same;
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
  FileConversion(const PlannedEntry& entry, ConversionWorkspace& workspace, const ConvertFileHooks& hooks, EntryResult& e)
      : entry_(entry), w_(workspace), d_(workspace.drawing), hooks_(hooks), e_(e) {}
  // The output's room goes back to the workspace, for the next file's.
  ~FileConversion() { w_.output = std::move(bytes_); }
  FileConversion(const FileConversion&) = delete;
  FileConversion& operator=(const FileConversion&) = delete;

  void Run() {
    if (const SystemResult opened = source_.Open(entry_.sourcePath); !opened) {
      const auto [failure, reason] = UnreadableSource(opened);
      return Fail(failure, reason);
    }
    if (entry_.targetRefusal) return Fail(entry_.targetRefusal->failure, entry_.targetRefusal->reason);
    if (!Read() || !Expand() || !Write()) return;
    PutInPlace();
  }

 private:
  void Fail(EntryFailure failure, std::string reason) { e_.Refuse(failure, std::move(reason)); }

  bool Read() {
    const DrawingResult read = ReadDrawing(d_, source_, &w_.sourceWindow);
    // Only a file converted in place is compared with what it was when it was read.
    if (entry_.inPlace) read_ = source_.identity();
    sourceBits_ = source_.permissionBits();
    sourceSize_ = source_.size();
    // Closed before anything may replace it: Windows replaces no file that is held open.
    source_.Close();
    if (!read) {
      Fail(ReadingFailure(read.failure), read.message);
      return false;
    }
    e_.version = d_.header.version;
    before_ = TakeSnapshot(d_);
    e_.entitiesBefore = before_.order.size();
    return true;
  }

  bool Expand() {
    try {
      e_.expansion = ExpandPartFigures(d_);
    } catch (const std::bad_alloc&) {
      Fail(EntryFailure::kNoMemory, "its part figures could not be dissolved: not enough memory");
      return false;
    } catch (const std::exception& x) {
      Fail(EntryFailure::kExpansionFailed, std::string("its part figures could not be dissolved: ") + x.what());
      return false;
    }
    return true;
  }

  // The output is made in memory and written whole, so that the check compares the file with the
  // very bytes that were meant for it.
  bool Write() {
    WrittenDrawing written = WriteDrawing(d_, e_.version, std::move(w_.output), ConvertedSizeHint(sourceSize_));
    if (!written.result) {
      Fail(WritingFailure(written.result.failure), written.result.message);
      return false;
    }
    bytes_ = std::move(written.bytes);
    e_.valuesWrittenAsZero = written.valuesWrittenAsZero;
    return true;
  }

  void PutInPlace() {
    if (AlreadyConverted()) {
      // Converted before: the file at the target is the output. It is checked where it stands,
      // and neither it nor its backup is touched.
      if (!Check(bytes_)) return;  // the file holds these very bytes
      e_.unchanged = true;
      e_.outcome = EntryOutcome::kConverted;
      return;
    }

    // Written beside the file it replaces and checked there; only an output that passes replaces it.
    AtomicFile out;
    SystemResult made = out.Open(file_);
    if (made) made = out.Write(bytes_.data(), bytes_.size());
    if (!made) return Fail(EntryFailure::kOutputNotWritten, "cannot be written: " + made.message);
    out.TakePermissionBits(sourceBits_);
    out.StartFlush();
    if (hooks_.beforeVerify) hooks_.beforeVerify(e_.target, PathToUtf8(out.TempPath()));
    // Read back through the handle that wrote it and compared: the bytes the disk now holds for
    // the file are the bytes checked.
    FileComparison back;
    if (const SystemResult read = out.CompareBack(bytes_, w_.check.fileChunk, back); !read) {
      CheckFailed("the output cannot be read again: " + read.text);
      return;
    }
    if (!back.same) {
      CheckFailed(OutputDiffers(back.size, bytes_.size(), back.firstDifference));
      return;
    }
    if (!Check(bytes_)) return;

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
        e_.outcome = EntryOutcome::kConverted;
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
    if (exists && Holds(standing, bytes_, w_.check.fileChunk)) {
      // Another run converted it meanwhile, to this very output (which passed its check above).
      e_.unchanged = true;
      e_.outcome = EntryOutcome::kConverted;
      return;
    }
    if (entry_.inPlace && (!exists || standing.identity() != read_))
      return Fail(EntryFailure::kSourceChanged, e_.target + " changed while it was converted (it is no longer the file that was read); " +
                                                    "it was left as it is, and nothing was written or copied aside");
    if (exists && !BackUp(standing)) return;
    standing.Close();
    if (const SystemResult committed = out.Commit(ReplaceRule::kKeepTarget); !committed)
      return Fail(RefusedReplacement(committed.kind), "cannot be written: " + committed.message + "; " + e_.target + " was left as it was");
    // The run flushes the targets' folders at its end; the folder of a file a link leads to is
    // not among them.
    if (file_ != entry_.target) SyncFolder(file_.parent_path());
    e_.outcome = EntryOutcome::kConverted;
  }

  // True when the file at the target holds this output already. Converted in place, the file is
  // the source just read, so only an output as long as the source can be it.
  bool AlreadyConverted() {
    if (entry_.targetFree) return false;  // nothing stood there: whatever does now is checked under the lock
    if (entry_.inPlace && read_.size != bytes_.size()) return false;
    InputFile standing;
    return standing.Open(entry_.target) && Holds(standing, bytes_, w_.check.fileChunk);
  }

  // The folders whose locks the entry takes: the target's, where its backup goes, and, for a link,
  // the folder of the file it leads to. Two at once are taken in one order by every run.
  bool LockFolders() {
    std::vector<fs::path> folders = {entry_.target.parent_path()};
    if (file_ != entry_.target) {
      std::error_code ec;
      const fs::path linkFolder = fs::weakly_canonical(fs::absolute(entry_.target, ec).parent_path(), ec);
      folders = {linkFolder, file_.parent_path()};
      std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) { return NameKey(a) < NameKey(b); });
      if (NameKey(folders[0]) == NameKey(folders[1])) folders.pop_back();
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
      if (const SystemResult locked = locks_[i].Acquire(folders[i], hooks_.lockWait); !locked) {
        Fail(EntryFailure::kFolderBusy, locked.message + "; " + e_.target + " was not replaced");
        return false;
      }
    }
    return true;
  }

  // Copies what stands at the target aside, or, converted in place, keeps the backup that an
  // earlier run made: it holds the drawing from before its first conversion.
  bool BackUp(InputFile& standing) {
    const std::string backup = PathToUtf8(entry_.backup);
    if (entry_.inPlace && KindOfPath(entry_.backup) == PathKind::kFile) {
      if (const auto other = AnotherDrawingWithTheBackup(entry_.target)) {
        Fail(EntryFailure::kBackupOfAnotherDrawing, backup + " may be the backup of " + *other + " (both names back up to it), not of " + e_.target +
                                              "; it was not replaced");
        return false;
      }
      e_.backup = backup;
      e_.backupKept = true;
      return true;
    }
    if (hooks_.backingUp) hooks_.backingUp();
    // What stands at the target would be lost without its copy: it stays.
    if (const SystemResult copied = CopyFileKeepDate(standing, entry_.backup); !copied) {
      Fail(EntryFailure::kBackupFailed, "the existing " + e_.target + " could not be copied aside (" + copied.message + "); it was not replaced");
      return false;
    }
    e_.backup = backup;
    return true;
  }

  // Checks `onDisk`, the bytes read back from the file written, against the source; false, with
  // the outcome set, when it fails.
  bool Check(std::string_view onDisk) {
    const auto started = Clock::now();
    VerifyResult check;
    try {
      check = VerifyOutputBytes(onDisk, bytes_, d_, before_, e_.expansion, w_.check);
    } catch (const std::bad_alloc&) {
      e_.verifySeconds = SecondsSince(started);
      Fail(EntryFailure::kNoMemory, "the output could not be checked: not enough memory; " + e_.target + " was left as it was");
      return false;
    } catch (const std::exception& x) {
      check.problem = std::string("the check itself failed: ") + x.what();
    }
    e_.verifySeconds = SecondsSince(started);
    if (check.noMemory) {
      Fail(EntryFailure::kNoMemory, "the output could not be checked: " + check.problem + "; " + e_.target + " was left as it was");
      return false;
    }
    if (!check.ok) return CheckFailed(check.problem);
    e_.entitiesAfter = check.entitiesAfter;
    return true;
  }

  bool CheckFailed(const std::string& problem) {
    Fail(EntryFailure::kCheckFailed, "the output failed its check: " + problem + "; " + e_.target + " was left as it was");
    return false;
  }

  const PlannedEntry& entry_;
  ConversionWorkspace& w_;
  TJwwData& d_;
  const ConvertFileHooks& hooks_;
  EntryResult& e_;
  InputFile source_;
  FileIdentity read_;            // the source as it was read
  std::uint32_t sourceBits_ = 0;  // its permission bits
  std::uint64_t sourceSize_ = 0;
  // The file the output replaces: the target, or the file a link there leads to, in its own folder.
  const fs::path& file_ = entry_.replaces;
  std::array<FolderLock, 2> locks_;  // held from the decision to the replacement, let go at the end
  SourceSnapshot before_;
  std::string bytes_;
};

}  // namespace

EntryResult ConvertFile(const PlannedEntry& entry, ConversionWorkspace& workspace, const ConvertFileHooks& hooks) {
  const auto started = Clock::now();
  EntryResult e;
  e.source = entry.source;
  e.target = PathToUtf8(entry.target);
  try {
    FileConversion(entry, workspace, hooks, e).Run();
  } catch (const std::bad_alloc&) {
    e.Refuse(EntryFailure::kNoMemory, "not enough memory");
  } catch (const std::exception& x) {
    // Nothing of a file's may end the run: the entry says what happened instead.
    e.Refuse(EntryFailure::kUnexpected, std::string("an unexpected error: ") + x.what());
  }
  workspace.drawing.Reset();
  e.seconds = SecondsSince(started);
  return e;
}

}  // namespace quorrin
