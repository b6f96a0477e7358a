// Reading a whole file through InputFile; the same on every system.
#include "platform/input_file.h"

namespace quorrin {

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, SystemError* error) {
  InputFile f;
  if (!f.Open(path)) {
    if (error) *error = f.error();
    return false;
  }
  bytes.resize(static_cast<std::size_t>(f.size()));
  const std::size_t got = f.ReadAt(0, bytes.data(), bytes.size());
  if (f.error()) {
    if (error) *error = f.error();
    return false;
  }
  bytes.resize(got);
  // A file that grew after its size was taken is read to its new end.
  char more[4096];
  for (std::size_t n; (n = f.ReadAt(bytes.size(), more, sizeof more)) > 0;) bytes.append(more, n);
  return true;
}

}  // namespace quorrin
