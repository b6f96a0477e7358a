// The places the program asks the system for: the user's desktop and documents folders, the
// program's own file, and where its settings live.
//
// On Linux the desktop and documents folders are the XDG user directories; on Windows the known
// folders of the shell.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorrin {

// The desktop and documents folders. Whether the folder exists is not checked here: the
// conversion run decides what a missing one means. Nothing when the system cannot tell.
std::optional<std::filesystem::path> DesktopFolder();
std::optional<std::filesystem::path> DocumentsFolder();

// The running executable; empty when it cannot be told.
std::filesystem::path ExecutablePath();

// Where the settings file lives for a program whose executable is exePath: beside it, named after
// it with the extension ".dat", when that folder is writable and is not one of the system's own
// program folders (so a copy unzipped anywhere keeps its settings, an installed one does not write
// into /usr/bin even for the superuser); otherwise in the user's own configuration folder
// ($XDG_CONFIG_HOME/quorrin/quorrin.dat, or %APPDATA%\Quorrin\quorrin.dat). Empty when neither
// can be told.
std::filesystem::path SettingsPath(const std::filesystem::path& exePath);

// The user's home folder ($HOME, else the password database); the user's configuration folder
// ($XDG_CONFIG_HOME when absolute, else ~/.config). Linux only; nothing elsewhere.
std::optional<std::filesystem::path> HomeFolder();
std::optional<std::filesystem::path> ConfigFolder();

// The value of one entry of an XDG user-dirs.dirs text, e.g. XDG_DESKTOP_DIR="$HOME/Schreibtisch".
// Only the two forms that file allows are accepted: "$HOME/..." and an absolute "/...".
std::optional<std::filesystem::path> ParseUserDirsEntry(const std::string& fileText, const std::string& key,
                                                        const std::filesystem::path& home);

}  // namespace quorrin
