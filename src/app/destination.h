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

// The desktop or documents folder, chosen as the destination, that cannot be used.
struct MissingFolder {
  DestinationKind kind = DestinationKind::kDesktop;  // kDesktop or kDocuments
  std::filesystem::path folder;  // where the system says it is; empty when the system cannot tell
};

// Where the outputs of a run go, resolved once at its start.
struct ResolvedDestination {
  bool sourceFolderMode = false;  // each drawing is written over its own source
  std::filesystem::path folder;   // the fixed folder otherwise
  // Set when the named folder could not be used (empty or missing) and the run fell back to each
  // file's own folder; says which and why.
  std::string fallbackReason;
  // Set when the desktop or documents folder was chosen and does not exist, or the system cannot
  // tell where it is: the run converts nothing. Another destination is never taken in its place,
  // since writing beside the sources would replace them where the user did not ask for it.
  std::optional<MissingFolder> missing;
};

// A missing desktop or documents folder is reported in `missing`; a missing named folder, or an
// empty name, gives source-folder mode.
ResolvedDestination ResolveDestination(const Destination& destination);

// "the desktop folder /home/u/Desktop does not exist", or that the system cannot tell where it is.
std::string DescribeMissingFolder(const MissingFolder& missing);

}  // namespace quorrin
