// Watches the program's allocations while an instance lives: the largest single request.
// The global operator new of the test program is replaced for this (allocation_tracker.cpp).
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

}  // namespace quorrin::test
