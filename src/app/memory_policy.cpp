#include "app/memory_policy.h"

#include <malloc.h>

#include <mutex>

namespace quorrin {

namespace {
// Blocks below this come from the heap, not from a mapping of their own (the C library's limit
// on 64-bit systems is 32 MiB).
constexpr int kMapThreshold = 32 << 20;
// Free memory at the top of the heap is given back only beyond this.
constexpr int kTrimThreshold = 512 << 20;
}  // namespace

void KeepFreedMemoryForReuse() {
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  });
}

}  // namespace quorrin
