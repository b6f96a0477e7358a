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

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the file, sharing it with other programs for reading and writing. False with error()
  // set when it is missing, cannot be opened, or is not a plain file.
  bool Open(const std::filesystem::path& path);
  bool IsOpen() const;
  void Close();

  // The size when it was opened.
  std::uint64_t size() const { return size_; }
  // The last-write time when it was opened.
  const FileTime& lastWriteTime() const { return lastWrite_; }
  // Reads up to n bytes at `offset`; fewer only at the end of the file or on a read error (then
  // error() says which).
  std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t n);

  const SystemError& error() const { return error_; }

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  std::uint64_t size_ = 0;
  FileTime lastWrite_;
  SystemError error_;
};

// The whole file into `bytes` (whose storage is reused). A file that changes size while it is read
// is read as far as it then reaches. False with *error set when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, SystemError* error = nullptr);

}  // namespace quorrin
