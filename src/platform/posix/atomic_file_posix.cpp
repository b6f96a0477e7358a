// Replacing files whole on POSIX systems: a temporary file beside the target, locked while it
// lives (or, on Linux, without a name until it gets its target's), fsync, rename.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/posix/read_at_descriptor.h"
#include "platform/posix/read_only.h"

namespace quorrin {

namespace {

std::string FolderText(const std::filesystem::path& folder) { return folder.empty() ? std::string(".") : PathToUtf8(folder); }

// Below this size a file is on the disk about as soon as it is asked to start going there: the
// request would cost more than it saves.
constexpr std::uint64_t kEarlyFlushFrom = 1u << 20;

// Six letters or digits, different for every call in this process and unlikely to repeat across
// processes; a name that exists already is simply tried again.
std::string RandomSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  static const std::uint64_t process = static_cast<std::uint64_t>(::getpid());
  std::uint64_t x = counter.fetch_add(1) + process * 0x9E3779B97F4A7C15ull +
                    static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  x ^= x >> 30, x *= 0xBF58476D1CE4E5B9ull, x ^= x >> 27, x *= 0x94D049BB133111EBull, x ^= x >> 31;  // splitmix64
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(6, 'x');
  for (char& c : s) {
    c = kChars[x % 62];
    x /= 62;
  }
  return s;
}

// Locks the open file for its writer alone, without waiting. True when locked, or when the file
// system keeps no locks (then nothing can be held, and nothing is lost by going on).
bool LockForWriter(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK && errno != EINTR;
}

#if defined(__linux__) && defined(O_TMPFILE)
// A file made without a name is given one by linking its entry in /proc/self/fd, which needs
// /proc; asked once per process.
bool UnnamedFilesCanBeNamed() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

std::filesystem::path OpenFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
#endif

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

// Removed while it is still held, so that no one else can take it for a leftover in between. A
// file without a name goes with its last descriptor.
void AtomicFile::Discard() {
  if (!temp_.empty() && !unnamed_) ::unlink(temp_.c_str());
  temp_.clear();
  unnamed_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  permissionBits_ = -1;
  written_ = 0;
}

SystemResult AtomicFile::Open(const std::filesystem::path& target) {
  Discard();
  target_ = target;
#if defined(__linux__) && defined(O_TMPFILE)
  // Where the file system cannot make such a file (or the kernel is too old to know the flag), the
  // named file below.
  if (UnnamedFilesCanBeNamed()) {
    fd_ = ::open(FolderText(target.parent_path()).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    struct stat own;
    if (fd_ >= 0 && ::fstat(fd_, &own) == 0) {
      temp_ = OpenFilePath(fd_);
      unnamed_ = true;
      mode_ = static_cast<int>(own.st_mode & 07777);
      return {};
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
#endif
  const std::string targetName = PathToUtf8(target.filename());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temp = target.parent_path() / PathFromUtf8(TemporaryName(targetName, RandomSuffix()));
    // Made with the permissions of any new file: the kernel applies the umask.
    fd_ = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    // Held from the start. A process looking for leftovers that took it for one in the moment
    // before the lock holds it, or has removed it: another name is tried.
    struct stat own;
    if (LockForWriter(fd_) && ::fstat(fd_, &own) == 0 && own.st_nlink > 0) {
      // Moved, not copied: nothing may fail between the file's making and its name's keeping,
      // or the file would stay behind.
      temp_ = std::move(temp);
      mode_ = static_cast<int>(own.st_mode & 07777);
      return {};
    }
    ::close(fd_);
    fd_ = -1;
  }
  return FailedWith("cannot create a file in " + FolderText(target.parent_path()), target.parent_path(), LastSystemError());
}

SystemResult AtomicFile::Write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FailedWith("cannot write " + PathToUtf8(target_), target_, n == 0 ? MakeSystemError(SystemErrorKind::kNoSpace) : LastSystemError());
    p += n;
    size -= static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
  return {};
}

SystemResult AtomicFile::CompareBack(std::string_view expected, std::string& chunk, FileComparison& result) {
  const auto readAt = [&](std::uint64_t offset, void* data, std::size_t n, std::size_t& got) {
    if (SystemResult read = ReadAtDescriptor(fd_, offset, data, n, got); !read) return FailedWith("cannot read " + TempText(), temp_, std::move(read));
    return SystemResult{};
  };
  return CompareToEnd(readAt, expected, chunk, result);
}

void AtomicFile::StartFlush() {
#ifdef __linux__
  if (fd_ >= 0 && written_ >= kEarlyFlushFrom) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

SystemResult AtomicFile::SetLastWriteTime(const FileTime& time) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)}};
  if (::futimens(fd_, times) != 0) return FailedWith("cannot set the last-write time of " + TempText(), temp_, LastSystemError());
  return {};
}

