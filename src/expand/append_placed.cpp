#include "expand/append_placed.h"

namespace quorrin {

namespace {
std::int64_t appendsLeft = -1;  // negative: no limit
}  // namespace

void SetPlacementStorageLimit(std::int64_t appends) { appendsLeft = appends; }

namespace detail {
void CheckPlacementStorageLimit() {
  if (appendsLeft < 0) return;
  if (appendsLeft == 0) throw std::bad_alloc();
  --appendsLeft;
}
}  // namespace detail

}  // namespace quorrin
