// The XDG user directories and /proc/self/exe.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/folders.h"

namespace quorrin {

namespace {

// A variable that is unset, empty or holds a relative path counts as not set, so callers fall
// through to their next source.
std::optional<std::filesystem::path> AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  std::filesystem::path p(v);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The entry in user-dirs.dirs wins; a missing file, or one with no usable entry for the key, leads
// to the fallback name under home. Without a home there is no answer at all, since entries may be
// written relative to $HOME.
std::optional<std::filesystem::path> UserDir(const char* key, const char* fallbackName) {
  const auto home = HomeFolder();
  if (!home) return std::nullopt;
  if (const auto config = ConfigFolder()) {
    const std::filesystem::path file = *config / "user-dirs.dirs";
    // The error code overload keeps an unreadable or missing config folder from throwing; it just
    // reads as no file.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      if (auto p = ParseUserDirsEntry(ReadText(file), key, *home)) return p;
    }
  }
  return *home / fallbackName;
}

// Creating a file in a folder takes search permission as well as write permission, hence both
// bits.
bool WritableFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The system's own program folders (an installed package's /usr/bin, say): the superuser may
// write there, but settings do not belong there.
bool IsSystemProgramFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // The added slash makes whole folder names match: /usr becomes /usr/ and is caught, while
  // /usrdata/ is not. Links are resolved first, so a link into /usr counts as /usr.
  const std::string p = std::filesystem::weakly_canonical(folder, ec).string() + "/";
  for (const char* system : {"/usr/", "/bin/", "/sbin/", "/lib/", "/lib64/", "/snap/"})
    if (p.starts_with(system)) return true;
  return false;
}

}  // namespace

std::optional<std::filesystem::path> HomeFolder() {
  if (auto home = AbsoluteEnv("HOME")) return home;
  std::vector<char> buf(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  // A user without an entry gives a zero result with found left null, so both are tested. The
  // strings of pw lie in buf, and the returned path copies the folder before buf goes.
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

std::optional<std::filesystem::path> DesktopFolder() { return UserDir("XDG_DESKTOP_DIR", "Desktop"); }

std::optional<std::filesystem::path> DocumentsFolder() { return UserDir("XDG_DOCUMENTS_DIR", "Documents"); }

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  // A failed read gives an empty path, which SettingsPath takes as having no program folder.
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

// Settings go beside the program where its folder allows it: /opt/tool/app gives
// /opt/tool/app.dat. Otherwise they go under the config folder, and the result is empty when there
// is none. No folder is created here.
std::filesystem::path SettingsPath(const std::filesystem::path& exePath) {
  if (!exePath.empty() && WritableFolder(exePath.parent_path()) && !IsSystemProgramFolder(exePath.parent_path())) {
    std::filesystem::path p = exePath;
    return p.replace_extension(".dat");
  }
  if (const auto config = ConfigFolder()) return *config / "quorrin" / "quorrin.dat";
  return {};
}

}  // namespace quorrin
