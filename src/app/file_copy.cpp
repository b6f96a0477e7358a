/*
 * Copies a regular file through an AtomicFile, one block at a time. Both public functions lead to
 * CopyThroughTemp and differ only in whether the source's modification time is carried over. Each
 * failure returns before the commit or at it, with the reason stored if the caller gave a place
 * for it.
 */
#include "app/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/atomic_file.h"

namespace quorrin {

namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Closes a descriptor on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A second owner would close the same descriptor number again, perhaps after another open had
  // received it.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The permissions a plain new file gets, with the owner's read and write bits always on.
mode_t WritableMode() {
  // The mask can only be read by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With mask 0222, 0666 is cut to 0444 and the owner's bits make it 0644.
  return (0666 & ~mask) | S_IWUSR | S_IRUSR;
}

bool CopyThroughTemp(const std::filesystem::path& source, const std::filesystem::path& dest, bool keepTime,
                     std::string* error) {
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };

  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.ok()) return fail(SystemError("cannot open " + source.string()));
  struct stat st;
  if (::fstat(in.get(), &st) != 0) return fail(SystemError("cannot read " + source.string()));
  // A folder can be opened for reading too, so it is turned away here.
  if (!S_ISREG(st.st_mode)) return fail(source.string() + " is not a file");

  AtomicFile out;
  if (!out.Open(dest)) return fail(out.error());
  char block[kCopyBlockBytes];
  for (;;) {
    const ssize_t n = ::read(in.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(SystemError("cannot read " + source.string()));
    if (n == 0) break;
    // Writes only what was read: 5000 bytes arrive, for instance, as 2048, 2048 and 904.
    if (!out.Write(block, static_cast<std::size_t>(n))) return fail(out.error());
  }
  if (keepTime) {
    // Set after the last write, which would otherwise renew the time; the access time is left
    // alone.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::futimens(out.fd(), times);  // a time that cannot be set leaves the copy's own
  }
  if (!out.Commit(WritableMode())) return fail(out.error());
  return true;
}

}  // namespace

bool CopyFileBlocks(const std::filesystem::path& source, const std::filesystem::path& dest, std::string* error) {
  return CopyThroughTemp(source, dest, false, error);
}

bool CopyFileKeepDate(const std::filesystem::path& source, const std::filesystem::path& dest, std::string* error) {
  return CopyThroughTemp(source, dest, true, error);
}

}  // namespace quorrin
