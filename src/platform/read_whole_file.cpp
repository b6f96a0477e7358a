// Reading a whole file through InputFile; the same on every system.
#include "platform/input_file.h"
#include "platform/read_to_end.h"

namespace quorrin {

SystemResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  InputFile f;
  if (SystemResult opened = f.Open(path); !opened) return opened;
  return ReadToEnd([&](std::uint64_t offset, void* data, std::size_t n, std::size_t& got) { return f.ReadAt(offset, data, n, got); }, f.size(), bytes);
}

}  // namespace quorrin
