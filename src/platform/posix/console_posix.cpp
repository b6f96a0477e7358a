// A POSIX terminal takes UTF-8 as it is.
#include "platform/console.h"

namespace quorrin {

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

}  // namespace quorrin
