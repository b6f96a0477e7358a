// The names of temporary files and the removal of those that a cut-off write left behind; the
// same on every system.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/file_status.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kLongNamePrefix = ".quorrin-";

std::string NameHash(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) s[static_cast<std::size_t>(i)] = kHex[h & 15];
  return s;
}

bool IsSuffix(std::string_view s) {
  return s.size() == kSuffixLength && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

bool IsCandidate(std::string_view name) { return name.size() > kSuffixLength + 2 && name.front() == '.'; }

}  // namespace

std::string TemporaryName(std::string_view targetName, std::string_view suffix) {
  std::string name;
  if (1 + targetName.size() + 1 + suffix.size() <= kMaxNameBytes) {
    name.reserve(targetName.size() + suffix.size() + 2);
    name += '.';
    name += targetName;
  } else {
    name = std::string(kLongNamePrefix) + NameHash(targetName);
  }
  name += '.';
  name += suffix;
  return name;
}

bool IsTemporaryNameFor(std::string_view entryName, std::string_view targetName) {
  if (entryName.size() < kSuffixLength + 1) return false;
  const std::string_view suffix = entryName.substr(entryName.size() - kSuffixLength);
  return IsSuffix(suffix) && entryName == TemporaryName(targetName, suffix);
}

namespace {

// Listed by the platform's own listing, not std::filesystem's iterator, whose steps cannot throw
// and so end the program when memory runs out inside them; here that is reported to the writer's
// caller. A folder that cannot be listed has no leftovers to remove.
std::vector<std::string> CandidatesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // A folder that cannot be listed holds none that the run could remove either: its targets fail
  // on their own, with the system's words.
  if (FolderListing listing; ListFolder(folder, listing)) {
    for (const auto& entry : listing) {
      std::string name = PathToUtf8(std::filesystem::path(entry.first));
      if (IsCandidate(name)) names.push_back(std::move(name));
    }
  }
  return names;
}

// Removes the names of `names` that are temporary files of `targetName` in `folder`, taking them
// off the list.
std::size_t RemoveMatching(const std::filesystem::path& folder, std::vector<std::string>& names, std::string_view targetName) {
  std::size_t removed = 0;
  std::erase_if(names, [&](const std::string& name) {
    if (!IsTemporaryNameFor(name, targetName)) return false;
    // Only plain files that no live write holds: a folder or a link of that name is not ours, and a
    // file another run is writing is not left over.
    if (RemoveUnlessHeld(folder / PathFromUtf8(name))) ++removed;
    return true;
  });
  return removed;
}

}  // namespace

std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& target) {
  std::vector<std::string> names = CandidatesIn(target.parent_path());
  return RemoveMatching(target.parent_path(), names, PathToUtf8(target.filename()));
}

void LeftoverTemporaries::Scan(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  if (!found_.contains(folder)) found_.emplace(folder, CandidatesIn(folder));
}

std::size_t LeftoverTemporaries::Remove(const std::filesystem::path& target) {
  std::lock_guard lock(mutex_);
  const auto it = found_.find(target.parent_path());
  if (it == found_.end()) return 0;
  return RemoveMatching(it->first, it->second, PathToUtf8(target.filename()));
}

SystemResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  RemoveLeftoverTemporaries(path);
  AtomicFile file;
  SystemResult r = file.Open(path);
  if (r) r = file.Write(bytes.data(), bytes.size());
  if (r) r = file.Commit(ReplaceRule::kKeepTarget);
  return r;
}

}  // namespace quorrin
