// Files that replace their target whole or not at all.
//
// The bytes go to a temporary file beside the target, are flushed to the disk, and the file is
// then put in the target's place in one step. A write that fails, or a process killed half-way,
// leaves whatever stood at the target as it was; at worst a hidden temporary file remains, which
// the next write of the same target removes (RemoveLeftoverTemporaries). While its write lives,
// the temporary file is held (a lock on POSIX systems, no sharing of its deletion on Windows), so
// that another process looking for leftovers never takes it for one. On Linux the temporary file
// has no name at all until it is committed (O_TMPFILE), where the file system allows: nobody can
// take it for anything, and a process killed before the commit leaves nothing behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/compare_to_end.h"
#include "platform/file_time.h"
#include "platform/system_error.h"

namespace quorrin {

enum class ReplaceRule {
  // A drawing, a report, the settings: the new file keeps the permissions of the one it replaces,
  // and a target marked read-only is not replaced.
  kKeepTarget,
  // A backup: always writable by its owner, never read-only; it replaces even a read-only file.
  kWritableCopy,
  // An original put back from its backup: the new file takes the permissions given
  // (TakePermissionBits: its backup's), and, as under kKeepTarget, a target marked read-only is
  // not replaced.
  kPutBack,
};

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // a temporary file not committed is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Makes the temporary file beside `target`. New files get the permissions the system gives a
  // new file (the umask applies), unless TakePermissionBits says otherwise.
  SystemResult Open(const std::filesystem::path& target);
  SystemResult Write(const void* data, std::size_t size);
  // Lets the system start writing the file to the disk while the caller does other work; for a
  // small file it asks nothing (Commit's flush is as quick as the request would be).
  void StartFlush();
  // The file will carry this last-write time (a backup keeps its original's).
  SystemResult SetLastWriteTime(const FileTime& time);
  // A new file (one that replaces nothing, and every kWritableCopy) gets these permission bits
  // (InputFile::permissionBits of the drawing it comes from), writable by its owner: never
  // readable by more people than that drawing. A file that replaces another under kKeepTarget
  // keeps the replaced one's. On Windows nothing: a new file takes the permissions its folder
  // passes on, as every file there does.
  void TakePermissionBits(std::uint32_t bits);
  // A path that reaches the temporary file now, for a test that changes it behind the writer's
  // back; for a file without a name, its entry among the process's open files.
  const std::filesystem::path& TempPath() const { return temp_; }
  // The temporary file as it now stands on the disk (read through the handle that wrote it,
  // without opening it again, a piece at a time into `chunk`, whose storage is reused), compared
  // with `expected`: the whole file is read, so that `result` tells its size.
  SystemResult CompareBack(std::string_view expected, std::string& chunk, FileComparison& result);
  // Flushes the file to the disk and puts it in the target's place. A target that is not a plain
  // file is never replaced, nor, under kKeepTarget, one marked read-only. A failure's words name
  // the file ("cannot replace /a/b.jww: the file is read-only").
  SystemResult Commit(ReplaceRule rule);
  // Commit(kKeepTarget) for a target where its caller expects nothing: the file is flushed and
  // given the target's name without asking the system about the target first, and never over
  // anything that stands there. Then the failure is of kind kExists, and the file can still be
  // committed with Commit.
  SystemResult CommitNew();

 private:
  void Discard();
  void Committed();  // forgets the temporary file, which now has the target's name

  std::uint64_t written_ = 0;  // bytes written so far

  std::filesystem::path target_;
  std::filesystem::path temp_;
#ifdef _WIN32
  SystemResult FlushAndClose();

  void* handle_ = nullptr;
  // A last-write time to set once more after the flush: the system may stamp the file anew
  // when the data written before reaches the disk.
  FileTime lastWrite_;
  bool lastWriteSet_ = false;
#else
  int fd_ = -1;
  // Made without a name: temp_ is then the path of its open file in /proc, and it is given a
  // name only when it is committed.
  bool unnamed_ = false;
  // Gives the unnamed file a temporary name beside its target, held by the writer's lock.
  SystemResult Name();
  // The temporary file in a message: its name, or for one without a name what it is written for.
  std::string TempText() const;
  int permissionBits_ = -1;  // from TakePermissionBits; -1 for none
  int mode_ = 0;             // the permission bits the system gave the temporary file
  // Gives the file these permission bits, unless it has them.
  void SetMode(int mode);
#endif
};

// Writes `bytes` as the whole new content of `path` (kKeepTarget), removing first what an earlier
// write of `path` that was cut off left beside it.
SystemResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Flushes a folder's entries (made or renamed files) to the disk, where the system needs that.
void SyncFolder(const std::filesystem::path& folder);

// The name of the temporary file for a target named `targetName`: "." + the name + "." + six
// letters or digits, or, when that would be too long for a file name, ".quorrin-" + sixteen hex
// digits of a hash of the name + "." + six letters or digits.
std::string TemporaryName(std::string_view targetName, std::string_view suffix);
// True when `entryName` is a name that TemporaryName gives for `targetName` (any suffix).
bool IsTemporaryNameFor(std::string_view entryName, std::string_view targetName);

// Removes the temporary files of `target` that earlier writes left beside it (a killed process,
// a power cut); the number removed. Nothing else is touched: not a temporary file that a live
// write, in this process or another, still holds.
std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& target);

// The same for a run that writes many targets: the folders are listed once, before the run writes
// anything (so that no temporary file of its own is ever taken for a leftover), and each target's
// leftovers are removed when it is written. Safe to call from several threads.
// Removes the plain file at `path` unless a live AtomicFile holds it; true when it was removed.
bool RemoveUnlessHeld(const std::filesystem::path& path);

class LeftoverTemporaries {
 public:
  // Lists each folder once; later calls for a folder already listed do nothing.
  void Scan(const std::filesystem::path& folder);
  // Removes the leftovers of `target` found by Scan; the number removed.
  std::size_t Remove(const std::filesystem::path& target);

 private:
  std::mutex mutex_;
  std::map<std::filesystem::path, std::vector<std::string>> found_;  // folder -> names of candidate files
};

}  // namespace quorrin
