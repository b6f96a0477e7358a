/*
 * Walks a folder and the folders below it, using a list of folders still to visit in place of
 * recursion. Names ending in .jww become drawings or refusals with a reason; other files are
 * passed over in silence. Links are judged by what they lead to, and a link to a folder is
 * refused. The listing itself comes from the caller's function.
 */
#include "cli/drawing_walk.h"

#include <algorithm>

namespace quorrin::cli {

namespace fs = std::filesystem;

FolderWalk FindDrawings(const fs::path& folder, const FolderLister& list) {
  FolderWalk walk;
  std::vector<fs::path> folders = {folder};
  while (!folders.empty()) {
    // Moved out before the pop destroys it; a reference would not survive the pushes below.
    const fs::path at = std::move(folders.back());
    folders.pop_back();
    SystemResult failure;
    const std::optional<FolderListing> listing = list(at, &failure);
    if (!listing) {
      // A folder that cannot be listed is recorded, and the walk goes on with the others.
      walk.refused.push_back({at, "cannot be walked: " + failure.text, EntryFailure::kSourceUnreadable});
      continue;
    }
    for (const auto& [name, kind] : *listing) {
      const fs::path path = at / fs::path(name);
      if (kind == ListedKind::kFolder) {
        folders.push_back(path);
        continue;
      }
      // Tested after folders, so a folder named "old.jww" is still walked.
      if (!HasJwwExtension(path)) continue;
      if (IsReservedPath(path)) {
        walk.refused.push_back({path, "not a file: " + DescribeSystemError(SystemErrorKind::kReservedName), EntryFailure::kSourceNotAFile});
      } else if (kind == ListedKind::kPlainFile) {
        walk.drawings.push_back({path, true});
      } else if (kind == ListedKind::kOther) {
        walk.refused.push_back({path, "not a regular file (a device, a pipe or a socket)", EntryFailure::kSourceNotAFile});
      } else {
        // A link, or a name the listing could not tell: what it leads to.
        const TargetStatus standing = InspectTarget(path);
        if (standing.linkFault != SystemErrorKind::kNone)
          walk.refused.push_back({path, DescribeSystemError(standing.linkFault), EntryFailure::kSourceMissing});
        else if (standing.kind == PathKind::kFile)
          walk.drawings.push_back({path, false});
        else if (standing.kind == PathKind::kFolder)
          walk.refused.push_back({path, "not a file (a link to a folder, which the walk does not follow)", EntryFailure::kSourceNotAFile});
        else if (standing.kind == PathKind::kOther)
          walk.refused.push_back({path, "not a regular file (a device, a pipe or a socket)", EntryFailure::kSourceNotAFile});
        else
          walk.refused.push_back({path, "no such file", EntryFailure::kSourceMissing});
      }
    }
  }
  // Folders are taken last in, first out, so sorting is what gives the results in path order.
  std::sort(walk.drawings.begin(), walk.drawings.end(), [](const FoundDrawing& a, const FoundDrawing& b) { return a.path < b.path; });
  std::sort(walk.refused.begin(), walk.refused.end(), [](const RefusedName& a, const RefusedName& b) { return a.path < b.path; });
  return walk;
}

}  // namespace quorrin::cli
