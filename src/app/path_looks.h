// What stands at each of many paths named in a few folders (a shell's "*.jww", the drawings of a
// list): a folder that holds many of them is listed once, and a name the listing shows as a plain
// file needs no question of its own; any other (a link, a folder, a name spelt otherwise, one the
// listing does not show) is asked about alone, as every path of a short list is.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "platform/file_status.h"

namespace quorrin {

class PathLooks {
 public:
  explicit PathLooks(const std::vector<std::filesystem::path>& paths);

  // What stands at the path (a plain file that a listing shows: its kind and, where the listing
  // tells it, its identity); what InspectTarget says otherwise.
  TargetStatus Inspect(const std::filesystem::path& path) const;
  // The identity of a plain file that a listing of its folder shows under this very name, where the
  // system's listings tell identities (platform/file_status.h, ListFolderIdentities).
  std::optional<FileIdentity> Listed(const std::filesystem::path& path) const;

 private:
  // Fewer paths in a folder are asked about one by one: a listing of a large folder costs more.
  static constexpr std::size_t kListFrom = 8;
  std::map<std::filesystem::path, FolderIdentities> identities_;
  std::map<std::filesystem::path, FolderListing> kinds_;  // where the listing tells no identities
};

}  // namespace quorrin
