#include "app/convert_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <vector>

#include "jww/jww_file.h"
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
std::pair<EntryOutcome, std::string> UnreadableSource(const SystemError& why) {
  switch (why.kind) {
    case SystemErrorKind::kNotFound: return {EntryOutcome::kLoadFailed, "cannot be opened: no such file"};
    case SystemErrorKind::kIsFolder: return {EntryOutcome::kNotADrawing, "a folder, not a drawing"};
    case SystemErrorKind::kNotAFile:
    case SystemErrorKind::kReservedName: return {EntryOutcome::kNotADrawing, "not a regular file (a device, a pipe or a socket)"};
    default: return {EntryOutcome::kLoadFailed, "cannot be opened: " + why.text};
  }
}

// Why a target cannot be replaced, or nothing when it can.
std::optional<std::string> UnreplaceableTarget(const TargetStatus& target, const std::string& name) {
  if (target.linkFault != SystemErrorKind::kNone) return "the target " + name + " is " + DescribeSystemError(target.linkFault) + "; nothing was written";
  switch (target.kind) {
    case PathKind::kMissing: return std::nullopt;
    case PathKind::kFolder: return name + " is a folder; nothing was written";
    case PathKind::kOther: return name + " is not a regular file; nothing was written";
    case PathKind::kFile:
      if (target.readOnly) return "the target " + name + " is read-only; it was not replaced";
      return std::nullopt;
  }
  return std::nullopt;
}

