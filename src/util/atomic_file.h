// Files that replace their target whole or not at all.
//
// The bytes go to a temporary file beside the target (".NAME.XXXXXX"), are flushed to the disk,
// and the file is then renamed over the target. A write that fails, or a process killed half-way,
// leaves whatever stood at the target as it was; at worst a hidden temporary file remains.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorrin {

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // a temporary file not committed is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Makes the temporary file beside `target`.
  bool Open(const std::filesystem::path& target);
  bool Write(const void* data, std::size_t size);
  int fd() const { return fd_; }
  // The temporary file, for reading back what was written before it is committed.
  const std::string& TempPath() const { return temp_; }
  // Lets the system start writing the file to the disk while the caller does other work.
  void StartFlush();
  // Flushes the file to the disk, gives it `mode` and renames it over the target.
  bool Commit(mode_t mode);

  // Why the last call failed.
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& what);

  std::filesystem::path target_;
  std::string temp_;
  int fd_ = -1;
  std::string error_;
};

// The permissions of the file at `path`, or those a new file gets there.
mode_t ModeForReplacing(const std::filesystem::path& path);

// Writes `bytes` as the whole new content of `path`, keeping the permissions of the file it replaces.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* why);

// Flushes a folder's entries (made or renamed files) to the disk.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace quorrin
