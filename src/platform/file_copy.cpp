/*
 * Copies a file block by block from an open InputFile into an AtomicFile, which takes the
 * destination's name only at the final commit. The public functions differ in who opens the source
 * and whether its time is kept. A return before the commit leaves the temporary file to
 * AtomicFile's destructor.
 */
#include "platform/file_copy.h"

#include "platform/atomic_file.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

SystemResult CopyThroughTemp(InputFile& in, const std::string& sourceName, const std::filesystem::path& dest, bool keepTime) {
  AtomicFile out;
  if (SystemResult r = out.Open(dest); !r) return r;
  char block[kCopyBlockBytes];
  for (std::uint64_t at = 0;;) {
    std::size_t n = 0;
    if (SystemResult r = in.ReadAt(at, block, sizeof block, n); !r) return FailedWith("cannot read " + sourceName, r.path, r);
    // A 5000-byte file gives 2048, 2048 and 904 bytes, then 0 at offset 5000 ends the loop.
    if (n == 0) break;
    if (SystemResult r = out.Write(block, n); !r) return r;
    at += n;
  }
  // Comes after the last write, which would stamp the file anew.
  if (keepTime) out.SetLastWriteTime(in.lastWriteTime());  // a time that cannot be set leaves the copy's own
  out.TakePermissionBits(in.permissionBits());
  return out.Commit(ReplaceRule::kWritableCopy);
}

SystemResult CopyPath(const std::filesystem::path& source, const std::filesystem::path& dest, bool keepTime) {
  InputFile in;
  if (SystemResult r = in.Open(source); !r) return r;
  return CopyThroughTemp(in, PathToUtf8(source), dest, keepTime);
}

}  // namespace

SystemResult CopyFileBlocks(const std::filesystem::path& source, const std::filesystem::path& dest) { return CopyPath(source, dest, false); }

SystemResult CopyFileKeepDate(const std::filesystem::path& source, const std::filesystem::path& dest) { return CopyPath(source, dest, true); }

SystemResult CopyFileKeepDate(InputFile& source, const std::filesystem::path& dest) {
  return CopyThroughTemp(source, "the file copied", dest, true);
}

}  // namespace quorrin
