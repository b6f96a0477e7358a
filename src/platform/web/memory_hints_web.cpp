// The module's memory grows and is never handed back: there is nothing to hint.
#include "platform/memory_hints.h"

namespace quorrin {

void KeepFreedMemoryForReuse() {}
void PrepareForFilling(void*, std::size_t) {}
void PrepareForFilling(void*, std::size_t, std::size_t) {}

}  // namespace quorrin
