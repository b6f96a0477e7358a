/*
 * Replaces a file whole or not at all: the bytes go to a temporary file beside the target, which
 * is then renamed over it. Open, Write and Commit must run in that order, stopping at the first
 * false. The destructor closes and deletes whatever was not committed.
 */
#include "util/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorrin {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

std::string FolderText(const std::filesystem::path& folder) { return folder.empty() ? std::string(".") : folder.string(); }

}  // namespace

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFile::Fail(const std::string& what) {
  // Reads errno, so call it before another system call can change it.
  error_ = what + ": " + std::strerror(errno);
  return false;
}

bool AtomicFile::Open(const std::filesystem::path& target) {
  target_ = target;
  // Named after the target, unless that name would be too long for the file system.
  std::string name = target.filename().string();
  name.insert(name.begin(), '.');
  name.append(".XXXXXX");
  // The dot and suffix add 8 bytes: a 247-byte name just fits, a 248-byte one takes the fixed
  // name.
  if (name.size() > kMaxNameBytes) name = ".quorrin-write.XXXXXX";
  std::string temp = (target.parent_path() / name).string();
  fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail("cannot create a file in " + FolderText(target.parent_path()));
  // Set only once the file exists, so the destructor never unlinks a name that was not created.
  temp_ = std::move(temp);
  return true;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot write");
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void AtomicFile::StartFlush() {
  if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool AtomicFile::Commit(mode_t mode) {
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (::fsync(fd_) != 0) return Fail("cannot write");
  ::fchmod(fd_, mode);
  const int fd = fd_;
  // Cleared before closing so that the destructor cannot close it again.
  fd_ = -1;
  if (::close(fd) != 0) return Fail("cannot write");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail("cannot replace " + target_.string());
  temp_.clear();
  return true;
}

mode_t ModeForReplacing(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  // The mask can be read only by setting it, so it is put back at once; 022 gives mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* why) {
  AtomicFile file;
  const bool ok = file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit(ModeForReplacing(path));
  if (!ok && why) *why = file.error();
  return ok;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(FolderText(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace quorrin
