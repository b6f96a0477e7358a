#include "app/run_plan.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "app/drawing_names.h"
#include "platform/file_status.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

// Names for the places paths stand at: the folder resolved, then the path's own name, as the file
// system compares names (without case on Windows). Two paths with the same key are one directory
// entry, so replacing the one replaces the other. Each folder is resolved once: the entries of a
// batch mostly share a few folders.
class Places {
 public:
  std::string Key(const fs::path& p) { return NameKey(Place(p)); }

  // Where the path stands: its folder resolved, then its own name, which is not followed. For a
  // name that is not a link, this is the path made canonical.
  fs::path Place(const fs::path& p) {
    std::error_code ec;
    const fs::path absolute = Absolute(p, ec);
    if (ec) return p.lexically_normal();
    const fs::path parent = absolute.parent_path();
    auto found = folders_.find(parent.native());
    if (found == folders_.end()) {
      const fs::path resolved = fs::weakly_canonical(parent, ec);
      found = folders_.emplace(parent.native(), ec ? parent : resolved).first;
    }
    return (found->second / absolute.filename()).lexically_normal();
  }

  // The keys under which a source can be reached: its own place and, when its name is a link, the
  // file it reads. Only a link is followed, so that a plain file costs one question of the system,
  // or none when it is known to be `plain` (no link).
  std::set<std::string> SourceKeys(const fs::path& p, bool plain) {
    std::set<std::string> keys = {Key(p)};
    std::error_code ec;
    if (!plain && fs::is_symlink(fs::symlink_status(p, ec))) {
      const fs::path file = fs::canonical(p, ec);
      if (!ec) keys.insert(NameKey(file));
    }
    return keys;
  }

 private:
  // The current folder is asked once per plan, not once per path.
  fs::path Absolute(const fs::path& p, std::error_code& ec) {
    ec.clear();
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return fs::absolute(p, ec);
    if (!current_) {
      current_ = fs::current_path(ec);
      if (ec) {
        current_.reset();
        return {};
      }
    }
    return *current_ / p;
  }

  std::map<fs::path::string_type, fs::path> folders_;
  std::optional<fs::path> current_;
};

// What stands at the targets of a run that writes into one folder. With many drawings the folder
// is listed once, and a target whose name is not in it is known to be free without a question of
// its own; the others are asked about one by one, as every target of a small run. A name that
// appears after the listing is no danger: a free target is only ever taken by AtomicFile::CommitNew,
// which replaces nothing, and what stands there then is treated as any target.
class TargetLooks {
 public:
  TargetLooks(const ResolvedDestination& destination, std::size_t targets) {
    if (destination.sourceFolderMode || targets < kListFrom) return;
    const std::optional<FolderListing> listing = ListFolder(destination.folder);
    if (!listing) return;
    std::set<std::string> names;
    for (const auto& entry : *listing) names.insert(NameKey(fs::path(entry.first)));
    names_ = std::move(names);
  }

  TargetStatus Inspect(const fs::path& target) const {
    if (names_ && !names_->contains(NameKey(target.filename()))) return TargetStatus{};
    return InspectTarget(target);
  }

 private:
  // Fewer drawings are asked about one by one: a listing of a large folder costs more.
  static constexpr std::size_t kListFrom = 8;
  std::optional<std::set<std::string>> names_;  // the folder's names as NameKey gives them
};

// Why a target cannot be replaced, or nothing when it can.
std::optional<Refusal> UnreplaceableTarget(const TargetStatus& target, const std::string& name) {
  if (target.linkFault != SystemErrorKind::kNone)
    return Refusal{EntryFailure::kBrokenLink, "the target " + name + " is " + DescribeSystemError(target.linkFault) + "; nothing was written"};
  switch (target.kind) {
    case PathKind::kMissing: return std::nullopt;
    case PathKind::kFolder: return Refusal{EntryFailure::kTargetNotAFile, name + " is a folder; nothing was written"};
    case PathKind::kOther: return Refusal{EntryFailure::kTargetNotAFile, name + " is not a regular file; nothing was written"};
    case PathKind::kFile:
      if (target.readOnly) return Refusal{EntryFailure::kReadOnlyTarget, "the target " + name + " is read-only; it was not replaced"};
      return std::nullopt;
  }
  return std::nullopt;
}

bool Meet(const std::set<std::string>& a, const std::set<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& k) { return b.contains(k); });
}

