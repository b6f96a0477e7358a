/*
 * Builds failure results in layers. A kind is first turned into fixed words, which MakeSystemError
 * stores as both text and message; FailedWith then adds the path and puts what was being attempted
 * in front of those words. FailedBecause instead takes a finished message and keeps the kind's
 * words only in text. The numeric code is never set here: it stays 0 unless the caller fills it in
 * or passes a result that has one.
 */
#include "platform/system_error.h"

#include <utility>

namespace quorrin {

std::string DescribeSystemError(SystemErrorKind kind, const std::string& detail) {
  switch (kind) {
    case SystemErrorKind::kNone: return {};
    case SystemErrorKind::kNotFound: return "no such file or folder";
    case SystemErrorKind::kPermissionDenied: return "permission denied";
    case SystemErrorKind::kReadOnly: return "the file is read-only";
    case SystemErrorKind::kInUse: return "another program has the file open";
    case SystemErrorKind::kIsFolder: return "is a folder";
    case SystemErrorKind::kNotAFile: return "not a regular file (a device, a pipe or a socket)";
    case SystemErrorKind::kNoSpace: return "no space left on the disk";
    case SystemErrorKind::kTooLong: return "the name is too long";
    case SystemErrorKind::kReservedName: return "a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9)";
    case SystemErrorKind::kLinkLoops: return "a link that loops";
    case SystemErrorKind::kLinkDangles: return "a link that points nowhere";
    case SystemErrorKind::kExists: return "a file of that name exists already";
    case SystemErrorKind::kOther: return detail.empty() ? std::string("a system error") : detail;
  }
  // Reached only by a value outside the enumerators; with no default label, compilers can warn
  // when a new kind lacks its words.
  return detail;
}

SystemResult MakeSystemError(SystemErrorKind kind, const std::string& detail) {
  SystemResult r;
  r.kind = kind;
  r.text = DescribeSystemError(kind, detail);
  r.message = r.text;
  return r;
}

SystemResult FailedBecause(const std::filesystem::path& path, std::string message, SystemErrorKind kind) {
  SystemResult r = MakeSystemError(kind);
  r.path = path;
  r.message = std::move(message);
  return r;
}

SystemResult FailedWith(const std::string& doing, const std::filesystem::path& path, SystemResult why) {
  why.path = path;
  // Built from text, not from the old message, so wrapping a result twice does not pile up
  // prefixes: "cannot open a.txt" and "permission denied" give "cannot open a.txt: permission
  // denied". Kind and code pass through unchanged.
  why.message = doing + ": " + why.text;
  return why;
}

}  // namespace quorrin
