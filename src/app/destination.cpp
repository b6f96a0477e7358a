/*
 * Turns the settings' destination flags into one folder for the run, or into a record of why there
 * is none. The flags become a Destination, ResolveDestination asks the platform where that folder
 * is and what stands there, and DescribeMissingFolder words the failure. Failures travel as data
 * in `missing`, so a caller has to look there before using `folder`.
 */
#include "app/destination.h"

#include "platform/file_status.h"
#include "platform/folders.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

// The first flag set wins, in the order tested: with desktop and documents both set, desktop is
// taken. The named folder's text is carried along whichever kind is chosen.
Destination DestinationFromSettings(const TSettings& s) {
  if (s.destDesktop) return {DestinationKind::kDesktop, s.namedFolder};
  if (s.destDocuments) return {DestinationKind::kDocuments, s.namedFolder};
  if (s.destSourceFolder) return {DestinationKind::kSourceFolder, s.namedFolder};
  return {DestinationKind::kNamedFolder, s.namedFolder};
}

ResolvedDestination ResolveDestination(const Destination& destination) {
  ResolvedDestination r;
  // A folder chosen that is not there is never replaced by another: nothing is written rather than
  // written somewhere else, and above all not over the sources.
  const auto useFolder = [&](const std::optional<fs::path>& folder, DestinationKind kind) {
    // No answer from the system and an empty path both count as kMissing, so `notAFolder` stays
    // false for them; a file at the path sets it.
    const PathKind standing = folder && !folder->empty() ? KindOfPath(*folder) : PathKind::kMissing;
    if (standing == PathKind::kFolder) r.folder = *folder;
    else r.missing = MissingFolder{kind, folder.value_or(fs::path()), standing != PathKind::kMissing};
  };
  switch (destination.kind) {
    case DestinationKind::kDesktop:
      useFolder(DesktopFolder(), DestinationKind::kDesktop);
      break;
    case DestinationKind::kDocuments:
      useFolder(DocumentsFolder(), DestinationKind::kDocuments);
      break;
    case DestinationKind::kSourceFolder:
      // Nothing is looked up here, so `folder` and `missing` both stay empty.
      r.sourceFolderMode = true;
      break;
    case DestinationKind::kNamedFolder:
      useFolder(PathFromUtf8(destination.namedFolder), DestinationKind::kNamedFolder);
      break;
  }
  return r;
}

std::string DescribeMissingFolder(const MissingFolder& missing) {
  if (missing.kind == DestinationKind::kNamedFolder) {
    if (missing.folder.empty()) return "no destination folder is named (the named folder's text is empty)";
    return "the destination folder " + PathToUtf8(missing.folder) + (missing.notAFolder ? " is not a folder" : " does not exist");
  }
  // Two wordings are enough, as ResolveDestination never reports kSourceFolder as missing.
  const std::string what = missing.kind == DestinationKind::kDocuments ? "documents folder" : "desktop folder";
  if (missing.folder.empty()) return "the system cannot tell where your " + what + " is";
  return "the " + what + " " + PathToUtf8(missing.folder) + (missing.notAFolder ? " is not a folder" : " does not exist");
}

}  // namespace quorrin
