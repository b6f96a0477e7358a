/*
 * Replaces the global allocation functions with malloc and free, and notes or fails requests while
 * a flag is on. The classes at the end hold no data: they reset the shared atomics, then raise the
 * flag, and lower it when destroyed. A second instance of the same class would therefore upset the
 * first one's figures.
 */
#include "allocation_tracker.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> tracking{false};
std::atomic<std::size_t> largest{0};
std::atomic<bool> counting{false};
std::atomic<std::size_t> counted{0};
std::atomic<std::size_t> failAt{0};
}  // namespace

void* operator new(std::size_t n) {
  if (tracking.load(std::memory_order_relaxed)) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored something at
    // least as large.
    while (n > seen && !largest.compare_exchange_weak(seen, n)) {
    }
  }
  if (counting.load(std::memory_order_relaxed) && ++counted == failAt.load()) throw std::bad_alloc();
  // malloc(0) may return null, which would pass for exhausted memory.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace quorrin::test {

AllocationTracker::AllocationTracker() {
  largest = 0;
  tracking = true;
}
AllocationTracker::~AllocationTracker() { tracking = false; }
std::size_t AllocationTracker::Largest() const { return largest.load(); }

AllocationFailure::AllocationFailure(std::size_t n) {
  counted = 0;
  failAt = n;
  counting = true;
}
AllocationFailure::~AllocationFailure() { counting = false; }
std::size_t AllocationFailure::Count() const { return counted.load(); }

}  // namespace quorrin::test
