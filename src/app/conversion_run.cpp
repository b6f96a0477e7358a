#include "app/conversion_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <set>

#include "app/file_copy.h"
#include "app/platform_folders.h"

namespace quorrin {

namespace fs = std::filesystem;

const char* const kStoppedStatus = "変換を中断しました(ESC)";

namespace {

std::string Counter(std::size_t n, std::size_t count) { return "(" + std::to_string(n) + "/" + std::to_string(count) + ") "; }

// A name for the place a path stands at: its folder resolved, then its own name. Two paths with
// the same key are one directory entry, so replacing the one replaces the other.
std::string PlaceKey(const fs::path& p) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(p, ec);
  if (ec) return p.lexically_normal().string();
  const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
  return ((ec ? absolute.parent_path() : folder) / absolute.filename()).lexically_normal().string();
}

// The keys under which a source can be reached: its own place and, through links, the file it reads.
std::set<std::string> SourceKeys(const fs::path& p) {
  std::set<std::string> keys = {PlaceKey(p)};
  std::error_code ec;
  const fs::path file = fs::canonical(p, ec);
  if (!ec) keys.insert(file.string());
  return keys;
}

bool Meet(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& k : a)
    if (b.count(k)) return true;
  return false;
}

// Why a file that failed the signature check failed it.
void ExplainNoSignature(const fs::path& source, EntryResult& e) {
  std::FILE* f = std::fopen(source.c_str(), "rb");
  if (f == nullptr) {
    e.outcome = EntryOutcome::kLoadFailed;
    e.reason = std::string("cannot be opened: ") + std::strerror(errno);
    return;
  }
  char head[8];
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    e.outcome = EntryOutcome::kLoadFailed;
    e.reason = "cannot be read";
    return;
  }
  e.outcome = EntryOutcome::kNotADrawing;
  e.reason = n < sizeof head ? "not a JWW drawing: shorter than its 8-byte signature \"JwwData.\""
                             : "not a JWW drawing: it does not begin with \"JwwData.\"";
}

class Run {
 public:
  Run(std::vector<std::string> sources, TJwwData& d, RunObserver& o) : sources_(std::move(sources)), d_(d), o_(o) {}

  RunResult Go(const Destination& destination) {
    r_.destination = ResolveDestination(destination);
    r_.entries.resize(sources_.size());
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      r_.entries[i].source = sources_[i];
      if (!HasJwwExtension(sources_[i])) r_.entries[i].outcome = EntryOutcome::kNotJww;
    }
    IndexSources();

