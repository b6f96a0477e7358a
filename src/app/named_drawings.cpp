#include "app/named_drawings.h"

#include <optional>

#include "app/drawing_names.h"
#include "app/drawing_walk.h"
#include "app/path_looks.h"
#include "platform/file_status.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

NamedDrawings GatherNamedDrawings(const std::vector<std::string>& files, const DrawingsWanted& wanted) {
  NamedDrawings named;
  const auto skip = [&](const std::string& f, const std::string& why, EntryFailure failure, std::size_t& count) {
    named.skipped.push_back({f, why, failure});
    ++count;
  };
  const auto counts = [&](const fs::path& p) { return !wanted.walkTakes || wanted.walkTakes(p); };
  const std::string giveRecursive = "give --recursive to " + std::string(wanted.verb) + " the drawings in it";
  const std::string folderGiven = "not a file (a folder; " + giveRecursive + ")";
  // What stands at each path is asked once (through links, and what a link that leads nowhere
  // does); the command then opens each drawing and reports what the system answers.
  std::vector<fs::path> paths;
  for (const std::string& f : files) paths.push_back(PathFromUtf8(f));
  const PathLooks looks(paths);
  for (const std::string& f : files) {
    const fs::path path = PathFromUtf8(f);
    // A name Windows keeps for a device is refused before anything is asked about it.
    if (IsReservedPath(path)) {
      const Refusal r = RefusalOf(path, TargetStatus{}, folderGiven);
      skip(f, r.reason, r.failure, named.missing);
      continue;
    }
    const TargetStatus standing = looks.Inspect(path);
    const PathKind kind = standing.linkFault != SystemErrorKind::kNone ? PathKind::kMissing : standing.kind;
    if (wanted.recursive && kind == PathKind::kFolder) {
      const FolderWalk walk = FindDrawings(path);
      std::size_t found = 0;
      // A folder that cannot be walked always counts: what it holds is not known.
      for (const RefusedName& r : walk.refused) {
        if (HasJwwExtension(r.path) && !counts(r.path)) continue;
        skip(r.path == path ? f : PathToUtf8(r.path), r.reason, r.failure, named.missing);
        ++found;
      }
      for (const FoundDrawing& d : walk.drawings) {
        if (!counts(d.path)) continue;
        named.drawings.push_back(PathToUtf8(d.path));
        ++found;
      }
      if (found == 0) named.noneFound.push_back(f);
    } else if (!HasJwwExtension(path)) {
      skip(f, kind == PathKind::kFolder ? "a folder (" + giveRecursive + ")" : "not a .jww file", EntryFailure::kNotJww, named.notJww);
    } else if (const Refusal r = RefusalOf(path, standing, folderGiven); r.refused()) {
      skip(f, r.reason, r.failure, named.missing);
    } else {
      named.drawings.push_back(f);
    }
  }
  return named;
}

}  // namespace quorrin
