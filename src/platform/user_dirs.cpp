// The text of an XDG user-dirs.dirs file. Plain text work, built on every system so that it is
// tested everywhere; only the Linux side reads such a file.
#include <sstream>
#include <string_view>

#include "platform/folders.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

// The shell-quoted value after key=, without its quotes and with backslash escapes undone.
std::optional<std::string> QuotedValue(std::string_view line) {
  if (line.size() < 2 || line.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') return value;
    if (c == '\\' && i + 1 < line.size()) {
      value.push_back(line[++i]);
      continue;
    }
    value.push_back(c);
  }
  return std::nullopt;  // no closing quote
}

}  // namespace

std::optional<std::filesystem::path> ParseUserDirsEntry(const std::string& fileText, const std::string& key,
                                                        const std::filesystem::path& home) {
  std::optional<std::filesystem::path> found;
  std::istringstream lines(fileText);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view rest = std::string_view(line).substr(start);
    if (rest.substr(0, key.size()) != key || rest.substr(key.size(), 1) != "=") continue;
    const auto value = QuotedValue(rest.substr(key.size() + 1));
    if (!value) continue;
    constexpr std::string_view kHome = "$HOME";
    if (value->compare(0, kHome.size(), kHome) == 0 && (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
      const std::string tail = value->substr(kHome.size());
      found = tail.find_first_not_of('/') == std::string::npos ? home : home / PathFromUtf8(tail).relative_path();
    } else if (!value->empty() && value->front() == '/') {
      found = PathFromUtf8(*value);
    }
    // Anything else is not a form this file may hold; a later line for the same key may still.
  }
  return found;
}

}  // namespace quorrin
