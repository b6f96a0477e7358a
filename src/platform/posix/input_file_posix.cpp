// Reading plain files with open and pread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/input_file.h"

namespace quorrin {

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size),
          FileTime{static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::uint32_t>(st.st_mtim.tv_nsec)}};
}

// Why `path` could not be opened, the open having failed with ENOENT: a link to nothing says so.
SystemError WhyMissing(const std::filesystem::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return MakeSystemError(SystemErrorKind::kLinkDangles);
  return MakeSystemError(SystemErrorKind::kNotFound);
}

}  // namespace

InputFile::~InputFile() { Close(); }

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), identity_(other.identity_), permissionBits_(other.permissionBits_), error_(std::move(other.error_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    identity_ = other.identity_;
    permissionBits_ = other.permissionBits_;
    error_ = std::move(other.error_);
  }
  return *this;
}

bool InputFile::IsOpen() const { return fd_ >= 0; }

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool InputFile::Open(const std::filesystem::path& path) {
  Close();
  error_ = {};
  identity_ = {};
  permissionBits_ = 0;
  // Non-blocking, so that opening a pipe returns at once; the check below refuses it.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno == ENOENT ? WhyMissing(path) : LastSystemError();
    return false;
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    error_ = LastSystemError();
    Close();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error_ = MakeSystemError(S_ISDIR(st.st_mode) ? SystemErrorKind::kIsFolder : SystemErrorKind::kNotAFile);
    Close();
    return false;
  }
  identity_ = IdentityOf(st);
  permissionBits_ = static_cast<std::uint32_t>(st.st_mode & 0777);
  return true;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t n) {
  std::size_t got = 0;
  auto* p = static_cast<char*>(data);
  while (got < n) {
    const ssize_t r = ::pread(fd_, p + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) error_ = LastSystemError();
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

}  // namespace quorrin