// Union-find over the entries of a run: entries that meet on a file go into one group.
class Groups {
 public:
  explicit Groups(std::size_t n) : parent_(n) {
    for (std::size_t i = 0; i < n; ++i) parent_[i] = i;
  }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace

RunPlan PlanRun(const std::vector<std::string>& sources, const ResolvedDestination& destination, const std::vector<bool>& plainSources) {
  RunPlan plan;
  plan.destination = destination;
  const std::size_t n = sources.size();
  plan.entries.resize(n);
  Places places;
  const TargetLooks looks(destination, n);
  Groups groups(n);
  std::map<std::string, std::size_t> firstWithKey;
  std::map<std::string, std::size_t> lastSourceWithKey;
  std::set<fs::path> folders;
  const auto meet = [&](std::size_t i, const std::string& key) {
    const auto [it, added] = firstWithKey.emplace(key, i);
    if (!added) groups.Join(it->second, i);
  };
  for (std::size_t i = 0; i < n; ++i) {
    PlannedEntry& e = plan.entries[i];
    e.source = sources[i];
    e.sourcePath = PathFromUtf8(sources[i]);
    e.jww = HasJwwExtension(e.sourcePath);
    if (!e.jww) continue;
    e.sourceKeys = places.SourceKeys(e.sourcePath, plainSources.size() == n && plainSources[i]);
    for (const std::string& k : e.sourceKeys) lastSourceWithKey[k] = i;
    e.target = destination.sourceFolderMode ? e.sourcePath : destination.folder / e.sourcePath.filename();
    e.backup = BackupPath(e.target);
    const TargetStatus standing = looks.Inspect(e.target);
    e.replaces = standing.linkedFile.empty() ? e.target : standing.linkedFile;
    e.targetRefusal = UnreplaceableTarget(standing, PathToUtf8(e.target));
    e.targetFree = standing.kind == PathKind::kMissing && standing.linkFault == SystemErrorKind::kNone;
    folders.insert(e.target.parent_path());
    for (const std::string& k : e.sourceKeys) meet(i, k);
    e.targetKey = places.Key(e.target);
    e.backupKey = places.Key(e.backup);
    e.inPlace = e.sourceKeys.contains(e.targetKey);
    meet(i, e.targetKey);
    meet(i, e.backupKey);
    // The target made canonical: what a link leads to, or where a file that is no link stands.
    std::error_code ec;
    fs::path resolved;
    if (!standing.linkedFile.empty())
      resolved = standing.linkedFile;
    else if (standing.kind == PathKind::kFile)
      resolved = places.Place(e.target);
    else if (standing.kind != PathKind::kMissing && standing.linkFault == SystemErrorKind::kNone)
      resolved = fs::canonical(e.target, ec);  // a folder or a device, perhaps through a link
    if (!resolved.empty() && !ec) {
      meet(i, PathToUtf8(resolved));
      // A target that is a link to the source (or to the file the source's link leads to).
      if (e.sourceKeys.contains(NameKey(resolved))) e.inPlace = true;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    PlannedEntry& e = plan.entries[i];
    e.group = groups.Find(i);
    if (!e.jww) continue;
    const auto s = lastSourceWithKey.find(e.targetKey);
    if (s != lastSourceWithKey.end() && s->second > i && !Meet(plan.entries[s->second].sourceKeys, e.sourceKeys)) e.laterSource = s->second;
  }
  plan.targetFolders.assign(folders.begin(), folders.end());
  return plan;
}

std::optional<Refusal> TargetLedger::RefusalFor(const RunPlan& plan, std::size_t i) const {
  const PlannedEntry& e = plan.entries[i];
  const std::string target = PathToUtf8(e.target);
  if (const auto w = writtenBy_.find(e.targetKey); w != writtenBy_.end()) {
    const std::size_t k = w->second;
    if (Meet(plan.entries[k].sourceKeys, e.sourceKeys))
      return Refusal{EntryFailure::kListedTwice, "the same file as entry " + std::to_string(k + 1) + ", which was converted already"};
    if (originalInBackup_.contains(e.targetKey))
      return Refusal{EntryFailure::kTargetWrittenInRun, target + " was written in this run already, from " + plan.entries[k].source +
                                                     ", and its backup holds the file that stood there before; it was not replaced"};
  }
  if (e.laterSource)
    return Refusal{EntryFailure::kTargetIsLaterSource,
                   target + " is entry " + std::to_string(*e.laterSource + 1) + " of the list, not converted yet; it was not replaced"};
  if (const auto b = backupOf_.find(e.backupKey); b != backupOf_.end()) {
    const std::size_t k = b->second;
    return Refusal{EntryFailure::kBackupTakenInRun, PathToUtf8(e.backup) + " is the backup of entry " + std::to_string(k + 1) + " (" +
                                                   plan.entries[k].source + ") in this run, and " + target +
                                                   " would be backed up to it too; it was not replaced, and nothing of it was written"};
  }
  return std::nullopt;
}

void TargetLedger::Record(const RunPlan& plan, std::size_t i, const EntryResult& result) {
  const PlannedEntry& e = plan.entries[i];
  // A copy of a file that stood there before the run, not of an output of this run.
  if (!result.backup.empty() && !writtenBy_.contains(e.targetKey)) originalInBackup_.insert(e.targetKey);
  if (!result.backup.empty()) backupOf_.emplace(e.backupKey, i);
  if (result.outcome == EntryOutcome::kConverted) writtenBy_[e.targetKey] = i;
}

}  // namespace quorrin
