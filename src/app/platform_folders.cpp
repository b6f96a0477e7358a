/*
 * Works out the user's folders and the settings path from the environment, the password database
 * and the XDG user directories file, looking afresh on each call and keeping nothing between
 * calls. The home folder is the base: the configuration folder falls back to it, and the desktop
 * and documents lookups give up without it. A folder that cannot be told comes back as an empty
 * optional, a file as an empty path.
 */
#include "app/platform_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace quorrin {

namespace {

// Unset, empty and relative values all count as not given, so no result depends on the current
// folder.
std::optional<std::filesystem::path> AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  std::filesystem::path p(v);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

// A file that cannot be opened reads as empty text, which holds no entry, so UserDir then takes
// its fallback.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The shell-quoted value after key=, without its quotes and with backslash escapes undone.
std::optional<std::string> QuotedValue(std::string_view line) {
  if (line.size() < 2 || line.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') return value;
    // The escaped character is taken as it stands, so an escaped quote does not end the value.
    if (c == '\\' && i + 1 < line.size()) {
      value.push_back(line[++i]);
      continue;
    }
    value.push_back(c);
  }
  return std::nullopt;  // no closing quote
}

std::optional<std::filesystem::path> UserDir(const char* key, const char* fallbackName) {
  const auto home = HomeFolder();
  if (!home) return std::nullopt;
  if (const auto config = ConfigFolder()) {
    const std::filesystem::path file = *config / "user-dirs.dirs";
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      if (auto p = ParseUserDirsEntry(ReadText(file), key, *home)) return p;
    }
  }
  return *home / fallbackName;
}

// Creating a file in a folder takes search permission as well as write permission.
bool WritableFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> HomeFolder() {
  if (auto home = AbsoluteEnv("HOME")) return home;
  // The found entry's strings live in this buffer; if they do not fit, the call fails and the home
  // counts as unknown.
  std::vector<char> buf(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr && found->pw_dir != nullptr &&
      found->pw_dir[0] == '/')
    return std::filesystem::path(found->pw_dir);
  return std::nullopt;
}

std::optional<std::filesystem::path> ConfigFolder() {
  if (auto config = AbsoluteEnv("XDG_CONFIG_HOME")) return config;
  if (auto home = HomeFolder()) return *home / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> ParseUserDirsEntry(const std::string& fileText, const std::string& key,
                                                        const std::filesystem::path& home) {
  // The last acceptable line for the key wins; a malformed one leaves an earlier value standing.
  std::optional<std::filesystem::path> found;
  std::istringstream lines(fileText);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view rest = std::string_view(line).substr(start);
    // The first test guards the second, since substr throws when rest is shorter than key. The
    // sign must follow the key directly.
    if (rest.substr(0, key.size()) != key || rest.substr(key.size(), 1) != "=") continue;
    const auto value = QuotedValue(rest.substr(key.size() + 1));
    if (!value) continue;
    constexpr std::string_view kHome = "$HOME";
    if (value->compare(0, kHome.size(), kHome) == 0 && (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
      const std::string tail = value->substr(kHome.size());
      // An absolute right-hand side would discard home in the join, so the leading slash is
      // dropped: with home /home/u, "$HOME/a" gives /home/u/a and "$HOME/" gives /home/u.
      found = tail.find_first_not_of('/') == std::string::npos ? home : home / std::filesystem::path(tail).relative_path();
    } else if (!value->empty() && value->front() == '/') {
      found = std::filesystem::path(*value);
    }
    // Anything else is not a form this file may hold; a later line for the same key may still.
  }
  return found;
}

std::optional<std::filesystem::path> DesktopFolder() { return UserDir("XDG_DESKTOP_DIR", "Desktop"); }

std::optional<std::filesystem::path> DocumentsFolder() { return UserDir("XDG_DOCUMENTS_DIR", "Documents"); }

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path SettingsPath(const std::filesystem::path& exePath) {
  if (!exePath.empty() && WritableFolder(exePath.parent_path())) {
    std::filesystem::path p = exePath;
    return p.replace_extension(".dat");
  }
  // The folder is only named here, not created.
  if (const auto config = ConfigFolder()) return *config / "quorrin" / "quorrin.dat";
  return {};
}

}  // namespace quorrin
