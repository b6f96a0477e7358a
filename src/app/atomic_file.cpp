/*
 * Writes bytes to a temporary file in the target's own folder, since a rename replaces a file in
 * one step only within one file system. The steps run in a fixed order: write, flush, set
 * permissions, close, rename, flush the folder. A flag carries the first failure past the
 * remaining steps to one cleanup that removes the temporary file.
 */
#include "app/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quorrin {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

std::string TempPath(const std::filesystem::path& target) {
  std::string name = "." + target.filename().string() + ".XXXXXX";
  // The dot and suffix add 8 bytes: a 247-byte name still fits at 255, while a 248-byte one takes
  // the short fixed name.
  if (name.size() > kMaxNameBytes) name = ".quorrin-write.XXXXXX";
  return (target.parent_path() / name).string();
}

// The permissions of the file being replaced, or those of a plain new file.
mode_t ModeFor(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives 0666 &
  // ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* why) {
  const std::filesystem::path target(path);
  std::string temp = TempPath(target);
  const auto fail = [&](const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
    return false;
  };
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const std::filesystem::path folder = target.parent_path();
    return fail("cannot create a file in " + (folder.empty() ? std::string(".") : folder.string()));
  }
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = fail("cannot write");
      break;
    }
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    done += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = fail("cannot write");
  if (ok) ::fchmod(fd, ModeFor(path));
  if (::close(fd) != 0 && ok) ok = fail("cannot write");
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = fail("cannot replace " + path);
  if (!ok) {
    // unlink may change errno, which the caller may still want to read.
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

}  // namespace quorrin