// True when the open file holds exactly `bytes`; `scratch` keeps its storage between calls.
bool Holds(InputFile& file, std::string_view bytes, std::string& scratch) {
  if (file.size() != bytes.size()) return false;
  scratch.resize(bytes.size());
  return file.ReadAt(0, scratch.data(), scratch.size()) == bytes.size() && !file.error() && scratch == bytes;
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
      : entry_(entry), w_(workspace), d_(*workspace.drawing), hooks_(hooks), e_(e) {}

  void Run() {
    if (!source_.Open(entry_.sourcePath)) {
      const auto [outcome, reason] = UnreadableSource(source_.error());
      return Fail(outcome, reason);
    }
    target_ = InspectTarget(entry_.target);
    if (const auto why = UnreplaceableTarget(target_, e_.target)) return Fail(EntryOutcome::kTargetNotWritable, *why);
    // A link stays a link: the file it leads to is the one replaced, in its own folder.
    file_ = target_.linkedFile.empty() ? entry_.target : target_.linkedFile;
    if (!Read() || !Expand() || !Write()) return;
    PutInPlace();
  }

 private:
  void Fail(EntryOutcome outcome, std::string reason) {
    e_.outcome = outcome;
    e_.reason = std::move(reason);
  }

  bool Read() {
    const DrawingResult read = ReadDrawing(d_, source_);
    read_ = source_.identity();
    sourceBits_ = source_.permissionBits();
    // Closed before anything may replace it: Windows replaces no file that is held open.
    source_.Close();
    if (!read) {
      Fail(read.failure == DrawingFailure::kNotADrawing ? EntryOutcome::kNotADrawing : EntryOutcome::kLoadFailed, read.message);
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
    } catch (const std::exception& x) {
      Fail(EntryOutcome::kExpandFailed, std::string("its part figures could not be dissolved: ") + x.what());
      return false;
    }
    return true;
  }

  // The output is made in memory and written whole, so that the check compares the file with the
  // very bytes that were meant for it.
  bool Write() {
    WrittenDrawing written = WriteDrawing(d_, e_.version);
    if (!written.result) {
      Fail(EntryOutcome::kWriteFailed, written.result.message);
      return false;
    }
    bytes_ = std::move(written.bytes);
    e_.valuesWrittenAsZero = written.valuesWrittenAsZero;
    return true;
  }

  void PutInPlace() {
    if (target_.kind == PathKind::kFile && AlreadyConverted()) {
      // Converted before: the file at the target is the output. It is checked where it stands,
      // and neither it nor its backup is touched.
      if (!Check(e_.target)) return;
      e_.unchanged = true;
      e_.outcome = EntryOutcome::kConverted;
      return;
    }

    // Written beside the file it replaces and checked there; only an output that passes replaces it.
    AtomicFile out;
    if (!out.Open(file_) || !out.Write(bytes_.data(), bytes_.size())) return Fail(EntryOutcome::kWriteFailed, "cannot be written: " + out.error());
    out.TakePermissionBits(sourceBits_);
    out.StartFlush();
    if (hooks_.beforeVerify) hooks_.beforeVerify(PathToUtf8(out.TempPath()));
    if (!Check(PathToUtf8(out.TempPath()))) return;

    // Deciding, copying aside and replacing, under the folders' locks: another run of the program
    // at work on the same file waits for this one, and finds the file as this one left it.
    if (!LockFolders()) return;
    if (hooks_.leftovers) {
      hooks_.leftovers->Remove(file_);
      hooks_.leftovers->Remove(entry_.backup);
    }
    InputFile standing;
    const bool exists = standing.Open(entry_.target);
    if (!exists && standing.error().kind != SystemErrorKind::kNotFound)
      return Fail(standing.error().kind == SystemErrorKind::kIsFolder || standing.error().kind == SystemErrorKind::kNotAFile
                      ? EntryOutcome::kTargetNotWritable
                      : EntryOutcome::kBackupFailed,
                  "the existing " + e_.target + " cannot be opened (" + standing.error().text + "); it was not replaced");
    if (exists && Holds(standing, bytes_, w_.check.fileBytes)) {
      // Another run converted it meanwhile, to this very output (which passed its check above).
      e_.unchanged = true;
      e_.outcome = EntryOutcome::kConverted;
      return;
    }
    if (entry_.inPlace && (!exists || standing.identity() != read_))
      return Fail(EntryOutcome::kSourceChanged, e_.target + " changed while it was converted (it is no longer the file that was read); " +
                                                    "it was left as it is, and nothing was written or copied aside");
    if (exists && !BackUp(standing)) return;
    standing.Close();
    if (!out.Commit(ReplaceRule::kKeepTarget)) {
      const SystemErrorKind kind = out.errorKind();
      const bool notWritable = kind == SystemErrorKind::kReadOnly || kind == SystemErrorKind::kInUse ||
                               kind == SystemErrorKind::kIsFolder || kind == SystemErrorKind::kNotAFile;
      return Fail(notWritable ? EntryOutcome::kTargetNotWritable : EntryOutcome::kWriteFailed,
                  "cannot be written: " + out.error() + "; " + e_.target + " was left as it was");
    }
    // The run flushes the targets' folders at its end; the folder of a file a link leads to is
    // not among them.
    if (file_ != entry_.target) SyncFolder(file_.parent_path());
    e_.outcome = EntryOutcome::kConverted;
  }

  // True when the file at the target holds this output already. Converted in place, the file is
  // the source just read, so only an output as long as the source can be it.
  bool AlreadyConverted() {
    if (entry_.inPlace && read_.size != bytes_.size()) return false;
    InputFile standing;
    return standing.Open(entry_.target) && Holds(standing, bytes_, w_.check.fileBytes);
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
      if (!locks_[i].Acquire(folders[i], hooks_.lockWait)) {
        Fail(EntryOutcome::kTargetInUse, locks_[i].error().text + "; " + e_.target + " was not replaced");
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
        Fail(EntryOutcome::kBackupFailed, backup + " may be the backup of " + *other + " (both names back up to it), not of " + e_.target +
                                              "; it was not replaced");
        return false;
      }
      e_.backup = backup;
      e_.backupKept = true;
      return true;
    }
    if (hooks_.backingUp) hooks_.backingUp();
    std::string why;
    // What stands at the target would be lost without its copy: it stays.
    if (!CopyFileKeepDate(standing, entry_.backup, &why)) {
      Fail(EntryOutcome::kBackupFailed, "the existing " + e_.target + " could not be copied aside (" + why + "); it was not replaced");
      return false;
    }
    e_.backup = backup;
    return true;
  }

  // Reads the file at `path` back and checks it against the source; false, with the outcome
  // set, when it fails.
  bool Check(const std::string& path) {
    const auto started = Clock::now();
    VerifyResult check;
    try {
      check = VerifyOutput(path, bytes_, d_, before_, e_.expansion, w_.check);
    } catch (const std::exception& x) {
      check.problem = std::string("the check itself failed: ") + x.what();
    }
    e_.verifySeconds = SecondsSince(started);
    if (!check.ok) {
      Fail(EntryOutcome::kVerifyFailed, "the output failed its check: " + check.problem + "; " + e_.target + " was left as it was");
      return false;
    }
    e_.entitiesAfter = check.entitiesAfter;
    return true;
  }

  const PlannedEntry& entry_;
  ConversionWorkspace& w_;
  TJwwData& d_;
  const ConvertFileHooks& hooks_;
  EntryResult& e_;
  InputFile source_;
  FileIdentity read_;            // the source as it was read
  std::uint32_t sourceBits_ = 0;  // its permission bits
  TargetStatus target_;
  fs::path file_;  // the file the output replaces: the target, or the file a link there leads to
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
  } catch (const std::exception& x) {
    // Nothing of a file's may end the run: the entry says what happened instead.
    e.outcome = EntryOutcome::kLoadFailed;
    e.reason = std::string("an unexpected error: ") + x.what();
  }
  workspace.drawing->Clear();
  e.seconds = SecondsSince(started);
  return e;
}

}  // namespace quorrin
