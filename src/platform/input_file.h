// A plain file opened for reading. Anything that is not a plain file (a folder, a pipe, a device)
// is refused at once, without waiting for it: a pipe named "x.jww" would otherwise block the
// program until someone wrote to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/file_time.h"
#include "platform/system_error.h"

namespace quorrin {

// What tells a file from every other, and from itself as it was: asked of an open handle, so that
// it describes the very file that handle reads. A file replaced by another (a rename over it) has
// another index; one rewritten in place, another size or last-write time.
struct FileIdentity {
  std::uint64_t volume = 0;  // the file system it lies on (st_dev; the volume's serial number on Windows)
  std::uint64_t index = 0;   // the file on it (the inode; the file index on Windows)
  std::uint64_t size = 0;
  FileTime lastWrite;
  // How many names (hard links) the file has; 0 where the question does not tell it (an open file
  // on Windows).
  std::uint32_t names = 0;
  bool operator==(const FileIdentity&) const = default;
};

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the file (through links), sharing it with other programs for reading and writing. A
  // failure when it is missing, cannot be opened, or is not a plain file; a link that leads
  // nowhere or loops is said to be one (kLinkDangles, kLinkLoops).
  SystemResult Open(const std::filesystem::path& path);
  bool IsOpen() const;
  void Close();

  // The size when it was opened.
  std::uint64_t size() const { return identity_.size; }
  // The last-write time when it was opened.
  const FileTime& lastWriteTime() const { return identity_.lastWrite; }
  // The file, its size and last-write time as they were when it was opened; asked while it is
  // open. On Windows what tells the file from others is asked here rather than when it is opened
  // (the volume is an answer the system can be slow to give): reading a file does not pay for it.
  FileIdentity identity();
  // The permission bits of the file (the mode's 0777); 0 on Windows, where permissions are not
  // bits of the file's own.
  std::uint32_t permissionBits() const { return permissionBits_; }
  // Reads up to n bytes at `offset`, `got` of them; fewer only at the end of the file or on a read
  // error (then the result says which).
  SystemResult ReadAt(std::uint64_t offset, void* data, std::size_t n, std::size_t& got);

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
  std::uint64_t position_ = 0;  // where the handle's file pointer stands
#else
  int fd_ = -1;
#endif
  FileIdentity identity_;
  std::uint32_t permissionBits_ = 0;
  std::filesystem::path path_;  // as opened, for the words of a failure
};

// The whole file into `bytes` (whose storage is reused). A file that changes size while it is read
// is read as far as it then reaches. A failure when it cannot be opened or read.
SystemResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace quorrin
