#include "app/destination.h"

#include <system_error>

#include "platform/folders.h"
#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInstead = "each drawing is written over its source instead, which is first copied aside as ._JWW";

}  // namespace

Destination DestinationFromSettings(const TSettings& s) {
  if (s.destDesktop) return {DestinationKind::kDesktop, s.namedFolder};
  if (s.destDocuments) return {DestinationKind::kDocuments, s.namedFolder};
  if (s.destSourceFolder) return {DestinationKind::kSourceFolder, s.namedFolder};
  return {DestinationKind::kNamedFolder, s.namedFolder};
}

ResolvedDestination ResolveDestination(const Destination& destination) {
  ResolvedDestination r;
  std::error_code ec;
  // The desktop and documents folders are the system's: when one is not there, nothing is written
  // rather than written somewhere else.
  const auto useSystemFolder = [&](const std::optional<fs::path>& folder, DestinationKind kind) {
    if (folder && fs::is_directory(*folder, ec)) r.folder = *folder;
    else r.missing = MissingFolder{kind, folder.value_or(fs::path())};
  };
  switch (destination.kind) {
    case DestinationKind::kDesktop:
      useSystemFolder(DesktopFolder(), DestinationKind::kDesktop);
      break;
    case DestinationKind::kDocuments:
      useSystemFolder(DocumentsFolder(), DestinationKind::kDocuments);
      break;
    case DestinationKind::kSourceFolder:
      r.sourceFolderMode = true;
      break;
    case DestinationKind::kNamedFolder:
      if (destination.namedFolder.empty()) {
        r.sourceFolderMode = true;
        r.fallbackReason = "no destination folder is named; " + std::string(kInstead);
      } else if (const fs::path named = PathFromUtf8(destination.namedFolder); !fs::is_directory(named, ec)) {
        r.sourceFolderMode = true;
        r.fallbackReason = "the folder " + PathToUtf8(named) + " does not exist; " + kInstead;
      } else {
        r.folder = named;
      }
      break;
  }
  return r;
}

std::string DescribeMissingFolder(const MissingFolder& missing) {
  const std::string what = missing.kind == DestinationKind::kDocuments ? "documents folder" : "desktop folder";
  if (missing.folder.empty()) return "the system cannot tell where your " + what + " is";
  return "the " + what + " " + PathToUtf8(missing.folder) + " does not exist";
}

}  // namespace quorrin
