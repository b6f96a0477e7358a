// Where a run's outputs go: the destination the user chose (desktop, documents, each drawing's own
// folder, a named folder), and the folder it comes to when the run begins.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/settings_file.h"

namespace quorrin {

enum class DestinationKind { kDesktop, kDocuments, kSourceFolder, kNamedFolder };

struct Destination {
  DestinationKind kind = DestinationKind::kDesktop;
  std::string namedFolder;  // used by kNamedFolder only
};

// The checked option of the settings; with none checked, the named folder.
Destination DestinationFromSettings(const TSettings& settings);

// The folder chosen as the destination (desktop, documents or the named folder) that cannot be used.
struct MissingFolder {
  DestinationKind kind = DestinationKind::kDesktop;  // kDesktop, kDocuments or kNamedFolder
  // Where the system says it is, or the named folder as given; empty when the system cannot tell,
  // or when no folder was named.
  std::filesystem::path folder;
  bool notAFolder = false;  // something else (a file) stands there
};

// Where the outputs of a run go, resolved once at its start.
struct ResolvedDestination {
  bool sourceFolderMode = false;  // each drawing is written over its own source
  std::filesystem::path folder;   // the fixed folder otherwise
  // Set when the folder chosen does not exist, is not a folder, was not named, or the system cannot
  // tell where it is: the run converts nothing. Another destination is never taken in its place,
  // since writing beside the sources would replace them where the user did not ask for it.
  std::optional<MissingFolder> missing;
};

// A chosen folder that cannot be used is reported in `missing`; only the source-folder option
// gives source-folder mode.
ResolvedDestination ResolveDestination(const Destination& destination);

// "the desktop folder /home/u/Desktop does not exist", that the system cannot tell where it is,
// or that no destination folder was named.
std::string DescribeMissingFolder(const MissingFolder& missing);

}  // namespace quorrin
