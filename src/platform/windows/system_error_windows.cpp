// The system's error codes in the program's own words.
#include <windows.h>

#include "platform/system_error.h"
#include "platform/windows/windows_util.h"

namespace quorrin {

SystemResult LastSystemError() { return windows::ErrorFromCode(GetLastError()); }

}  // namespace quorrin
