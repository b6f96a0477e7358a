#include "app/run_plan.h"

#include <algorithm>
#include <optional>

#include "app/drawing_names.h"
#include "app/path_looks.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/paths.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

// The places paths stand at: the folder resolved, then the path's own name, which is not
// followed. For a name that is not a link, this is the path made canonical. Each folder is resolved
// once: the entries of a batch mostly share a few folders.
class Places {
 public:
  // A path whose place the system cannot tell (its folder gone, the current folder unknown) stands
  // for itself, as written.
  fs::path Place(const fs::path& p) {
    fs::path absolute;
    if (!Absolute(p, absolute)) return p.lexically_normal();
    const fs::path parent = absolute.parent_path();
    auto found = folders_.find(parent.native());
    if (found == folders_.end()) {
      fs::path resolved;
      found = folders_.emplace(parent.native(), ResolvedPath(parent, resolved) ? resolved : parent).first;
    }
    return (found->second / absolute.filename()).lexically_normal();
  }

 private:
  // The current folder is asked once per plan, not once per path.
  SystemResult Absolute(const fs::path& p, fs::path& absolute) {
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return AbsolutePath(p, absolute);
    if (!current_) {
      fs::path folder;
      if (SystemResult asked = CurrentFolder(folder); !asked) return asked;
      current_ = std::move(folder);
    }
    absolute = *current_ / p;
    return {};
  }

  std::map<fs::path::string_type, fs::path> folders_;
  std::optional<fs::path> current_;
};

// The keys of PlannedEntry. A place as the file system here compares names ("@"), the same with the
// case of its letters folded ("~"), and a file by its identity ("="). Only "@" and "=" keys say
// that two names are one file here; "~" keys say that they may be one somewhere.
std::string ExactKey(const fs::path& place) { return "@" + NameKey(place); }
std::string FoldedKey(const fs::path& place) { return "~" + FoldedNameKey(place); }
std::string IdentityKey(const FileIdentity& file) { return "=" + std::to_string(file.volume) + ":" + std::to_string(file.index); }

// What stands at the targets of a run that writes into one folder. With many drawings the folder
// is listed once, and a target whose name is not in it is known to be free without a question of
// its own; the others are asked about one by one, as every target of a small run. A name that
// appears after the listing is no danger: a free target is only ever taken by AtomicFile::CommitNew,
// which replaces nothing, and what stands there then is treated as any target.
class TargetLooks {
 public:
  TargetLooks(const ResolvedDestination& destination, std::size_t targets) {
    if (destination.sourceFolderMode || targets < kListFrom) return;
    // A folder that cannot be listed has its targets asked about one by one.
    FolderListing listing;
    if (!ListFolder(destination.folder, listing)) return;
    std::set<std::string> names;
    for (const auto& entry : listing) names.insert(FoldedNameKey(fs::path(entry.first)));
    names_ = std::move(names);
    identities_ = ListFolderIdentities(destination.folder);
  }

  // A name the listing holds in any letter case is asked about: on a disk that ignores case it is
  // the file listed.
  TargetStatus Inspect(const fs::path& target) const {
    if (names_ && !names_->contains(FoldedNameKey(target.filename()))) return TargetStatus{};
    TargetStatus t = InspectTarget(target);
    if (!t.identity && identities_ && t.kind == PathKind::kFile && t.linkedFile.empty()) {
      if (const auto found = identities_->find(target.filename().native()); found != identities_->end()) t.identity = found->second;
    }
    return t;
  }

 private:
  // Fewer drawings are asked about one by one: a listing of a large folder costs more.
  static constexpr std::size_t kListFrom = 8;
  std::optional<std::set<std::string>> names_;  // the folder's names as FoldedNameKey gives them
  std::optional<FolderIdentities> identities_;  // its files' identities, where a listing tells them
};

// Why a target cannot be replaced, or nothing when it can.
Refusal UnreplaceableTarget(const TargetStatus& target, const std::string& name) {
  if (target.linkFault != SystemErrorKind::kNone)
    return Refusal{EntryFailure::kBrokenLink, "the target " + name + " is " + DescribeSystemError(target.linkFault) + "; nothing was written"};
  switch (target.kind) {
    case PathKind::kMissing: return {};
    case PathKind::kFolder: return Refusal{EntryFailure::kTargetNotAFile, name + " is a folder; nothing was written"};
    case PathKind::kOther: return Refusal{EntryFailure::kTargetNotAFile, name + " is not a regular file; nothing was written"};
    case PathKind::kFile:
      if (target.readOnly) return Refusal{EntryFailure::kReadOnlyTarget, "the target " + name + " is read-only; it was not replaced"};
      return {};
  }
  return {};
}

