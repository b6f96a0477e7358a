#include "jww/bound_images.h"

#include "util/sjis.h"

namespace quorrin {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A file system splits paths on the byte "/" and ends them at a zero byte, whatever character
  // they belong to.
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  bool plain = true;
  ForEachSjisChar(name, [&](std::size_t pos, std::size_t size) {
    const char c = name[pos];
    if (size == 1 && (c == '\\' || c == ':')) plain = false;
  });
  return plain;
}

}  // namespace quorrin
