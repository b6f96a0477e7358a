// The C library's allocator settings (glibc's mallopt).
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>

#include "platform/memory_hints.h"

namespace quorrin {

namespace {
// Blocks below this come from the heap, not from a mapping of their own (the C library's limit
// on 64-bit systems is 32 MiB).
constexpr int kMapThreshold = 32 << 20;
// Free memory at the top of the heap is given back only beyond this.
constexpr int kTrimThreshold = 512 << 20;
}  // namespace

void KeepFreedMemoryForReuse() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void AdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::size_t kHugePage = 2 << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t from = (begin + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t to = (begin + bytes) / kHugePage * kHugePage;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace quorrin
