/*
 * Each path function calls the std::filesystem overload that reports through an error_code, so a
 * refusal by the system comes back as a result, not an exception. FromErrorCode sorts that code
 * into a kind, and FailedWith adds what was attempted and the path concerned. ResolvedPath builds
 * on AbsolutePath and hands its failure on unchanged.
 */
#include "platform/paths.h"

#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

SystemResult FromErrorCode(const std::error_code& ec) {
  if (!ec) return {};
  // Compared as portable conditions, so that a system's own codes match through their category:
  // ENOENT on POSIX, for one.
  const auto is = [&](std::errc e) { return ec == std::make_error_condition(e); };
  SystemErrorKind kind = SystemErrorKind::kOther;
  if (is(std::errc::no_such_file_or_directory) || is(std::errc::not_a_directory)) kind = SystemErrorKind::kNotFound;
  else if (is(std::errc::permission_denied) || is(std::errc::operation_not_permitted)) kind = SystemErrorKind::kPermissionDenied;
  else if (is(std::errc::read_only_file_system)) kind = SystemErrorKind::kReadOnly;
  else if (is(std::errc::device_or_resource_busy) || is(std::errc::text_file_busy)) kind = SystemErrorKind::kInUse;
  else if (is(std::errc::is_a_directory)) kind = SystemErrorKind::kIsFolder;
  else if (is(std::errc::no_space_on_device) || is(std::errc::file_too_large)) kind = SystemErrorKind::kNoSpace;
  else if (is(std::errc::filename_too_long)) kind = SystemErrorKind::kTooLong;
  else if (is(std::errc::too_many_symbolic_link_levels)) kind = SystemErrorKind::kLinkLoops;
  else if (is(std::errc::file_exists)) kind = SystemErrorKind::kExists;
  // Only an unsorted code brings the library's message along; for the other kinds the text stays
  // empty.
  SystemResult r = MakeSystemError(kind, kind == SystemErrorKind::kOther ? ec.message() : std::string());
  r.code = ec.value();
  return r;
}

SystemResult AbsolutePath(const fs::path& path, fs::path& absolute) {
  std::error_code ec;
  absolute = fs::absolute(path, ec);
  if (ec) return FailedWith("cannot tell where " + PathToUtf8(path) + " is", path, FromErrorCode(ec));
  return {};
}

SystemResult ResolvedPath(const fs::path& path, fs::path& resolved) {
  fs::path absolute;
  if (SystemResult made = AbsolutePath(path, absolute); !made) return made;
  std::error_code ec;
  // Given a relative path of which nothing exists, weakly_canonical could leave it relative; hence
  // the absolute one.
  resolved = fs::weakly_canonical(absolute, ec);
  if (ec) return FailedWith("cannot resolve " + PathToUtf8(path), path, FromErrorCode(ec));
  return {};
}

SystemResult CurrentFolder(fs::path& folder) {
  std::error_code ec;
  folder = fs::current_path(ec);
  if (ec) return FailedWith("cannot tell the current folder", {}, FromErrorCode(ec));
  return {};
}

SystemResult MakeFolders(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The returned bool is no test: it is false for a folder already there, too.
  if (ec) return FailedWith("cannot make the folder " + PathToUtf8(folder), folder, FromErrorCode(ec));
  return {};
}

}  // namespace quorrin
