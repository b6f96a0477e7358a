// The system's error numbers in the program's own words.
#include <cerrno>
#include <cstring>

#include "platform/system_error.h"

namespace quorrin {

namespace {

// Sets the kind and words only; LastSystemError adds the number.
SystemResult FromErrorNumber(int e) {
  switch (e) {
    // Even with errno at 0 the result must be a failure, as kNone would read as success.
    case 0: return MakeSystemError(SystemErrorKind::kOther);
    case ENOENT:
    case ENOTDIR: return MakeSystemError(SystemErrorKind::kNotFound);
    case EACCES:
    case EPERM: return MakeSystemError(SystemErrorKind::kPermissionDenied);
    case EROFS: return MakeSystemError(SystemErrorKind::kReadOnly);
    case ETXTBSY:
    case EBUSY: return MakeSystemError(SystemErrorKind::kInUse);
    case EISDIR: return MakeSystemError(SystemErrorKind::kIsFolder);
    case ENXIO:
    // Opening a socket by its path, for one, fails with ENXIO.
    case ENODEV: return MakeSystemError(SystemErrorKind::kNotAFile);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return MakeSystemError(SystemErrorKind::kNoSpace);
    case ENAMETOOLONG: return MakeSystemError(SystemErrorKind::kTooLong);
    case ELOOP: return MakeSystemError(SystemErrorKind::kLinkLoops);
    case EEXIST: return MakeSystemError(SystemErrorKind::kExists);
    default: {
      // The C library's text, turned to start in lower case like ours.
      std::string text = std::strerror(e);
      // "Invalid argument" becomes "invalid argument", while a text whose first two letters are
      // both capitals is taken to start with an abbreviation and left alone.
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || !(text[1] >= 'A' && text[1] <= 'Z')))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
      return MakeSystemError(SystemErrorKind::kOther, text);
    }
  }
}

}  // namespace

SystemResult LastSystemError() {
  // errno is copied before anything else runs, since later library calls may overwrite it.
  const int e = errno;
  SystemResult r = FromErrorNumber(e);
  r.code = e;
  return r;
}

}  // namespace quorrin
