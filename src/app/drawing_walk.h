// The drawings in a folder and in every folder under it (convert --recursive), and every name on
// the way that looks like a drawing but cannot be taken, or folder that cannot be listed, with
// the reason: a walk that leaves something out says what and why.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/entry_failure.h"
#include "app/entry_result.h"
#include "platform/file_status.h"
#include "platform/system_error.h"

namespace quorrin {

struct FoundDrawing {
  std::filesystem::path path;
  bool plain = false;  // a plain file, no link
};

struct RefusedName {
  std::filesystem::path path;
  std::string reason;
  EntryFailure failure = EntryFailure::kNone;
};

// Why a drawing at `path`, where `standing` stands (as InspectTarget tells), cannot be taken: a
// name Windows keeps for a device, a link that leads nowhere, nothing there, a folder (said as
// `folder` says it) or something that is no plain file. No failure for a file.
Refusal RefusalOf(const std::filesystem::path& path, const TargetStatus& standing, std::string_view folder);

struct FolderWalk {
  std::vector<FoundDrawing> drawings;  // in sorted order
  std::vector<RefusedName> refused;    // in sorted order
};

using FolderLister = std::function<SystemResult(const std::filesystem::path&, FolderListing&)>;

// Walks `folder` for names ending in .jww, going into the folders under it but never through a
// link to a folder (so that no walk comes back round). The listing of each folder tells what
// most names are; a link is asked about alone. `list` is ListFolder but in tests.
FolderWalk FindDrawings(const std::filesystem::path& folder, const FolderLister& list = ListFolder);

}  // namespace quorrin
