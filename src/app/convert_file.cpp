#include "app/convert_file.h"

#include <chrono>
#include <exception>
#include <optional>

#include "jww/jww_file.h"
#include "platform/file_copy.h"
#include "platform/file_status.h"
#include "platform/input_file.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Why the source cannot be read as a drawing, before it is opened; nothing when it may be.
std::optional<std::pair<EntryOutcome, std::string>> UnreadableSource(const fs::path& source) {
  switch (KindOfPath(source)) {
    case PathKind::kMissing: return std::pair{EntryOutcome::kLoadFailed, std::string("cannot be opened: no such file")};
    case PathKind::kFolder: return std::pair{EntryOutcome::kNotADrawing, std::string("a folder, not a drawing")};
    case PathKind::kOther: return std::pair{EntryOutcome::kNotADrawing, std::string("not a regular file (a device, a pipe or a socket)")};
    case PathKind::kFile: return std::nullopt;
  }
  return std::nullopt;
}

// Why a target that exists cannot be replaced, or nothing when it can.
std::optional<std::string> UnreplaceableTarget(const fs::path& target, const std::string& name) {
  switch (KindOfPath(target)) {
    case PathKind::kMissing: return std::nullopt;
    case PathKind::kFolder: return name + " is a folder; nothing was written";
    case PathKind::kOther: return name + " is not a regular file; nothing was written";
    case PathKind::kFile:
      if (IsReadOnlyFile(target)) return "the target " + name + " is read-only; it was not replaced";
      return std::nullopt;
  }
  return std::nullopt;
}

// True when the file at `path` holds exactly `bytes`; `scratch` keeps its storage between calls.
bool SameAsFile(const fs::path& path, std::string_view bytes, std::string& scratch) {
  InputFile f;
  if (!f.Open(path) || f.size() != bytes.size()) return false;
  return ReadWholeFile(path, scratch) && scratch == bytes;
}

// The steps of one file, each ending the entry with its outcome when it fails.
class FileConversion {
 public:
  FileConversion(const PlannedEntry& entry, ConversionWorkspace& workspace, const ConvertFileHooks& hooks, EntryResult& e)
      : entry_(entry), w_(workspace), d_(*workspace.drawing), hooks_(hooks), e_(e) {}

  void Run() {
    if (const auto why = UnreadableSource(entry_.sourcePath)) return Fail(why->first, why->second);
    if (const auto why = UnreplaceableTarget(entry_.target, e_.target)) return Fail(EntryOutcome::kTargetNotWritable, *why);
    if (!Read() || !Expand() || !Write()) return;
    PutInPlace();
  }

 private:
  void Fail(EntryOutcome outcome, std::string reason) {
    e_.outcome = outcome;
    e_.reason = std::move(reason);
  }

  bool Read() {
    if (const DrawingResult read = d_.LoadFromFile(entry_.source); !read) {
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
    if (hooks_.leftovers) {
      hooks_.leftovers->Remove(entry_.target);
      hooks_.leftovers->Remove(entry_.backup);
    }
    const bool targetExists = KindOfPath(entry_.target) == PathKind::kFile;
    if (targetExists && SameAsFile(entry_.target, bytes_, w_.check.fileBytes)) {
      // Converted before: the file at the target is the output. It is checked where it stands,
      // and neither it nor its backup is touched.
      if (!Check(e_.target)) return;
      e_.unchanged = true;
      e_.outcome = EntryOutcome::kConverted;
      return;
    }

    // Written beside the target and checked there; only an output that passes replaces the target.
    AtomicFile out;
    if (!out.Open(entry_.target) || !out.Write(bytes_.data(), bytes_.size())) return Fail(EntryOutcome::kWriteFailed, "cannot be written: " + out.error());
    out.StartFlush();
    if (hooks_.beforeVerify) hooks_.beforeVerify(PathToUtf8(out.TempPath()));
    if (!Check(PathToUtf8(out.TempPath()))) return;

    if (targetExists) {
      if (hooks_.backingUp) hooks_.backingUp();
      std::string why;
      // What stands at the target would be lost without its copy: it stays.
      if (!CopyFileKeepDate(entry_.target, entry_.backup, &why))
        return Fail(EntryOutcome::kBackupFailed, "the existing " + e_.target + " could not be copied aside (" + why + "); it was not replaced");
      e_.backup = PathToUtf8(entry_.backup);
    }
    if (!out.Commit(ReplaceRule::kKeepTarget)) {
      const SystemErrorKind kind = out.errorKind();
      const bool notWritable = kind == SystemErrorKind::kReadOnly || kind == SystemErrorKind::kInUse ||
                               kind == SystemErrorKind::kIsFolder || kind == SystemErrorKind::kNotAFile;
      return Fail(notWritable ? EntryOutcome::kTargetNotWritable : EntryOutcome::kWriteFailed,
                  "cannot be written: " + out.error() + "; " + e_.target + " was left as it was");
    }
    e_.outcome = EntryOutcome::kConverted;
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
