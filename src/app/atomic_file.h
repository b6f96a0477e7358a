// Writing a file whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace quorrin {

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk and renames it over
// `path`, then flushes the folder: a write that fails, or a process killed half-way, leaves
// whatever stood at `path` (at worst a hidden ".NAME.XXXXXX" beside it). The new file takes the
// permissions of the file it replaces, or those a new file gets. False with a reason otherwise.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* why);

}  // namespace quorrin
