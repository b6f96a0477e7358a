// What became of asking the system to do something with a file: whether it worked and, when it
// did not, what kind of failure it was, the system's own error, the path, and all of it in words.
// The kinds read alike on every system, so that a refusal reads alike wherever the program runs.
#pragma once

#include <filesystem>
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
  kExists,            // a file of that name exists already (where a new one was to be made)
  kOther,
};

struct SystemResult {
  SystemErrorKind kind = SystemErrorKind::kNone;
  // The system's own number for it (errno; GetLastError on Windows); 0 when the program found the
  // fault itself (a read-only mark it asked for, a folder where a file was wanted).
  int code = 0;
  std::string text;             // the kind in words: "permission denied", "no space left on the disk", ...
  std::filesystem::path path;   // the file or folder it concerned; empty when it concerned none
  // The whole in words, naming the path: "cannot replace /a/b.jww: the file is read-only".
  std::string message;

  bool ok() const { return kind == SystemErrorKind::kNone; }
  explicit operator bool() const { return ok(); }
};

// The words for a kind; `detail` is the system's own text, used for kOther only.
std::string DescribeSystemError(SystemErrorKind kind, const std::string& detail = {});

// A failure of `kind` that the program found itself.
SystemResult MakeSystemError(SystemErrorKind kind, const std::string& detail = {});

// The error the system reported last on this thread (errno, or GetLastError on Windows).
SystemResult LastSystemError();

// `why` as the failure of `doing` with `path`: "cannot replace /a/b.jww" and the kind's words
// after it. `doing` names the path itself, as the reader should see it.
SystemResult FailedWith(const std::string& doing, const std::filesystem::path& path, SystemResult why);

// A failure that the system reports in no words of its own (an encoder that refuses, a window
// with no size): `message` is the whole, naming the path where there is one.
SystemResult FailedBecause(const std::filesystem::path& path, std::string message, SystemErrorKind kind = SystemErrorKind::kOther);

}  // namespace quorrin
