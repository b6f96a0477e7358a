#include "expand/append_placed.h"

namespace quorrin {

namespace {
std::int64_t appendsBeforeFailure = -1;  // negative: no failure due
}  // namespace

void FailPlacementStorageAfter(std::int64_t appends) { appendsBeforeFailure = appends; }

namespace detail {
void CheckPlacementStorageLimit() {
  if (appendsBeforeFailure < 0) return;
  if (appendsBeforeFailure-- == 0) throw std::bad_alloc();
}
}  // namespace detail

}  // namespace quorrin
