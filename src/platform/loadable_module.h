// Code that the program loads while it runs, from a file of its own installation: what only some
// commands need, kept out of every start.
#pragma once

#include <filesystem>
#include <string>

namespace quorrin {

// The address of the function `symbol` in the module at `path`, an absolute path (nothing is
// searched for, nothing in the environment chooses the file). The module stays loaded for the
// rest of the process. Null when it cannot be loaded or lacks the symbol, with the system's words
// in `why`.
void* LoadModuleFunction(const std::filesystem::path& path, const char* symbol, std::string& why);

}  // namespace quorrin
