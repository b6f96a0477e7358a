// The C library's allocator settings (glibc's mallopt).
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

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

void PrepareForFilling(void* data, std::size_t bytes) { PrepareForFilling(data, bytes, bytes); }

void PrepareForFilling(void* data, std::size_t filled, std::size_t room) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // The whole pages of `page` bytes inside [data, data + bytes).
  const auto within = [&](std::uintptr_t page, std::size_t bytes, int advice) {
    const std::uintptr_t from = (begin + page - 1) / page * page;
    const std::uintptr_t to = (begin + bytes) / page * page;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, advice);
  };
#ifdef MADV_HUGEPAGE
  within(2 << 20, room, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  // Linux 5.14 and later; an older kernel refuses the advice, and nothing else happens.
  within(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)), filled, MADV_POPULATE_WRITE);
#endif
  (void)within;
  (void)filled;
  (void)room;
}

}  // namespace quorrin
