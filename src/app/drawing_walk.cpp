/*
 * Collects drawings below a folder and gives a reason for each candidate that cannot be taken.
 * FindDrawings keeps a stack of folders still to list; names with the right extension pass through
 * RefusalOf, which sorts them into `drawings` or `refused`. A folder that cannot be listed is
 * recorded and the walk goes on with the rest.
 */
#include "app/drawing_walk.h"

#include <algorithm>

#include "app/drawing_names.h"

namespace quorrin {

namespace fs = std::filesystem;

Refusal RefusalOf(const fs::path& path, const TargetStatus& standing, std::string_view folder) {
  if (IsReservedPath(path)) return {EntryFailure::kSourceNotAFile, "not a file: " + DescribeSystemError(SystemErrorKind::kReservedName)};
  // Tested before the kind, so that a broken link is reported with its own fault and not as "no
  // such file".
  if (standing.linkFault != SystemErrorKind::kNone) return {EntryFailure::kSourceMissing, DescribeSystemError(standing.linkFault)};
  switch (standing.kind) {
    case PathKind::kFile: return {};
    case PathKind::kMissing: return {EntryFailure::kSourceMissing, "no such file"};
    case PathKind::kFolder: return {EntryFailure::kSourceNotAFile, std::string(folder)};
    case PathKind::kOther: break;
  }
  return {EntryFailure::kSourceNotAFile, "not a regular file (a device, a pipe or a socket)"};
}

FolderWalk FindDrawings(const fs::path& folder, const FolderLister& list) {
  FolderWalk walk;
  std::vector<fs::path> folders = {folder};
  while (!folders.empty()) {
    // Taken out before pop_back, which destroys the element; the pushes below may also reallocate
    // the vector.
    const fs::path at = std::move(folders.back());
    folders.pop_back();
    FolderListing listing;
    if (const SystemResult listed = list(at, listing); !listed) {
      walk.refused.push_back({at, "cannot be walked: " + listed.text, EntryFailure::kSourceUnreadable});
      continue;
    }
    for (const auto& [name, kind] : listing) {
      const fs::path path = at / fs::path(name);
      // Folders are tested before the extension, so a folder named "x.jww" is walked and not
      // refused.
      if (kind == ListedKind::kFolder) {
        folders.push_back(path);
        continue;
      }
      if (!HasJwwExtension(path)) continue;
      // What the listing tells; a link, or a name it could not tell, is asked where it leads.
      TargetStatus standing;
      if (kind == ListedKind::kPlainFile) standing.kind = PathKind::kFile;
      else if (kind == ListedKind::kOther) standing.kind = PathKind::kOther;
      else standing = InspectTarget(path);
      // An empty Refusal means the name is a usable file; a link that leads to one is kept with
      // `plain` false.
      if (Refusal refused = RefusalOf(path, standing, "not a file (a link to a folder, which the walk does not follow)"); refused.refused())
        walk.refused.push_back({path, std::move(refused.reason), refused.failure});
      else
        walk.drawings.push_back({path, kind == ListedKind::kPlainFile});
    }
  }
  // The stack visits the folders pushed last first, so sorting is what makes the order independent
  // of the walk.
  std::sort(walk.drawings.begin(), walk.drawings.end(), [](const FoundDrawing& a, const FoundDrawing& b) { return a.path < b.path; });
  std::sort(walk.refused.begin(), walk.refused.end(), [](const RefusedName& a, const RefusedName& b) { return a.path < b.path; });
  return walk;
}

}  // namespace quorrin
