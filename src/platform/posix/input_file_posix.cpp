// Reading plain files with open and pread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/input_file.h"
#include "platform/path_text.h"
#include "platform/posix/read_at_descriptor.h"
#include "platform/posix/stat_identity.h"

namespace quorrin {

namespace {

// Why `path` could not be opened, the open having failed with ENOENT (`error`): a link to nothing
// says so.
SystemResult WhyMissing(const std::filesystem::path& path, SystemResult error) {
  struct stat st;
  // lstat looks at the link itself; stat would follow it and fail with ENOENT again. When the last
  // name is no link, the caller's error stands.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    SystemResult dangles = MakeSystemError(SystemErrorKind::kLinkDangles);
    dangles.code = error.code;
    return dangles;
  }
  return error;
}

}  // namespace

InputFile::~InputFile() { Close(); }

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), identity_(other.identity_), permissionBits_(other.permissionBits_), path_(std::move(other.path_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  // Without this test, moving an object onto itself would close its own descriptor.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    identity_ = other.identity_;
    permissionBits_ = other.permissionBits_;
    path_ = std::move(other.path_);
  }
  return *this;
}

bool InputFile::IsOpen() const { return fd_ >= 0; }

FileIdentity InputFile::identity() { return identity_; }

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

SystemResult InputFile::Open(const std::filesystem::path& path) {
  Close();
  // Cleared before anything can fail, so a failed Open leaves no identity or bits of the file held
  // before.
  identity_ = {};
  permissionBits_ = 0;
  path_ = path;
  // Callers build `why` before Close runs, so close cannot overwrite the errno it was made from.
  const auto fail = [&](SystemResult why) {
    Close();
    return FailedWith("cannot open " + PathToUtf8(path), path, std::move(why));
  };
  // Non-blocking, so that opening a pipe returns at once; the check below refuses it.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    SystemResult why = LastSystemError();
    return fail(why.code == ENOENT ? WhyMissing(path, std::move(why)) : std::move(why));
  }
  struct stat st;
  // Asked of the descriptor, not the path: the identity is that of the file opened, even if the
  // name is given to another meanwhile.
  if (::fstat(fd_, &st) != 0) return fail(LastSystemError());
  if (!S_ISREG(st.st_mode)) return fail(MakeSystemError(S_ISDIR(st.st_mode) ? SystemErrorKind::kIsFolder : SystemErrorKind::kNotAFile));
  identity_ = IdentityOfStat(st);
  // Only the nine rwx bits are kept: a mode of 0104755 gives 0755, without its set-user-ID bit.
  permissionBits_ = static_cast<std::uint32_t>(st.st_mode & 0777);
  return {};
}

SystemResult InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t n, std::size_t& got) {
  // Reaching the end of the file is a success with `got` below n; after an error, `got` still
  // counts the bytes read before it.
  if (SystemResult read = ReadAtDescriptor(fd_, offset, data, n, got); !read) return FailedWith("cannot read " + PathToUtf8(path_), path_, std::move(read));
  return {};
}

}  // namespace quorrin
