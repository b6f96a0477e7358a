// What went wrong when the system was asked to do something with a file, in the same words on
// every system, so that a refusal reads alike wherever the program runs.
#pragma once

#include <string>

namespace quorrin {

enum class SystemErrorKind {
  kNone,
  kNotFound,          // no such file or folder
  kPermissionDenied,  // this user may not do it
  kReadOnly,          // the file is marked read-only
  kInUse,             // another program holds the file open and shares it with no one
  kIsFolder,          // a folder where a file was wanted
  kNotAFile,          // a device, a pipe, a socket: something that is not a plain file
  kNoSpace,           // the disk (or the user's quota) is full
  kTooLong,           // the name or the path is longer than the system allows
  kReservedName,      // a name the system keeps for a device (CON, NUL, COM1 ...)
  kLinkLoops,         // a symbolic link that leads back to itself (or through too many links)
  kLinkDangles,       // a symbolic link to a file that does not exist
  kOther,
};

struct SystemError {
  SystemErrorKind kind = SystemErrorKind::kNone;
  std::string text;  // "permission denied", "no space left on the device", ...

  explicit operator bool() const { return kind != SystemErrorKind::kNone; }
};

// The words for a kind; `detail` is the system's own text, used for kOther only.
std::string DescribeSystemError(SystemErrorKind kind, const std::string& detail = {});

SystemError MakeSystemError(SystemErrorKind kind, const std::string& detail = {});

// The error the system reported last on this thread (errno, or GetLastError on Windows).
SystemError LastSystemError();

}  // namespace quorrin
