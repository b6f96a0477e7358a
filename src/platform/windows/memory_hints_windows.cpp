// Memory hints on Windows: the system's heap already keeps freed blocks for reuse (its
// low-fragmentation heap), and huge pages need a privilege ordinary users lack, so there is
// nothing to ask for.
#include "platform/memory_hints.h"

namespace quorrin {

void KeepFreedMemoryForReuse() {}

void PrepareForFilling(void*, std::size_t) {}
void PrepareForFilling(void*, std::size_t, std::size_t) {}

}  // namespace quorrin
