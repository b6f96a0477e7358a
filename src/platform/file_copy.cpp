#include "platform/file_copy.h"

#include "platform/atomic_file.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

bool Failed(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

bool CopyThroughTemp(InputFile& in, const std::string& sourceName, const std::filesystem::path& dest, bool keepTime, std::string* error) {
  AtomicFile out;
  if (!out.Open(dest)) return Failed(error, out.error());
  char block[kCopyBlockBytes];
  for (std::uint64_t at = 0;;) {
    const std::size_t n = in.ReadAt(at, block, sizeof block);
    if (in.error()) return Failed(error, "cannot read " + sourceName + ": " + in.error().text);
    if (n == 0) break;
    if (!out.Write(block, n)) return Failed(error, out.error());
    at += n;
  }
  if (keepTime) out.SetLastWriteTime(in.lastWriteTime());  // a time that cannot be set leaves the copy's own
  out.TakePermissionBits(in.permissionBits());
  if (!out.Commit(ReplaceRule::kWritableCopy)) return Failed(error, out.error());
  return true;
}

bool CopyPath(const std::filesystem::path& source, const std::filesystem::path& dest, bool keepTime, std::string* error) {
  InputFile in;
  if (!in.Open(source)) return Failed(error, "cannot open " + PathToUtf8(source) + ": " + in.error().text);
  return CopyThroughTemp(in, PathToUtf8(source), dest, keepTime, error);
}

}  // namespace

bool CopyFileBlocks(const std::filesystem::path& source, const std::filesystem::path& dest, std::string* error) {
  return CopyPath(source, dest, false, error);
}

bool CopyFileKeepDate(const std::filesystem::path& source, const std::filesystem::path& dest, std::string* error) {
  return CopyPath(source, dest, true, error);
}

bool CopyFileKeepDate(InputFile& source, const std::filesystem::path& dest, std::string* error) {
  return CopyThroughTemp(source, "the file copied", dest, true, error);
}

}  // namespace quorrin
