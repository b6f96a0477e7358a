// The places of folders.h in the browser: a page has no desktop, documents or program folder of
// the system, and its files live in the module's memory (Emscripten's MEMFS).
#include "platform/folders.h"

namespace quorrin {

std::optional<std::filesystem::path> DesktopFolder() { return std::nullopt; }
std::optional<std::filesystem::path> DocumentsFolder() { return std::nullopt; }
std::filesystem::path ExecutablePath() { return {}; }
std::filesystem::path SettingsPath(const std::filesystem::path&) { return {}; }
std::optional<std::filesystem::path> HomeFolder() { return std::nullopt; }
std::optional<std::filesystem::path> ConfigFolder() { return std::nullopt; }

}  // namespace quorrin
