#include "platform/file_copy.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

bool CopyThroughTemp(const std::filesystem::path& source, const std::filesystem::path& dest, bool keepTime, std::string* error) {
  const auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  InputFile in;
  if (!in.Open(source)) return fail("cannot open " + PathToUtf8(source) + ": " + in.error().text);
  AtomicFile out;
  if (!out.Open(dest)) return fail(out.error());
  char block[kCopyBlockBytes];
  for (std::uint64_t at = 0;;) {
    const std::size_t n = in.ReadAt(at, block, sizeof block);
    if (in.error()) return fail("cannot read " + PathToUtf8(source) + ": " + in.error().text);
    if (n == 0) break;
    if (!out.Write(block, n)) return fail(out.error());
    at += n;
  }
  if (keepTime) out.SetLastWriteTime(in.lastWriteTime());  // a time that cannot be set leaves the copy's own
  if (!out.Commit(ReplaceRule::kWritableCopy)) return fail(out.error());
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
