// Where this platform keeps the user's folders and the program's settings.
//
// Paths are native here (UTF-8 on Linux): they are split and joined with std::filesystem, never
// walked byte by byte with the code page 932 lead-byte rule, which would swallow a "/" that
// follows some UTF-8 bytes.
#pragma once

#include <filesystem>
#include <optional>

namespace quorrin {

// The user's home folder: $HOME, else the password database; nothing when neither knows it.
std::optional<std::filesystem::path> HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::optional<std::filesystem::path> ConfigFolder();

// The desktop and documents folders from the XDG user directories ($XDG_CONFIG_HOME/user-dirs.dirs,
// entries XDG_DESKTOP_DIR and XDG_DOCUMENTS_DIR), defaulting to ~/Desktop and ~/Documents.
// Whether the folder exists is not checked here: the conversion run decides what a missing one means.
std::optional<std::filesystem::path> DesktopFolder();
std::optional<std::filesystem::path> DocumentsFolder();

// The value of one entry of a user-dirs.dirs text, e.g. XDG_DESKTOP_DIR="$HOME/Schreibtisch".
// Only the two forms that file allows are accepted: "$HOME/..." and an absolute "/...".
std::optional<std::filesystem::path> ParseUserDirsEntry(const std::string& fileText, const std::string& key,
                                                        const std::filesystem::path& home);

// The running executable (/proc/self/exe); empty when it cannot be told.
std::filesystem::path ExecutablePath();

// Where the settings file lives for a program whose executable is exePath: beside it, named after it
// with the extension ".dat", when that folder is writable (so a portable copy keeps its settings);
// otherwise $XDG_CONFIG_HOME/quorrin/quorrin.dat. Empty when neither can be told.
std::filesystem::path SettingsPath(const std::filesystem::path& exePath);

}  // namespace quorrin