bool Meet(const std::set<std::string>& a, const std::set<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& k) { return b.contains(k); });
}

// True when the two meet on a key of this kind ('@', '~' or '=').
bool SharesKind(const std::set<std::string>& a, const std::set<std::string>& b, char kind) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& k) { return k.front() == kind && b.contains(k); });
}

// The entry noted under one of the keys, if any.
std::optional<std::size_t> NotedUnder(const std::map<std::string, std::size_t>& noted, const std::set<std::string>& keys) {
  for (const std::string& k : keys)
    if (const auto found = noted.find(k); found != noted.end()) return found->second;
  return std::nullopt;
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

RunPlan PlanRun(const std::vector<std::string>& sources, const ResolvedDestination& destination) {
  RunPlan plan;
  plan.destination = destination;
  const std::size_t n = sources.size();
  plan.entries.resize(n);
  Places places;
  const TargetLooks looks(destination, n);
  std::vector<fs::path> drawings;
  for (const std::string& s : sources)
    if (const fs::path p = PathFromUtf8(s); HasJwwExtension(p)) drawings.push_back(p);
  const PathLooks sourceLooks(drawings);
  Groups groups(n);
  std::map<std::string, std::size_t> firstWithKey;
  std::map<std::string, std::size_t> lastSourceWithKey;
  std::set<fs::path> folders;
  const auto meet = [&](std::size_t i, const std::set<std::string>& keys) {
    for (const std::string& key : keys) {
      const auto [it, added] = firstWithKey.emplace(key, i);
      if (!added) groups.Join(it->second, i);
    }
  };
  const auto placeKeys = [&](std::set<std::string>& keys, const fs::path& path) {
    const fs::path place = places.Place(path);
    keys.insert(ExactKey(place));
    keys.insert(FoldedKey(place));
  };
  for (std::size_t i = 0; i < n; ++i) {
    PlannedEntry& e = plan.entries[i];
    e.source = sources[i];
    e.sourcePath = PathFromUtf8(sources[i]);
    e.jww = HasJwwExtension(e.sourcePath);
    if (!e.jww) continue;
    e.target = destination.sourceFolderMode ? e.sourcePath : destination.folder / e.sourcePath.filename();
    const TargetStatus standing = looks.Inspect(e.target);
    e.replaces = standing.linkedFile.empty() ? e.target : standing.linkedFile;
    e.backup = BackupPath(e.replaces);
    e.targetRefusal = UnreplaceableTarget(standing, PathToUtf8(e.target));
    e.targetFree = standing.kind == PathKind::kMissing && standing.linkFault == SystemErrorKind::kNone;
    folders.insert(e.target.parent_path());

    // What the source reads, and the file that stands at the target: asked once where the target is
    // the source's very name.
    const bool sameName = e.target == e.sourcePath;
    const TargetStatus read = sameName ? standing : sourceLooks.Inspect(e.sourcePath);
    std::optional<FileIdentity> source = read.identity;
    if (!source && read.kind == PathKind::kFile && read.linkedFile.empty()) source = sourceLooks.Listed(e.sourcePath);
    if (!source && read.kind != PathKind::kMissing) source = IdentityOfFile(e.sourcePath);
    std::optional<FileIdentity> target;
    if (!e.targetFree && standing.linkFault == SystemErrorKind::kNone) target = standing.identity ? standing.identity : sameName ? source : IdentityOfFile(e.target);

    // The source's name, and the one of the file a link leads to, are the file that a conversion by
    // another of these names replaces. So is a file of one name by its identity, under whatever name
    // it is reached (a link to it, a folder reached by two paths, a disk that ignores case); a file
    // of several names (hard links) is not: replaced by one name, it stays as it was under the others.
    e.sourceKeys = {ExactKey(places.Place(e.sourcePath))};
    if (!read.linkedFile.empty()) e.sourceKeys.insert(ExactKey(read.linkedFile));
    if (source && source->names == 1) e.sourceKeys.insert(IdentityKey(*source));
    for (const std::string& k : e.sourceKeys) lastSourceWithKey[k] = i;
    placeKeys(e.targetKeys, e.target);
    if (e.replaces != e.target) placeKeys(e.targetKeys, e.replaces);
    if (target) e.targetKeys.insert(IdentityKey(*target));
    placeKeys(e.backupKeys, e.backup);
    e.inPlace = source && target && SameFile(*source, *target);
    meet(i, e.sourceKeys);
    if (source) meet(i, {IdentityKey(*source)});
    meet(i, e.targetKeys);
    meet(i, e.backupKeys);
  }
  for (std::size_t i = 0; i < n; ++i) {
    PlannedEntry& e = plan.entries[i];
    e.group = groups.Find(i);
    if (!e.jww) continue;
    // The target is the file a later entry reads (not by a name that only folds to it: where both
    // stand, one file has one identity, and a free target is no file yet).
    for (const std::string& k : e.targetKeys) {
      const auto s = lastSourceWithKey.find(k);
      if (s == lastSourceWithKey.end() || s->second <= i || Meet(plan.entries[s->second].sourceKeys, e.sourceKeys)) continue;
      if (!e.laterSource || s->second > *e.laterSource) e.laterSource = s->second;
    }
  }
  plan.targetFolders.assign(folders.begin(), folders.end());
  return plan;
}

Refusal TargetLedger::RefusalFor(const RunPlan& plan, std::size_t i) const {
  const PlannedEntry& e = plan.entries[i];
  const std::string target = PathToUtf8(e.target);
  if (const auto w = NotedUnder(writtenBy_, e.targetKeys)) {
    const PlannedEntry& k = plan.entries[*w];
    const std::string entry = "entry " + std::to_string(*w + 1);
    if (Meet(k.sourceKeys, e.sourceKeys))
      return Refusal{EntryFailure::kListedTwice, "the same file as " + entry + ", which was converted already"};
    if (Meet(originalInBackup_, e.targetKeys)) {
      if (SharesKind(k.targetKeys, e.targetKeys, '@'))
        return Refusal{EntryFailure::kTargetWrittenInRun, target + " was written in this run already, from " + k.source +
                                                       ", and its backup holds the file that stood there before; it was not replaced"};
      const char* why = SharesKind(k.targetKeys, e.targetKeys, '~') ? "their names differ only in letter case, which a disk that ignores case does not tell apart"
                                                                    : "both names lead to one file";
      return Refusal{EntryFailure::kTargetWrittenInRun, target + " may be the file " + PathToUtf8(k.target) + ", the target of " + entry + " (" +
                                                     k.source + "), since " + why + "; that was written in this run already, and its backup " +
                                                     PathToUtf8(k.backup) + " holds the file that stood there before; " + target +
                                                     " was not replaced, and nothing of it was written"};
    }
  }
  if (e.laterSource)
    return Refusal{EntryFailure::kTargetIsLaterSource,
                   target + " is entry " + std::to_string(*e.laterSource + 1) + " of the list, not converted yet; it was not replaced"};
  if (const auto b = NotedUnder(backupOf_, e.backupKeys)) {
    const std::size_t k = *b;
    return Refusal{EntryFailure::kBackupTakenInRun, PathToUtf8(e.backup) + " is the backup of entry " + std::to_string(k + 1) + " (" +
                                                   plan.entries[k].source + ") in this run, and " + target +
                                                   " would be backed up to it too; it was not replaced, and nothing of it was written"};
  }
  return {};
}

void TargetLedger::Record(const RunPlan& plan, std::size_t i, const EntryResult& result) {
  const PlannedEntry& e = plan.entries[i];
  // A copy of a file that stood there before the run, not of an output of this run.
  if (!result.backup.empty() && !NotedUnder(writtenBy_, e.targetKeys)) originalInBackup_.insert(e.targetKeys.begin(), e.targetKeys.end());
  if (!result.backup.empty())
    for (const std::string& k : e.backupKeys) backupOf_.emplace(k, i);
  if (result.outcome == EntryOutcome::kConverted)
    for (const std::string& k : e.targetKeys) writtenBy_[k] = i;
}

}  // namespace quorrin
