// Paths are UTF-8 text everywhere in the program; these turn them into the system's own form and
// back. On Windows a std::filesystem::path made from a narrow string would read it in the ANSI code
// page, losing every character that page cannot hold; through char8_t it is read as UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorrin {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace quorrin
