#include "app/file_copy.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorrin {

namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Closes a descriptor on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now; false when the close reported an error.
  bool Close() {
    if (fd_ < 0) return true;
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The permissions a plain new file gets, with the owner's write bit always on.
mode_t WritableMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return (0666 & ~mask) | S_IWUSR | S_IRUSR;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// ".NAME.XXXXXX" beside the destination; a fixed name when that would pass the file system's
// limit on a name, so that a destination with a long name can still be written.
std::string TempName(const std::filesystem::path& dest) {
  constexpr std::size_t kNameMax = 255;
  const std::string name = "." + dest.filename().string() + ".XXXXXX";
  return name.size() <= kNameMax ? name : ".quorrin-copy.XXXXXX";
}

bool CopyThroughTemp(const std::filesystem::path& source, const std::filesystem::path& dest, bool keepTime,
                     std::string* error) {
  std::string why;
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };

  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.ok()) return fail(SystemError("cannot open " + source.string()));
  struct stat st;
  if (::fstat(in.get(), &st) != 0) return fail(SystemError("cannot read " + source.string()));
  if (!S_ISREG(st.st_mode)) return fail(source.string() + " is not a file");

  const std::filesystem::path folder = dest.parent_path();
  std::string temp = (folder / TempName(dest)).string();
  Fd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (!out.ok()) return fail(SystemError("cannot create a file in " + (folder.empty() ? std::string(".") : folder.string())));

  bool ok = true;
  char block[kCopyBlockBytes];
  for (;;) {
    const ssize_t n = ::read(in.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = SystemError("cannot read " + source.string());
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!WriteAll(out.get(), block, static_cast<std::size_t>(n))) {
      why = SystemError("cannot write " + temp);
      ok = false;
      break;
    }
  }
  if (ok) ::fchmod(out.get(), WritableMode());
  if (ok && keepTime) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::futimens(out.get(), times);  // a time that cannot be set leaves the copy's own
  }
  if (ok && ::fsync(out.get()) != 0) {
    why = SystemError("cannot write " + temp);
    ok = false;
  }
  if (!out.Close() && ok) {
    why = SystemError("cannot write " + temp);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), dest.c_str()) != 0) {
    why = SystemError("cannot replace " + dest.string());
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(why);
  }
  SyncFolder(folder);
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