void AtomicFile::TakePermissionBits(std::uint32_t bits) { permissionBits_ = static_cast<int>((bits & 0777) | S_IWUSR); }

void AtomicFile::SetMode(int mode) {
  if (mode != mode_ && ::fchmod(fd_, static_cast<mode_t>(mode)) == 0) mode_ = mode;
}

SystemResult AtomicFile::Commit(ReplaceRule rule) {
  const std::string name = PathToUtf8(target_);
  struct stat target;
  const bool exists = ::stat(target_.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode))
    return FailedWith("cannot replace " + name, target_, MakeSystemError(S_ISDIR(target.st_mode) ? SystemErrorKind::kIsFolder : SystemErrorKind::kNotAFile));
  if (rule == ReplaceRule::kKeepTarget) {
    if (exists) {
      if (IsReadOnlyStat(target_.c_str(), target))
        return FailedWith("cannot replace " + name, target_, MakeSystemError(SystemErrorKind::kReadOnly));
      SetMode(static_cast<int>(target.st_mode & 07777));
    } else if (permissionBits_ >= 0) {
      SetMode(permissionBits_);
    }
  } else if (rule == ReplaceRule::kPutBack) {
    if (exists && IsReadOnlyStat(target_.c_str(), target))
      return FailedWith("cannot replace " + name, target_, MakeSystemError(SystemErrorKind::kReadOnly));
    if (permissionBits_ >= 0) SetMode(permissionBits_);
  } else {
    SetMode(permissionBits_ >= 0 ? permissionBits_ : mode_ | S_IRUSR | S_IWUSR);
  }
  if (::fsync(fd_) != 0) return FailedWith("cannot write " + name, target_, LastSystemError());
  if (unnamed_) {
    if (SystemResult named = Name(); !named) return FailedWith("cannot replace " + name, target_, std::move(named));
  }
  // Renamed while still held: until it has its target's name, nobody takes it for a leftover.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return FailedWith("cannot replace " + name, target_, LastSystemError());
  Committed();
  return {};
}

SystemResult AtomicFile::CommitNew() {
  const std::string name = PathToUtf8(target_);
  if (permissionBits_ >= 0) SetMode(permissionBits_);
  if (::fsync(fd_) != 0) return FailedWith("cannot write " + name, target_, LastSystemError());
#if defined(__linux__) && defined(O_TMPFILE)
  // A link, like a rename without replacing, never takes the place of anything.
  if (unnamed_) {
    if (::linkat(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0)
      return FailedWith("cannot write " + name, target_, errno == EEXIST ? MakeSystemError(SystemErrorKind::kExists) : LastSystemError());
    Committed();
    return {};
  }
#endif
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
    Committed();
    return {};
  }
  // A file system that cannot promise it is asked the other way below.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return FailedWith("cannot write " + name, target_, LastSystemError());
#endif
  struct stat standing;
  if (::lstat(target_.c_str(), &standing) == 0) return FailedWith("cannot write " + name, target_, MakeSystemError(SystemErrorKind::kExists));
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return FailedWith("cannot write " + name, target_, LastSystemError());
  Committed();
  return {};
}

std::string AtomicFile::TempText() const { return unnamed_ ? "the new file for " + PathToUtf8(target_) : PathToUtf8(temp_); }

SystemResult AtomicFile::Name() {
#if defined(__linux__) && defined(O_TMPFILE)
  // Locked before it has a name, so that from its first instant under that name it is held.
  if (!LockForWriter(fd_)) return LastSystemError();
  const std::string targetName = PathToUtf8(target_.filename());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path temp = target_.parent_path() / PathFromUtf8(TemporaryName(targetName, RandomSuffix()));
    if (::linkat(AT_FDCWD, temp_.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_ = temp;
      unnamed_ = false;
      return {};
    }
    if (errno != EEXIST) break;
  }
  return LastSystemError();
#else
  return {};
#endif
}

// fsync has put the data on the disk, and the file is in place: closing it tells nothing more.
void AtomicFile::Committed() {
  temp_.clear();
  unnamed_ = false;
  ::close(fd_);
  fd_ = -1;
  permissionBits_ = -1;
  written_ = 0;
}

bool RemoveUnlessHeld(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat held, now;
  // Locked, it is nobody's; and the name must still be that very file when it goes.
  const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::lstat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino &&
                       ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(FolderText(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace quorrin