    o_.RunStarting(r_.destination);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      if (o_.StopRequested()) {
        r_.stopped = true;
        break;
      }
      if (r_.entries[i].IsJww()) Convert(i);
    }
    o_.RunEnding();
    r_.finalStatus = r_.stopped ? kStoppedStatus : DoneStatus(sources_.size());
    o_.SetStatus(r_.finalStatus);
    Count();
    return std::move(r_);
  }

 private:
  void IndexSources() {
    sourceKeys_.resize(sources_.size());
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      if (!r_.entries[i].IsJww()) continue;
      sourceKeys_[i] = SourceKeys(sources_[i]);
      for (const std::string& k : sourceKeys_[i]) lastSourceWithKey_[k] = i;
    }
  }

  void Convert(std::size_t i) {
    EntryResult& e = r_.entries[i];
    const std::size_t n = i + 1, count = sources_.size();
    const fs::path source(sources_[i]);
    o_.ShowFile(e.source);
    o_.Pause(kShowFilePauseMs);

    const fs::path target = r_.destination.sourceFolderMode ? source : r_.destination.folder / source.filename();
    e.target = target.string();
    if (Refused(i, target)) {
      Finish(e);
      return;
    }

    std::error_code ec;
    if (fs::exists(target, ec)) {
      const fs::path backup = BackupPath(target);
      o_.SetStatus(BackupStatus(n, count, e.target));
      std::string why;
      if (!CopyFileKeepDate(target, backup, &why)) {
        // What stands at the target would be lost without its copy: it stays.
        e.outcome = EntryOutcome::kBackupFailed;
        e.reason = "the existing " + e.target + " could not be copied aside (" + why + "); it was not replaced";
        Finish(e);
        return;
      }
      e.backup = backup.string();
      // A copy of a file that stood there before the run, not of an output of this run.
      if (!writtenBy_.contains(PlaceKey(target))) originalInBackup_.insert(PlaceKey(target));
    }

    o_.SetStatus(ConvertStatus(n, count, e.source));
    ConvertFile(source, target, e);
    if (e.outcome == EntryOutcome::kConverted) writtenBy_[PlaceKey(target)] = i;
    Finish(e);
  }

  // A target is not replaced when the drawing it would lose is kept nowhere else: a file listed
  // twice is converted once; a target that this run wrote already is replaced (its output going
  // to the backup, as for any target) unless the backup holds the file that stood there before
  // the run; and a target that is the source of an entry still to come is left for that entry.
  bool Refused(std::size_t i, const fs::path& target) {
    EntryResult& e = r_.entries[i];
    const std::string key = PlaceKey(target);
    if (const auto w = writtenBy_.find(key); w != writtenBy_.end()) {
      const std::size_t k = w->second;
      if (Meet(sourceKeys_[k], sourceKeys_[i])) {
        e.outcome = EntryOutcome::kDuplicate;
        e.reason = "the same file as entry " + std::to_string(k + 1) + ", which was converted already";
        return true;
      }
      if (originalInBackup_.contains(key)) {
        e.outcome = EntryOutcome::kTargetInUse;
        e.reason = e.target + " was written in this run already, from " + sources_[k] +
                   ", and its backup holds the file that stood there before; it was not replaced";
        return true;
      }
    }
    if (const auto s = lastSourceWithKey_.find(key); s != lastSourceWithKey_.end() && s->second > i) {
      const std::size_t k = s->second;
      if (!Meet(sourceKeys_[k], sourceKeys_[i])) {
        e.outcome = EntryOutcome::kTargetInUse;
        e.reason = e.target + " is entry " + std::to_string(k + 1) + " of the list, not converted yet; it was not replaced";
        return true;
      }
    }
    return false;
  }

  void ConvertFile(const fs::path& source, const fs::path& target, EntryResult& e) {
    std::error_code ec;
    const fs::file_status status = fs::status(source, ec);
    if (!fs::exists(status)) {
      e.outcome = EntryOutcome::kLoadFailed;
      e.reason = "cannot be opened: no such file";
      return;
    }
    if (!fs::is_regular_file(status)) {
      e.outcome = EntryOutcome::kNotADrawing;
      e.reason = fs::is_directory(status) ? "a folder, not a drawing" : "not a plain file";
      return;
    }
    if (!TJwwData::CheckSignature(source.string())) {
      ExplainNoSignature(source, e);
      return;
    }
    try {
      if (!d_.LoadFromFile(source.string())) {
        e.outcome = EntryOutcome::kLoadFailed;
        e.reason = "cannot be read: " + d_.lastError;
        return;
      }
      e.version = d_.header.version;
    } catch (const std::exception& x) {
      e.outcome = EntryOutcome::kLoadFailed;
      e.reason = std::string("cannot be read: ") + x.what();
      return;
    }
    try {
      e.expansion = ExpandPartFigures(d_);
    } catch (const std::exception& x) {
      e.outcome = EntryOutcome::kExpandFailed;
      e.reason = std::string("its part figures could not be dissolved: ") + x.what();
      return;
    }
    try {
      if (!d_.SaveToFile(target.string(), e.version)) {
        e.outcome = EntryOutcome::kWriteFailed;
        e.reason = "cannot be written: " + d_.lastError;
        return;
      }
    } catch (const std::exception& x) {
      e.outcome = EntryOutcome::kWriteFailed;
      e.reason = std::string("cannot be written: ") + x.what();
      return;
    }
    e.outcome = EntryOutcome::kConverted;
  }

  // The clean-up after every JWW entry. The images go first: clearing the drawing forgets their list.
  void Finish(EntryResult& e) {
    d_.boundImages.Release();
    d_.Clear();
    o_.AfterFile(e);
  }

  void Count() {
    for (const EntryResult& e : r_.entries) {
      if (e.outcome == EntryOutcome::kConverted) ++r_.converted;
      if (e.outcome == EntryOutcome::kNotJww) ++r_.notJww;
      if (e.outcome == EntryOutcome::kDuplicate) ++r_.duplicates;
      if (e.outcome == EntryOutcome::kNotReached) ++r_.notReached;
      if (e.Failed()) ++r_.failed;
    }
  }

  const std::vector<std::string> sources_;
  TJwwData& d_;
  RunObserver& o_;
  RunResult r_;
  std::vector<std::set<std::string>> sourceKeys_;
  std::map<std::string, std::size_t> lastSourceWithKey_;
  std::map<std::string, std::size_t> writtenBy_;
  std::set<std::string> originalInBackup_;  // targets whose backup holds what stood there before the run
};

constexpr const char* kInstead = "each drawing is written over its source instead, which is first copied aside as ._JWW";

std::string Missing(const std::string& what, const fs::path& p) {
  return "the " + what + " " + p.string() + " does not exist; " + kInstead;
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
    case EntryOutcome::kNotADrawing: return "not a drawing";
    case EntryOutcome::kLoadFailed: return "load failed";
    case EntryOutcome::kExpandFailed: return "expansion failed";
    case EntryOutcome::kWriteFailed: return "write failed";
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
        useFolder(fs::path(destination.namedFolder), "folder");
      }
      break;
  }
  return r;
}

RunResult RunConversion(std::vector<std::string> sources, const Destination& destination, TJwwData& drawing,
                        RunObserver& observer) {
  return Run(std::move(sources), drawing, observer).Go(destination);
}

std::string BackupStatus(std::size_t n, std::size_t count, const std::string& target) {
  return "バックアップ中" + Counter(n, count) + target;
}

std::string ConvertStatus(std::size_t n, std::size_t count, const std::string& source) {
  return "変換中" + Counter(n, count) + source;
}

std::string DoneStatus(std::size_t count) { return "変換完了(" + std::to_string(count) + ")"; }

std::string FileExtension(const fs::path& path) {
  const std::string name = path.filename().string();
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
  const std::string name = target.filename().string();
  const std::size_t dot = name.rfind('.');
  return target.parent_path() / ((dot == std::string::npos ? name : name.substr(0, dot)) + "._JWW");
}

}  // namespace quorrin
