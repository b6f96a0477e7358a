// Watches the program's allocations while an instance lives: the largest single request; or
// makes one of them fail, as when memory runs out just there. The global operator new of the test
// program is replaced for this (allocation_tracker.cpp).
#pragma once

#include <cstddef>

namespace quorrin::test {

class AllocationTracker {
 public:
  AllocationTracker();
  ~AllocationTracker();
  AllocationTracker(const AllocationTracker&) = delete;
  AllocationTracker& operator=(const AllocationTracker&) = delete;
  std::size_t Largest() const;
};

// Counts the allocations asked for while the instance lives, and makes the n-th of them (from 1;
// none for 0) throw std::bad_alloc.
class AllocationFailure {
 public:
  explicit AllocationFailure(std::size_t n);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;
  std::size_t Count() const;
};

}  // namespace quorrin::test
