/*
 * Answers what stands at a path from folder listings taken once, in the constructor, and asks
 * InspectTarget about the rest. A folder ends up in identities_, in kinds_ or in neither. Listings
 * are not refreshed, so an answer from one tells what stood there at construction.
 */
#include "app/path_looks.h"

namespace quorrin {

namespace fs = std::filesystem;

PathLooks::PathLooks(const std::vector<fs::path>& paths) {
  std::map<fs::path, std::size_t> named;  // folder -> paths named in it
  for (const fs::path& p : paths) ++named[p.parent_path()];
  for (const auto& [folder, count] : named) {
    // Seven paths in one folder are asked about singly; eight bring a listing.
    if (count < kListFrom) continue;
    // When both listings fail, the folder enters neither map and its paths fall through to
    // InspectTarget.
    if (std::optional<FolderIdentities> listed = ListFolderIdentities(folder)) identities_.emplace(folder, std::move(*listed));
    else if (FolderListing listing; ListFolder(folder, listing)) kinds_.emplace(folder, std::move(listing));
  }
}

std::optional<FileIdentity> PathLooks::Listed(const fs::path& path) const {
  const auto folder = identities_.find(path.parent_path());
  if (folder == identities_.end()) return std::nullopt;
  const auto file = folder->second.find(path.filename().native());
  if (file == folder->second.end()) return std::nullopt;
  return file->second;
}

TargetStatus PathLooks::Inspect(const fs::path& path) const {
  TargetStatus t;
  // An assignment, not a comparison: an empty result leaves the identity unset and the search goes
  // on.
  if ((t.identity = Listed(path))) {
    t.kind = PathKind::kFile;
    return t;
  }
  if (const auto folder = kinds_.find(path.parent_path()); folder != kinds_.end()) {
    const auto entry = folder->second.find(path.filename().native());
    if (entry != folder->second.end() && entry->second == ListedKind::kPlainFile) {
      t.kind = PathKind::kFile;
      return t;
    }
  }
  return InspectTarget(path);
}

}  // namespace quorrin
