// Reading a whole file through InputFile; the same on every system.
#include "platform/input_file.h"

namespace quorrin {

SystemResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  InputFile f;
  if (SystemResult opened = f.Open(path); !opened) return opened;
  bytes.resize(static_cast<std::size_t>(f.size()));
  std::size_t got = 0;
  if (SystemResult read = f.ReadAt(0, bytes.data(), bytes.size(), got); !read) return read;
  bytes.resize(got);
  // A file that grew after its size was taken is read to its new end.
  char more[4096];
  for (std::size_t n = 0;; bytes.append(more, n)) {
    if (SystemResult read = f.ReadAt(bytes.size(), more, sizeof more, n); !read) return read;
    if (n == 0) break;
  }
  return {};
}

}  // namespace quorrin
